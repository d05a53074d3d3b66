// Practice exercises made on request: generated with the student's settings into the
// "Practice" folder of the user's data folder, where the browser shows them and the progress
// report records them like any other exercise. The session remembers the last settings so
// that the next exercise comes with the same settings and a new seed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generate/GenerateSettings.h"

// The folder's name inside the user's data folder.
inline constexpr char kPracticeFolderName[] = "Practice";

// The practice folder of a user's data folder.
std::string PracticeFolder(const std::string& userFolder);
// Where an exercise of this title and these bytes goes in the folder: the file that already
// holds the same exercise, else "TITLE (N).lvq" with the next number of that title.
std::string PracticeFilePath(const std::string& folder, const std::string& title,
                             const std::vector<uint8_t>& bytes);

class CPracticeSession {
  public:
    // Generates an exercise with these settings and writes it into the folder (made when
    // missing); path is the file written, or the one that already held the same exercise.
    // False with a message, and nothing written, when the settings are refused or the
    // exercise cannot be made or written.
    bool Make(const CGenerateSettings& settings, const std::string& folder, std::string& path,
              std::string& error);
    // The next exercise: the last settings with a new seed.
    bool MakeNext(const std::string& folder, std::string& path, std::string& error);
    bool HasLast() const { return m_Last.has_value(); }
    const CGenerateSettings& Last() const { return *m_Last; }
    // The seed after this one: a new exercise, the same for everyone who follows a seed.
    static uint64_t NextSeed(uint64_t seed);

  private:
    std::optional<CGenerateSettings> m_Last;
};
