// Bravura loading and the character-code to SMuFL mapping.
#include "platform/MusicFont.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "notation/FileIO.h"

namespace {

// The music font is about 500 KB; a far larger file is not that font.
constexpr uint64_t kMaxFontBytes = uint64_t{32} << 20;

QString g_family;
QString g_path;
bool g_tried = false;

}  // namespace

bool CMusicFont::Load() {
    if (g_tried) return !g_family.isEmpty();
    g_tried = true;
    QStringList candidates;
    const QByteArray env = qgetenv("LORVANE_FONT_DIR");
    if (!env.isEmpty()) candidates << QString::fromLocal8Bit(env) + "/bravura.otf";
    // Installed in PREFIX/share/fonts/opentype/bravura beside PREFIX/bin; in the build tree
    // from the source tree's resources/fonts/bravura (LORVANE_FONT_DIR).
    if (QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath();
        candidates << bin + "/../share/fonts/opentype/bravura/bravura.otf";
    }
#ifdef LORVANE_FONT_DIR
    candidates << QString(LORVANE_FONT_DIR) + "/bravura.otf";
#endif
    for (const QString& path : candidates) {
        std::vector<uint8_t> bytes;
        if (!ReadInputFile(path.toStdString(), bytes, kMaxFontBytes).Ok()) continue;
        const int id = QFontDatabase::addApplicationFontFromData(QByteArray(
            reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
        if (id < 0) continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) continue;
        g_family = families.front();
        g_path = path;
        return true;
    }
    return false;
}

QString CMusicFont::Family() {
    return g_family;
}

QString CMusicFont::FontPath() {
    return g_path;
}

CMusicGlyph CMusicFont::Map(unsigned char code) {
    // Reference points: noteheads and accidentals at the centre of their line or space,
    // clefs on their line, rests on the middle line, flags one space inside the stem end,
    // dots one unit below the centre of their space, time-signature digits on their centre.
    switch (code) {
        case 221:
            return {0xE0A0, 0, 0, true};  // breve
        case 'w':
            return {0xE0A2, 0, 0, true};  // whole
        case 250:
            return {0xE0A3, 0, 0, true};  // half
        case 207:
            return {0xE0A4, 0, 0, true};  // black
        case 227:
            return {0xE4E2, 0, 0, true};  // breve rest
        case 238:
            return {0xE4E4, 0, 0, true};  // whole and half rest: bar resting on the reference
        case 206:
            return {0xE4E5, 0, 0, true};
        case 228:
            return {0xE4E6, 0, 0, true};
        case 197:
            return {0xE4E7, 0, 0, true};
        case 168:
            return {0xE4E8, 0, 0, true};
        case 244:
            return {0xE4E9, 0, 0, true};
        case 229:
            return {0xE4EA, 0, 0, true};
        case '&':
            return {0xE050};
        case 'B':
            return {0xE05C};
        case '?':
            return {0xE062};
        case 214:
            return {0xE069};
        case 186:
            return {0xE264};
        case 'b':
            return {0xE260};
        case 'n':
            return {0xE261};
        case '#':
            return {0xE262};
        case 220:
            return {0xE263};
        case '.':
            return {0xE1E7, 0, -1.0 / 8};
        case 'j':
            return {0xE240, 0, -1};
        case 'J':
            return {0xE241, 0, 1};
        case 251:
            return {0xE240, 1.0 / 8, -1, false, -1};
        case 240:
            return {0xE241, 1.0 / 8, 1, false, 1};
        case '+':
            return {0xE08C};
        default:
            if (code >= '0' && code <= '9') return {static_cast<char32_t>(0xE080 + (code - '0'))};
            return {};
    }
}
