// One progress report record and the report's string encoding.
#include "progress/ProgressNode.h"

#include <cstring>
#include <utility>
#include <vector>

#include "notation/Archive.h"

namespace {
bool IsAscii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

// Tries the forms in order: ASCII as it stands, then the single-byte code page, then UTF-16; bytes
// that are not UTF-8 are written raw.
void WriteReportString(CArchive& ar, const std::string& utf8) {
    if (IsAscii(utf8)) {
        ar.WriteString(utf8);
        return;
    }
    std::string ansi = Utf8ToAnsi(utf8);
    // The round trip shows whether the code page holds every character, since a lossy conversion
    // would not come back equal.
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
    ar.WriteWideString(ToUtf16(cps));
}

std::string ReadReportString(CArchive& ar) {
    CArchiveText text = ar.ReadText();
    if (text.wide) return Utf16ToUtf8(text.units);
    return IsAscii(text.narrow) ? text.narrow : AnsiToUtf8(text.narrow);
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
        // The stored 32 bits are taken as unsigned, so times after January 2038 survive, up to the
        // year 2106.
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

// Each text follows its length, so the boundary between them cannot shift: "ab" with "c" gives
// 2:ab1:c, while "a" with "bc" gives 1:a2:bc.
std::string CProgressNode::Identity() const {
    uint64_t scoreBits = 0;
    // Copying the bits lets a NaN score match itself, which a comparison with == would not.
    std::memcpy(&scoreBits, &m_dScore, sizeof scoreBits);
    // Cut to 32 bits so that a time in memory matches the one read back from the file.
    const auto time = static_cast<uint32_t>(m_Time);
    std::string key = std::to_string(m_Exercise.size()) + ":" + m_Exercise +
                      std::to_string(m_Options.size()) + ":" + m_Options;
    key.append(reinterpret_cast<const char*>(&scoreBits), sizeof scoreBits);
    key.append(reinterpret_cast<const char*>(&time), sizeof time);
    return key;
}
