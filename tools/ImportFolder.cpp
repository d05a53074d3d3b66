// Importing folders of scores, and checking an import without writing.
#include "tools/ImportFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <set>
#include <utility>

#include "app/ExerciseLibrary.h"
#include "import/RomanTextAligner.h"
#include "import/RomanTextReader.h"
#include "notation/FileIO.h"
#include "notation/StagedFolder.h"
#include "source/ExerciseCompiler.h"
#include "tools/TerminalText.h"

namespace fs = std::filesystem;

namespace {
// How deep a folder import looks into subfolders (a corpus: composer / work / piece).
constexpr int kMaxDepth = 8;
// The most entries (files and folders) a folder import looks at: a corpus of a few thousand
// scores stays far below it; what lies beyond is passed over, and said.
constexpr size_t kMaxEntries = 100000;

// The text of an analysis file: read to its end (a stream, so a file that cannot be read says
// so), at most the reader's limit; false with the message.
bool ReadAnalysisText(const std::string& path, std::string& text, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + (errno == ENOENT ? ": cannot find this analysis file"
                                        : ": cannot read this analysis file (" +
                                              std::string(std::strerror(errno)) + ")");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": cannot read this analysis file (" +
                (S_ISDIR(st.st_mode) ? "it is a folder" : "it is a device, a pipe or a socket") +
                ", not a file)";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = path + ": cannot read this analysis file (" + std::strerror(errno) + ")";
        return false;
    }
    text.clear();
    char buf[65536];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > CRomanTextReader::kMaxFileSize) break;
    }
    ::close(fd);
    if (err) {
        error = path + ": cannot read this analysis file (" + std::strerror(err) + ")";
        return false;
    }
    if (text.size() > CRomanTextReader::kMaxFileSize) {
        error = path + ": the analysis is larger than " +
                std::to_string(CRomanTextReader::kMaxFileSize >> 20) + " MiB; not read";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = path + ": the analysis is not a text file";
        return false;
    }
    return true;
}

// Reads an analysis file and lays it on the imported score; false with the message.
bool AlignAnalysisFile(const std::string& path, ImportResult& result, std::string& error) {
    std::string text;
    if (!ReadAnalysisText(path, text, error)) return false;
    CRomanTextAligner::Align(CRomanTextReader::Read(text, path), path, result);
    return true;
}

bool IsScoreName(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".musicxml" || ext == ".xml" || ext == ".mxl";
}

// The outcome of one score.
struct ScoreOutcome {
    enum Kind { Imported, Warned, Refused } kind = Refused;
    int exitCode = 1;                   // as a single import would end
    std::vector<std::string> messages;  // warnings, or the reasons of a refusal
    std::vector<uint8_t> bytes;         // the exercise, when imported
    size_t symbols = 0;
    size_t measures = 0;
};

std::string Message(const SourceError& e) {
    if (e.at.line) return e.Text();
    return e.message.rfind(e.file, 0) == 0 ? e.message : e.file + ": " + e.message;
}

