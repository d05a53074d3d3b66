// Temporary folders for the files of the tool tests.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The source of a short one-staff melody without analysis, for the tests that need an
// exercise to work on.
inline const char* const kToolMelody =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "voices soprano\n"
    "option analysis no\n"
    "soprano: C4:4 D4 E4 F4 | G4:1 |.\n";

// The whole content of a file, empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether text holds part.
inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How many times part occurs in text.
inline size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The names in a folder (not below it), in name order; empty when it cannot be read.
inline std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The files of a folder (not below it) and their contents, by name.
inline std::map<std::string, std::string> FolderContents(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        files[it->path().filename().string()] = ReadFileBytes(it->path().string());
    return files;
}

// A file of the test data (a path below tests/data/).
inline std::string TestData(const std::string& path) {
    return std::string(LORVANE_TEST_DATA) + "/" + path;
}

// A MusicXML file of the test data (a path below tests/data/musicxml/).
inline std::string MusicXmlScore(const std::string& name) {
    return std::string(LORVANE_TEST_DATA) + "/musicxml/" + name;
}

// A small four-part chorale in MusicXML, for the tests that import scores.
inline std::string ChoraleScore() {
    return ReadFileBytes(MusicXmlScore("chorale.musicxml"));
}

// A folder of its own for one test, removed at the end.
class CToolFolder {
  public:
    CToolFolder() {
        static int counter = 0;
        m_Path =
            std::filesystem::temp_directory_path() /
            ("lorvane-tool-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~CToolFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    std::string Path(const std::string& name) const { return (m_Path / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path p = m_Path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

  private:
    std::filesystem::path m_Path;
};
