// CRomanTextAligner: a RomanText analysis placed on an imported score as its harmony
// symbols. The analysis numbers written measures (0 for a pickup, else from 1) and counts
// beats in its time signature; a written measure split in two at a repeat or a double bar
// is one measure of the analysis. Chords beyond the score or off its measures are warned
// and left out.
#pragma once
#include <string>

#include "import/MusicXmlImporter.h"
#include "import/RomanTextReader.h"

class CRomanTextAligner {
  public:
    // Replaces the analysis of an imported score with the chords read from an analysis file
    // (`file` names it in messages); the warnings join the import's.
    static void Align(const RomanTextAnalysis& analysis, const std::string& file,
                      ImportResult& result);
    // Reads an analysis file and aligns it; false with the message when the file cannot be
    // read at all (missing, no file but a folder or a pipe, an input/output error, too large,
    // not text).
    static bool AlignFile(const std::string& path, ImportResult& result, std::string& error);
};
