// Small non-owning pointer stack and queue used by editing and selection.
#pragma once
#include <cstddef>
#include <deque>

// A stack of untyped pointers: push and pop at the head.
class CStack {
  public:
    // Pushes a pointer; on memory exhaustion shows "CStack push error." and returns false.
    bool Push(void* p);
    // Pops the head; null when empty.
    void* Pop();
    // Takes the element pushed first (the bottom of the stack); null when empty.
    void* PopBottom();
    // The head without removing it; null when empty.
    void* Peek() const { return m_List.empty() ? nullptr : m_List.front(); }
    bool IsEmpty() const { return m_List.empty(); }
    size_t GetCount() const { return m_List.size(); }
    void RemoveAll() { m_List.clear(); }
    const std::deque<void*>& Items() const { return m_List; }

  private:
    std::deque<void*> m_List;
};

// A queue of untyped pointers: push at the tail, pop at the head.
class CQueue {
  public:
    // Appends a pointer; on memory exhaustion shows "CQueue push error." and returns false.
    bool Push(void* p);
    // Pops the head; null when empty.
    void* Pop();
    bool IsEmpty() const { return m_List.empty(); }
    size_t GetCount() const { return m_List.size(); }
    void RemoveAll() { m_List.clear(); }
    const std::deque<void*>& Items() const { return m_List; }

  private:
    std::deque<void*> m_List;
};
