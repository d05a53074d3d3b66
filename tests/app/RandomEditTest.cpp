// Thousands of random commands over exercises of the bundled library: entry, modification,
// analysis, undo and redo (single and multiple), layers, cursor keys, clicks, selections and
// held keys. After every step, undoing everything must give back the score as it was when
// the undo stack was last empty, and redoing everything must give back the score as the
// step left it. The sanitizer pass runs the same walk and checks that nothing is used after
// release, released twice or lost.
#include <deque>
#include <random>
#include <set>
#include <sstream>

#include "notation/EditCursor.h"
#include "tests/app/DocTestSupport.h"

namespace {
// Each exercise listed here is compiled, opened and put through 700 random steps. Step() performs
// one and returns its description, then CheckUndoRedoAll() and CheckCursor() inspect what it left.
// The checks share m_strBase, the dump of the answer that a full undo must reach; it is taken
// after opening and again whenever the undo lists are cleared. The first failed check ends the
// whole test, reporting the latest steps.
const char* kLibrary[] = {
    "4 Chorale Dictation/Four-Part Chorales.lvq/04 Pivot-Chord Modulation, C to G.lvs",
    "3 Two-Part Dictation/2 One Staff, Two Layers.lvq/01 Soprano and Alto in F.lvs",
    "1 Rhythmic Dictation/2 Compound Meters.lvq/03 Triplets in Two-Four.lvs",
    "2 Melodic Dictation/2 Bass Clef.lvq/03 A-flat Major, Four Flats.lvs",
};

// Step() draws from these with Pick(8), so the count there must change with this list.
const char* kSymbols[] = {"I", "V7", "ii6", "C:viPG:ii", "Bb:V7/V", "IV64", "vii%7", ""};

class RandomEditing : public CDocTest {
  public:
    // The fixed seed makes the walk repeatable. Every choice draws from this one generator, so
    // adding or removing a single Pick() changes all the steps after it.
    std::mt19937 m_Random{20261215};
    std::deque<std::string> m_Last;  // the latest steps, for a failure's report

    // Gives 0 to count - 1, both included; count must be at least 1, since the distribution needs
    // a range that is not empty.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_Random); }
    // Pick(100) gives 0 to 99, so Chance(15) is true for 15 of the 100 values.
    bool Chance(int percent) { return Pick(100) < percent; }

    // A point somewhere on or around a measure of the answer.
    CPoint AnyPoint() {
        const CMeasure* m = Answer().GetMeasure(Pick(Answer().GetMeasureCount()));
        // The lower limit lies 110 below the top of the last staff, or 110 below the measure's own
        // origin when it has no staff.
        const int bottom = m->GetSize() ? m->GetStaff(m->GetSize() - 1)->m_nTop[0] + 110 : 110;
        // For a width of 100, x runs from 10 left of the measure to 109 right of its origin; y
        // runs from 50 above the origin to bottom - 1 below it.
        return CPoint{m->m_nLoc[0].x + Pick(m->m_nWidth[0] + 20) - 10,
                      m->m_nLoc[0].y - 50 + Pick(bottom + 50)};
    }

