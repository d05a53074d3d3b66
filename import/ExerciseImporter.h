// CExerciseImporter: what the document asks of a reader of other programs' files (scores
// written by notation programs): an exercise built from such a file, with what was changed
// on the way. The window and the tool install the MusicXML reader; without one the
// document opens only its own files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CExerciseImporter {
  public:
    virtual ~CExerciseImporter() = default;
    // True when the file, by its name, is one this importer reads.
    virtual bool Handles(const std::string& path) const = 0;
    // Builds the bytes of an exercise file from the file, with the analysis file laid on it
    // as its harmony symbols when one is named (importers without analyses ignore it), and
    // the warnings a student may read (what was left out or changed); false with the
    // importer's message when refused.
    virtual bool Import(const std::string& path, const std::string& analysis,
                        std::vector<uint8_t>& exercise, std::vector<std::string>& warnings,
                        std::string& error) = 0;
};
