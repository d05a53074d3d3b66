// lorvane generate: writes generated practice exercises, one file or a whole exercise set.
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
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace {

// Writes the exercise, and its source beside it when asked; false with a message.
bool WriteExercise(const CGeneratedExercise& ex, const std::string& path, bool source) {
    std::string error;
    bool ok = WriteFileAtomic(path, ex.bytes, &error);
    if (ok && source) {
        const std::string text = fs::path(path).replace_extension(".lvs").string();
        ok = WriteFileAtomic(text, reinterpret_cast<const uint8_t*>(ex.source.data()),
                             ex.source.size(), &error);
    }
    if (!ok) std::fprintf(stderr, "lorvane generate: %s\n", error.c_str());
    return ok;
}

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
                 "              (a folder whose name ends in .lvq; added when missing)\n"
                 "  --source    also write each exercise's source beside it (.lvs)\n",
                 KindLines().c_str(), kMinGeneratedMeasures, kMaxGeneratedMeasures);
    return out == stdout ? 0 : 2;
}

bool ReadNumber(const std::string& text, long long lo, long long hi, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool ReadSeed(const std::string& text, uint64_t& seed) {
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0) return false;
    seed = v;
    return true;
}

}  // namespace

int RunGenerate(const CommandArgs& args) {
    if (AsksForHelp(args)) return GenerateUsage(stdout);
    CGenerateSettings settings;
    std::string kindText, out;
    bool haveLevel = false, haveSeed = false, haveCount = false, writeSource = false;
    long long count = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        long long n = 0;
        if (a == "--level" || a == "--seed" || a == "--key" || a == "--clef" || a == "--measures" ||
            a == "--count" || a == "-o") {
            if (!hasValue) return GenerateUsage(stderr, a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--level") {
                if (!ReadNumber(v, 1, 1000, n))
                    return GenerateUsage(stderr, "bad level '" + v + "'");
                settings.level = static_cast<int>(n);
                haveLevel = true;
            } else if (a == "--seed") {
                if (!ReadSeed(v, settings.seed))
                    return GenerateUsage(stderr, "bad seed '" + v + "'");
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
                if (!ReadNumber(v, 1, 1000, n))
                    return GenerateUsage(stderr, "bad number of measures '" + v + "'");
                settings.measures = static_cast<int>(n);
            } else if (a == "--count") {
                if (!ReadNumber(v, 1, kMaxCount, n))
                    return GenerateUsage(stderr, "the count is 1 to " + std::to_string(kMaxCount));
                count = n;
                haveCount = true;
            } else {
                out = v;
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
    if (out.empty()) return GenerateUsage(stderr, "no output given (-o)");
    std::string problem;
    if (!CheckGenerateSettings(settings, problem)) return GenerateUsage(stderr, problem);
    if (!haveSeed) {
        std::random_device device;
        settings.seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    }

    // Everything is generated before anything is written: a failure leaves no half set.
    std::vector<CGeneratedExercise> exercises;
    for (long long k = 0; k < count; ++k) {
        CGenerateSettings s = settings;
        s.seed = settings.seed + static_cast<uint64_t>(k);
        CGeneratedExercise ex;
        std::string error;
        if (!GenerateExercise(s, ex, error)) {
            std::fprintf(stderr, "lorvane generate: %s\n", error.c_str());
            return 1;
        }
        exercises.push_back(std::move(ex));
    }

    std::error_code ec;
    if (!haveCount) {
        std::string path = out;
        if (fs::is_directory(path, ec))
            path = (fs::path(out) / (exercises[0].name + kExerciseExtension)).string();
        if (!WriteExercise(exercises[0], path, writeSource)) return 1;
        std::printf("%s\n", path.c_str());
        return 0;
    }
    // A set is a folder whose name ends in ".lvq".
    std::string folder = out;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.ends_with(kExerciseExtension)) folder += kExerciseExtension;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "lorvane generate: cannot make the folder %s\n", folder.c_str());
        return 1;
    }
    for (const CGeneratedExercise& ex : exercises) {
        const std::string path = (fs::path(folder) / (ex.name + kExerciseExtension)).string();
        if (!WriteExercise(ex, path, writeSource)) return 1;
    }
    std::printf("%s: %zu exercise%s\n", folder.c_str(), exercises.size(),
                exercises.size() == 1 ? "" : "s");
    return 0;
}
