// CEditAction.
#include "notation/EditAction.h"

#include <algorithm>
#include <map>

#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MidiEvent.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"

// Keeps what is needed to take one edit back: clones made before objects change, pointers to the
// live objects, and the objects the edit took out of the score. RecordChange fills the clone and
// object lists in step, so equal indexes belong together, and Revert relies on that pairing. A
// container's clone shares its children with the score, so it has to be detached before it is
// deleted. The helper functions estimate heap use for MemoryUse, which counts clones shallowly and
// owned removed objects in full. A fixed table at the end turns action ids into display names.
CEditAction::CEditAction(int id, CEditCursor* cursor) : m_nAction(id), m_pCursor(cursor) {}

// The clones belong to the record and die with it. The objects in m_Changed, m_Added and
// m_Relayout are only pointed to, so they are left alone here.
CEditAction::~CEditAction() {
    for (CNoteObject* s : m_Snapshots) {
        s->DetachAll();  // shallow clones share their children with the score
        delete s;
    }
    // The removed objects go with the record only while the flag is set. Whoever puts them back
    // into the score must clear the flag or empty the list first, or the score is left with
    // dangling pointers.
    if (m_bOwnsRemoved) DeleteRemoved();
}

// Deletes without looking at m_bOwnsRemoved, so the caller decides whether the record owns the
// objects. Emptying the list afterwards means that a later call, or the destructor, finds nothing
// to delete a second time. There is no DetachAll here, unlike for the clones, because a removed
// object takes its own children with it.
void CEditAction::DeleteRemoved() {
    for (CNoteObject* r : m_Removed) delete r;
    m_Removed.clear();
}

namespace {
// The heap a block of n bytes takes with the allocator's header and rounding.
size_t Heap(size_t n) {
    // Adds 8 bytes of header and rounds up to a multiple of 16, so 24 bytes count as 32 and 25
    // bytes as 48. Zero stays zero, because an empty vector has no block.
    return n == 0 ? 0 : (n + 8 + 15) / 16 * 16;
}
// Up to 15 characters are taken to fit inside the string object, which the owner's sizeof already
// covers. A capacity of 31 counts as Heap(32), which is 48 bytes; the extra byte is the
// terminator.
size_t StringHeap(const std::string& s) {
    return s.capacity() > 15 ? Heap(s.capacity() + 1) : 0;
}
template <typename T>
size_t VectorHeap(const std::vector<T>& v) {
    // Capacity is used rather than size, since reserved slots take memory even when they are
    // unused.
    return Heap(v.capacity() * sizeof(T));
}

// Declared ahead because ListBytes and ObjectBytes call each other: a list asks for the size of
// its elements, and an element can itself be a container.
size_t ObjectBytes(const CNoteObject& obj, bool deep);

// The nodes of a track list, and with `deep` the elements it owns.
size_t ListBytes(const CTrackList& list, bool deep) {
    // Nodes count even in a shallow pass, because a cloned list is taken to have nodes of its own
    // while its elements remain the score's.
    size_t bytes = list.GetCount() * Heap(sizeof(CListNode));
    if (deep)
        for (const CNoteObject* e : list.Elements()) bytes += ObjectBytes(*e, true);
    return bytes;
}

// An estimate of the heap an object takes: its own block and the lists and arrays it holds
// (a snapshot's containers share their children); with `deep`, also the children it owns.
size_t ObjectBytes(const CNoteObject& obj, bool deep) {
    // The first matching type returns, so the order of the tests matters. Measures and staffs are
    // track arrays too, and the general CTrackArray test must stay after theirs, or they would be
    // sized as a document and their extra tracks missed.
    if (dynamic_cast<const CNote*>(&obj)) return Heap(sizeof(CNote));
    if (const auto* h = dynamic_cast<const CHarmony*>(&obj))
        return Heap(sizeof(CHarmony)) + StringHeap(h->m_strSymbol);
    if (const auto* t = dynamic_cast<const CTextBlock*>(&obj))
        return Heap(sizeof(CTextBlock)) + StringHeap(t->m_Text);
    if (dynamic_cast<const CTempo*>(&obj)) return Heap(sizeof(CTempo));
    if (dynamic_cast<const CMidiEvent*>(&obj)) return Heap(sizeof(CMidiEvent));
    // Every list object is sized as a CNoteTrack, whatever its own class, which is close enough
    // for an estimate.
    if (const auto* l = dynamic_cast<const CTrackList*>(&obj))
        return Heap(sizeof(CNoteTrack)) + ListBytes(*l, deep);
    if (const auto* m = dynamic_cast<const CMeasure*>(&obj)) {
        size_t bytes = Heap(sizeof(CMeasure)) + VectorHeap(m->Children());
        // These four tracks are separate objects held by pointer, so each adds a block of its own
        // besides its nodes. An absent track adds nothing.
        const CTrackList* tracks[] = {m->m_pTempoTrack.get(), m->m_pHarmonyTrack.get(),
                                      m->m_pTextTrack.get(), m->m_pMidiTrack.get()};
        for (const CTrackList* t : tracks)
            if (t) bytes += Heap(sizeof(CNoteTrack)) + ListBytes(*t, deep);
        if (deep)
            for (const CTrackArray* staff : m->Children()) bytes += ObjectBytes(*staff, true);
        return bytes;
    }
    if (const auto* s = dynamic_cast<const CStaff*>(&obj)) {
        // The clef track is a member and already inside sizeof(CStaff), so only its nodes are
        // added and, with deep, its clefs.
        size_t bytes =
            Heap(sizeof(CStaff)) + VectorHeap(s->Layers()) + ListBytes(s->m_ClefTrack, deep);
        if (deep)
            for (const CNoteTrack* layer : s->Layers()) bytes += ObjectBytes(*layer, true);
        return bytes;
    }
    if (const auto* a = dynamic_cast<const CTrackArray*>(&obj)) {
        // Measures and staffs have returned by now, so a track array that gets this far is sized
        // as the whole document.
        size_t bytes = Heap(sizeof(CMusicDoc)) + VectorHeap(a->Children());
        if (deep)
            for (const CTrackArray* child : a->Children()) bytes += ObjectBytes(*child, true);
        return bytes;
    }
    return Heap(sizeof(CNote));  // other leaves: clefs, keys, meters, barlines
}
}  // namespace

