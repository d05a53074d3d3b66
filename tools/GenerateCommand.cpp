// lorvane generate: writes generated practice exercises, one file or a whole exercise set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/ExerciseLibrary.h"
#include "generate/ExerciseGenerator.h"
#include "generate/ExerciseKinds.h"
#include "generate/GenerateSettings.h"
#include "notation/Clef.h"
#include "notation/FileIO.h"
#include "notation/StagedFolder.h"
#include "tools/Commands.h"
#include "tools/TerminalText.h"
#include "tools/ToolSupport.h"

namespace fs = std::filesystem;

namespace {

// Writes the exercise, and its source beside it when asked; false with a message. The
// exercise replaces only what -o names and is an exercise, the source only a source.
bool WriteExercise(const CGeneratedExercise& ex, const std::string& path, bool named, bool source) {
    const std::string text = fs::path(path).replace_extension(".lvs").string();
    const std::vector<uint8_t> sourceBytes(ex.source.begin(), ex.source.end());
    if (!MayWriteOver("generate", path, ex.bytes, named, IsExerciseFile, "an exercise") ||
        (source && !MayWriteOver("generate", text, sourceBytes, false, IsExerciseSourceFile,
                                 "an exercise source")))
        return false;
    const CFileResult r = ReplaceFileAtomically(path, ex.bytes.data(), ex.bytes.size());
    if (!r.Ok()) {
        std::fprintf(stderr, "lorvane generate: %s: %s\n", EscapeForTerminal(path).c_str(),
                     r.Reason().c_str());
        return false;
    }
    if (source) {
        const CFileResult t = ReplaceFileAtomically(text, sourceBytes.data(), sourceBytes.size());
        if (!t.Ok()) {
            std::fprintf(stderr, "lorvane generate: %s: %s\n", EscapeForTerminal(text).c_str(),
                         t.Reason().c_str());
            return false;
        }
    }
    return true;
}

// Adds one member to the set being written; a file of that name already in the set is
// kept when it holds the same bytes and refuses the set otherwise. False with a message.
bool AddToSet(CStagedFolder& set, const std::string& name, const std::vector<uint8_t>& bytes) {
    if (set.Holds(name)) {
        std::vector<uint8_t> old;
        if (set.Read(name, old) && old == bytes) return true;
        std::fprintf(stderr,
                     "lorvane generate: %s already holds %s, another exercise of this name; "
                     "nothing written (choose another set or seed)\n",
                     EscapeForTerminal(set.Target()).c_str(), EscapeForTerminal(name).c_str());
        return false;
    }
    if (set.Write(name, bytes)) return true;
    std::fprintf(stderr, "lorvane generate: %s: %s could not be written (%s); nothing written\n",
                 EscapeForTerminal(set.Target()).c_str(), EscapeForTerminal(name).c_str(),
                 set.Reason().c_str());
    return false;
}

// How many seeds after a refused one are tried before the generation gives up.
constexpr int kSeedTries = 64;

// Generates an exercise from the seed, or from the next seeds when a seed gives none that
// keeps the rules; `seed` is left at the one used. False with the message printed.
bool GenerateFromSeed(const CGenerateSettings& settings, uint64_t& seed, CGeneratedExercise& ex) {
    std::string error;
    for (int t = 0; t < kSeedTries; ++t) {
        CGenerateSettings s = settings;
        s.seed = seed;
        error.clear();
        if (GenerateExercise(s, ex, error)) return true;
        ++seed;
    }
    std::fprintf(stderr, "lorvane generate: %s\n", error.c_str());
    return false;
}

// Also limits memory, since RunGenerate holds all the exercises of a set before it writes the
// first.
constexpr int kMaxCount = 10000;

// Words joined with single spaces into lines of at most 79 characters, the first after
// `first`, the others after `indent`.
std::string Wrapped(const std::string& first, const std::string& indent,
                    const std::vector<std::string>& words) {
    std::string text = first, line = first;
    bool empty = true;
    for (const std::string& word : words) {
        if (!empty && line.size() + 1 + word.size() > 79) {
            text += "\n" + indent;
            line = indent;
            empty = true;
        }
        const std::string piece = (empty ? "" : " ") + word;
        text += piece;
        line += piece;
        empty = false;
    }
    return text + "\n";
}

// The kinds' lines of the usage, from the table of kinds.
std::string KindLines() {
    const std::vector<CExerciseKindInfo>& kinds = ExerciseKinds();
    std::string names;
    std::vector<std::string> words = {"from", "1", "to", "the", "kind's", "highest", "level:"};
    for (size_t i = 0; i < kinds.size(); ++i) {
        const bool last = i + 1 == kinds.size();
        if (i > 0) names += last ? " or " : ", ";
        names += kinds[i].name;
        const std::string levels =
            std::to_string(kinds[i].maxLevel) + " for " + kinds[i].plural + (last ? "" : ",");
        for (size_t from = 0, to; from <= levels.size(); from = to + 1) {
            to = levels.find(' ', from);
            if (to == std::string::npos) to = levels.size();
            words.push_back(levels.substr(from, to - from));
        }
    }
    return "  KIND        " + names + "\n" + Wrapped("  --level N   ", std::string(14, ' '), words);
}

// The usage: on standard output when asked for (exit 0); after a wrong use, with what was
// wrong, on standard error (exit 2, nothing written).
int GenerateUsage(std::FILE* out, const std::string& problem = {}) {
    if (!problem.empty()) std::fprintf(out, "lorvane generate: %s\n", problem.c_str());
    std::fprintf(out,
                 "usage: lorvane generate KIND --level N [--seed S] [--key K]"
                 " [--clef treble|bass|alto]\n"
                 "                        [--measures M] [--count C] -o OUT.lvq|DIR\n"
                 "%s"
                 "  --seed S    the seed of the random choices (default: a new one); the same\n"
                 "              kind, level, settings and seed give the same exercise\n"
                 "  --key K     C, G, Bb, F# ... (major) or a, e, c# ... (minor); default any\n"
                 "  --clef C    melodies only: treble (default), bass or alto\n"
                 "  --measures M  %d to %d (default: the level's length)\n"
                 "  --count C   C exercises with seeds S, S+1, ... into the exercise set DIR\n"
                 "              (a folder whose name ends in .lvq; made when missing, else the\n"
                 "              exercises are added to it); the set is written whole or not at\n"
                 "              all, and an exercise of the same name that differs refuses it\n"
                 "  --source    also write each exercise's source beside it (.lvs)\n"
                 "A seed that gives no exercise keeping the music rules is passed over for the\n"
                 "next one (said on standard error). Numbers are written in digits only. -o\n"
                 "replaces a file it names only when that file is an exercise; in a folder, a\n"
                 "file of the exercise's name that holds something else is not replaced.\n",
                 KindLines().c_str(), kMinGeneratedMeasures, kMaxGeneratedMeasures);
    return out == stdout ? 0 : 2;
}

}  // namespace

