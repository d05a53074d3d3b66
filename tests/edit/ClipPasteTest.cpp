// Paste, Paste after: where the clipboard's notes land, how the following notes move on,
// the measures and staffs a paste adds, the landing key, and undo and redo of each.
#include <gtest/gtest.h>

#include "edit/ClipPaste.h"
#include "edit/ClipPayload.h"
#include "tests/edit/ClipFixture.h"

namespace {
class ClipPaste : public ClipTest {
  protected:
    // A clipboard note: quarter (or another value) at a time and position, pitch in a key.
    struct N {
        int time;
        int pos;
        int value = NoteValue::Quarter;
        int key = KeySignature::None;
        int chrom = 0;
        bool locked = false;
    };
    using List = std::vector<N>;
    using Clip = std::vector<List>;

    // Puts clips on the clipboard as a copy from another score would, and lets the score
    // paste (as after its own first copy).
    void PutOnClipboard(CMusicDoc& score, const std::vector<Clip>& clips) {
        CClipSet set(true);
        for (const Clip& c : clips) {
            set.m_Clips.push_back(std::make_unique<CTrackClip>());
            for (const List& l : c) {
                auto* list = new CTrackList;
                set.m_Clips.back()->m_Objects.push_back(list);
                for (const N& n : l) {
                    auto* note = new CNote(nullptr, n.time, n.value, n.pos, 0);
                    note->ComputeDuration();
                    note->m_nChromStat = static_cast<int16_t>(n.chrom);
                    note->RestorePitch(n.key);
                    note->m_bLocked = n.locked;
                    list->AddTail(note);
                }
            }
        }
        ASSERT_TRUE(m_Clipboard.SetData(WriteClipPayload(set)));
        score.m_nClipFormat = RegisterClipFormat();
    }

    // Pastes through the command execution, checks the result, then undoes and redoes it
    // twice over, comparing dumps. The record on the undo stack is returned.
    const CEditAction* PasteUndoRedo(CMusicDoc& score, int id, const std::string& want) {
        const auto before = DumpScore(score);
        const CEditAction* paste = Run(score, id);
        EXPECT_NE(paste, nullptr);
        EXPECT_EQ(Layer(score), want);
        const auto after = DumpScore(score);
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(Undo(score));
            EXPECT_EQ(DumpScore(score), before) << "undo " << round;
            EXPECT_TRUE(Redo(score));
            EXPECT_EQ(DumpScore(score), after) << "redo " << round;
        }
        return static_cast<const CEditAction*>(score.m_Cursor.m_Undo.m_Undo.Peek());
    }
};
}  // namespace

TEST_F(ClipPaste, QuarterNoteGBeforeOrAfterTheCursorsChord) {
    struct Case {
        const char* name;
        int id;
        bool following;  // an empty measure follows C D E F
        int cursorTime;
        const char* want;
    };
    const Case cases[] = {
        {"paste on D", kActPaste, true, 480, " C@0 G@480 D@960 E@1440 | F@0"},
        {"paste after D", kActPasteAfter, true, 480, " C@0 D@480 G@960 E@1440 | F@0"},
        {"paste on C", kActPaste, true, 0, " G@0 C@480 D@960 E@1440 | F@0"},
        {"paste after F", kActPasteAfter, true, 1440, " C@0 D@480 E@960 F@1440 | G@0"},
        {"paste on D, last measure", kActPaste, false, 480, " C@0 G@480 D@960 E@1440 | F@0"},
        {"paste after D, last measure", kActPasteAfter, false, 480,
         " C@0 D@480 G@960 E@1440 | F@0"},
        {"no chord at the cursor's time", kActPaste, true, 720, " C@0 D@480 E@960 F@1440 | G@0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMusicDoc score;
        AddQuarters(score, {C4, D4, E4, F4});
        if (c.following) AddTestMeasure(score);
        PutOnClipboard(score, {{{{0, G4}}}});
        Place(score, 0, 0, c.cursorTime, D4);
        const CEditAction* paste = PasteUndoRedo(score, c.id, c.want);
        ASSERT_EQ(score.GetMeasureCount(), 2);
        EXPECT_EQ(score.GetMeasure(1)->m_bAddedByPaste, !c.following);
        EXPECT_EQ(ActionName(paste->m_nAction), c.id == kActPaste ? "Paste" : "Paste after");
        EXPECT_EQ(score.m_Cursor.m_Undo.m_Undo.GetCount(), 1u);
    }
}

TEST_F(ClipPaste, TheRecordNamesItsMeasuresFromTheCursorOn) {
    CMusicDoc score;
    for (int k = 0; k < 4; ++k) AddQuarters(score, {C4}, 2);
    PutOnClipboard(score, {{{{0, G4}}}});
    Place(score, 1, 0, 0, C4);
    const CEditAction* paste = Run(score, kActPaste);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->m_nChanges, 3);  // measures 1, 2 and 3
    // The score, then each measure with its two staffs and their two layers; the notes of
    // the target tracks; the pasted note is added.
    const size_t structure = 1 + 3 * (1 + 2 * (1 + 2));
    EXPECT_EQ(paste->m_Snapshots.size(), structure + 3);
    ASSERT_EQ(paste->m_Added.size(), 1u);
    EXPECT_EQ(paste->m_Added[0]->m_pOwner, score.GetMeasure(1)->GetStaff(0)->GetLayer(0));
    EXPECT_EQ(paste->m_Snapshots.size(), paste->m_Changed.size());
}