// Contents go back first, then the layout is recalculated from them, and only then are the lists
// emptied, because RunRelayout reads m_Relayout. The copy loop runs backwards: an object recorded
// at value 5 and again at 7 gets 7 from index 1 and then 5 from index 0. With unequal list lengths
// nothing is copied, since the indexes no longer pair up. The action id, parameters and payload
// stay as they are.
void CEditAction::Revert() {
    // An object recorded twice was first recorded before the action: its earliest snapshot wins.
    if (m_Snapshots.size() == m_Changed.size())
        for (size_t i = m_Snapshots.size(); i-- > 0;) m_Changed[i]->CopyFrom(*m_Snapshots[i]);
    RunRelayout();
    // Copying back does not use the clones up, so they are detached and deleted here just as in
    // the destructor.
    for (CNoteObject* s : m_Snapshots) {
        s->DetachAll();
        delete s;
    }
    m_Snapshots.clear();
    m_Changed.clear();
    m_Relayout.clear();
    // Cleared without deleting: a pointer left in this list would be deleted by the destructor
    // while the score still uses the object.
    m_Removed.clear();  // in the score again
    m_Added.clear();
    m_nChanges = 0;
}

// Clones are measured shallowly because their children are the score's and would otherwise be
// counted for both. Removed objects are measured with all their children, but only if destroying
// the record would free them.
size_t CEditAction::MemoryUse() const {
    size_t bytes = Heap(sizeof(CEditAction)) + VectorHeap(m_Snapshots) + VectorHeap(m_Changed) +
                   VectorHeap(m_Removed) + VectorHeap(m_Added) + VectorHeap(m_Relayout) +
                   VectorHeap(m_MidiValues);
    for (const CNoteObject* s : m_Snapshots) bytes += ObjectBytes(*s, false);
    if (m_bOwnsRemoved)
        for (const CNoteObject* r : m_Removed) bytes += ObjectBytes(*r, true);
    return bytes;
}

// Call this before the object is modified, since the clone is the state Revert brings back.
// Recording the same object again adds a second pair, which is allowed because the earliest one
// wins.
void CEditAction::RecordChange(CNoteObject* obj) {
    std::unique_ptr<CNoteObject> snap = obj->Clone();
    if (!snap) return;  // the clone reported the memory error
    // The smart pointer keeps the clone until both lists have taken their entry, so a failed
    // push_back cannot leak it.
    try {
        m_Snapshots.push_back(snap.get());
        m_Changed.push_back(obj);
        snap.release();
    } catch (const std::bad_alloc&) {
        // If the first push succeeded and the second failed, the clone's entry is taken out again.
        // This keeps both lists the same length and leaves no pointer to a clone that is about to
        // be destroyed.
        if (m_Snapshots.size() > m_Changed.size()) m_Snapshots.pop_back();
        // The smart pointer deletes the clone on leaving the function, so the children it shares
        // with the score must be let go first.
        snap->DetachAll();
        Prompts().Message(kGenericMemoryError, EPromptIcon::Error);
    }
}

// Duplicates are dropped by a linear search, and objects keep the order in which they were first
// added, which is the order RunRelayout follows.
void CEditAction::AddRelayout(CNoteObject* obj) {
    if (std::find(m_Relayout.begin(), m_Relayout.end(), obj) == m_Relayout.end())
        m_Relayout.push_back(obj);
}

