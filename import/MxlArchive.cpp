// CMxlArchive: reading the score document out of an ".mxl" archive with libzip.
#include "import/MxlArchive.h"

#include <zip.h>

#include <memory>
#include <pugixml.hpp>

namespace {
// Finds the score document in a zip archive held in memory and unpacks it into a string.
// ExtractScore opens the bytes read-only, takes the score's path from the container file or from
// the single candidate at the top level, and hands the entry to ReadEntry, which enforces the size
// limit for both container and score. A failure returns false with a message. The owning pointer
// discards the archive handle on each way out, so nothing is written back.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads one entry, stopping as soon as it would unpack beyond the limit, whatever size
// the archive's directory claims.
bool ReadEntry(zip_t* z, zip_int64_t index, uint64_t limit, std::string& out, std::string& error) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    const std::string what = name ? name : "an entry";
    zip_stat_t st;
    // Clears the valid bits, so that if the stat call fails the reserve further down sees no
    // stated size.
    zip_stat_init(&st);
    // A size stated beyond the limit is refused before any unpacking. A missing or understated
    // size passes here and is caught while reading.
    if (zip_stat_index(z, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && st.size > limit) {
        error = what + " unpacks to " + std::to_string(st.size >> 20) + " MiB; at most " +
                std::to_string(limit >> 20) + " MiB are read";
        return false;
    }
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0);
    if (!f) {
        error = what + ": " + zip_strerror(z);
        return false;
    }
    out.clear();
    // The size the directory states, when it is within the limit, saves the growing string
    // from holding up to twice the text; an entry that unpacks to more still stops at the limit.
    if ((st.valid & ZIP_STAT_SIZE) && st.size <= limit) out.reserve(static_cast<size_t>(st.size));
    char buf[65536];
    for (;;) {
        zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            // The message is built before the close because its text belongs to the open entry.
            error = what + ": " + zip_file_strerror(f);
            zip_fclose(f);
            return false;
        }
        if (n == 0) break;
        // Tested before the append, so the string never exceeds the limit. With the container's
        // limit of 1 MiB, exactly 1048576 bytes are accepted and one more byte fails.
        if (out.size() + static_cast<uint64_t>(n) > limit) {
            error = what + " unpacks to more than " + std::to_string(limit >> 20) + " MiB";
            zip_fclose(f);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    zip_fclose(f);
    return true;
}
}  // namespace

// Tests for the signature of a zip's first local entry; an archive with no entries begins
// differently and gives false.
bool CMxlArchive::LooksLikeZip(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 &&
           bytes[3] == 4;
}

bool CMxlArchive::ExtractScore(const std::vector<uint8_t>& bytes, std::string& xml,
                               std::string& error) {
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the buffer. It reads from the caller's bytes directly, so
    // they must stay unchanged until the archive is closed.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (!src) {
        error = std::string("not a readable archive: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    Archive z(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze));
    if (!z) {
        // A successful open takes over the source; after a failed one it is still ours and must be
        // freed here.
        zip_source_free(src);
        error = std::string("not a readable archive: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    // The negative test comes first, since the cast would turn -1 into a huge count.
    if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries) {
        error = "the archive lists " + std::to_string(count) + " entries; at most " +
                std::to_string(kMaxEntries) + " are read";
        return false;
    }

    // The container names the root score; an archive without one holds it at the top.
    std::string rootPath;
    zip_int64_t container = zip_name_locate(z.get(), "META-INF/container.xml", 0);
    if (container >= 0) {
        std::string text;
        if (!ReadEntry(z.get(), container, 1u << 20, text, error)) return false;
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size())) {
            error = "META-INF/container.xml is not well-formed XML";
            return false;
        }
        // The first rootfile with no media type or the MusicXML one wins, so other renditions
        // listed before it are passed over. Missing elements give null nodes in pugixml and the
        // loop simply does not run.
        for (pugi::xml_node rf : doc.child("container").child("rootfiles").children("rootfile")) {
            const std::string type = rf.attribute("media-type").as_string();
            if (type.empty() || type == "application/vnd.recordare.musicxml+xml") {
                rootPath = rf.attribute("full-path").as_string();
                break;
            }
        }
        if (rootPath.empty()) {
            error = "META-INF/container.xml names no MusicXML score";
            return false;
        }
    } else {
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name =
                zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            const std::string n = name ? Lower(name) : "";
            if (n.find('/') == std::string::npos &&
                (EndsWith(n, ".xml") || EndsWith(n, ".musicxml"))) {
                // A second candidate is an error rather than a guess, since nothing tells which
                // one is the score.
                if (!rootPath.empty()) {
                    error = "the archive has no META-INF/container.xml and more than one score";
                    return false;
                }
                // Keeps the name as stored, not the lower-case copy: the lookup below respects
                // case, so "Score.XML" must be asked for as written. A null name never gets here,
                // because its empty copy has no matching ending.
                rootPath = name;
            }
        }
        if (rootPath.empty()) {
            error = "the archive holds no MusicXML score";
            return false;
        }
    }
    // A container may name an entry that the archive does not hold, so the path is looked up
    // before reading.
    zip_int64_t index = zip_name_locate(z.get(), rootPath.c_str(), 0);
    if (index < 0) {
        error = "the archive has no " + rootPath;
        return false;
    }
    return ReadEntry(z.get(), index, kMaxUnpacked, xml, error);
}