    // One random step as a student might take it; returns what it was.
    std::string Step() {
        static const int kModify[] = {ID_DELETE_NOTE, ID_SHARP,     ID_FLAT,     ID_DOT_UP,
                                      ID_DOT_DOWN,    ID_TIE,       ID_UNTIE,    ID_MOVE,
                                      ID_MOVE_UP,     ID_MOVE_DOWN, ID_SET_VALUE};
        std::ostringstream what;
        // One draw picks the kind of step, and the limits below are cumulative: under 14 is 14 in
        // 100, 14 to 27 another 14, and the last branch gets only 98 and 99.
        const int kind = Pick(100);
        if (kind < 14) {
            const int id = ValueOrRestCommand(Pick(18));
            // Not put back afterwards, so the mode carries over into the steps that follow.
            Doc().m_bAutoEntry = Chance(70);
            what << "value " << id << (Doc().m_bAutoEntry ? " auto" : "");
            Run(id);
        } else if (kind < 28) {
            // ID_ADD_NOTE stands twice to be drawn two times in five.
            static const int kEntry[] = {ID_ADD_NOTE, ID_ADD_NOTE, ID_ADD_CHORD_NOTE,
                                         ID_INSERT_NOTE, ID_DELETE_NOTE};
            const int id = kEntry[Pick(5)];
            what << "entry " << id;
            Run(id);
        } else if (kind < 42) {
            const int id = kModify[Pick(11)];
            if (id == ID_MOVE)
                m_Dialogs.m_MoveAmounts = {
                    Chance(15) ? std::nullopt
                               : std::optional<CMoveAmount>(CMoveAmount{Pick(16), Chance(50)})};
            what << "modify " << id;
            Run(id);
            // An answer the command did not ask for must not wait for a later step.
            m_Dialogs.m_MoveAmounts.clear();
        } else if (kind < 52) {
            const int id = Chance(55) ? ID_EDIT_UNDO : ID_EDIT_REDO;
            what << "undo/redo " << id;
            Run(id);
        } else if (kind < 55) {
            const int id = Chance(50) ? ID_UNDO_MULTIPLE : ID_REDO_MULTIPLE;
            m_Dialogs.m_UndoCounts = {Chance(10) ? std::nullopt : std::optional<int>(1 + Pick(6))};
            what << "multiple " << id;
            Run(id);
            m_Dialogs.m_UndoCounts.clear();
        } else if (kind < 70) {
            const int id = kCursorCommands[Pick(8)];
            what << "arrow " << id;
            Run(id);
        } else if (kind < 73) {
            const int id = Chance(50) ? ID_LAYER_1 : ID_LAYER_2;
            what << "layer " << id;
            Run(id);
        } else if (kind < 75) {
            const int id = kTupletCommands[Pick(7)];
            what << "tuplet " << id;
            Run(id);
        } else if (kind < 83) {
            const CPoint p = AnyPoint();
            const bool shift = Chance(15);
            what << (shift ? "shift-click " : "click ") << p.x << " " << p.y;
            Click(p, shift);
        } else if (kind < 86) {
            const CPoint a = AnyPoint(), b = AnyPoint();
            what << "drag " << a.x << " " << a.y << " " << b.x << " " << b.y;
            Drag(a, b);
        } else if (kind < 88) {
            const CPoint a = AnyPoint();
            // The drag is vertical, at most 20 up or down.
            const CPoint b{a.x, a.y + Pick(41) - 20};
            what << "ctrl-drag " << a.x << " " << a.y << " " << b.x << " " << b.y;
            BuildLinePage();
            m_View.LButtonDown(a, true, false);
            // Moves one unit at a time and stops short of the end, which the release supplies:
            // from 100 to 103 the moves are at 100, 101 and 102. With equal ends there is only a
            // press and a release.
            for (int y = a.y; y != b.y; y += b.y > a.y ? 1 : -1) m_View.MouseMove(CPoint{a.x, y});
            m_View.LButtonUp(b);
        } else if (kind < 91) {
            // The keys stay held through the following steps, even into the next exercise, until
            // this branch is drawn again. Four times in ten none are held; otherwise one to three,
            // numbered 36 to 95, possibly the same one twice.
            m_Keys.m_Keys.clear();
            if (Chance(60))
                for (int n = 1 + Pick(3); n > 0; --n)
                    m_Keys.m_Keys.push_back(static_cast<uint8_t>(36 + Pick(60)));
            what << "midi " << m_Keys.m_Keys.size();
        } else if (kind < 96) {
            static const int kAnalysis[] = {ID_ADD_ANALYSIS, ID_EDIT_ANALYSIS, ID_DELETE_ANALYSIS,
                                            ID_CONTINUOUS_ANALYSIS};
            const int id = kAnalysis[Pick(4)];
            // One answer: continuous analysis then asks once more and is cancelled.
            m_Dialogs.m_AnalysisTexts = {std::string(kSymbols[Pick(8)])};
            what << "analysis " << id;
            Run(id);
            m_Dialogs.m_AnalysisTexts.clear();
        } else if (kind < 98) {
            const int id = Chance(50) ? ID_JUMP_NEXT_MEASURE : ID_AUTO_ENTRY;
            what << "toggle " << id;
            Run(id);
        } else {
            const bool ok = Chance(70);
            m_Prompts.m_Answers = {ok ? EPromptAnswer::Ok : EPromptAnswer::Cancel};
            what << "clear undo " << (ok ? "ok" : "cancel");
            // Once the records are gone, undoing can reach back no further than the present score,
            // so that becomes the base. After a cancel the old base still holds.
            if (Run(ID_CLEAR_UNDO) && ok) m_strBase = ModelDump(Answer());
            m_Prompts.m_Answers.clear();
        }
        return what.str();
    }

