// CMxlArchive: the score document inside a compressed MusicXML file (".mxl"), read
// through libzip with limits that keep a hostile archive from exhausting memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CMxlArchive {
  public:
    // The most an unpacked score document may hold.
    static constexpr uint64_t kMaxUnpacked = 128ull << 20;
    // The most entries an archive may list.
    static constexpr uint64_t kMaxEntries = 65536;

    // True when the bytes begin like a zip archive.
    static bool LooksLikeZip(const std::vector<uint8_t>& bytes);
    // The root score document named by META-INF/container.xml (or, without one, the
    // only MusicXML document at the top of the archive); false with the reason.
    static bool ExtractScore(const std::vector<uint8_t>& bytes, std::string& xml,
                             std::string& error);
};