TEST_F(ClipPaste, ClipsFollowEachOtherAndChordsStayChords) {
    CMusicDoc score;
    AddQuarters(score, {C4, D4});
    AddTestMeasure(score);
    // Two clips, as from a selection over two measures: a chord E+G, then A; then B, C.
    PutOnClipboard(score, {{{{960, E4}, {960, G4}, {1440, A4}}}, {{{0, B4}, {480, C4}}}});
    Place(score, 0, 0, 480, D4);
    PasteUndoRedo(score, kActPaste, " C@0 E@480 G@480 A@960 B@1440 | C@0 D@480");
}

TEST_F(ClipPaste, PastingMoreThanTheScoreHoldsAppendsMeasuresLikeTheLast) {
    CMusicDoc score;
    AddQuarters(score, {C4, D4, E4, F4});
    CMeasure* last = AddTestMeasure(score);
    last->m_Meter.m_nUpper = 3;
    for (int& v : last->m_Meter.m_nBeatValue) v = 0;
    for (int b = 0; b < 3; ++b) last->m_Meter.m_nBeatValue[b] = 480;
    last->GetStaff(0)->m_Key.m_nKey = KeySignature::Sharps(2);
    List eight;
    for (int i = 0; i < 8; ++i) eight.push_back({480 * i, B4});
    PutOnClipboard(score, {{eight}});
    Place(score, 0, 0, 960, E4);
    PasteUndoRedo(score, kActPaste,
                  " C@0 D@480 B@960 B@1440 | B@0 B@480 B@960 | B@0 B@480 B@960 |"
                  " E@0 F#@480");
    ASSERT_EQ(score.GetMeasureCount(), 4);
    for (int k = 2; k < 4; ++k) {
        const CMeasure* m = score.GetMeasure(k);
        EXPECT_TRUE(m->m_bAddedByPaste);
        EXPECT_EQ(m->Length(), 1440);
        EXPECT_EQ(m->GetStaff(0)->m_Key.m_nKey, KeySignature::Sharps(2));
        EXPECT_EQ(m->m_nAbsTime, 1920 + 1440 * (k - 1));
    }
    // Undo takes the appended measures away again; a new action then discards them.
    EXPECT_TRUE(Undo(score));
    EXPECT_EQ(score.GetMeasureCount(), 2);
    EXPECT_EQ(Layer(score), " C@0 D@480 E@960 F@1440 |");
    Place(score, 0, 0, 0, C4);
    ASSERT_NE(Run(score, kActPaste), nullptr);
    EXPECT_TRUE(score.m_Cursor.m_Undo.m_Redo.IsEmpty());
    EXPECT_EQ(score.GetMeasureCount(), 4);
}

