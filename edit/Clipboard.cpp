// The program's clipboard: an in-memory one until the copy and paste actions land here.
#include "Clipboard.h"

#include "EditAction.h"

namespace {
CMemoryClipboard g_DefaultClipboard;
CClipboard* g_pClipboard = nullptr;
}  // namespace

bool CMemoryClipboard::SetData(const std::vector<uint8_t>& bytes) {
    if (m_bFailOpen) return false;
    m_Bytes = bytes;
    m_bHasData = true;
    return true;
}

bool CMemoryClipboard::GetData(std::vector<uint8_t>& bytes) {
    if (m_bFailOpen || !m_bHasData) return false;
    bytes = m_Bytes;
    return true;
}

CClipboard& Clipboard() {
    return g_pClipboard ? *g_pClipboard : g_DefaultClipboard;
}

void SetClipboard(CClipboard* clipboard) {
    g_pClipboard = clipboard;
}

bool IsClipboardAction(int id) {
    return id == kActCut || id == kActCopy || id == kActPaste || id == kActPasteAfter ||
           id == kActReplaceEntries;
}

int DoClipboardAction(CMusicDoc&, CEditAction&) {
    return 0;
}

bool CanPaste(const CMusicDoc&) {
    return false;
}
