// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/SmallDisk.h"

// Gives a test a private directory that lives as long as the object, with helpers to fill and
// inspect it. Path() and operator/ build the names passed to WriteFileBytes, WriteText,
// ReadFileBytes and KeptFiles, so those calls belong inside the object's lifetime.
class CTempFolder {
  public:
    CTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lvr-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer ending in
        // a null.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // On failure m_Path stays empty.
        if (::mkdtemp(buf.data())) m_Path = buf.data();
    }
    ~CTempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    // A copy would delete the same folder a second time.
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

  private:
    std::string m_Path;
};

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators skip no whitespace; a file that cannot be opened gives an empty
    // vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The side files in which records are kept beside the reports of a folder, by full path, sorted.
inline std::vector<std::string> KeptFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".unsaved-") != std::string::npos ||
            name.find(".merging-") != std::string::npos)
            out.push_back(it->path().string());
    }
    // Directory order is unspecified, so sorting makes the list comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// A message of the program with its "%1" and "%2" filled in.
inline std::string Subst(std::string text, const std::string& v1, const std::string& v2 = "") {
    // Just the first "%1" and the first "%2" are replaced; with the default v2 a "%2" is removed.
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, v1);
    at = text.find("%2");
    if (at != std::string::npos) text.replace(at, 2, v2);
    return text;
}
