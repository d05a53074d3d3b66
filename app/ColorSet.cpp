// The colour sets of the notation window.
#include "app/ColorSet.h"

#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"

namespace {
// The application's member of each slot, plain and "Source".
using Member = COLORREF CTesmaraApp::*;
// The three tables follow the order of ESlot, so one slot number finds the same colour in each.
// Moving an entry in one table alone would load, store or label the wrong colour.
constexpr Member kPlain[CColorSet::kSlots] = {
    &CTesmaraApp::m_crActiveStaff,    &CTesmaraApp::m_crLines,  &CTesmaraApp::m_crNotes1,
    &CTesmaraApp::m_crInactiveNotes1, &CTesmaraApp::m_crNotes2, &CTesmaraApp::m_crInactiveNotes2,
    &CTesmaraApp::m_crHarmony,        &CTesmaraApp::m_crText,   &CTesmaraApp::m_crTempo,
    &CTesmaraApp::m_crBackground};
constexpr Member kSource[CColorSet::kSlots] = {
    &CTesmaraApp::m_crSourceActiveStaff, &CTesmaraApp::m_crSourceLines,
    &CTesmaraApp::m_crSourceNotes1,      &CTesmaraApp::m_crSourceInactiveNotes1,
    &CTesmaraApp::m_crSourceNotes2,      &CTesmaraApp::m_crSourceInactiveNotes2,
    &CTesmaraApp::m_crSourceHarmony,     &CTesmaraApp::m_crSourceText,
    &CTesmaraApp::m_crSourceTempo,       &CTesmaraApp::m_crSourceBackground};
constexpr const char* kNames[CColorSet::kSlots] = {"Staff Elements: Selected",
                                                   "Staff Elements: Normal",
                                                   "Layer 1: Active",
                                                   "Layer 1: Inactive",
                                                   "Layer 2: Active",
                                                   "Layer 2: Inactive",
                                                   "Harmonic Analysis",
                                                   "Text Blocks",
                                                   "Tempo Changes",
                                                   "Background"};
}  // namespace

CColorSet::CColorSet() {
    SetAllDefault();
}

// Pointers to members let one loop serve both sets. The defaults set by the constructor are all
// overwritten.
CColorSet CColorSet::FromApp(const CTesmaraApp& app, bool source) {
    CColorSet set;
    const Member* members = source ? kSource : kPlain;
    for (int i = 0; i < kSlots; ++i) set.m_cr[i] = app.*members[i];
    return set;
}

// Changes the application's members only; Apply adds the copy into the score and the redraw.
void CColorSet::StoreInto(CTesmaraApp& app, bool source) const {
    const Member* members = source ? kSource : kPlain;
    // A colour keeps its high byte zero, as the settings store it.
    for (int i = 0; i < kSlots; ++i) app.*members[i] = m_cr[i] & 0xFFFFFF;
}

// The document's copy calls are not handed this set, so it must be stored in the application
// before they run.
void CColorSet::Apply(CTesmaraApp& app, CTesmaraDoc& doc, bool source) const {
    StoreInto(app, source);
    if (source)
        doc.CopySourceColors();
    else
        doc.CopyColors();
    // Without a host the colours are still stored and copied, and just the redraw is left out.
    if (doc.m_pHost) doc.m_pHost->UpdateAllViews();
}

// A slot outside the enum also falls to the default case and gives black, which is 0 as a
// COLORREF.
COLORREF CColorSet::DefaultColor(int slot) {
    switch (slot) {
        case kInactiveNotes1:
        case kInactiveNotes2:
            return RGB(192, 192, 192);
        case kBackground:
            return RGB(255, 255, 255);
        default:
            return 0;
    }
}

// A slot below 0 or from kSlots on gives an empty text, not null.
const char* CColorSet::SlotName(int slot) {
    return slot >= 0 && slot < kSlots ? kNames[slot] : "";
}

void CColorSet::SetAllDefault() {
    for (int i = 0; i < kSlots; ++i) m_cr[i] = DefaultColor(i);
}
