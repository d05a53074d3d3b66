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
}  // namespace

TEST(RenderedWav, OnsetsAndPitchesMatchTheSentNotes) {
    const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
    const std::string source = std::string(LORVANE_SOURCE_DIR) +
                               "/exercises/library/2 Melodic Dictation/1 Treble Clef.lvq";
    if (!fs::exists(tool)) GTEST_SKIP() << "the lorvane tool is not built";
    if (!fs::exists(source)) GTEST_SKIP() << "no exercise sources";
    std::string lvs;
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().extension() == ".lvs" && (lvs.empty() || e.path().string() < lvs))
            lvs = e.path().string();
    ASSERT_FALSE(lvs.empty());
    fs::path dir = fs::temp_directory_path() / ("lorvane-wav-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string lvq = (dir / "ex.lvq").string(), wav = (dir / "ex.wav").string();
    int rc = 0;
    RunCommand("\"" + tool + "\" compile \"" + lvs + "\" -o \"" + lvq + "\" 2>&1", rc);
    ASSERT_EQ(rc, 0);
    std::string events =
        RunCommand("\"" + tool + "\" play \"" + lvq + "\" --events -o \"" + wav + "\" 2>&1", rc);
    if (rc != 0 && events.find("soundfont") != std::string::npos) GTEST_SKIP() << events;
    ASSERT_EQ(rc, 0) << events;

    std::vector<Onset> onsets;
    std::istringstream in(events);
    double ms;
    unsigned status, d1, d2;
    while (in >> ms >> status >> d1 >> d2)
        if ((status & 0xF0) == 0x90 && d2 > 0) onsets.push_back({ms, static_cast<int>(d1)});
    ASSERT_GE(onsets.size(), 4u);

    int rate = 0;
    std::vector<double> x = ReadLeft(wav, rate);
    ASSERT_GT(rate, 0);
    ASSERT_GT(x.size(), static_cast<size_t>(onsets.back().ms * rate / 1000));

    // Envelope every 0.25 ms: the largest magnitude over the 5 ms before (longer than a period).
    const int bin = rate / 4000, span = rate / 200;
    std::vector<double> env(x.size() / bin);
    for (size_t b = 0; b < env.size(); ++b) {
        size_t end = b * bin + bin, from = end > static_cast<size_t>(span) ? end - span : 0;
        for (size_t i = from; i < end; ++i) env[b] = std::max(env[b], std::fabs(x[i]));
    }
    auto binOf = [&](double t) { return static_cast<long>(t * rate / 1000.0 / bin); };

    std::vector<double> errors;
    std::map<int, std::vector<double>> byKey;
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
        byKey[o.key].push_back(errors.back());

        // The sounding pitch is stronger than its neighbours a semitone and a tone away.
        size_t from = static_cast<size_t>((o.ms + 25) * rate / 1000), len = rate / 20;
        double p = Power(x, from, len, KeyFreq(o.key), rate);
        for (int d : {-2, -1, 1, 2})
            EXPECT_GT(p, Power(x, from, len, KeyFreq(o.key + d), rate))
                << "key " << o.key << " at " << o.ms;
    }
    // Each sample of the soundfont has its own attack, which adds the same few milliseconds
    // to every onset of its keys; the timing may move the onsets of one key only by about
    // one synthesizer block around that.
    std::sort(errors.begin(), errors.end());
    double median = errors[errors.size() / 2];
    EXPECT_GE(errors.front(), -1.5);
    EXPECT_LE(errors.back(), 12.0);
    for (auto& [key, e] : byKey) {
        auto [lo, hi] = std::minmax_element(e.begin(), e.end());
        EXPECT_LE(*hi - *lo, 2.0) << "key " << key;
    }
    std::printf("onset error ms: min %.2f median %.2f max %.2f over %zu notes\n", errors.front(),
                median, errors.back(), errors.size());
    fs::remove_all(dir);
}
