// Importing folders of scores, and checking an import without writing.
#include "tools/ImportFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>

#include "app/ExerciseLibrary.h"
#include "import/RomanTextAligner.h"
#include "notation/FileIO.h"
#include "source/ExerciseCompiler.h"

namespace fs = std::filesystem;

namespace {
// How deep a folder import looks into subfolders (a corpus: composer / work / piece).
constexpr int kMaxDepth = 8;

// The extension is compared in lower case, so "Song.MXL" counts. The cast to unsigned char is
// needed because tolower is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool IsScoreName(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".musicxml" || ext == ".xml" || ext == ".mxl";
}

// The outcome of one score.
struct ScoreOutcome {
    // Refused is the starting value, so an early return from ImportOne is a refusal with exit code
    // 1 unless it sets something else.
    enum Kind { Imported, Warned, Refused } kind = Refused;
    int exitCode = 1;                   // as a single import would end
    std::vector<std::string> messages;  // warnings, or the reasons of a refusal
    std::vector<uint8_t> bytes;         // the exercise, when imported
    size_t symbols = 0;
    size_t measures = 0;
};

// An error with a line number formats itself. For the rest, rfind from position 0 can match only
// at the very start, so it tests whether the message already begins with the file name and keeps
// the name from being printed twice.
std::string Message(const SourceError& e) {
    if (e.at.line) return e.Text();
    return e.message.rfind(e.file, 0) == 0 ? e.message : e.file + ": " + e.message;
}

// Imports, lays the analysis on and compiles one score; nothing is written.
ScoreOutcome ImportOne(const std::string& score, const std::string& analysis,
                       const ImportOptions& reading, const std::map<int, int>& options) {
    // Takes the same steps as a single import but collects the messages instead of printing them,
    // so that the folder run and the check can each show them in their own way. The outcome turns
    // from refusal to success only in the last lines of the try block.
    ScoreOutcome o;
    try {
        ImportResult r = CMusicXmlImporter::ImportFile(score, reading);
        // The analysis is laid only on a score that was imported. If that fails, its error is the
        // sole message, as the warnings have not been collected yet.
        if (r.ok && !r.unreadable && !analysis.empty()) {
            std::string error;
            if (!CRomanTextAligner::AlignFile(analysis, r, error)) {
                o.messages.push_back(error);
                return o;
            }
        }
        // Collected after the aligner has worked on the result, so any warning it adds there is
        // included.
        for (const SourceError& w : r.warnings) o.messages.push_back(Message(w));
        if (r.unreadable || !r.ok) {
            o.exitCode = r.unreadable ? 2 : 1;
            // The warnings are dropped so that a refusal lists only its reasons; PrintOutcome
            // shows the first message as the reason.
            o.messages.clear();
            for (const SourceError& e : r.errors) o.messages.push_back(Message(e));
            return o;
        }
        for (const auto& [index, value] : options) r.source.m_Options[index] = {{}, value};
        CompileResult c = CExerciseCompiler::CompileExercise(r.source);
        if (!c.ok) {
            o.messages.clear();
            for (const SourceError& e : c.errors) o.messages.push_back(Message(e));
            return o;
        }
        o.bytes = std::move(c.bytes);
        o.symbols = r.source.m_Symbols.size();
        // The count is that of the longest voice: voices of 12, 12 and 8 measures give 12.
        for (const SourceVoice& v : r.source.m_Voices)
            o.measures = std::max(o.measures, v.measures.size());
        // Messages still held at this point are warnings, so an empty list means a plain import. A
        // Warned outcome therefore has at least one message, which PrintOutcome relies on when it
        // takes the first.
        o.kind = o.messages.empty() ? ScoreOutcome::Imported : ScoreOutcome::Warned;
        o.exitCode = 0;
    } catch (const std::bad_alloc&) {
        // Running out of memory costs this one score and not the whole folder run. The reset drops
        // whatever was half filled before the message is added.
        o = ScoreOutcome{};
        o.exitCode = 2;
        o.messages.push_back(score + ": there is not enough memory to read this score");
    }
    return o;
}