TEST_F(ClipPaste, APastedCopyOfAGivenNoteIsTheStudents) {
    CMusicDoc score;
    AddQuarters(score, {C4});
    PutOnClipboard(score, {{{{0, G4, NoteValue::Quarter, KeySignature::None, 0, true}}}});
    Place(score, 0, 0, 0, C4);
    PasteUndoRedo(score, kActPasteAfter, " C@0 G@480");

    // The clipboard still carries the flag, for a program that pastes into an exercise.
    CClipSet read(true);
    ASSERT_TRUE(
        ReadClipPayload(m_Clipboard.m_Bytes.data(), m_Clipboard.m_Bytes.size(), read, nullptr));
    const CTrackList* list = CClipSet::ListAt(*read.m_Clips.at(0), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ElementsAs<CNote>().at(0)->m_bLocked, 1);

    // The pasted note goes again with Delete note.
    Place(score, 0, 0, 480, G4);
    ASSERT_NE(Run(score, kActDeleteNote), nullptr);
    EXPECT_EQ(Layer(score), " C@0");
}

TEST_F(ClipPaste, NotesTakeThePitchOfTheKeyWhereTheyLand) {
    struct Case {
        const char* name;
        N note;
        int landingKey;
        int midi, acc;
    };
    const Case cases[] = {
        {"F-sharp of D major into C major",
         {0, F4, NoteValue::Quarter, KeySignature::Sharps(2), 0},
         KeySignature::None,
         65,
         Accidental::Natural},
        {"F of C major into D major",
         {0, F4, NoteValue::Quarter, KeySignature::None, 0},
         KeySignature::Sharps(2),
         66,
         Accidental::Sharp},
        {"F-sharp of C major into D major",
         {0, F4, NoteValue::Quarter, KeySignature::None, 1},
         KeySignature::Sharps(2),
         67,
         Accidental::DoubleSharp},
        {"B of C major into B-flat major",
         {0, B4, NoteValue::Quarter, KeySignature::None, 0},
         KeySignature::Flats(2),
         70,
         Accidental::Flat},
        {"C of D major into D major",
         {0, C4, NoteValue::Quarter, KeySignature::Sharps(2), 0},
         KeySignature::Sharps(2),
         61,
         Accidental::Sharp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMusicDoc score;
        CMeasure* m = AddTestMeasure(score);
        m->GetStaff(0)->m_Key.m_nKey = c.landingKey;
        PutOnClipboard(score, {{{c.note}}});
        Place(score, 0, 0, 0, C4);
        Run(score, kActPaste);
        const auto notes = m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0]->m_nMidiVal, c.midi);
        EXPECT_EQ(notes[0]->m_nAcc, c.acc);
        EXPECT_EQ(notes[0]->m_nChromStat, c.note.chrom);
        EXPECT_EQ(notes[0]->m_nPos, c.note.pos);
    }
}

TEST_F(ClipPaste, AMeasureWithoutTheTargetStaffGetsOneBelowItsLast) {
    // Measure 0 has two staffs, staff 1 full; measure 1 has only staff 0. Two lists pasted
    // on staff 0 push staff 1's last note into measure 1, which gains a staff for it.
    CMusicDoc score;
    CMeasure* m0 = AddQuarters(score, {C4, D4, E4, F4}, 2);
    for (int pos : {G4, A4, B4, C4}) AddTestNote(m0, 1, 0, NoteValue::Quarter, pos);
    CMeasure* m1 = AddTestMeasure(score, 1);
    m1->GetStaff(0)->m_nTop[0] = 10;
    m1->GetStaff(0)->m_nHeight[0] = 90;
    PutOnClipboard(score, {{{{0, E4}}, {{0, D4}}}});
    Place(score, 0, 0, 0, C4);
    PasteUndoRedo(score, kActPaste, " E@0 C@480 D@960 E@1440 | F@0");
    ASSERT_EQ(m1->GetSize(), 2);
    const CStaff* added = m1->GetStaff(1);
    EXPECT_EQ(added->m_nNum, 1);
    EXPECT_EQ(added->m_nTop[0], 100);
    EXPECT_EQ(added->m_nTop[1], 72);
    EXPECT_EQ(added->m_Key.m_nKey, KeySignature::None);
    EXPECT_EQ(added->m_ClefTrack.FirstClef()->m_nClef, Clef::Treble);
    EXPECT_EQ(Layer(score, 1), " D@0 G@480 A@960 B@1440 | C@0");
    EXPECT_TRUE(Undo(score));
    EXPECT_EQ(m1->GetSize(), 1);
}

