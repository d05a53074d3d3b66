// Paste of the clipboard's notes into a score.
#include "edit/ClipPaste.h"

#include <algorithm>
#include <climits>
#include <new>

#include "edit/ClipPayload.h"
#include "edit/Clipboard.h"
#include "notation/EditAction.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

int PasteFromClipboard(CMusicDoc& score, CEditAction& action) {
    if (score.m_nClipFormat == 0) return 0;  // nothing copied from this score yet
    std::vector<uint8_t> bytes;
    if (!Clipboard().GetData(bytes)) {
        Prompts().Message(kClipOpenError);
        return 0;
    }
    CClipSet clips(true);
    if (!ReadClipPayload(bytes.data(), bytes.size(), clips, nullptr)) {
        Prompts().Message(kClipPasteError);
        return 0;
    }
    return CClipPaste(score, action, clips).Run();
}

CClipPaste::CClipPaste(CMusicDoc& score, CEditAction& action, CClipSet& clips)
    : m_Score(score), m_Action(action), m_Clips(clips) {}

long long CClipPaste::Length(int measure) const {
    return m_Score.GetMeasure(measure)->Length();
}

bool CClipPaste::IsAppended(const CMeasure* measure) const {
    return m_Appended.count(measure) != 0;
}

CNoteTrack* CClipPaste::TargetTrack(int measure, int staff) const {
    const CStaff* s = m_Score.GetMeasure(measure)->GetStaff(staff);
    return s ? s->GetLayer(m_nLayer) : nullptr;
}

void CClipPaste::Record(CNoteObject* obj) {
    if (m_Recorded.count(obj)) return;  // the first snapshot is the one undo must restore
    const size_t before = m_Action.m_Changed.size();
    m_Action.RecordChange(obj);
    if (m_Action.m_Changed.size() == before) throw CAbort{};  // the clone reported the memory error
    m_Recorded.insert(obj);
}

void CClipPaste::Relayout(CNoteObject* obj) {
    if (m_Relayout.insert(obj).second) m_Action.m_Relayout.push_back(obj);
}

int CClipPaste::Run() {
    m_pCursor = m_Action.m_pCursor ? m_Action.m_pCursor : &m_Score.m_Cursor;
    const auto& measures = m_Score.Children();
    auto at = std::find(measures.begin(), measures.end(), m_pCursor->m_pMeasure);
    if (!m_pCursor->m_pMeasure || at == measures.end()) return 0;
    m_nStart = static_cast<int>(at - measures.begin());
    m_nStaff = m_pCursor->m_pStaff ? m_pCursor->StaffIndex() : 0;
    m_nTime = m_pCursor->m_nTime;
    if (m_Action.m_nAction == kActReplaceEntries) PlaceAtFirstDeletedNote();
    m_rcSelect = m_pCursor->m_rcSelect;
    m_nLayer = m_Score.m_nCurrentLayer;
    m_bBefore = m_Action.m_nParam[0] == -1;
    m_nMarkChanged = m_Action.m_Changed.size();
    m_nMarkAdded = m_Action.m_Added.size();
    m_nMarkRelayout = m_Action.m_Relayout.size();

    try {
        // What the action already recorded (a replace's deletions) keeps its first snapshot.
        m_Recorded.insert(m_Action.m_Changed.begin(), m_Action.m_Changed.end());
        m_Relayout.insert(m_Action.m_Relayout.begin(), m_Action.m_Relayout.end());
        RecordScore();
        std::vector<size_t> pasted;
        const size_t lists = m_Clips.FirstClipLists();
        for (size_t i = 0; i < lists; ++i)
            if (PasteTrack(i)) pasted.push_back(i);
        for (size_t i : pasted) m_Clips.ReleaseNotes(i);  // the score owns them now
    } catch (const CAbort&) {
        RollBack();
        return 0;
    } catch (const std::bad_alloc&) {
        RollBack();
        Prompts().Message(kGenericMemoryError, EPromptIcon::Error);
        return 0;
    }
    m_pCursor->SetCursor(m_nStart, m_nStaff, m_nTime);
    m_Score.SetModified();
    m_Action.m_nChanges += m_nChanges;
    return m_nChanges;
}

void CClipPaste::PlaceAtFirstDeletedNote() {
    // Each deletion moved the cursor back to the chord before the deleted note; the notes go
    // where the first deleted note stood, before the chord that now begins there.
    for (CNoteObject* obj : m_Action.m_Removed) {
        const auto* note = dynamic_cast<const CNote*>(obj);
        const auto* track = note ? dynamic_cast<const CNoteTrack*>(note->m_pOwner) : nullptr;
        const CMeasure* measure = track ? track->GetMeasure() : nullptr;
        if (!measure) continue;
        const auto& measures = m_Score.Children();
        auto at = std::find(measures.begin(), measures.end(), measure);
        if (at == measures.end()) continue;
        m_nStart = static_cast<int>(at - measures.begin());
        m_nStaff = track->GetStaff()->m_nNum;
        m_nTime = note->m_nAbsTime;
        return;
    }
}