// Imports, lays the analysis on and compiles one score; nothing is written.
ScoreOutcome ImportOne(const std::string& score, const std::string& analysis,
                       const ImportOptions& reading, const std::map<int, int>& options) {
    ScoreOutcome o;
    try {
        ImportResult r = CMusicXmlImporter::ImportFile(score, reading);
        if (r.ok && !r.unreadable && !analysis.empty()) {
            std::string error;
            if (!AlignAnalysisFile(analysis, r, error)) {
                o.messages.push_back(error);
                return o;
            }
        }
        for (const SourceError& w : r.warnings) o.messages.push_back(Message(w));
        if (r.unreadable || !r.ok) {
            o.exitCode = r.unreadable ? 2 : 1;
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
        for (const SourceVoice& v : r.source.m_Voices)
            o.measures = std::max(o.measures, v.measures.size());
        o.kind = o.messages.empty() ? ScoreOutcome::Imported : ScoreOutcome::Warned;
        o.exitCode = 0;
    } catch (const std::bad_alloc&) {
        o = ScoreOutcome{};
        o.exitCode = 2;
        o.messages.push_back(score + ": there is not enough memory to read this score");
    } catch (const std::filesystem::filesystem_error& e) {
        o = ScoreOutcome{};
        o.exitCode = 2;
        o.messages.push_back(score + ": " + e.code().message());
    } catch (const std::exception& e) {
        // One score that fails where nothing expects it is refused; the others go on.
        o = ScoreOutcome{};
        o.exitCode = 2;
        o.messages.push_back(score + ": this score could not be read (" + e.what() + ")");
    }
    return o;
}

// What the folder import passes over, and why.
struct PassedOver {
    std::string path;
    std::string reason;
};

// Why a file that is there cannot be read as a file ("it is a pipe ..."); empty for a regular
// file, or when nothing is there.
std::string NotAFileReason(const fs::path& p, bool& present) {
    struct stat st {};
    present = ::lstat(p.c_str(), &st) == 0;
    if (!present) return {};
    if (::stat(p.c_str(), &st) != 0)
        return errno == ENOENT
                   ? "it is a link that points nowhere"
                   : std::string("it cannot be examined (") + std::strerror(errno) + ")";
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "it is a device, a pipe or a socket, not a file";
    return {};
}

// The analysis beside a score: SCORE.rntxt, or analysis.txt when the score is alone there. One
// that is there but is no file is passed over with the reason (the score goes without it).
std::string AnalysisBeside(const fs::path& score, int scoresInFolder,
                           std::vector<PassedOver>& passed) {
    fs::path own = score;
    own.replace_extension(".rntxt");
    std::vector<fs::path> candidates = {own};
    if (scoresInFolder == 1) candidates.push_back(score.parent_path() / "analysis.txt");
    for (const fs::path& c : candidates) {
        bool present = false;
        const std::string why = NotAFileReason(c, present);
        if (!present) continue;
        if (why.empty()) return c.string();
        passed.push_back({c.string(), why + "; " + score.filename().string() +
                                          " is imported without an analysis"});
        return {};
    }
    return {};
}

// The scores of a folder and its subfolders, in name order, and what was passed over. Links
// to folders are not followed and each folder is read once, so a link back up cannot make the
// walk go round; it goes at most kMaxDepth folders deep and looks at most at kMaxEntries.
class CScoreWalk {
  public:
    std::vector<fs::path> scores;
    std::vector<PassedOver> passed;

    void Walk(const fs::path& dir, int depth) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && !m_Seen.insert({st.st_dev, st.st_ino}).second) return;
        std::error_code ec;
        std::vector<fs::path> entries;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            passed.push_back({dir.string(), "the folder could not be read (" + ec.message() + ")"});
            return;
        }
        for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            if (++m_nEntries > kMaxEntries) {
                if (!m_bStopped)
                    passed.push_back({dir.string(), "the import looks at no more than " +
                                                        std::to_string(kMaxEntries) +
                                                        " files and folders; the rest is not "
                                                        "imported"});
                m_bStopped = true;
                return;
            }
            entries.push_back(it->path());
        }
        if (ec)
            passed.push_back(
                {dir.string(), "the folder could not be read to its end (" + ec.message() + ")"});
        std::sort(entries.begin(), entries.end());
        for (const fs::path& p : entries) Entry(p, depth);
    }

  private:
    void Entry(const fs::path& p, int depth) {
        struct stat link {};
        if (::lstat(p.c_str(), &link) != 0) return;  // gone meanwhile
        const bool isLink = S_ISLNK(link.st_mode);
        struct stat st = link;
        const bool resolved = !isLink || ::stat(p.c_str(), &st) == 0;
        if (resolved && S_ISDIR(st.st_mode)) {
            // An exercise set already made from this folder is not read again.
            if (p.extension() == kExerciseExtension) return;
            if (isLink) {
                passed.push_back({p.string(),
                                  "it is a link to a folder; links to folders are "
                                  "not followed"});
            } else if (depth >= kMaxDepth) {
                passed.push_back({p.string(), "it lies more than " + std::to_string(kMaxDepth) +
                                                  " folders deep; deeper folders are not "
                                                  "looked into"});
            } else {
                Walk(p, depth + 1);
            }
            return;
        }
        if (!IsScoreName(p)) return;
        bool present = false;
        const std::string why = NotAFileReason(p, present);
        if (why.empty())
            scores.push_back(p);
        else
            passed.push_back({p.string(), why});
    }

    std::set<std::pair<dev_t, ino_t>> m_Seen;
    size_t m_nEntries = 0;
    bool m_bStopped = false;
};

