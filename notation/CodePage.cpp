// Conversions between the single-byte code page of the files (Windows-1252),
// UTF-16 and UTF-8.
#include "notation/CodePage.h"

namespace {
// Unicode code points of the bytes 0x80 to 0x9F; 0 marks an unassigned byte.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The five unassigned bytes map to the code point of the same number, so 0x81 gives U+0081; bytes
// outside 0x80 to 0x9F equal their code points already.
uint32_t ByteToUnicode(uint8_t b) {
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80] ? kHigh[b - 0x80] : b;
    return b;
}

char UnicodeToAnsi(uint32_t cp) {
    // Code point 0 must return here, because the zeros that mark unassigned bytes in kHigh would
    // otherwise match it in the search below.
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

char WideToAnsi(uint16_t wc) {
    return UnicodeToAnsi(wc);
}

std::string AnsiToUtf8(const std::string& ansi) {
    std::string out;
    // Only a lower bound: a byte can grow to three, as 0x80 does when it becomes U+20AC.
    out.reserve(ansi.size());
    for (unsigned char c : ansi) AppendUtf8(out, ByteToUnicode(c));
    return out;
}

namespace {
// Decodes the UTF-8 sequence at i; false when it is not a valid one.
bool DecodeOne(const std::string& s, size_t i, uint32_t& cp, size_t& len) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        len = 1;
        return true;
    }
    // The lead byte's high bits give the length and its low bits start the code point. A
    // continuation byte in this place, or a lead of 0xF8 and above, matches no branch and is
    // refused.
    if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        len = 2;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        len = 3;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        len = 4;
    } else {
        return false;
    }
    // Must come before the loop, which reads len - 1 bytes past the lead; a sequence cut off by
    // the end of the text fails here.
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs each length, which refuses overlong forms: C0 80 decodes to
    // 0, below the 0x80 required of two bytes. Surrogates and values above 0x10FFFF are refused as
    // well.
    static constexpr uint32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= kMinForLength[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp >= 0xE000);
}
}  // namespace

// Splits the code point into six-bit groups, the lead byte taking the highest: U+00E9 becomes C3
// A9. The value isn't checked, so callers must keep surrogates and numbers above 0x10FFFF out.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8ToAnsi(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        size_t len = 1;
        if (DecodeOne(utf8, i, cp, len)) {
            out.push_back(UnicodeToAnsi(cp));
            i += len;
        } else {
            out.push_back('?');
            // Steps one byte, not len, since DecodeOne may have set len before failing. A cut-off
            // E2 82 thus gives two question marks, while a valid but unmappable character gives
            // one.
            ++i;
        }
    }
    return out;
}

// On failure, out keeps the code points decoded before the bad sequence, so use it only when the
// result is true.
bool DecodeUtf8(const std::string& utf8, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        size_t len = 1;
        if (!DecodeOne(utf8, i, cp, len)) return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

std::vector<uint16_t> ToUtf16(const std::vector<uint32_t>& cps) {
    std::vector<uint16_t> units;
    units.reserve(cps.size());
    for (uint32_t cp : cps) {
        if (cp < 0x10000) {
            units.push_back(static_cast<uint16_t>(cp));
        } else {
            // Taking off 0x10000 leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600, then
            // D83D and DE00.
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 | (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 | (cp & 0x3FF)));
        }
    }
    return units;
}

std::string Utf16ToUtf8(const std::vector<uint16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size()) {
            // A high surrogate: combine it with the low one that should follow.
            const uint16_t low = units[++i];
            if (low >= 0xDC00 && low < 0xE000) {
                // Reverses the split in ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
                // The unit after the high surrogate has already been consumed, so it must be
                // written in this pass too: D83D followed by 0041 yields U+FFFD and then "A".
                AppendUtf8(out, 0xFFFD);
                cp = (low >= 0xD800 && low < 0xE000) ? 0xFFFD : low;
            }
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}