TEST_F(ClipPaste, StaffsAreCreatedForEveryIndexThatReceivesNotes) {
    // Three lists onto a one-staff score: its measure gains two staffs, the middle list
    // is empty (its staff still exists for the third), and undo takes both away.
    CMusicDoc score;
    CMeasure* m = AddQuarters(score, {C4});
    PutOnClipboard(score, {{{{0, E4}}, {}, {{0, G4}}}});
    Place(score, 0, 0, 0, C4);
    const auto before = DumpScore(score);
    Run(score, kActPaste);
    ASSERT_EQ(m->GetSize(), 3);
    EXPECT_EQ(Layer(score, 0), " E@0 C@480");
    EXPECT_EQ(Layer(score, 1), "");
    EXPECT_EQ(Layer(score, 2), " G@0");
    EXPECT_EQ(m->GetStaff(2)->m_nTop[0], 144);
    EXPECT_TRUE(Undo(score));
    EXPECT_EQ(m->GetSize(), 1);
    EXPECT_EQ(DumpScore(score), before);
    EXPECT_TRUE(Redo(score));
    EXPECT_EQ(m->GetSize(), 3);
    EXPECT_EQ(Layer(score, 2), " G@0");
}

TEST_F(ClipPaste, UndoGivesAPushedNoteBackItsOwnKeysPitch) {
    // F pushed from C major into a D-major measure is spelled F-sharp there; undo must bring
    // back the F natural, not keep the landing measure's sharp.
    CMusicDoc score;
    AddQuarters(score, {C4, D4, E4, F4});
    AddTestMeasure(score)->GetStaff(0)->m_Key.m_nKey = KeySignature::Sharps(2);
    PutOnClipboard(score, {{{{0, G4}}}});
    Place(score, 0, 0, 0, C4);
    PasteUndoRedo(score, kActPaste, " G@0 C@480 D@960 E@1440 | F#@0");
}

TEST_F(ClipPaste, TiesAcrossTheBarlineComeBackWithUndo) {
    // Measure 1 begins with a G that starts a tie. A pasted G that starts a tie lands before
    // it, which makes it "tied on both sides"; undo must restore the start of the tie.
    CMusicDoc source;
    AddQuarters(source, {G4})->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[0]->m_nTie =
        Tie::Start;
    Place(source, 0, 0, 0, G4);
    Run(source, kActCopy);

    CMusicDoc score;
    AddQuarters(score, {C4, D4, E4});
    CMeasure* m1 = AddQuarters(score, {G4, G4});
    CNote* tied = m1->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[0];
    tied->m_nTie = Tie::Start;
    score.m_nClipFormat = RegisterClipFormat();
    Place(score, 0, 0, 960, E4);
    const auto before = DumpScore(score);
    Run(score, kActPasteAfter);
    EXPECT_EQ(Layer(score), " C@0 D@480 E@960 G@1440 | G@0 G@480");
    EXPECT_EQ(tied->m_nTie, Tie::Middle);
    EXPECT_TRUE(Undo(score));
    EXPECT_EQ(tied->m_nTie, Tie::Start);
    EXPECT_EQ(DumpScore(score), before);
}

