// The tool's offline rendering: a played exercise's WAV file, its onsets measured
// from the amplitude envelope and its pitches from the spectrum, against the
// messages the engine sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Onset {
    double ms;
    int key;
};

std::string RunCommand(const std::string& command, int& rc) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        rc = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = pclose(p);
    return out;
}

// Left channel of a 16-bit stereo WAV written by the tool.
std::vector<double> ReadLeft(const std::string& path, int& rate) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<double> left;
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return left;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    rate = static_cast<int>(u32(24));
    for (size_t at = 44; at + 3 < bytes.size(); at += 4)
        left.push_back(static_cast<int16_t>(uint16_t(uint8_t(bytes[at])) |
                                            uint16_t(uint8_t(bytes[at + 1])) << 8));
    return left;
}

// Energy of a frequency in a window (Goertzel).
double Power(const std::vector<double>& x, size_t from, size_t len, double freq, int rate) {
    double w = 2 * M_PI * freq / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = from; i < from + len && i < x.size(); ++i) {
        double hann = 0.5 - 0.5 * std::cos(2 * M_PI * (i - from) / len);
        double s = x[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

double KeyFreq(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// A played exercise: the note-on messages the engine sent and the left channel of the sound.
struct Rendering {
    std::vector<Onset> onsets;
    std::vector<double> left;
    int rate = 0;
    std::string skip;  // why the machine cannot render, when it cannot
};

// Compiles an exercise source with the tool and plays it into a WAV file with --events.
void Render(const std::string& lvs, const fs::path& dir, Rendering& r) {
    const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
    if (!fs::exists(tool)) {
        r.skip = "the lorvane tool is not built";
        return;
    }
    std::string lvq = (dir / "ex.lvq").string(), wav = (dir / "ex.wav").string();
    int rc = 0;
    std::string out =
        RunCommand("\"" + tool + "\" compile \"" + lvs + "\" -o \"" + lvq + "\" 2>&1", rc);
    ASSERT_EQ(rc, 0) << out;
    std::string events =
        RunCommand("\"" + tool + "\" play \"" + lvq + "\" --events -o \"" + wav + "\" 2>&1", rc);
    if (rc != 0 && events.find("soundfont") != std::string::npos) {
        r.skip = events;
        return;
    }
    ASSERT_EQ(rc, 0) << events;
    std::istringstream in(events);
    double ms;
    unsigned status, d1, d2;
    while (in >> ms >> status >> d1 >> d2)
        if ((status & 0xF0) == 0x90 && d2 > 0) r.onsets.push_back({ms, static_cast<int>(d1)});
    ASSERT_GE(r.onsets.size(), 4u);
    r.left = ReadLeft(wav, r.rate);
    ASSERT_GT(r.rate, 0);
    ASSERT_GT(r.left.size(), static_cast<size_t>(r.onsets.back().ms * r.rate / 1000));
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("lorvane-wav-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(RenderedWav, OnsetsAndPitchesMatchTheSentNotes) {
    const std::string source = std::string(LORVANE_SOURCE_DIR) +
                               "/exercises/library/2 Melodic Dictation/1 Treble Clef.lvq";
    if (!fs::exists(source)) GTEST_SKIP() << "no exercise sources";
    std::string lvs;
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().extension() == ".lvs" && (lvs.empty() || e.path().string() < lvs))
            lvs = e.path().string();
    ASSERT_FALSE(lvs.empty());
    TempDir dir;
    Rendering r;
    ASSERT_NO_FATAL_FAILURE(Render(lvs, dir.path, r));
    if (!r.skip.empty()) GTEST_SKIP() << r.skip;
    const std::vector<Onset>& onsets = r.onsets;
    const std::vector<double>& x = r.left;
    const int rate = r.rate;

    // Envelope every 0.25 ms: the largest magnitude over the 5 ms before (longer than a period).
    const int bin = rate / 4000, span = rate / 200;
    std::vector<double> env(x.size() / bin);
    for (size_t b = 0; b < env.size(); ++b) {
        size_t end = b * bin + bin, from = end > static_cast<size_t>(span) ? end - span : 0;
        for (size_t i = from; i < end; ++i) env[b] = std::max(env[b], std::fabs(x[i]));
    }
    auto binOf = [&](double t) { return static_cast<long>(t * rate / 1000.0 / bin); };

    std::vector<double> errors;
    for (size_t n = 0; n < onsets.size(); ++n) {
        const Onset& o = onsets[n];
        if (n > 0 && o.ms - onsets[n - 1].ms < 60) continue;  // chord notes share one onset
        long lo = std::max(0L, binOf(o.ms - 12)), mid = std::max(lo + 1, binOf(o.ms - 4));
        long hi = std::min(static_cast<long>(env.size()), binOf(o.ms + 40));
        ASSERT_LT(mid, hi);
        double before = env[mid - 1];
        double peak = *std::max_element(env.begin() + mid, env.begin() + hi);
        ASSERT_GT(peak, 2 * before + 200) << "no attack near " << o.ms;
        // The attack starts where the envelope first rises a tenth of the way to its peak.
        double threshold = before + 0.1 * (peak - before);
        long at = mid;
        while (at < hi && env[at] < threshold) ++at;
        errors.push_back(at * 1000.0 * bin / rate - o.ms);

        // The sounding pitch is stronger than its neighbours a semitone and a tone away.
        size_t from = static_cast<size_t>((o.ms + 25) * rate / 1000), len = rate / 20;
        double p = Power(x, from, len, KeyFreq(o.key), rate);
        for (int d : {-2, -1, 1, 2})
            EXPECT_GT(p, Power(x, from, len, KeyFreq(o.key + d), rate))
                << "key " << o.key << " at " << o.ms;
    }
    // Each sample of the soundfont has an attack of its own, a few milliseconds long; the
    // exact timing is judged by the next test.
    std::sort(errors.begin(), errors.end());
    double median = errors[errors.size() / 2];
    EXPECT_GE(errors.front(), -1.5);
    EXPECT_LE(errors.back(), 12.0);
    std::printf("onset error ms: min %.2f median %.2f max %.2f over %zu notes\n", errors.front(),
                median, errors.back(), errors.size());
}

// The synthesizer starts a note on one of its blocks of 64 samples, so two notes of one key
// sound, around their sent times, at most one block apart; a note that sounds even a few
// milliseconds off its message does not. Each sample of a soundfont has an attack of its own,
// so each note is compared with the first note of its key: laid over it at the lag where the
// two waveforms agree best. The notes stand apart, so that each attack rises alone.
TEST(RenderedWav, NotesOfOneKeySoundWithinOneSynthesizerBlockOfTheirMessages) {
    TempDir dir;
    const std::string lvs = (dir.path / "timing.lvs").string();
    {
        std::ofstream src(lvs);
        src << "default-tempo 137\nmeter 4/4\nkey C major\nstaff 1 clef treble\nvoices soprano\n"
               "soprano: A3:4 r:4 r:2 | C4:4 r:4 r:2 | G4:4 r:4 r:2 | C5:4 r:4 r:2 | E4:4 r:4 r:2 "
               "|\n"
               "soprano: C4:4 r:4 r:2 | G4:4 r:4 r:2 | C5:4 r:4 r:2 | E4:4 r:4 r:2 |\n"
               "soprano: C4:4 r:4 r:2 | G4:4 r:4 r:2 | C5:4 r:4 r:2 | E4:4 r:4 r:2 |.\n";
    }
    Rendering r;
    ASSERT_NO_FATAL_FAILURE(Render(lvs, dir.path, r));
    if (!r.skip.empty()) GTEST_SKIP() << r.skip;
    ASSERT_EQ(r.onsets.size(), 13u);

    const long block = 64, pre = r.rate / 500, post = r.rate / 80, reach = 4 * block;
    std::map<int, long> first;  // sent sample of the first note of each key
    std::map<int, std::vector<long>> lags;
    for (const Onset& o : r.onsets) {
        long sent = std::lround(o.ms * r.rate / 1000.0);
        if (sent < reach + pre) continue;  // the opening note: no room to look before it
        ASSERT_LT(sent + reach + post, static_cast<long>(r.left.size()));
        auto [ref, isFirst] = first.emplace(o.key, sent);
        long best = 0;
        double bestScore = -2;
        for (long lag = -reach; lag <= reach && !isFirst; ++lag) {
            double xy = 0, xx = 0, yy = 0;
            for (long i = -pre; i < post; ++i) {
                double a = r.left[ref->second + i], b = r.left[sent + lag + i];
                xy += a * b;
                xx += a * a;
                yy += b * b;
            }
            double score = xy / std::sqrt(xx * yy + 1e-9);
            if (score > bestScore) bestScore = score, best = lag;
        }
        lags[o.key].push_back(best);
    }
    ASSERT_EQ(lags.size(), 4u);
    for (auto& [key, l] : lags) {
        auto [lo, hi] = std::minmax_element(l.begin(), l.end());
        EXPECT_LE(*hi - *lo, block + 2) << "key " << key << ": its notes sound " << *hi - *lo
                                        << " samples apart around their sent times";
    }
}
