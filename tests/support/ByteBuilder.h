// Hand assembly of little-endian byte streams for file-format tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ByteBuilder {
    std::vector<uint8_t> bytes;

    ByteBuilder& Byte(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ByteBuilder& Word(uint16_t v) { return Byte(v & 0xFF).Byte(v >> 8); }
    ByteBuilder& Int(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        return Byte(u & 0xFF).Byte((u >> 8) & 0xFF).Byte((u >> 16) & 0xFF).Byte(u >> 24);
    }
    ByteBuilder& Chars(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A short archive string (length below 255).
    ByteBuilder& Str(const std::string& s) { return Byte(static_cast<uint8_t>(s.size())).Chars(s); }
    // A new-class record header: 0xFFFF, schema 1, name.
    ByteBuilder& NewClass(const std::string& name) {
        return Word(0xFFFF).Word(1).Word(static_cast<uint16_t>(name.size())).Chars(name);
    }
    // A known-class record header.
    ByteBuilder& KnownClass(uint16_t index) { return Word(static_cast<uint16_t>(0x8000 | index)); }
    ByteBuilder& Ints(int n, int32_t v) {
        for (int i = 0; i < n; ++i) Int(v);
        return *this;
    }
};
