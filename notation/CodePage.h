// Text conversions between the files' single-byte code page (Windows-1252),
// UTF-16 code units and UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Converts text of the single-byte code page to UTF-8.
std::string AnsiToUtf8(const std::string& ansi);
// Converts UTF-8 text to the single-byte code page; unmappable characters become '?'.
std::string Utf8ToAnsi(const std::string& utf8);
// Converts one UTF-16 code unit to the single-byte code page ('?' when unmappable).
char WideToAnsi(uint16_t wc);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);
// Decodes strict UTF-8 into code points; false when the text is not valid UTF-8.
bool DecodeUtf8(const std::string& utf8, std::vector<uint32_t>& out);
// Encodes code points as UTF-16 code units (surrogate pairs above U+FFFF).
std::vector<uint16_t> ToUtf16(const std::vector<uint32_t>& cps);
// Decodes UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::vector<uint16_t>& units);
