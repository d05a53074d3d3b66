// CXmlBudget: a limit on the memory the XML parser may take on this thread while the
// budget lives. The parser's allocations go through functions installed when the program
// starts; past the limit they fail, and the parser reports that it ran out of memory.
#pragma once
#include <cstddef>

class CXmlBudget {
  public:
    // Allows the parser `bytes` on this thread from now on.
    explicit CXmlBudget(size_t bytes);
    // Lifts the limit (a document parsed under it must be gone by then).
    ~CXmlBudget();
    CXmlBudget(const CXmlBudget&) = delete;
    CXmlBudget& operator=(const CXmlBudget&) = delete;

    // True when the parser asked for more than the budget allows.
    bool Exceeded() const;
    // The most the parser held at once under this budget.
    size_t Peak() const;
};
