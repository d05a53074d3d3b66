// Outputs that cannot sound are played silently after their first failure.
#include "platform/FallbackMidiSystem.h"

#include <iterator>

CFallbackMidiSystem::CFallbackMidiSystem(std::unique_ptr<CMidiSystem> inner)
    : m_pInner(inner ? std::move(inner) : std::make_unique<CNullMidiSystem>()) {}

bool CFallbackMidiSystem::IsSilent(unsigned i) const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Failed.count(i) != 0;
}

CMidiResult CFallbackMidiSystem::OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Failed.count(i)) {
        port = std::make_unique<CSilentOutPort>();
        return {};
    }
    CMidiResult r = m_pInner->OpenOutput(i, port);
    // A device index out of range is the caller's mistake, not a missing device.
    if (!r.Ok() && i < m_pInner->OutputCount()) m_Failed[i] = r.strText;
    return r;
}

std::string CFallbackMidiSystem::Probe(unsigned i) {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (auto it = m_Failed.find(i); it != m_Failed.end()) return it->second;
    }
    std::unique_ptr<CMidiOutPort> port;
    CMidiResult r = OpenOutput(i, port);
    if (!r.Ok()) return r.strText.empty() ? kBadDeviceIdText : r.strText;
    std::lock_guard<std::mutex> lock(m_Lock);
    port->Close();
    return {};
}

bool CFallbackMidiSystem::Refresh() {
    // Not under the lock: a probe opening the synthesizer holds it for seconds.
    if (!m_pInner->Refresh()) return false;
    std::lock_guard<std::mutex> lock(m_Lock);
    // Past the virtual port and the built-in synthesizer the indexes moved, and a port
    // that failed may be back: each is tried again.
    for (auto it = m_Failed.begin(); it != m_Failed.end();)
        it = it->first >= 2 ? m_Failed.erase(it) : std::next(it);
    return true;
}
