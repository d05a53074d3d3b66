// CLineIndex: line breaks as a bit set with a count at each block.
#include "import/LineIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

CLineIndex::CLineIndex(const std::string& text) : m_nSize(text.size()) {
    const size_t words = (text.size() + 63) / 64;
    m_Breaks.assign(words, 0);
    const char* data = text.data();
    for (const char* p = data; (p = static_cast<const char*>(
                                    std::memchr(p, '\n', static_cast<size_t>(data + m_nSize - p))));
         ++p) {
        const size_t i = static_cast<size_t>(p - data);
        m_Breaks[i / 64] |= uint64_t{1} << (i % 64);
    }
    const size_t blocks = (words + kBlockWords - 1) / kBlockWords;
    m_LinesBefore.reserve(blocks + 1);
    m_LastBefore.reserve(blocks + 1);
    uint32_t lines = 0;
    int64_t last = -1;
    for (size_t b = 0; b < blocks; ++b) {
        m_LinesBefore.push_back(lines);
        m_LastBefore.push_back(last);
        for (size_t w = b * kBlockWords; w < words && w < (b + 1) * kBlockWords; ++w) {
            if (!m_Breaks[w]) continue;
            lines += static_cast<uint32_t>(std::popcount(m_Breaks[w]));
            last = static_cast<int64_t>(w * 64 + 63 - std::countl_zero(m_Breaks[w]));
        }
    }
    // The end of the text stands in a block of its own when the last block is full.
    m_LinesBefore.push_back(lines);
    m_LastBefore.push_back(last);
}

SourcePos CLineIndex::At(size_t offset) const {
    if (offset > m_nSize) return {0, 0};
    const size_t word = offset / 64, block = word / kBlockWords;
    // Breaks before the offset within its own word, then in the words before it in its block.
    const uint64_t below = (uint64_t{1} << (offset % 64)) - 1;
    const uint64_t bits = word < m_Breaks.size() ? m_Breaks[word] & below : 0;
    size_t lines = m_LinesBefore[block] + static_cast<size_t>(std::popcount(bits));
    int64_t last = bits ? static_cast<int64_t>(word * 64 + 63 - std::countl_zero(bits)) : -1;
    for (size_t w = word; w-- > block * kBlockWords;) {
        lines += static_cast<size_t>(std::popcount(m_Breaks[w]));
        if (last < 0 && m_Breaks[w])
            last = static_cast<int64_t>(w * 64 + 63 - std::countl_zero(m_Breaks[w]));
    }
    if (last < 0) last = m_LastBefore[block];
    const int64_t column = static_cast<int64_t>(offset) - last;
    return {static_cast<int>(std::min<size_t>(lines + 1, INT32_MAX)),
            static_cast<int>(std::min<int64_t>(column, INT32_MAX))};
}
