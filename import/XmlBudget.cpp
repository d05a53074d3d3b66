// The parser's memory under a budget: every block carries its size in front, so what is
// given back is subtracted from what the budget has used.
#include "import/XmlBudget.h"

#include <cstddef>
#include <cstdlib>
#include <pugixml.hpp>

namespace {
struct Budget {
    bool bActive = false;
    bool bExceeded = false;
    size_t nLimit = 0;
    size_t nUsed = 0;
    size_t nPeak = 0;
};
thread_local Budget t_Budget;

// Room in front of each block for its size, keeping the block's alignment.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
    Budget& b = t_Budget;
    if (b.bActive && (size > b.nLimit || b.nUsed > b.nLimit - size)) {
        b.bExceeded = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    if (b.bActive) {
        b.nUsed += size;
        if (b.nUsed > b.nPeak) b.nPeak = b.nUsed;
    }
    return block + kHeader;
}

void Deallocate(void* ptr) {
    if (!ptr) return;
    unsigned char* block = static_cast<unsigned char*>(ptr) - kHeader;
    const size_t size = *reinterpret_cast<size_t*>(block);
    Budget& b = t_Budget;
    if (b.bActive) b.nUsed = size < b.nUsed ? b.nUsed - size : 0;
    std::free(block);
}

// Installed before main runs, so that every block the parser frees was allocated here.
const bool g_Installed = [] {
    pugi::set_memory_management_functions(Allocate, Deallocate);
    return true;
}();
}  // namespace

CXmlBudget::CXmlBudget(size_t bytes) {
    (void)g_Installed;
    t_Budget = Budget{true, false, bytes, 0, 0};
}

CXmlBudget::~CXmlBudget() {
    t_Budget.bActive = false;
}

bool CXmlBudget::Exceeded() const {
    return t_Budget.bExceeded;
}

size_t CXmlBudget::Peak() const {
    return t_Budget.nPeak;
}
