// The document's MusicXML reader.
#include "import/MusicXmlExerciseImporter.h"

#include <algorithm>
#include <cctype>

#include "import/ScoreImport.h"

namespace {
// The size test comes first because stepping back from s.end() by a longer tail would leave the
// string. The casts to unsigned char keep std::tolower defined for bytes above 127, which a UTF-8
// path can hold.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<long>(tail.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

bool CMusicXmlExerciseImporter::Handles(const std::string& path) const {
    return EndsWithNoCase(path, ".musicxml") || EndsWithNoCase(path, ".xml") ||
           EndsWithNoCase(path, ".mxl");
}

bool CMusicXmlExerciseImporter::Import(const std::string& path, const std::string& analysis,
                                       std::vector<uint8_t>& exercise,
                                       std::vector<std::string>& warnings, std::string& error) {
    CImportOutcome outcome = ImportScore({path, analysis, {}, {}});
    if (!outcome.Made()) {
        // The errors one to a line, each naming the file as `lorvane import` prints them.
        error.clear();
        for (const SourceError& e : outcome.errors)
            error += (error.empty() ? "" : "\n") + ImportErrorText(outcome, e);
        // A failed outcome may come with an empty error list; the caller still gets a text that
        // names the path.
        if (error.empty()) error = path + ": not a score that can be opened as an exercise";
        return false;
    }
    // exercise and warnings are touched on success alone. After a refusal they still hold what the
    // caller passed in, and error carries the reason.
    exercise = std::move(outcome.bytes);
    warnings.clear();
    for (const SourceError& w : outcome.warnings) warnings.push_back(w.message);
    return true;
}
