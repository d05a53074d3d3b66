// Practice files are named as a musician names the exercise, numbered among those of the same
// title; the same exercise made again is the file already there, and the gap a deleted file
// leaves is not filled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/PracticeExercises.h"
#include "notation/FileIO.h"

namespace fs = std::filesystem;

namespace {

class PracticeFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        m_Folder = (fs::temp_directory_path() /
                    ("lorvane-practice-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string();
        fs::remove_all(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }
    std::string Name(const std::string& path) const { return fs::path(path).filename().string(); }
    std::string m_Folder;
};

CGenerateSettings Melody(int level, uint64_t seed, const std::string& key) {
    CGenerateSettings s;
    s.kind = EExerciseKind::Melody;
    s.level = level;
    s.seed = seed;
    s.key = key;
    return s;
}

}  // namespace

TEST_F(PracticeFiles, AreNamedByKindLevelAndKeyAndNumbered) {
    CPracticeSession session;
    std::string path, error;
    ASSERT_TRUE(session.Make(Melody(1, 5, "C"), m_Folder, path, error)) << error;
    EXPECT_EQ(Name(path), "Melody, level 1, C major (1).lvq");
    ASSERT_TRUE(session.MakeNext(m_Folder, path, error)) << error;
    EXPECT_EQ(Name(path), "Melody, level 1, C major (2).lvq");
    ASSERT_TRUE(session.Make(Melody(6, 5, "f#"), m_Folder, path, error)) << error;
    EXPECT_EQ(Name(path), "Melody, level 6, F# minor (1).lvq");
    CGenerateSettings rhythm;
    rhythm.kind = EExerciseKind::Rhythm;
    rhythm.level = 4;
    ASSERT_TRUE(session.Make(rhythm, m_Folder, path, error)) << error;
    EXPECT_EQ(Name(path), "Rhythm, level 4 (1).lvq");

    // The same exercise again is the first file, unchanged; another seed is a third.
    const auto written =
        fs::last_write_time(fs::path(m_Folder) / "Melody, level 1, C major (1).lvq");
    ASSERT_TRUE(session.Make(Melody(1, 5, "C"), m_Folder, path, error)) << error;
    EXPECT_EQ(Name(path), "Melody, level 1, C major (1).lvq");
    EXPECT_EQ(fs::last_write_time(path), written);
    ASSERT_TRUE(session.Make(Melody(1, 6, "C"), m_Folder, path, error)) << error;
    EXPECT_EQ(Name(path), "Melody, level 1, C major (3).lvq");
}

TEST_F(PracticeFiles, NumbersFollowTheHighestAndLookAlikesAreLeftAlone) {
    fs::create_directories(m_Folder);
    const std::vector<uint8_t> bytes = {1, 2, 3};
    auto put = [this](const std::string& name, const std::vector<uint8_t>& b) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomic((fs::path(m_Folder) / name).string(), b, &error)) << error;
    };
    put("Chorale, level 2, D major (1).lvq", {9});
    put("Chorale, level 2, D major (7).lvq", {8});
    // Names that only look alike take no number.
    put("Chorale, level 2, D major (x).lvq", {7});
    put("Chorale, level 2, D major (12).lvz", {6});
    put("Chorale, level 2, D major 40.lvq", {5});
    EXPECT_EQ(Name(PracticeFilePath(m_Folder, "Chorale, level 2, D major", bytes)),
              "Chorale, level 2, D major (8).lvq");
    // The gap a deleted file leaves is not filled; the same bytes are found at their number.
    fs::remove(fs::path(m_Folder) / "Chorale, level 2, D major (1).lvq");
    put("Chorale, level 2, D major (8).lvq", bytes);
    EXPECT_EQ(Name(PracticeFilePath(m_Folder, "Chorale, level 2, D major", bytes)),
              "Chorale, level 2, D major (8).lvq");
    EXPECT_EQ(Name(PracticeFilePath(m_Folder, "Chorale, level 2, D major", {4})),
              "Chorale, level 2, D major (9).lvq");
    // A folder that does not exist yet starts at one.
    EXPECT_EQ(Name(PracticeFilePath(m_Folder + "/none", "Rhythm, level 1", bytes)),
              "Rhythm, level 1 (1).lvq");
}