void CClipPaste::RecordScore() {
    Record(&m_Score);
    Relayout(&m_Score);
    for (int k = m_nStart; k < m_Score.GetMeasureCount(); ++k) {
        CMeasure* m = m_Score.GetMeasure(k);
        Record(m);
        Relayout(m);
        ++m_nChanges;
        for (CTrackArray* s : m->Children()) {
            Record(s);
            Relayout(s);
            for (CNoteTrack* layer : static_cast<CStaff*>(s)->Layers()) {
                Record(layer);
                Relayout(layer);
            }
        }
    }
}

bool CClipPaste::PasteTrack(size_t index) {
    if (index > static_cast<size_t>(INT_MAX - m_nStaff)) return false;
    const int target = m_nStaff + static_cast<int>(index);

    std::deque<CChord> pending;
    TakeClipChords(index, pending);
    if (pending.empty()) return false;

    // Every note of the target tracks from the start measure on may get a new time, owner,
    // pitch or tie code: each is recorded so that undo puts it back exactly.
    for (int k = m_nStart; k < m_Score.GetMeasureCount(); ++k) {
        if (IsAppended(m_Score.GetMeasure(k))) continue;
        if (CNoteTrack* track = TargetTrack(k, target))
            for (CNoteObject* n : track->Elements()) Record(n);
    }

    Flow(target, pending);
    if (m_bLaidOutScore) m_Score.RecalcLayout();
    for (int k = m_nStart; k < m_Score.GetMeasureCount(); ++k)
        if (CNoteTrack* track = TargetTrack(k, target)) track->RecalcLayout();
    return true;
}

void CClipPaste::TakeClipChords(size_t index, std::deque<CChord>& chords) {
    for (const auto& clip : m_Clips.m_Clips) {
        const CTrackList* list = CClipSet::ListAt(*clip, index);
        if (!list) continue;
        const std::vector<CNote*> notes = list->ElementsAs<CNote>();
        for (CNote* n : notes) {
            // A note pasted into the answer is the student's, even a copy of a given note;
            // the clipboard's bytes keep the flag.
            n->m_bLocked = 0;
            m_Action.m_Added.push_back(n);
        }
        AppendChords(notes, nullptr, chords);
    }
}

void CClipPaste::AppendChords(const std::vector<CNote*>& notes, const CNoteTrack* track,
                              std::deque<CChord>& chords) {
    bool first = true;
    for (CNote* n : notes) {
        if (first || chords.back().nFrom != n->m_nAbsTime)
            chords.push_back({{}, track, n->m_nAbsTime, std::max(0, n->m_nDuration)});
        chords.back().notes.push_back(n);
        first = false;
    }
}

void CClipPaste::Flow(int target, std::deque<CChord>& pending) {
    // The start measure keeps its notes before the insertion point; the clipboard's chords
    // and then the measure's other notes follow them.
    int k = m_nStart;
    CNoteTrack* track = UseTrack(k, target);
    const std::vector<CNote*> existing = track->ElementsAs<CNote>();
    size_t insertAt = existing.size();
    for (size_t j = 0; j < existing.size(); ++j) {
        const int t = existing[j]->m_nAbsTime;
        if (m_bBefore ? t == m_nTime : t > m_nTime) {
            insertAt = j;
            break;
        }
    }
    const std::vector<CNote*> moved(existing.begin() + static_cast<long>(insertAt), existing.end());
    AppendChords(moved, track, pending);
    for (CNote* n : moved) track->Remove(n);
    long long time = static_cast<long long>(Length(k)) - track->RemainingTime();

    for (;;) {
        const long long length = Length(k);
        while (!pending.empty() && time + pending.front().nDuration <= length) {
            Place(pending.front(), track, time);
            time += pending.front().nDuration;
            pending.pop_front();
        }
        if (pending.empty()) return;
        if (time <= 0) {  // a chord longer than a whole measure fits nowhere
            Prompts().Message(kClipPasteError);
            throw CAbort{};
        }
        // The rest starts the next measure, ahead of that measure's own notes.
        if (++k == m_Score.GetMeasureCount()) AppendMeasure();
        track = UseTrack(k, target);
        AppendChords(track->ElementsAs<CNote>(), track, pending);
        track->RemoveAll();
        time = 0;
    }
}

