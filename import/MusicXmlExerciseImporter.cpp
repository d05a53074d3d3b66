// The document's MusicXML reader.
#include "import/MusicXmlExerciseImporter.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "import/MusicXmlImporter.h"
#include "import/RomanTextAligner.h"
#include "source/ExerciseCompiler.h"

namespace {
// The size test has to come first: with a tail longer than the name, stepping back from s.end()
// would leave the string.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<long>(tail.size()),
                      [](char a, char b) {
                          // tolower is undefined for negative values, which a plain char can hold
                          // for non-ASCII bytes, so both sides go through unsigned char.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The errors one to a line, each naming the file as `lorvane import` prints them.
std::string ErrorText(const std::vector<SourceError>& errors, bool unreadable) {
    std::string text;
    for (const SourceError& e : errors) {
        if (!text.empty()) text += '\n';
        // An unreadable file's error without a line gets the file name in front, unless its
        // message already starts with it.
        if (!unreadable || e.at.line)
            text += e.Text();
        else
            text += e.message.rfind(e.file, 0) == 0 ? e.message : e.file + ": " + e.message;
    }
    return text;
}
}  // namespace

bool CMusicXmlExerciseImporter::Handles(const std::string& path) const {
    return EndsWithNoCase(path, ".musicxml") || EndsWithNoCase(path, ".xml") ||
           EndsWithNoCase(path, ".mxl");
}

bool CMusicXmlExerciseImporter::Import(const std::string& path, std::vector<uint8_t>& exercise,
                                       std::vector<std::string>& warnings, std::string& error) {
    // The path is taken before anything can fail, so a refused import uses it up too and the next
    // import runs without it.
    const std::string analysis = std::move(m_strAnalysis);
    m_strAnalysis.clear();
    try {
        ImportResult r = CMusicXmlImporter::ImportFile(path);
        if (!r.ok || r.unreadable) {
            error = ErrorText(r.errors, r.unreadable);
            // A refusal without errors still gets a message, so false does not come with an empty
            // text here.
            if (error.empty()) error = path + ": not a score that can be opened as an exercise";
            return false;
        }
        if (!analysis.empty() && !CRomanTextAligner::AlignFile(analysis, r, error)) return false;
        CompileResult c = CExerciseCompiler::CompileExercise(r.source);
        if (!c.ok) {
            error = ErrorText(c.errors, false);
            return false;
        }
        // The exercise and the old warnings are replaced only here, after the last step that can
        // refuse the score; an earlier return leaves the caller's data as it was.
        exercise = std::move(c.bytes);
        warnings.clear();
        for (const SourceError& w : r.warnings) warnings.push_back(w.message);
        return true;
    } catch (const std::bad_alloc&) {
        error = path + ": there is not enough memory to read this score";
        return false;
    }
}