// The exercise's name in the set: the score's path below the folder, " - " between parts.
std::string ExerciseName(const fs::path& dir, const fs::path& score) {
    fs::path rel = score.lexically_relative(dir);
    rel.replace_extension();
    std::string name;
    for (const fs::path& part : rel) name += (name.empty() ? "" : " - ") + part.string();
    return name;
}

// The name as a key that two names a file system may take for the same file share.
std::string NameKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// A name of the set that no other exercise has: NAME, else "NAME (2)", "NAME (3)", ...
std::string UniqueName(const std::string& name, std::set<std::string>& used) {
    std::string unique = name;
    for (int n = 2; !used.insert(NameKey(unique)).second; ++n)
        unique = name + " (" + std::to_string(n) + ")";
    return unique;
}

// Why an existing folder cannot be replaced by the set: it holds something that is no
// exercise. Empty when it holds exercises only.
std::string NotASetReason(const std::string& target) {
    std::error_code ec;
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsTemporaryFileName(name)) continue;
        std::error_code kindEc;
        if (ClassifyLibraryEntry(name, it->is_directory(kindEc)) != ELibraryEntry::kExercise ||
            !it->is_regular_file(kindEc))
            return "it holds " + name + ", which is not an exercise";
    }
    if (ec) return "it could not be read (" + ec.message() + ")";
    return {};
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
    std::printf("%s\n", EscapeForTerminal(line).c_str());
}
}  // namespace

bool ApplyAnalysisFile(const std::string& analysis, ImportResult& result) {
    if (analysis.empty() || !result.ok || result.unreadable) return true;
    std::string error;
    if (AlignAnalysisFile(analysis, result, error)) return true;
    std::fprintf(stderr, "%s\n", EscapeLinesForTerminal(error).c_str());
    return false;
}

int RunImportCheck(const std::string& score, const std::string& analysis,
                   const ImportOptions& reading, const std::map<int, int>& options) {
    const ScoreOutcome o = ImportOne(score, analysis, reading, options);
    PrintOutcome(score, analysis, o, true);
    if (o.kind != ScoreOutcome::Refused)
        for (const std::string& m : o.messages)
            std::printf("  warning: %s\n", EscapeForTerminal(m).c_str());
    else
        for (size_t i = 1; i < o.messages.size(); ++i)
            std::printf("  %s\n", EscapeForTerminal(o.messages[i]).c_str());
    return o.exitCode;
}