void CClipPaste::Place(const CChord& chord, CNoteTrack* track, long long time) {
    const int32_t at = static_cast<int32_t>(std::clamp<long long>(time, 0, INT32_MAX));
    for (CNote* n : chord.notes) {
        if (n->m_bLocked && (chord.pFrom != track || chord.nFrom != at)) {
            Prompts().Notice(kPasteMovesGivenNote);
            throw CAbort{};
        }
        n->m_pOwner = track;
        n->m_nAbsTime = at;
        track->InsertByTime(n);
        // Position and chromatic status stay; the pitch follows the key where the note lands.
        n->RestorePitch(track->KeyCode());
    }
}

void CClipPaste::AppendMeasure() {
    if (m_Score.GetMeasureCount() >= kMaxPasteMeasures) {
        Prompts().Message(kClipPasteError);
        throw CAbort{};
    }
    std::unique_ptr<CMeasure> m =
        m_Score.GetMeasure(m_Score.GetMeasureCount() - 1)->CreateMeasureLike();
    if (!m) throw CAbort{};
    m->m_bAddedByPaste = true;
    m->m_nNum = m_Score.GetMeasureCount();
    m->m_pOwner = &m_Score;
    CMeasure* raw = m.get();
    m_Appended.insert(raw);
    m_Action.m_Added.push_back(raw);
    if (!m_Score.InsertChild(m.release())) {  // reported and deleted the measure
        m_Action.m_Added.pop_back();
        m_Appended.erase(raw);
        throw CAbort{};
    }
    m_bLaidOutScore = true;
}

CNoteTrack* CClipPaste::UseTrack(int measure, int staff) {
    CStaff* s = EnsureStaff(measure, staff);
    CNoteTrack* track = s->GetLayer(m_nLayer);
    if (!track) {  // a damaged score: a staff without the current layer
        Prompts().Message(kClipPasteError);
        throw CAbort{};
    }
    if (!IsAppended(m_Score.GetMeasure(measure))) {
        Record(track);
        Relayout(track);
    }
    return track;
}

CStaff* CClipPaste::EnsureStaff(int measure, int staff) {
    CMeasure* m = m_Score.GetMeasure(measure);
    const bool appended = IsAppended(m);
    if (m->GetSize() <= staff && staff >= kMaxPasteStaffs) {
        Prompts().Message(kClipPasteError);
        throw CAbort{};
    }
    while (m->GetSize() <= staff) {
        if (!appended) Record(m);
        auto s = std::make_unique<CStaff>(m);
        if (const CStaff* lastStaff = m->GetStaff(m->GetSize() - 1)) {
            for (int slot = 0; slot < CStaff::kSlots; ++slot)
                s->m_nTop[slot] = static_cast<int32_t>(std::clamp<long long>(
                    static_cast<long long>(lastStaff->m_nTop[slot]) + lastStaff->m_nHeight[slot],
                    INT32_MIN, INT32_MAX));
        }
        s->m_nNum = m->GetSize();
        CStaff* raw = s.get();
        // A staff of an appended measure goes with its measure; others are undone alone.
        if (!appended) m_Action.m_Added.push_back(raw);
        if (!m->InsertChild(s.release())) {  // reported and deleted the staff
            if (!appended) m_Action.m_Added.pop_back();
            throw CAbort{};
        }
        if (appended) m->RecalcLayout();
    }
    return m->GetStaff(staff);
}

namespace {
// Empties the layers of a staff without deleting their notes.
void ReleaseLayers(CStaff& staff) {
    for (CNoteTrack* layer : staff.Layers()) layer->RemoveAll();
}
}  // namespace

void CClipPaste::RollBack() {
    auto& changed = m_Action.m_Changed;
    auto& snapshots = m_Action.m_Snapshots;
    for (size_t k = changed.size(); k-- > m_nMarkChanged;) changed[k]->CopyFrom(*snapshots[k]);
    for (size_t k = m_nMarkChanged; k < snapshots.size(); ++k) {
        snapshots[k]->DetachAll();
        delete snapshots[k];
    }
    snapshots.resize(m_nMarkChanged);
    changed.resize(m_nMarkChanged);

    // Measures and staffs the paste made are out of the score again; their layers only
    // borrow notes, which belong to the score or still to the clips.
    auto& added = m_Action.m_Added;
    for (size_t k = m_nMarkAdded; k < added.size(); ++k) {
        if (auto* m = dynamic_cast<CMeasure*>(added[k])) {
            for (CTrackArray* s : m->Children()) ReleaseLayers(*static_cast<CStaff*>(s));
            delete m;
        } else if (auto* s = dynamic_cast<CStaff*>(added[k])) {
            ReleaseLayers(*s);
            delete s;
        }
    }
    added.resize(m_nMarkAdded);
    m_Action.m_Relayout.resize(m_nMarkRelayout);
    if (m_bLaidOutScore) {  // the score's re-layout moved the cursor and emptied the selection
        m_pCursor->m_rcSelect = m_rcSelect;
        m_pCursor->SetCursor(m_nStart, m_nStaff, m_nTime);
    }
}
