// The clipboard in force, the clipboard actions and whether a paste may run.
#include "edit/Clipboard.h"

#include <new>

#include "edit/ClipCopy.h"
#include "edit/ClipPaste.h"
#include "notation/EditAction.h"
#include "notation/MusicDoc.h"

bool CMemoryClipboard::SetData(const std::vector<uint8_t>& bytes) {
    if (m_bFailOpen) return false;
    try {
        m_Bytes = bytes;
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_bHasData = true;
    return true;
}

bool CMemoryClipboard::GetData(std::vector<uint8_t>& bytes) {
    if (m_bFailOpen || !m_bHasData) return false;
    try {
        bytes = m_Bytes;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {
CMemoryClipboard g_DefaultClipboard;
CClipboard* g_pClipboard = nullptr;
}  // namespace

CClipboard& Clipboard() {
    return g_pClipboard ? *g_pClipboard : g_DefaultClipboard;
}

void SetClipboard(CClipboard* clipboard) {
    g_pClipboard = clipboard;
}

int RegisterClipFormat() {
    // The number a system hands out for a registered name lies in 0xC000..0xFFFF; the
    // program has one format, so one fixed number of that range serves every score.
    return 0xC000 + 0x0F11;
}

bool IsClipboardAction(int actionId) {
    return actionId >= kActCut && actionId <= kActCopy;
}

int DoClipboardAction(CMusicDoc& score, CEditAction& action) {
    const CEditCursor& cursor = action.m_pCursor ? *action.m_pCursor : score.m_Cursor;
    switch (action.m_nAction) {
        case kActCut:
        case kActCopy:
            return CopyToClipboard(score, cursor);
        case kActPaste:
        case kActPasteAfter:
            return PasteFromClipboard(score, action);
        case kActReplaceEntries: {
            const int changes = PasteFromClipboard(score, action);
            if (changes > 0) return changes;
            // A refused paste refuses the whole replace: the selected notes come back.
            action.Revert();
            if (action.m_pCursor)
                action.m_pCursor->SetCursor(action.m_pCursor->MeasureIndex(),
                                            action.m_pCursor->StaffIndex(),
                                            action.m_pCursor->m_nTime);
            return 0;
        }
        default:
            return 0;
    }
}

bool CanPaste(const CMusicDoc& score) {
    return score.m_nClipFormat != 0 && Clipboard().HasData();
}
