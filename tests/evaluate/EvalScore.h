// Scores built in code for the evaluation tests: measures of staffs with chosen clefs,
// notes appended layer by layer, and harmony symbols with their parsed fields set by hand.
#pragma once
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

// Appends notes to one layer, each after the last chord.
class CLayerWriter {
  public:
    explicit CLayerWriter(CNoteTrack* track) : m_pTrack(track) {
        POSITION p;
        if (CNote* last = track->LastChord(p)) m_nNext = last->m_nAbsTime + last->m_nDuration;
    }
    // A note of a value code sounding a MIDI value (spelled with sharps), starting a new chord.
    CLayerWriter& N(int value, int midi, int tie = Tie::None, int dots = 0, bool locked = false) {
        Add(m_nNext, value, midi, tie, dots, locked);
        return *this;
    }
    // A rest of a value code.
    CLayerWriter& R(int value, int dots = 0) {
        Add(m_nNext, NoteValue::Rest(value), 60, Tie::None, dots, false);
        return *this;
    }
    // A further note of the chord just written.
    CLayerWriter& C(int midi) {
        Add(m_pLast->m_nAbsTime, m_pLast->m_nValue, midi, m_pLast->m_nTie, m_pLast->m_nDot,
            m_pLast->m_bLocked != 0);
        return *this;
    }
    // Respells the last note: staff position, accidental and chromatic status.
    CLayerWriter& Spell(int pos, int acc, int chromStat) {
        m_pLast->m_nPos = static_cast<int16_t>(pos);
        m_pLast->m_nAcc = static_cast<uint8_t>(acc);
        m_pLast->m_nChromStat = static_cast<int16_t>(chromStat);
        return *this;
    }
    CNote* Last() const { return m_pLast; }

  private:
    void Add(int time, int value, int midi, int tie, int dots, bool locked) {
        auto* n = new CNote(m_pTrack, time, value, 0, 0);
        n->m_nDot = static_cast<uint8_t>(dots);
        n->ComputeDuration();
        n->SetFromMidiEntry(midi, KeySignature::None);
        n->m_nTie = static_cast<uint8_t>(tie);
        n->m_bLocked = locked ? 1 : 0;
        m_pTrack->InsertSorted(n);
        if (time == m_nNext) m_nNext = time + n->m_nDuration;
        m_pLast = n;
    }
    CNoteTrack* m_pTrack;
    CNote* m_pLast = nullptr;
    int m_nNext = 0;
};

// Parsed fields of one chord of a harmony symbol.
struct SymbolChord {
    SymbolChord(int r = -1, std::vector<int> f = {}, int a = -1, int k = -1)
        : root(r), figures(std::move(f)), applied(a), key(k) {}
    int root = -1;
    std::vector<int> figures;  // up to three digits, the rest absent
    int applied = -1;
    int key = -1;
};

class CTestScore {
  public:
    // A score of some measures in 4/4, each with one staff per clef given.
    explicit CTestScore(int measures, std::initializer_list<int> clefs = {Clef::Treble})
        : m_pDoc(std::make_unique<CMusicDoc>()) {
        for (int i = 0; i < measures; ++i) {
            auto* m = new CMeasure(m_pDoc.get());
            m->m_nNum = i;
            m_pDoc->InsertChild(m);
            int s = 0;
            for (int clef : clefs) {
                auto* staff = new CStaff(m);
                staff->m_nNum = s++;
                staff->m_ClefTrack.FirstClef()->m_nClef = clef;
                m->InsertChild(staff);
            }
        }
        Layout();
    }

    CMusicDoc* Doc() const { return m_pDoc.get(); }
    CMeasure* Measure(int i) const { return m_pDoc->GetMeasure(i); }
    CNoteTrack* Track(int measure, int staff, int layer) const {
        return Measure(measure)->GetStaff(staff)->GetLayer(layer);
    }
    // A writer that appends to one layer.
    CLayerWriter Layer(int measure, int staff, int layer) {
        return CLayerWriter(Track(measure, staff, layer));
    }
    // Adds a harmony symbol at a time of a measure; an absent second chord by default.
    CHarmony* Symbol(int measure, int time, const SymbolChord& first,
                     const SymbolChord& second = SymbolChord{}) {
        auto* h = new CHarmony();
        h->m_nAbsTime = time;
        Fill(*h, 0, first);
        Fill(*h, 1, second);
        CHarmonyTrack* track = Measure(measure)->m_pHarmonyTrack.get();
        h->m_pOwner = track;
        track->InsertByTime(h);
        return h;
    }
    // Lays the score out as the document does after reading: numbers, times, ties.
    void Layout() {
        m_pDoc->RecalcLayout();
        for (int i = 0; i < m_pDoc->GetMeasureCount(); ++i) {
            CMeasure* m = Measure(i);
            m->RecalcLayout();
            for (int s = 0; s < m->GetSize(); ++s)
                for (CNoteTrack* t : m->GetStaff(s)->Layers()) t->RecalcLayout();
        }
    }
    // All notes of a layer in track order.
    std::vector<CNote*> Notes(int measure, int staff, int layer) const {
        return Track(measure, staff, layer)->ElementsAs<CNote>();
    }

  private:
    static void Fill(CHarmony& h, int row, const SymbolChord& c) {
        h.m_Chord[row].nRoot = static_cast<int8_t>(c.root);
        h.m_Chord[row].nApplied = static_cast<int8_t>(c.applied);
        h.m_Chord[row].nKey = static_cast<int8_t>(c.key);
        for (int d = 0; d < 3; ++d)
            h.m_nFigures[row][d] =
                static_cast<int8_t>(d < static_cast<int>(c.figures.size()) ? c.figures[d] : -1);
    }
    std::unique_ptr<CMusicDoc> m_pDoc;
};

#include "evaluate/Evaluator.h"

// The objects marked with one kind, in the order found.
inline std::vector<CNoteObject*> MarkedObjects(const CEvaluator& ev, int kind) {
    std::vector<CNoteObject*> v;
    for (const CErrorMark& m : ev.m_Errors)
        if (m.m_nKind == kind) v.push_back(m.m_pObject);
    return v;
}

// An evaluator comparing every staff and layer, notes only, at a rhythm level.
inline CEvaluator NotesEvaluator(int rhythmLevel = 0) {
    CEvaluator ev;
    ev.m_bAllVoices = 1;
    ev.m_bAnalysis = 0;
    ev.m_nRhythmLevel = rhythmLevel;
    return ev;
}