// The analysis beside a score: SCORE.rntxt, or analysis.txt when the score is alone there.
std::string AnalysisBeside(const fs::path& score, int scoresInFolder) {
    std::error_code ec;
    fs::path own = score;
    own.replace_extension(".rntxt");
    // The score's own file wins over the shared one. With two or more scores directly in the
    // folder, analysis.txt is ignored, as it could not belong to each of them.
    if (fs::is_regular_file(own, ec)) return own.string();
    const fs::path shared = score.parent_path() / "analysis.txt";
    if (scoresInFolder == 1 && fs::is_regular_file(shared, ec)) return shared.string();
    return {};
}

// The scores of a folder and its subfolders, in name order.
void CollectScores(const fs::path& dir, int depth, std::vector<fs::path>& scores) {
    std::error_code ec;
    std::vector<fs::path> entries;
    // The error code form does not throw on a failed read: a folder that cannot be opened adds
    // nothing, and the search goes on with the others.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    // Directory order is unspecified, so sorting is what makes the order of the output repeatable.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& p : entries) {
        // Folders are tested first, so a folder named "x.xml" is searched and not taken for a
        // score. The starting folder has depth 0, and folders down to depth 8 are read.
        if (fs::is_directory(p, ec)) {
            // An exercise set already made from this folder is not read again.
            if (depth < kMaxDepth && p.extension() != kExerciseExtension)
                CollectScores(p, depth + 1, scores);
        } else if (IsScoreName(p) && fs::is_regular_file(p, ec)) {
            scores.push_back(p);
        }
    }
}

// The exercise's name in the set: the score's path below the folder, " - " between parts.
std::string ExerciseName(const fs::path& dir, const fs::path& score) {
    // With the folder "in", the score "in/a/b/one.mxl" becomes "a - b - one". The folder parts
    // keep scores of the same name in different subfolders apart, since the set itself is flat.
    fs::path rel = score.lexically_relative(dir);
    rel.replace_extension();
    std::string name;
    for (const fs::path& part : rel) name += (name.empty() ? "" : " - ") + part.string();
    return name;
}

void PrintOutcome(const std::string& name, const std::string& analysis, const ScoreOutcome& o,
                  bool check) {
    // "imported (...)", "warned: imported with N warnings (...); the first: ...", or
    // "refused: reason"; a check says what would be.
    const std::string would = check ? "would be " : "";
    std::string line = name + ": ";
    if (o.kind == ScoreOutcome::Refused) {
        line += would + "refused";
        if (!o.messages.empty()) line += ": " + o.messages.front();
    } else {
        // This part is shared by plain and warned imports, such as " (12 measures, 30 analysis
        // symbols from one.rntxt)"; without an analysis file the "from" part is left out.
        const std::string what =
            " (" + std::to_string(o.measures) + " measures, " + std::to_string(o.symbols) +
            " analysis symbols" +
            (analysis.empty() ? "" : " from " + fs::path(analysis).filename().string()) + ")";
        if (o.kind == ScoreOutcome::Warned)
            line += (check ? "would be warned: imported with " : "warned: imported with ") +
                    std::to_string(o.messages.size()) +
                    (o.messages.size() == 1 ? " warning" : " warnings") + what +
                    "; the first: " + o.messages.front();
        else
            line += would + "imported" + what;
    }
    std::printf("%s\n", line.c_str());
}
}  // namespace

