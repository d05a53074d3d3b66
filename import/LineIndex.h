// CLineIndex: the line and column of any offset of a text, for messages. It keeps one bit
// a byte (where the line breaks are) and two numbers a block of 4096 bytes, so a text of
// many short lines costs no more than one of few long ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source/ExerciseSource.h"

class CLineIndex {
  public:
    // Indexes the line breaks of a text (the text is not kept).
    explicit CLineIndex(const std::string& text);
    // The line and column (both from 1) of a byte offset; {0, 0} outside the text.
    SourcePos At(size_t offset) const;

  private:
    static constexpr size_t kBlockWords = 64;  // 4096 bytes a block
    std::vector<uint64_t> m_Breaks;            // bit i of word w: byte 64 w + i is '\n'
    std::vector<uint32_t> m_LinesBefore;       // per block: line breaks before it
    std::vector<int64_t> m_LastBefore;         // per block: offset of the last break before it
    size_t m_nSize = 0;
};
