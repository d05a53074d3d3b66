// The programs start without the sound libraries: FluidSynth (and the audio libraries it
// pulls in) and JACK are opened when the first sound is made, so neither program records it as a
// library to load at start, and a WAV is still rendered through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/package/ProgramRun.h"

namespace {
const std::string kToolProgram = std::string(LORVANE_BIN_DIR) + "/lorvane";
const std::string kWindowProgram = std::string(LORVANE_BIN_DIR) + "/lorvane-dictation";
}  // namespace

TEST(SoundLibraries, NeitherProgramLinksFluidSynthAndTheToolStillRendersSound) {
    if (!HaveCommand("readelf")) GTEST_SKIP() << "readelf is not installed (package binutils)";
    for (const std::string& program : {kWindowProgram, kToolProgram}) {
        const ProgramRun dynamic = RunProgram({"readelf", "--dynamic", program});
        ASSERT_EQ(dynamic.status, 0) << dynamic.err;
        EXPECT_NE(dynamic.out.find("(NEEDED)"), std::string::npos) << program;
        EXPECT_EQ(dynamic.out.find("libfluidsynth"), std::string::npos)
            << program << " links FluidSynth at start:\n"
            << dynamic.out;
        EXPECT_EQ(dynamic.out.find("libjack"), std::string::npos)
            << program << " links JACK at start:\n"
            << dynamic.out;
    }
    // The tool renders an exercise to a WAV through the library it opens itself.
    const std::filesystem::path wav = std::filesystem::temp_directory_path() /
                                      ("lorvane-sound-" + std::to_string(::getpid()) + ".wav");
    const std::string exercise = std::string(LORVANE_BUILD_DIR) +
                                 "/exercises/library/4 Chorale Dictation/Four-Part Chorales.lvq/"
                                 "01 Tonic, Subdominant and Dominant in C.lvq";
    const ProgramRun play = RunProgram({kToolProgram, "play", exercise, "-o", wav.string()});
    ASSERT_EQ(play.status, 0) << play.err;
    const std::string bytes = SlurpFile(wav);
    std::filesystem::remove(wav);
    ASSERT_GT(bytes.size(), 44u);
    bool sound = false;
    for (size_t i = 44; i + 1 < bytes.size() && !sound; i += 2)
        sound = bytes[i] != 0 || bytes[i + 1] != 0;
    EXPECT_TRUE(sound) << "the rendered WAV is silent";
}
