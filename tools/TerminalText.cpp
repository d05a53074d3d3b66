// Escaping text for the terminal.
#include "tools/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace {
// Rewrites text so that control characters, direction-changing characters and malformed bytes
// appear as visible escapes. EscapeForTerminal walks the string one decoded sequence at a time,
// and DecodeUtf8 decides whether the bytes are copied whole or escaped singly.
// EscapeLinesForTerminal applies it between newlines and puts the newlines back.
void Hex(std::string& out, const char* form, unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, form, value);
    out += buf;
}

// The length of the UTF-8 sequence at text[i] and its code point; 0 when it is not one.
size_t DecodeUtf8(const std::string& text, size_t i, uint32_t& cp) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t len;
    uint32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length; the test at the end uses it to
        // refuse overlong forms. C0 8A would decode to 0x0A, a newline, but lies below 0x80.
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Characters that change how the text around them is shown: C1 controls, the line and
// paragraph separators and the bidirectional embeddings, overrides and isolates.
bool IsHiddenControl(uint32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E ||
           cp == 0x200F || cp == 0x061C;
}
}  // namespace

std::string EscapeForTerminal(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(text, i, cp);
        // Only one byte is escaped, so decoding resumes at the next and a valid character after a
        // stray byte survives.
        if (len == 0) {
            Hex(out, "\\x%02x", static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            Hex(out, "\\x%02x", cp);
        } else if (IsHiddenControl(cp)) {
            Hex(out, "\\u%04x", cp);
        } else {
            out.append(text, i, len);
        }
        i += len;
    }
    return out;
}

std::string EscapeLinesForTerminal(const std::string& text) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        // A carriage return before the newline belongs to the line and is escaped. Text ending in
        // a newline yields a last empty piece, which keeps that newline.
        out += EscapeForTerminal(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return out;
        out += '\n';
        start = end + 1;
    }
}
