// One progress report record and the report's string encoding.
#include "ProgressNode.h"

#include <utility>
#include <vector>

#include "Archive.h"

namespace {
// Decodes UTF-8 into code points; false when the text is not valid UTF-8.
bool DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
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
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr uint32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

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

// Writes a length in the narrow prefix forms (byte; 0xFF + word; 0xFF 0xFFFF + dword).
void WriteLength(CArchive& ar, uint64_t n) {
    if (n < 255) {
        ar.WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        ar.WriteByte(0xFF);
        ar.WriteWord(static_cast<uint16_t>(n));
    } else {
        ar.WriteByte(0xFF);
        ar.WriteWord(0xFFFF);
        ar.WriteDword(static_cast<uint32_t>(n));
    }
}

bool IsAscii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

void WriteReportString(CArchive& ar, const std::string& utf8) {
    if (IsAscii(utf8)) {
        ar.WriteString(utf8);
        return;
    }
    std::string ansi = Utf8ToAnsi(utf8);
    if (AnsiToUtf8(ansi) == utf8) {
        ar.WriteString(ansi);
        return;
    }
    std::vector<uint32_t> cps;
    if (!DecodeUtf8(utf8, cps)) {
        // Not UTF-8 at all: keep the bytes as they are rather than replacing them.
        ar.WriteString(utf8);
        return;
    }
    std::vector<uint16_t> units;
    units.reserve(cps.size());
    for (uint32_t cp : cps) {
        if (cp < 0x10000) {
            units.push_back(static_cast<uint16_t>(cp));
        } else {
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 | (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 | (cp & 0x3FF)));
        }
    }
    ar.WriteByte(0xFF);
    ar.WriteWord(0xFFFE);
    WriteLength(ar, units.size());
    for (uint16_t u : units) ar.WriteWord(u);
}

std::string ReadReportString(CArchive& ar) {
    bool wide = false;
    uint64_t len = ar.ReadByte();
    if (len == 0xFF) {
        uint16_t w = ar.ReadWord();
        if (w == 0xFFFE) {
            wide = true;
            len = ar.ReadByte();
            if (len == 0xFF) {
                w = ar.ReadWord();
                if (w == 0xFFFE) throw CArchiveError("nested wide string marker");
                len = (w == 0xFFFF) ? ar.ReadDword() : w;
            }
        } else {
            len = (w == 0xFFFF) ? ar.ReadDword() : w;
        }
    }
    if ((wide ? len * 2 : len) > ar.Remaining())
        throw CArchiveError("string runs past the end of the data");

    std::string out;
    if (!wide) {
        std::string ansi(static_cast<size_t>(len), '\0');
        for (char& c : ansi) c = static_cast<char>(ar.ReadByte());
        return IsAscii(ansi) ? ansi : AnsiToUtf8(ansi);
    }
    out.reserve(static_cast<size_t>(len));
    for (uint64_t i = 0; i < len; ++i) {
        uint32_t cp = ar.ReadWord();
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < len) {
            // A high surrogate: combine it with the low one that should follow.
            const uint16_t low = ar.ReadWord();
            ++i;
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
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

CProgressNode::CProgressNode() : m_Time(std::time(nullptr)) {}

CProgressNode::CProgressNode(std::string exercise, double score, std::time_t time,
                             std::string options)
    : m_Exercise(std::move(exercise)),
      m_dScore(score),
      m_Time(time),
      m_Options(std::move(options)) {}

void CProgressNode::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        m_Exercise = ReadReportString(ar);
        m_dScore = ar.ReadDouble();
        m_Time = static_cast<std::time_t>(ar.ReadDword());
        m_Options = ReadReportString(ar);
    }
}

void CProgressNode::Store(CArchive& ar) const {
    WriteReportString(ar, m_Exercise);
    ar.WriteDouble(m_dScore);
    ar.WriteDword(static_cast<uint32_t>(m_Time));
    WriteReportString(ar, m_Options);
}

std::unique_ptr<CProgressNode> CProgressNode::Clone() const {
    return std::make_unique<CProgressNode>(*this);
}
