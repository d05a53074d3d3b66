// Default dialogs: every dialog is cancelled.
#include "Dialogs.h"

namespace {
CDialogs g_DefaultDialogs;
CDialogs* g_pDialogs = nullptr;
}  // namespace

CDialogs& Dialogs() { return g_pDialogs ? *g_pDialogs : g_DefaultDialogs; }

void SetDialogs(CDialogs* dialogs) { g_pDialogs = dialogs; }