int RunImportFolder(const std::string& dir, const std::string& out, const ImportOptions& reading,
                    const std::map<int, int>& options, bool check) {
    fs::path folder = fs::path(dir).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();
    const std::string target =
        !out.empty()
            ? out
            : (folder.parent_path() / (folder.filename().string() + kExerciseExtension)).string();
    const std::string shownTarget = EscapeForTerminal(target);
    if (!check && fs::path(target).extension() != kExerciseExtension) {
        std::fprintf(stderr,
                     "lorvane import: %s: an exercise set is a folder whose name ends in %s\n",
                     shownTarget.c_str(), kExerciseExtension);
        return 1;
    }
    // An existing set is replaced only when -o names it and it holds exercises only.
    std::error_code ec;
    if (!check && fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
        std::string why;
        if (out.empty())
            why = "it is there already; name it with -o to replace it";
        else if (!fs::is_directory(fs::symlink_status(target, ec)))
            why = "it is not an exercise set";
        else
            why = NotASetReason(target);
        if (!why.empty()) {
            std::fprintf(stderr, "lorvane import: %s: %s (nothing written)\n", shownTarget.c_str(),
                         why.c_str());
            return 1;
        }
    }
    CScoreWalk walk;
    walk.Walk(folder, 0);
    for (const PassedOver& p : walk.passed)
        std::printf("%s: passed over: %s\n", EscapeForTerminal(p.path).c_str(), p.reason.c_str());
    if (walk.scores.empty()) {
        std::fprintf(stderr, "%s: no MusicXML scores (.musicxml, .xml, .mxl) in this folder\n",
                     EscapeForTerminal(dir).c_str());
        return 1;
    }
    // The set is written beside the old one and takes its place at the end.
    CStagedFolder set;
    if (!check && !set.Begin(target, false)) {
        std::fprintf(stderr, "lorvane import: %s: cannot make the exercise set here (%s)\n",
                     shownTarget.c_str(), set.Reason().c_str());
        return 1;
    }
    std::map<fs::path, int> perFolder;
    for (const fs::path& s : walk.scores) ++perFolder[s.parent_path()];
    const bool terminal = ::isatty(::fileno(stdout)) != 0;
    int imported = 0, warned = 0, refused = 0;
    size_t passedOver = walk.passed.size();
    std::set<std::string> used;
    for (size_t i = 0; i < walk.scores.size(); ++i) {
        const fs::path& score = walk.scores[i];
        const std::string name = ExerciseName(folder, score);
        if (terminal) {
            std::printf("\r[%zu/%zu] %s\x1b[K", i + 1, walk.scores.size(),
                        EscapeForTerminal(name).c_str());
            std::fflush(stdout);
        }
        std::vector<PassedOver> beside;
        const std::string analysis = AnalysisBeside(score, perFolder[score.parent_path()], beside);
        ScoreOutcome o = ImportOne(score.string(), analysis, reading, options);
        // Two scores whose names meet ("a/b" and "a - b", "x.xml" and "x.musicxml") both
        // keep their exercise: the later one is numbered.
        std::string written = name;
        if (o.kind != ScoreOutcome::Refused) written = UniqueName(name, used);
        if (!check && o.kind != ScoreOutcome::Refused &&
            !set.Write(written + kExerciseExtension, o.bytes)) {
            if (!set.NameProblem()) {
                if (terminal) std::printf("\r\x1b[K");
                std::fflush(stdout);
                std::fprintf(stderr,
                             "lorvane import: %s: the exercise set could not be written (%s); "
                             "nothing written, what was there is as it was\n",
                             shownTarget.c_str(), set.Reason().c_str());
                return 1;
            }
            o.kind = ScoreOutcome::Refused;
            o.messages.assign(
                1, written + kExerciseExtension + " could not be written (" + set.Reason() + ")");
        }
        if (terminal) std::printf("\r\x1b[K");
        for (const PassedOver& p : beside)
            std::printf("%s: passed over: %s\n", EscapeForTerminal(p.path).c_str(),
                        p.reason.c_str());
        passedOver += beside.size();
        PrintOutcome(written == name ? name : name + " (as " + written + ")", analysis, o, check);
        (o.kind == ScoreOutcome::Refused  ? refused
         : o.kind == ScoreOutcome::Warned ? warned
                                          : imported)++;
    }
    if (!check && imported + warned > 0 && !set.Commit()) {
        std::fprintf(stderr,
                     "lorvane import: %s: the exercise set could not be put in place (%s); "
                     "nothing written\n",
                     shownTarget.c_str(), set.Reason().c_str());
        return 1;
    }
    const std::string passed =
        passedOver == 0 ? "" : ", " + std::to_string(passedOver) + " passed over";
    const int made = imported + warned;
    std::printf("%zu scores: %d imported, %d warned (imported with warnings), %d refused%s%s\n",
                walk.scores.size(), imported, warned, refused, passed.c_str(),
                check      ? "; nothing written"
                : made > 0 ? ("; the exercise set is " + shownTarget + " (" + std::to_string(made) +
                              (made == 1 ? " exercise)" : " exercises)"))
                                 .c_str()
                           : "; nothing written");
    return made > 0 ? 0 : 1;
}