bool ApplyAnalysisFile(const std::string& analysis, ImportResult& result) {
    // Nothing to lay on, or nothing to lay it on, counts as success; the caller must still test
    // the result for a failed import.
    if (analysis.empty() || !result.ok || result.unreadable) return true;
    std::string error;
    if (CRomanTextAligner::AlignFile(analysis, result, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

int RunImportCheck(const std::string& score, const std::string& analysis,
                   const ImportOptions& reading, const std::map<int, int>& options) {
    const ScoreOutcome o = ImportOne(score, analysis, reading, options);
    PrintOutcome(score, analysis, o, true);
    // Warnings are all listed, including the first, which the outcome line has already shown. A
    // refusal starts at index 1, because its first reason stands on that line.
    if (o.kind != ScoreOutcome::Refused)
        for (const std::string& m : o.messages) std::printf("  warning: %s\n", m.c_str());
    else
        for (size_t i = 1; i < o.messages.size(); ++i) std::printf("  %s\n", o.messages[i].c_str());
    return o.exitCode;
}

int RunImportFolder(const std::string& dir, const std::string& out, const ImportOptions& reading,
                    const std::map<int, int>& options, bool check) {
    fs::path folder = fs::path(dir).lexically_normal();
    // A normalized path keeps a trailing slash, which leaves the file name empty. Stepping to the
    // parent turns "in/" into "in", so the default set becomes "in.lvq" beside the folder and not
    // inside it.
    if (folder.filename().empty()) folder = folder.parent_path();
    const std::string target =
        !out.empty()
            ? out
            : (folder.parent_path() / (folder.filename().string() + kExerciseExtension)).string();
    if (!check && fs::path(target).extension() != kExerciseExtension) {
        std::fprintf(stderr,
                     "lorvane import: %s: an exercise set is a folder whose name ends in %s\n",
                     target.c_str(), kExerciseExtension);
        return 1;
    }
    std::vector<fs::path> scores;
    CollectScores(folder, 0, scores);
    // Tested before the set is made, so a folder without scores leaves no empty set behind.
    if (scores.empty()) {
        std::fprintf(stderr, "%s: no MusicXML scores (.musicxml, .xml, .mxl) in this folder\n",
                     dir.c_str());
        return 1;
    }
    std::error_code ec;
    if (!check) {
        fs::create_directories(target, ec);
        // An existing folder is no error, so importing again into the same set works: exercises of
        // the same name are replaced and other files there stay.
        if (ec || !fs::is_directory(target, ec)) {
            std::fprintf(stderr, "%s: cannot make the exercise set here\n", target.c_str());
            return 1;
        }
    }
    std::map<fs::path, int> perFolder;
    // Counts the scores directly in each folder, without its subfolders; AnalysisBeside needs a
    // count of 1 to accept analysis.txt.
    for (const fs::path& s : scores) ++perFolder[s.parent_path()];
    // The progress line is for a terminal only, so output sent to a file or pipe holds just the
    // outcome lines and the summary.
    const bool terminal = ::isatty(::fileno(stdout)) != 0;
    // Each score raises exactly one of these, so they add up to the number of scores. It is raised
    // after the write, which can still turn an import into a refusal.
    int imported = 0, warned = 0, refused = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        const fs::path& score = scores[i];
        const std::string name = ExerciseName(folder, score);
        if (terminal) {
            std::printf("\r[%zu/%zu] %s\x1b[K", i + 1, scores.size(), name.c_str());
            std::fflush(stdout);
        }
        const std::string analysis = AnalysisBeside(score, perFolder[score.parent_path()]);
        ScoreOutcome o = ImportOne(score.string(), analysis, reading, options);
        if (!check && o.kind != ScoreOutcome::Refused) {
            const std::string path = (fs::path(target) / (name + kExerciseExtension)).string();
            std::string error;
            if (!WriteFileAtomic(path, o.bytes, &error)) {
                // A failed write is counted as a refusal, so the summary agrees with what was
                // saved. The assignment replaces any warnings, which makes the write error the
                // reason shown.
                o.kind = ScoreOutcome::Refused;
                o.messages.assign(1, path + ": " + error);
            }
        }
        // Returns to the start of the line and erases the progress text, so the outcome does not
        // print over its remains.
        if (terminal) std::printf("\r\x1b[K");
        PrintOutcome(name, analysis, o, check);
        (o.kind == ScoreOutcome::Refused  ? refused
         : o.kind == ScoreOutcome::Warned ? warned
                                          : imported)++;
    }
    std::printf("%zu scores: %d imported, %d warned (imported with warnings), %d refused%s\n",
                scores.size(), imported, warned, refused,
                check ? "; nothing written" : ("; the exercise set is " + target).c_str());
    // A warned score counts as imported: 0 imported, 1 warned and 4 refused still gives 0. When
    // all are refused the result is 1, even if some could not be read.
    return imported + warned > 0 ? 0 : 1;
}