// The list is kept afterwards, so the same objects can be laid out again later.
void CEditAction::RunRelayout() {
    for (CNoteObject* o : m_Relayout) o->RecalcLayout();
}

void CEditAction::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_nAction", m_nAction));
    for (int i = 0; i < 4; ++i)
        lines.push_back("m_nParam[" + std::to_string(i) + "] = " + std::to_string(m_nParam[i]));
    lines.push_back(DumpLine("m_nChanges", m_nChanges));
}

// The table holds more ids than EActionId declares, such as 2303, and some ids share one name, as
// 1802 to 1805 do. It is built once, on the first call.
std::string ActionName(int id) {
    static const std::map<int, const char*> kNames = {{1000, "Change barline"},
                                                      {1100, "Set clef"},
                                                      {1200, "Add clef"},
                                                      {1201, "Delete clef"},
                                                      {1500, "Set analysis"},
                                                      {1600, "Add analysis"},
                                                      {1601, "Delete analysis"},
                                                      {1700, "Set key"},
                                                      {1701, "Set mode"},
                                                      {1800, "Add staff"},
                                                      {1801, "Delete staff"},
                                                      {1802, "Set measure location"},
                                                      {1803, "Set measure location"},
                                                      {1804, "Set measure location"},
                                                      {1805, "Set measure location"},
                                                      {1806, "Set measure width"},
                                                      {1807, "Set measure width"},
                                                      {1808, "Set measure width"},
                                                      {1809, "Set measure width"},
                                                      {1810, "Play measure"},
                                                      {1811, "Pause measure play"},
                                                      {1812, "Stop measure play"},
                                                      {2000, "Set meter"},
                                                      {2001, "Set meter type"},
                                                      {2002, "Set meter division"},
                                                      {2003, "Set meter unit"},
                                                      {2100, "Set MIDI event"},
                                                      {2200, "Add MIDI event"},
                                                      {2201, "Delete MIDI event"},
                                                      {2300, "Add measure"},
                                                      {2301, "Insert measure"},
                                                      {2302, "Add measures"},
                                                      {2303, "Delete measure"},
                                                      {2304, "Set default tempo"},
                                                      {2305, "Clear document"},
                                                      {2306, "Cut"},
                                                      {2307, "Paste"},
                                                      {2308, "Paste after"},
                                                      {2309, "Replace entries"},
                                                      {2310, "Copy"},
                                                      {2311, "Play"},
                                                      {2312, "Play range"},
                                                      {2313, "Pause"},
                                                      {2314, "Stop"},
                                                      {2315, "Undo"},
                                                      {2316, "Undo multiple"},
                                                      {2317, "Redo"},
                                                      {2318, "Redo multiple"},
                                                      {2319, "Clear undo stack"},
                                                      {2700, "Sharp note"},
                                                      {2701, "Flat note"},
                                                      {2702, "Move note up"},
                                                      {2703, "Move note down"},
                                                      {2704, "Set note value"},
                                                      {2705, "Dot note"},
                                                      {2706, "Undot note"},
                                                      {2707, "Tie note"},
                                                      {2708, "Untie note"},
                                                      {2709, "Set note tuplet"},
                                                      {2710, "Transpose"},
                                                      {2711, "Play note"},
                                                      {2712, "Stop note play"},
                                                      {2713, "Move note"},
                                                      {2714, "Lock note"},
                                                      {2715, "Unlock note"},
                                                      {2900, "Add note"},
                                                      {2901, "Delete note"},
                                                      {2902, "Insert note"},
                                                      {2903, "Add note to chord"},
                                                      {3300, "Set staff lines"},
                                                      {3301, "Format staff"},
                                                      {3302, "Format staff"},
                                                      {3303, "Format staff"},
                                                      {3304, "Format staff"},
                                                      {3305, "Play staff"},
                                                      {3306, "Pause staff play"},
                                                      {3307, "Stop staff play"},
                                                      {3500, "Set tempo"},
                                                      {3501, "Set tempo note value"},
                                                      {3600, "Add tempo"},
                                                      {3601, "Delete tempo"},
                                                      {3700, "Set text"},
                                                      {3701, "Set text location"},
                                                      {3702, "Set text rectangle"},
                                                      {3703, "Set text enclosure"},
                                                      {3800, "Add text"},
                                                      {3801, "Delete text"},
                                                      {4000, "Play track"},
                                                      {4001, "Stop track play"},
                                                      {4002, "Pause track play"}};
    // An id without an entry, such as 2400, gives an empty string, so callers can test for empty
    // instead of knowing the valid ids.
    auto it = kNames.find(id);
    return it == kNames.end() ? std::string() : std::string(it->second);
}
