// A random walk of cuts, copies and the three pastes among entries, deletions, cursor moves,
// selections, layer changes, undo and redo, over exercises of the bundled library. After
// every step, undoing everything must give back the answer as it was when the undo stack was
// last empty and redoing everything the answer as the step left it; the sanitizer pass checks
// that no note, staff or measure is used after release, released twice or lost.
#include <deque>
#include <random>
#include <sstream>

#include "edit/ClipPaste.h"
#include "edit/Clipboard.h"
#include "notation/EditCursor.h"
#include "tests/app/DocTestSupport.h"

namespace {
const char* kWalkLibrary[] = {
    "4 Chorale Dictation/Four-Part Chorales.lvq/04 Pivot-Chord Modulation, C to G.lvs",
    "3 Two-Part Dictation/2 One Staff, Two Layers.lvq/01 Soprano and Alto in F.lvs",
    "2 Melodic Dictation/2 Bass Clef.lvq/03 A-flat Major, Four Flats.lvs",
};

class ClipboardWalk : public CDocTest {
  public:
    // The walk uses its own clipboard in memory. The destructor takes the pointer back before the
    // member it points to is destroyed.
    ClipboardWalk() { SetClipboard(&m_Clipboard); }
    ~ClipboardWalk() override { SetClipboard(nullptr); }

    // Gives 0 to count - 1, so count must be at least 1. The standard leaves the distribution's
    // algorithm open, so the same seed can give another walk with another standard library.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_Random); }

    // Points reach a little past the measure, so clicks and drags also miss: x runs from 10 left
    // of it to 9 past its width, y from 50 above it to just short of 110 below the last staff's
    // top.
    CPoint AnyPoint() {
        const CMeasure* m = Answer().GetMeasure(Pick(Answer().GetMeasureCount()));
        const int bottom = m->GetSize() ? m->GetStaff(m->GetSize() - 1)->m_nTop[0] + 110 : 110;
        return CPoint{m->m_nLoc[0].x + Pick(m->m_nWidth[0] + 20) - 10,
                      m->m_nLoc[0].y - 50 + Pick(bottom + 50)};
    }

    // Of 100 rolls, 40 go to the clipboard, 20 to other commands, 15 to arrows, 10 to clicks and
    // 15 to drags. The returned text is the step's line in the failure log.
    std::string Step() {
        // Repeated ids are weights: copy and two of the pastes come up twice as often as cut. The
        // counts given to Pick must match the lengths of both arrays.
        static const int kClipboard[] = {ID_EDIT_CUT,    ID_EDIT_COPY,    ID_EDIT_COPY,
                                         ID_EDIT_PASTE,  ID_EDIT_PASTE,   ID_PASTE_AFTER,
                                         ID_PASTE_AFTER, ID_PASTE_REPLACE};
        static const int kOther[] = {ID_ADD_NOTE,      ID_ADD_NOTE,     ID_INSERT_NOTE,
                                     ID_DELETE_NOTE,   ID_EDIT_UNDO,    ID_EDIT_UNDO,
                                     ID_EDIT_REDO,     ID_LAYER_1,      ID_LAYER_2,
                                     ID_VALUE_QUARTER, ID_VALUE_EIGHTH, ID_VALUE_HALF};
        std::ostringstream what;
        const int kind = Pick(100);
        if (kind < 40) {
            const int id = kClipboard[Pick(8)];
            what << "clipboard " << id;
            const size_t before = UndoCount();
            // A paste can run without changing anything, so it counts only if it added an undo
            // record.
            if (Run(id) && id != ID_EDIT_CUT && id != ID_EDIT_COPY && UndoCount() > before)
                ++m_nPastes;
        } else if (kind < 60) {
            const int id = kOther[Pick(12)];
            what << "command " << id;
            Run(id);
        } else if (kind < 75) {
            const int id = kCursorCommands[Pick(8)];
            what << "arrow " << id;
            Run(id);
        } else if (kind < 85) {
            const CPoint p = AnyPoint();
            what << "click " << p.x << " " << p.y;
            Click(p);
        } else {
            const CPoint a = AnyPoint(), b = AnyPoint();
            what << "drag " << a.x << " " << a.y << " " << b.x << " " << b.y;
            Drag(a, b);
        }
        return what.str();
    }

    bool CheckUndoRedoAll(size_t step) {
        const std::string now = ModelDump(Answer());
        const size_t records = UndoCount();
        for (size_t i = 0; i < records; ++i)
            if (!Cursor().m_Undo.Undo()) return Fail(step, "an undo record went missing");
        const std::string undone = DumpDiff(m_strBase, ModelDump(Answer()));
        if (!undone.empty()) return Fail(step, "undoing everything:\n" + undone);
        // Redoing exactly as many records as were undone leaves the model where the step left it.
        // Records that an undo step of the walk had already put on the redo side stay there for a
        // later redo.
        for (size_t i = 0; i < records; ++i)
            if (!Cursor().m_Undo.Redo()) return Fail(step, "a redo record went missing");
        const std::string redone = DumpDiff(now, ModelDump(Answer()));
        if (!redone.empty()) return Fail(step, "redoing everything:\n" + redone);
        // Every note of the answer is owned by the track that lists it.
        for (const CTrackArray* m : Answer().Children())
            for (const CTrackArray* s : m->Children())
                for (const CNoteTrack* t : static_cast<const CStaff*>(s)->Layers())
                    for (const CNote* n : t->ElementsAs<CNote>())
                        if (n->m_pOwner != t) return Fail(step, "a note names another track");
        return true;
    }

    // Returns false so that a check can report and leave in one statement. ADD_FAILURE is used
    // because the fatal assertions need a function that returns void.
    bool Fail(size_t step, const std::string& why) {
        std::string steps;
        for (const std::string& s : m_Last) steps += "  " + s + "\n";
        ADD_FAILURE() << "step " << step << ": " << why << "\nlatest steps:\n" << steps;
        return false;
    }

    size_t m_nPastes = 0;  // pastes recorded
    std::mt19937 m_Random{3510};
    std::deque<std::string> m_Last;
    std::string m_strBase;
    CMemoryClipboard m_Clipboard;
};

TEST_F(ClipboardWalk, UndoingAndRedoingEverythingAfterEveryStep) {
    constexpr size_t kSteps = 500;
    for (const char* source : kWalkLibrary) {
        SCOPED_TRACE(source);
        ASSERT_TRUE(Doc().OnOpenDocument(CompileLibrary(source, "walk")));
        // The clipboard is shared by all three exercises and may still hold a copy from the one
        // before; paste must be disabled even so.
        EXPECT_FALSE(Enabled(ID_EDIT_PASTE));  // a new answer waits for its first copy
        m_strBase = ModelDump(Answer());
        m_Last.clear();
        for (size_t step = 0; step < kSteps; ++step) {
            // The step is logged before it is checked, so the last line of a failure report is the
            // step that broke.
            m_Last.push_back(Step());
            if (m_Last.size() > 12) m_Last.pop_front();
            if (!CheckUndoRedoAll(step)) return;
            for (const std::string& t : TakeTexts())
                if (t != "This note is too long to fit in this measure." &&
                    t != "The note is too long. It cannot be inserted." &&
                    t != kInsertMovesGivenNote && t != kPasteMovesGivenNote &&
                    t != kClipPasteError) {
                    Fail(step, "unexpected message: " + t);
                    return;
                }
        }
    }
    // Guards against a walk that tests little: 1500 steps at 40% times 5 in 8 make about 375 paste
    // attempts.
    EXPECT_GT(m_nPastes, 100u);
}
}  // namespace