TEST_F(ClipPaste, ClipsWithoutNotesAreStillRecordedAsPaste) {
    CMusicDoc score;
    AddQuarters(score, {C4, D4});
    AddTestMeasure(score);
    PutOnClipboard(score, {{{}, {}}, {}});
    Place(score, 0, 0, 480, D4);
    const auto before = DumpScore(score);
    const CEditAction* paste = Run(score, kActPaste);
    ASSERT_NE(paste, nullptr);  // on the undo stack, named "Paste"
    EXPECT_EQ(ActionName(paste->m_nAction), "Paste");
    EXPECT_EQ(DumpScore(score), before);
    EXPECT_EQ(paste->m_nChanges, 2);
    EXPECT_TRUE(paste->m_Added.empty());
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

TEST_F(ClipPaste, NothingIsPastedOrRecordedWhenTheClipboardFails) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool failOpen;
        bool registered;
        const char* message;  // null: none
    };
    std::vector<uint8_t> valid;
    {
        CMusicDoc source;
        AddQuarters(source, {G4});
        Place(source, 0, 0, 0, G4);
        Run(source, kActCopy);
        valid = m_Clipboard.m_Bytes;
    }
    std::vector<uint8_t> cut = valid;
    cut.resize(cut.size() - 1);
    std::vector<uint8_t> wrongClass = valid;
    wrongClass[10] = 'X';  // "CTrackClip" becomes "CTXackClip"
    const Case cases[] = {
        {"clipboard held by another program", valid, true, true, kClipOpenError},
        {"truncated payload", cut, false, true, kClipPasteError},
        {"unknown class", wrongClass, false, true, kClipPasteError},
        {"empty block", {}, false, true, kClipPasteError},
        {"nothing copied from this score", valid, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMusicDoc score;
        AddQuarters(score, {C4, D4});
        Place(score, 0, 0, 0, C4);
        m_Clipboard.m_Bytes = c.bytes;
        m_Clipboard.m_bHasData = true;
        m_Clipboard.m_bFailOpen = c.failOpen;
        score.m_nClipFormat = c.registered ? RegisterClipFormat() : 0;
        m_Prompts.m_Texts.clear();
        const auto before = DumpScore(score);
        EXPECT_EQ(Run(score, kActPaste), nullptr);
        EXPECT_EQ(DumpScore(score), before);
        EXPECT_EQ(score.m_bChanged, 0);
        if (c.message)
            EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(m_Prompts.m_Texts.empty());
    }
}

TEST_F(ClipPaste, APayloadNeedingAbsurdlyManyMeasuresIsRefusedWithNothingChanged) {
    // Valid notes, but as many whole notes as the limit allows measures: the paste is refused
    // after it began, and everything it did is taken back.
    CMusicDoc score;
    AddQuarters(score, {C4, D4});
    List wholes;
    for (int i = 0; i < kMaxPasteMeasures; ++i) wholes.push_back({1920 * i, G4, 2});
    PutOnClipboard(score, {{wholes}});
    Place(score, 0, 0, 480, D4);
    const auto before = DumpScore(score);
    EXPECT_EQ(Run(score, kActPaste), nullptr);
    EXPECT_EQ(DumpScore(score), before);
    EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{kClipPasteError});
    EXPECT_EQ(score.m_Cursor.m_nTime, 480);
}

TEST_F(ClipPaste, APayloadNeedingTooManyStaffsIsRefusedWithNothingChanged) {
    CMusicDoc score;
    AddQuarters(score, {C4, D4});
    Clip lists(kMaxPasteStaffs + 1, List{{0, G4}});
    PutOnClipboard(score, {lists});
    Place(score, 0, 0, 0, C4);
    const auto before = DumpScore(score);
    EXPECT_EQ(Run(score, kActPaste), nullptr);
    EXPECT_EQ(DumpScore(score), before);
    EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{kClipPasteError});

    // One list fewer fits: the measure gets the staffs.
    m_Prompts.m_Texts.clear();
    PutOnClipboard(score, {Clip(kMaxPasteStaffs, List{{0, G4}})});
    ASSERT_NE(Run(score, kActPaste), nullptr);
    EXPECT_EQ(score.GetMeasure(0)->GetSize(), kMaxPasteStaffs);
    EXPECT_TRUE(Undo(score));
    EXPECT_EQ(DumpScore(score), before);
}

