// CImportWarnings: the warnings of an import by kind, the analysis's first, and the line
// that sums them up ("9 warnings: 3 on the analysis, 2 on measures, 4 on what is left out").
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "import/MusicXmlImporter.h"

class CImportWarnings {
  public:
    enum class Kind {
        Analysis,  // the analysis: chords left out, moved, keys, measure numbers
        Measures,  // measures that get meters of their own, meters assumed
        LeftOut,   // what the program cannot hold and leaves out (slurs, grace notes, ...)
        Changed,   // what is kept in another form (ties, staffs, tuplets, clefs, modes, ...)
    };
    // The kind of a warning of an import of `scoreFile`: a warning about another file (the
    // analysis) or about the score's own analysis symbols is of the analysis.
    static Kind KindOf(const SourceError& warning, const std::string& scoreFile);
    // The kind's name in the summary ("on the analysis").
    static std::string KindName(Kind kind);
    // Puts the analysis's warnings first, keeping the order within each kind.
    static void Order(ImportResult& result);
    // The number of warnings of each kind, in the order above; summed over several imports
    // (a folder's) by counting each into the same counts.
    using Counts = std::array<size_t, 4>;
    static void Count(const std::vector<SourceError>& warnings, const std::string& scoreFile,
                      Counts& counts);
    // "9 warnings: 3 on the analysis, 2 on measures, 4 on what is left out", the kinds in
    // the order above; empty when there are none.
    static std::string Summary(const ImportResult& result);
    static std::string Summary(const Counts& counts);
};