    // Undoes every record, compares with the base, redoes every record, compares with now.
    bool CheckUndoRedoAll(size_t step) {
        const std::string now = ModelDump(Answer());
        const size_t records = UndoCount();
        // Records already undone by the step must survive the check. With 5 to undo and 2 to redo,
        // five undos followed by five redos must end at 5 and 2 again.
        const size_t pending = RedoCount();
        for (size_t i = 0; i < records; ++i)
            if (!Cursor().m_Undo.Undo()) return Fail(step, "an undo record went missing");
        const std::string undone = DumpDiff(m_strBase, ModelDump(Answer()));
        if (!undone.empty()) return Fail(step, "undoing everything:\n" + undone);
        for (size_t i = 0; i < records; ++i)
            if (!Cursor().m_Undo.Redo()) return Fail(step, "a redo record went missing");
        const std::string redone = DumpDiff(now, ModelDump(Answer()));
        if (!redone.empty()) return Fail(step, "redoing everything:\n" + redone);
        // Equal dumps alone would not show a record that was lost or added without changing the
        // score.
        if (UndoCount() != records || RedoCount() != pending)
            return Fail(step, "the stacks changed size");
        return true;
    }

    // The cursor names objects of the answer that are alive and where it says.
    bool CheckCursor(size_t step) {
        const CEditCursor& c = Cursor();
        if (!c.m_pMeasure) return true;
        // The index is tested first, so that GetMeasure() is not asked for a measure past the end.
        if (c.MeasureIndex() >= Answer().GetMeasureCount() ||
            Answer().GetMeasure(c.MeasureIndex()) != c.m_pMeasure)
            return Fail(step, "the cursor's measure is not in the score");
        // Checked only without a selection.
        if (c.m_pNote && c.m_pTrack && !c.HasSelection() && !c.m_pTrack->Find(c.m_pNote))
            return Fail(step, "the cursor's note is not in its track");
        // The texts are thrown away; composing them makes the document follow the cursor after
        // everything was undone and redone.
        for (int pane = ID_PANE_NOTE; pane <= ID_PANE_LAYER; ++pane) Doc().PaneText(pane);
        return true;
    }

    // Records the failure without stopping the test and returns false, so that a check can return
    // it directly; the caller has to end the walk.
    bool Fail(size_t step, const std::string& why) {
        std::string steps;
        for (const std::string& s : m_Last) steps += "  " + s + "\n";
        ADD_FAILURE() << "step " << step << ": " << why << "\nlatest steps:\n" << steps;
        return false;
    }

    std::string m_strBase;
};

TEST_F(RandomEditing, UndoingAndRedoingEverythingAfterEveryStep) {
    // Messages a random step may rightly cause; any other text fails the walk.
    const std::set<std::string> allowed = {
        "This note is too long to fit in this measure.",
        "The note is too long. It cannot be inserted.", kInsertMovesGivenNote,
        "This will PERMANENTLY remove all actions that are\ncurrently on the Undo and Redo "
        "lists.\n\nProceed?"};
    constexpr size_t kSteps = 700;
    for (const char* source : kLibrary) {
        SCOPED_TRACE(source);
        ASSERT_TRUE(Doc().OnOpenDocument(CompileLibrary(source, "random")));
        // Kept to show at the end that editing the answer left the exercise itself untouched.
        const std::string exercise = ModelDump(Exercise());
        m_strBase = ModelDump(Answer());
        m_Last.clear();
        for (size_t step = 0; step < kSteps; ++step) {
            m_Last.push_back(Step());
            if (m_Last.size() > 12) m_Last.pop_front();
            // The cursor is checked after the full undo and redo, so it must also have survived
            // those.
            if (!CheckUndoRedoAll(step) || !CheckCursor(step)) return;
            for (const std::string& t : TakeTexts())
                if (!allowed.count(t)) {
                    Fail(step, "unexpected message: " + t);
                    return;
                }
            // At steps 0, 50 and so on up to 650, every command is asked for its state; only the
            // asking matters, not the result.
            if (step % 50 == 0)
                for (const CCommandInfo& info : CommandTable()) Doc().GetCommandState(info.nId);
        }
        EXPECT_EQ(DumpDiff(exercise, ModelDump(Exercise())), "");
        // Guards against a walk that entered nothing: the first layer of the first two measures
        // must hold something between them.
        EXPECT_GT(Answer().GetMeasure(0)->GetStaff(0)->GetLayer(0)->GetCount() +
                      Answer().GetMeasure(1)->GetStaff(0)->GetLayer(0)->GetCount(),
                  0);
    }
    m_Keys.m_Keys.clear();
}
}  // namespace