int RunGenerate(const CommandArgs& args) {
    if (AsksForHelp(args)) return GenerateUsage(stdout);
    CGenerateSettings settings;
    std::string kindText, out;
    bool haveLevel = false, haveSeed = false, haveOut = false, haveCount = false,
         writeSource = false;
    unsigned long long count = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        unsigned long long n = 0;
        if (a == "--level" || a == "--seed" || a == "--key" || a == "--clef" || a == "--measures" ||
            a == "--count" || a == "-o") {
            if (!hasValue) return GenerateUsage(stderr, a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--level") {
                if (!ReadWholeNumber(v, 1, 1000, n))
                    return GenerateUsage(stderr, "bad level '" + v + "'");
                settings.level = static_cast<int>(n);
                haveLevel = true;
            } else if (a == "--seed") {
                if (!ReadWholeNumber(v, 0, UINT64_MAX, n))
                    return GenerateUsage(stderr, "bad seed '" + v + "'");
                settings.seed = n;
                haveSeed = true;
            } else if (a == "--key") {
                settings.key = v == "any" ? std::string() : v;
            } else if (a == "--clef") {
                if (v == "treble")
                    settings.clef = Clef::Treble;
                else if (v == "bass")
                    settings.clef = Clef::Bass;
                else if (v == "alto")
                    settings.clef = Clef::Alto;
                else
                    return GenerateUsage(stderr, "unknown clef '" + v + "'");
            } else if (a == "--measures") {
                if (!ReadWholeNumber(v, 1, 1000, n))
                    return GenerateUsage(stderr, "bad number of measures '" + v + "'");
                settings.measures = static_cast<int>(n);
            } else if (a == "--count") {
                if (!ReadWholeNumber(v, 1, kMaxCount, n))
                    return GenerateUsage(stderr, "the count is 1 to " + std::to_string(kMaxCount));
                count = n;
                haveCount = true;
            } else {
                out = v;
                haveOut = true;
            }
        } else if (a == "--source") {
            writeSource = true;
        } else if (kindText.empty() && !a.empty() && a[0] != '-') {
            kindText = a;
        } else {
            return GenerateUsage(stderr, "unexpected argument '" + a + "'");
        }
    }
    if (kindText.empty()) return GenerateUsage(stderr, "no kind given");
    if (!KindFromName(kindText, settings.kind))
        return GenerateUsage(stderr, "unknown kind '" + kindText + "'");
    if (!haveLevel) return GenerateUsage(stderr, "no --level given");
    if (!haveOut) return GenerateUsage(stderr, "no output given (-o)");
    if (!AcceptsOutputName("generate", out)) return 2;
    std::string problem;
    if (!CheckGenerateSettings(settings, problem)) return GenerateUsage(stderr, problem);
    if (!haveSeed) {
        std::random_device device;
        settings.seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    }

    // Everything is generated before anything is written: a failure leaves no half set. A
    // seed that gives no exercise keeping the rules is passed over for the next one.
    std::vector<CGeneratedExercise> exercises;
    uint64_t seed = settings.seed;
    uint64_t passedOver = 0;
    for (unsigned long long k = 0; k < count; ++k) {
        const uint64_t asked = seed;
        CGeneratedExercise ex;
        if (!GenerateFromSeed(settings, seed, ex)) return 1;
        passedOver += seed - asked;
        ++seed;
        exercises.push_back(std::move(ex));
    }
    if (passedOver > 0 && !haveCount)
        std::fprintf(stderr,
                     "lorvane generate: seed %llu gives no exercise that keeps the rules; seed "
                     "%llu is used\n",
                     static_cast<unsigned long long>(settings.seed),
                     static_cast<unsigned long long>(seed - 1));
    else if (passedOver > 0)
        std::fprintf(stderr,
                     "lorvane generate: %llu seed%s gave no exercise that keeps the rules and "
                     "the next seeds were used\n",
                     static_cast<unsigned long long>(passedOver), passedOver == 1 ? "" : "s");

    std::error_code ec;
    if (!haveCount) {
        // -o names the file, or the folder it goes into (then the file is not named).
        std::string path = out;
        const bool intoFolder = fs::is_directory(path, ec);
        if (intoFolder) path = (fs::path(out) / (exercises[0].name + kExerciseExtension)).string();
        if (!WriteExercise(exercises[0], path, !intoFolder, writeSource)) return 1;
        std::printf("%s\n", EscapeForTerminal(path).c_str());
        return 0;
    }
    // A set is a folder whose name ends in ".lvq". It is written beside the old one and put in
    // its place at the end: the old set, with what it held, stays whole until then.
    std::string folder = out;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.ends_with(kExerciseExtension)) folder += kExerciseExtension;
    CStagedFolder set;
    if (!set.Begin(folder, true)) {
        std::fprintf(stderr, "lorvane generate: %s: cannot make the exercise set here (%s)\n",
                     EscapeForTerminal(folder).c_str(), set.Reason().c_str());
        return 1;
    }
    for (const CGeneratedExercise& ex : exercises) {
        if (!AddToSet(set, ex.name + kExerciseExtension, ex.bytes)) return 1;
        if (writeSource && !AddToSet(set, ex.name + ".lvs",
                                     std::vector<uint8_t>(ex.source.begin(), ex.source.end())))
            return 1;
    }
    if (!set.Commit()) {
        std::fprintf(stderr,
                     "lorvane generate: %s: the exercise set could not be put in place (%s); "
                     "nothing written\n",
                     EscapeForTerminal(folder).c_str(), set.Reason().c_str());
        return 1;
    }
    std::printf("%s: %zu exercise%s\n", EscapeForTerminal(folder).c_str(), exercises.size(),
                exercises.size() == 1 ? "" : "s");
    return 0;
}
