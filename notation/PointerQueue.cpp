// Pointer stack and queue.
#include "notation/PointerQueue.h"

#include <new>

#include "notation/Prompts.h"

// Both containers hold untyped pointers in a deque and leave the pointed-to objects to their
// owners. CStack pushes and pops at the front, CQueue pushes at the back and pops at the front. A
// push that runs out of memory leaves the contents as they were.
bool CStack::Push(void* p) {
    try {
        m_List.push_front(p);
        return true;
    } catch (const std::bad_alloc&) {
        Prompts().Message("CStack push error.", EPromptIcon::Error);
        return false;
    }
}

void* CStack::Pop() {
    if (m_List.empty()) return nullptr;
    void* p = m_List.front();
    m_List.pop_front();
    return p;
}

// After pushing A, B and C the deque holds C, B, A, so this returns A where Pop would return C.
void* CStack::PopBottom() {
    if (m_List.empty()) return nullptr;
    void* p = m_List.back();
    m_List.pop_back();
    return p;
}

bool CQueue::Push(void* p) {
    try {
        m_List.push_back(p);
        return true;
    } catch (const std::bad_alloc&) {
        Prompts().Message("CQueue push error.", EPromptIcon::Error);
        return false;
    }
}

void* CQueue::Pop() {
    if (m_List.empty()) return nullptr;
    void* p = m_List.front();
    m_List.pop_front();
    return p;
}
