// CHarmony and CHarmonyTrack.
#include "notation/Harmony.h"

#include "notation/Archive.h"
#include "notation/EditAction.h"
#include "notation/EditCursor.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"

namespace {
// Keeps harmonic-analysis symbols as text together with the fields parsed from it, and carries out
// the edits on them. The parser is one function pointer shared by every symbol. Adding goes
// through the track, which takes the prepared symbol out of the action; setting copies the
// prepared symbol's contents into an existing one. Deleting needs both sides: the track's branch
// records the change and asks for the relayout, while the symbol's branch unlinks the symbol.
HarmonyParseFn g_pParser = nullptr;
}

CHarmony::CHarmony(const std::string& text) : m_strSymbol(text) {
    ClearParsed();
    ParseSymbol();
}

// Symbols parsed earlier keep their fields until ParseSymbol runs on them again. A null function
// turns parsing off.
void CHarmony::SetParser(HarmonyParseFn fn) {
    g_pParser = fn;
}
HarmonyParseFn CHarmony::Parser() {
    return g_pParser;
}

// Figures go to 0 here, whereas a default-constructed symbol starts with -1 in them, so the two
// states do not compare alike.
void CHarmony::ClearParsed() {
    m_Chord[0] = HARMONYCHORD{};
    m_Chord[1] = HARMONYCHORD{};
    for (auto& row : m_nFigures)
        for (int8_t& f : row) f = 0;
}

// An installed parser receives the fields as they stand, so after a change of text it has to
// overwrite or clear whatever the previous text left.
void CHarmony::ParseSymbol() {
    if (g_pParser)
        g_pParser(*this);
    else
        ClearParsed();
}

void CHarmony::Serialize(CArchive& ar) {
    CTimedNode::Serialize(ar);
    // The casts keep the sign through an unsigned byte: -1 is written as 255 and read back as -1.
    auto io = [&ar](int8_t& v) {
        if (ar.IsStoring())
            ar.WriteByte(static_cast<uint8_t>(v));
        else
            v = static_cast<int8_t>(ar.ReadByte());
    };
    for (HARMONYCHORD& c : m_Chord) {
        io(c.nKey);
        io(c.nRoot);
        io(c.nRootAcc);
        io(c.nApplied);
        io(c.nAppliedAcc);
    }
    // Stored digit by digit across both rows: [0][0], [1][0], [0][1], [1][1] and so on. Existing
    // files depend on this order.
    for (int digit = 0; digit < 3; ++digit) {
        io(m_nFigures[0][digit]);
        io(m_nFigures[1][digit]);
    }
    // Loading does not parse the text again; the parsed fields are those read above, whichever
    // parser is installed.
    if (ar.IsStoring())
        ar.WriteString(m_strSymbol);
    else
        m_strSymbol = ar.ReadString();
}

void CHarmony::CopyFrom(const CNoteObject& src) {
    CTimedNode::CopyFrom(src);
    const auto& s = static_cast<const CHarmony&>(src);
    m_Chord[0] = s.m_Chord[0];
    m_Chord[1] = s.m_Chord[1];
    for (int r = 0; r < 2; ++r)
        for (int d = 0; d < 3; ++d) m_nFigures[r][d] = s.m_nFigures[r][d];
    m_strSymbol = s.m_strSymbol;
}

std::unique_ptr<CNoteObject> CHarmony::Clone() const {
    return CloneLeaf(*this);
}

void CHarmony::Dump(std::vector<std::string>& lines) const {
    CTimedNode::Dump(lines);
    for (int i = 0; i < 2; ++i) {
        const HARMONYCHORD& c = m_Chord[i];
        lines.push_back("m_Chord[" + std::to_string(i) + "] = " + std::to_string(c.nKey) + " " +
                        std::to_string(c.nRoot) + " " + std::to_string(c.nRootAcc) + " " +
                        std::to_string(c.nApplied) + " " + std::to_string(c.nAppliedAcc));
    }
    for (int i = 0; i < 2; ++i)
        lines.push_back("m_nFigures[" + std::to_string(i) +
                        "] = " + std::to_string(m_nFigures[i][0]) + " " +
                        std::to_string(m_nFigures[i][1]) + " " + std::to_string(m_nFigures[i][2]));
    lines.push_back(DumpLine("m_strSymbol", m_strSymbol));
}

int CHarmony::DoAction(CEditAction& action) {
    if (action.m_nAction == kActSetAnalysis) {
        auto* payload = dynamic_cast<CHarmony*>(action.m_pPayload.get());
        if (!payload) return 0;
        // Recorded before the first field is overwritten, while the symbol still has its old
        // contents.
        action.RecordChange(this);
        // The prepared symbol was parsed from the new text: its text and parsed fields are taken.
        m_strSymbol = payload->m_strSymbol;
        m_Chord[0] = payload->m_Chord[0];
        m_Chord[1] = payload->m_Chord[1];
        for (int r = 0; r < 2; ++r)
            for (int d = 0; d < 3; ++d) m_nFigures[r][d] = payload->m_nFigures[r][d];
        ++action.m_nChanges;
        return 1;
    }
    if (action.m_nAction == kActDeleteAnalysis) {
        auto* track = dynamic_cast<CHarmonyTrack*>(m_pOwner);
        if (!track) return 0;
        action.m_Removed.push_back(this);
        // Remove must unlink the symbol without destroying it: m_nAbsTime is still read below, and
        // m_Removed holds the pointer.
        track->Remove(this);
        ++action.m_nChanges;
        // The caret goes to the symbol's own measure (a selection may span several).
        if (action.m_pCursor) {
            const auto* measure = dynamic_cast<const CMeasure*>(track->m_pOwner);
            action.m_pCursor->SetCursor(
                measure ? measure->m_nNum : action.m_pCursor->MeasureIndex(),
                action.m_pCursor->StaffIndex(), m_nAbsTime);
        }
        return 1;
    }
    return 0;
}

int CHarmonyTrack::DoAction(CEditAction& action) {
    if (action.m_nAction == kActDeleteAnalysis) {
        // Only when the deleted symbol is one of ours (the cursor's symbol is collected first).
        action.RecordChange(this);
        action.AddRelayout(this);
        ++action.m_nChanges;
        return 1;
    }
    if (action.m_nAction != kActAddAnalysis) return 0;
    auto* symbol = dynamic_cast<CHarmony*>(action.m_pPayload.get());
    if (!symbol) return 0;
    action.RecordChange(this);
    symbol->m_pOwner = this;
    // The time has to be set before InsertByTime, which places the symbol by it.
    symbol->m_nAbsTime = action.m_pCursor ? action.m_pCursor->m_nTime : 0;
    if (!TryAllocate([&] {
            action.m_Added.push_back(symbol);
            action.AddRelayout(this);
        }))
        return 0;
    InsertByTime(symbol);
    action.m_pPayload.release();  // the track owns the symbol now
    ++action.m_nChanges;
    CEditCursor* cursor = action.m_pCursor;
    if (!cursor) return 1;
    cursor->SetCursor(cursor->MeasureIndex(), cursor->StaffIndex(), symbol->m_nAbsTime);
    // Continuous analysis: on to the next chord, and the dialog again unless it has a symbol.
    CMusicDoc* score = cursor->Score();
    if (score && score->m_bContinuousAnalysis) {
        cursor->NextAnalysisPlace();
        // m_pHarmony is tested after the move, so it tells whether the new place already has a
        // symbol.
        if (!cursor->m_pHarmony) cursor->m_nFollowUp = kActAddAnalysis;
    }
    return 1;
}