TEST_F(ClipPaste, AMeasureNeverRunsPastItsMeterAndGivenNotesNeverMove) {
    // A chord that no longer fits in its measure starts the next one, ahead of that
    // measure's own notes, as typed entry would put it there; the carrying stops at the first
    // measure that receives nothing. A chord that fits in no measure, or a paste that would
    // push a given note on, is refused whole.
    struct Note {
        int value, pos, dots;
        bool locked;
    };
    using Measure = std::vector<Note>;
    struct Case {
        const char* name;
        std::vector<Measure> measures;
        int upper;  // beats of quarter notes per measure
        List clipboard;
        int id, measure, time;
        const char* want;     // null: refused, the score as it was
        const char* message;  // the refusal's message
    };
    const Note c{NoteValue::Quarter, C4, 0, false}, d{NoteValue::Quarter, D4, 0, false},
        e{NoteValue::Quarter, E4, 0, false}, f{NoteValue::Quarter, F4, 0, false};
    const Case cases[] = {
        {"a half note before a dotted half and a quarter",
         {{{NoteValue::Half, C4, 0, false}, {NoteValue::Half, D4, 0, false}},
          {{NoteValue::Half, E4, 1, false}, f},
          {}},
         4,
         {{0, G4, NoteValue::Half}},
         kActPaste,
         1,
         0,
         " C@0 D@960 | G@0 | E@0 F@1440",
         nullptr},
        {"carried notes go before the next measure's own, and stop there",
         {{c, d, e, f}, {{NoteValue::Half, G4, 0, false}}, {{NoteValue::Whole, A4, 0, false}}},
         4,
         {{0, B4}},
         kActPaste,
         0,
         480,
         " C@0 B@480 D@960 E@1440 | F@0 G@480 | A@0",
         nullptr},
        {"a whole note fits no measure of three quarters",
         {{c, d, e}},
         3,
         {{0, G4, NoteValue::Whole}},
         kActPaste,
         0,
         480,
         nullptr,
         kClipPasteError},
        {"before a given note",
         {{{NoteValue::Quarter, C4, 0, true}, d, e, f}},
         4,
         {{0, G4}},
         kActPaste,
         0,
         0,
         nullptr,
         kPasteMovesGivenNote},
        {"after a given note",
         {{{NoteValue::Quarter, C4, 0, true}, d, e, f}},
         4,
         {{0, G4}},
         kActPasteAfter,
         0,
         0,
         " CL@0 G@480 D@960 E@1440 | F@0",
         nullptr},
        {"a carried note would push a given note of the next measure",
         {{c, d, e, f}, {{NoteValue::Quarter, G4, 0, true}}},
         4,
         {{0, B4}},
         kActPaste,
         0,
         480,
         nullptr,
         kPasteMovesGivenNote},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CMusicDoc score;
        for (const Measure& notes : k.measures) {
            CMeasure* m = AddTestMeasure(score);
            m->m_Meter.m_nUpper = k.upper;
            for (int& v : m->m_Meter.m_nBeatValue) v = 0;
            for (int b = 0; b < k.upper; ++b) m->m_Meter.m_nBeatValue[b] = 480;
            for (const Note& n : notes)
                AddTestNote(m, 0, 0, n.value, n.pos, n.dots)->m_bLocked = n.locked;
        }
        PutOnClipboard(score, {{k.clipboard}});
        Place(score, k.measure, 0, k.time, C4);
        m_Prompts.m_Texts.clear();
        if (k.want) {
            PasteUndoRedo(score, k.id, k.want);
            EXPECT_TRUE(m_Prompts.m_Texts.empty());
        } else {
            const auto before = DumpScore(score);
            EXPECT_EQ(Run(score, k.id), nullptr);
            EXPECT_EQ(DumpScore(score), before);
            EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{k.message});
        }
        for (int i = 0; i < score.GetMeasureCount(); ++i)
            EXPECT_GE(score.GetMeasure(i)->GetStaff(0)->GetLayer(0)->RemainingTime(), 0)
                << "measure " << i + 1;
    }
}
