// Harmonic analysis through the exercise document: adding, editing and deleting symbols,
// continuous analysis, the harmony placeholders, and the student's key.
#include "app/HarmonyPlaceholders.h"
#include "notation/Harmony.h"
#include "render/MarkDrawing.h"
#include "tests/app/DocTestSupport.h"

namespace {
// Checks harmonic analysis by driving the document as a user would: place the cursor, queue the
// answers the dialogs will give, run a command, then compare symbols, cursor and dialogs shown.
// Most tests open this short chorale and enter its melody as the student's answer. Queued answers
// are used up in order, so a test can also prove that a dialog did not open. Continuous analysis
// is on after opening, so tests that want one symbol per command turn it off first. Times are in
// ticks, 480 to a quarter.
const char* kChorale =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "voices soprano\n"
    "option analysis yes\n"
    "soprano: C5:4 D5 E5 F5 | G5:2 A5 | C5:1 |.\n"
    "analysis: I:4 IV V I | V:2 vi | I:1 |\n";

class Analysis : public CDocTest {
  public:
    // The student's melody: quarters in measure 1, halves in measure 2, a whole in measure 3.
    void EnterMelody() {
        // Each pair is a duration value and a staff position, where a smaller number is higher: C5
        // is -7 and D5 is -8. The notes match the soprano of kChorale.
        Enter({{4, -7}, {4, -8}, {4, -9}, {4, -10}, {2, -11}, {2, -12}, {1, -7}});
    }
    // "TIME:TEXT" of every symbol of a measure of the answer.
    std::vector<std::string> Symbols(int measure) {
        // Only the first colon separates time and text, since a symbol may hold one itself, as in
        // "480:Bb:V7/V".
        std::vector<std::string> out;
        for (const CHarmony* h :
             Answer().GetMeasure(measure)->m_pHarmonyTrack->ElementsAs<CHarmony>())
            out.push_back(std::to_string(h->m_nAbsTime) + ":" + h->m_strSymbol);
        return out;
    }
    // Clicks on the placeholder of an exercise symbol (measure and index from 0), where
    // the drawing puts it.
    void ClickPlaceholder(int measure, int index) {
        // The page is built first, because the click point is worked out from the measure's
        // location, m_nLoc.
        BuildLinePage();
        const CMeasure* m = Exercise().GetMeasure(measure);
        const auto* h = m->m_pHarmonyTrack->ElementsAs<CHarmony>().at(static_cast<size_t>(index));
        const CPoint at = PlaceholderLoc(*h, *m, Answer().GetMeasure(measure), 0);
        // The 3 added each way moves the click off the placeholder's corner and into it.
        Click(CPoint{m->m_nLoc[0].x + at.x + 3, m->m_nLoc[0].y + at.y + 3});
    }
};

using Texts = std::vector<std::string>;

TEST_F(Analysis, AddEditAndDeleteASymbol) {
    Open(kChorale);
    EnterMelody();
    // Left on, the command would go on to ask for the chord at 960 after this one.
    Answer().m_bContinuousAnalysis = 0;
    Place(0, 0, 480, -8);
    EXPECT_TRUE(Enabled(ID_ADD_ANALYSIS));
    EXPECT_FALSE(Enabled(ID_EDIT_ANALYSIS));
    EXPECT_FALSE(Enabled(ID_DELETE_ANALYSIS));
    m_Dialogs.m_AnalysisTexts = {"Bb:V7/V"};
    ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
    EXPECT_EQ(m_Dialogs.m_AnalysisInitial, Texts{""});
    EXPECT_EQ(Symbols(0), Texts{"480:Bb:V7/V"});
    const CHarmony* h = Cursor().m_pHarmony;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->m_Chord[0].nRoot, 37);  // V, upper case
    // Measure and staff count from 1 in Where and from 0 in Place; time and position are the same
    // in both.
    EXPECT_EQ(Where(), "1/1/480/-8");
    EXPECT_FALSE(Enabled(ID_ADD_ANALYSIS));  // a symbol stands at the cursor
    EXPECT_TRUE(Enabled(ID_EDIT_ANALYSIS));

    m_Dialogs.m_AnalysisTexts = {"ii6"};
    ASSERT_TRUE(Run(ID_EDIT_ANALYSIS));
    // Editing starts from the stored text, where adding started from an empty one.
    EXPECT_EQ(m_Dialogs.m_AnalysisInitial.back(), "Bb:V7/V");
    EXPECT_EQ(Symbols(0), Texts{"480:ii6"});
    EXPECT_EQ(Answer().GetMeasure(0)->m_pHarmonyTrack->ElementsAs<CHarmony>()[0]->m_Chord[0].nRoot,
              2);

    // Cancel and an empty text leave everything as it was and record nothing.
    const size_t records = UndoCount();
    // The first edit gets the Cancel (nullopt) and the second the empty text.
    m_Dialogs.m_AnalysisTexts = {std::nullopt, ""};
    ASSERT_TRUE(Run(ID_EDIT_ANALYSIS));
    ASSERT_TRUE(Run(ID_EDIT_ANALYSIS));
    EXPECT_EQ(Symbols(0), Texts{"480:ii6"});
    EXPECT_EQ(UndoCount(), records);

    // The cursor is at another height than when the symbol was added, so the symbol must be found
    // by its time alone.
    Place(0, 0, 480, 0);
    ASSERT_TRUE(Run(ID_DELETE_ANALYSIS));
    EXPECT_TRUE(Symbols(0).empty());
    EXPECT_EQ(Cursor().m_nTime, 480);
    EXPECT_FALSE(Enabled(ID_DELETE_ANALYSIS));
    // The exercise's analysis is never touched.
    EXPECT_EQ(Exercise().GetMeasure(0)->m_pHarmonyTrack->GetCount(), 4);
}

TEST_F(Analysis, ASymbolTextThatParsesToNothingIsStillStored) {
    Open(kChorale);
    EnterMelody();
    Answer().m_bContinuousAnalysis = 0;
    Place(0, 0, 0, 0);
    // One text for each of the two commands below; the second is longer than the dialog accepts.
    m_Dialogs.m_AnalysisTexts = {"%%%", std::string(300, 'V')};
    ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
    EXPECT_EQ(Symbols(0), Texts{"0:%%%"});
    Place(0, 0, 480, 0);
    ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
    // 4 characters of "480:" and 255 of the 300 typed make 259.
    EXPECT_EQ(Symbols(0).back().size(), std::string("480:").size() + 255);  // the dialog's limit
}

TEST_F(Analysis, EditingASelectionRewritesEverySymbolInIt) {
    Open(kChorale);
    EnterMelody();
    Answer().m_bContinuousAnalysis = 0;
    for (int t : {0, 960}) {
        Place(0, 0, t, 0);
        m_Dialogs.m_AnalysisTexts = {"I"};
        ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
    }
    // A symbol outside the dragged band, to show that the edit stays within the selection.
    Place(1, 0, 0, 0);
    m_Dialogs.m_AnalysisTexts = {"V"};
    ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
    // A band under the staff of measure 1, where its symbols are drawn.
    const int harmonyTop = Answer().GetMeasure(0)->HarmonyTop(0);
    // The band runs from 10 above the top of the symbols to 40 below it, and is meant to cover
    // both symbols of measure 1 but not measure 2.
    Drag(StaffPoint(0, 0, 1, harmonyTop - 10), StaffPoint(0, 0, 290, harmonyTop + 40));
    ASSERT_TRUE(Enabled(ID_EDIT_ANALYSIS));
    // One text serves both selected symbols.
    m_Dialogs.m_AnalysisTexts = {"IV"};
    ASSERT_TRUE(Run(ID_EDIT_ANALYSIS));
    EXPECT_EQ(Symbols(0), (Texts{"0:IV", "960:IV"}));
    EXPECT_EQ(Symbols(1), Texts{"0:V"});
    // A single undo brings both back, so the edit of a selection is one action.
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(Symbols(0), (Texts{"0:I", "960:I"}));
}

TEST_F(Analysis, ContinuousAnalysisAsksForTheNextChord) {
    // One run of the chain: the set-up, the answers given, and then the symbols, number of dialogs
    // and cursor expected.
    struct Case {
        const char* name;
        bool continuous;
        int measure, time;  // where the first symbol goes
        std::vector<std::optional<std::string>> answers;
        std::vector<int> before;  // times of measure 1 that already have "x"
        Texts m1, m2;
        size_t dialogs;
        const char* where;
    };
    // In the first case the fourth dialog finds no answer left and counts as Cancel, so 3 symbols
    // take 4 dialogs and the cursor waits at 1440. In the second the chain reaches the "x" at 960
    // and ends there, with "V" unused. In the third it goes from 1440 to measure 2, writes "I" at
    // 0 and is cancelled at 960.
    const std::vector<Case> cases = {
        {"three symbols, then Cancel",
         true,
         0,
         0,
         {"I", "IV", "V"},
         {},
         {"0:I", "480:IV", "960:V"},
         {},
         4,
         "1/1/1440/-7"},
        {"stops without a dialog at a chord that has a symbol",
         true,
         0,
         0,
         {"I", "IV", "V"},
         {960},
         {"0:I", "480:IV", "960:x"},
         {},
         2,
         "1/1/960/-7"},
        {"on into the next measure",
         true,
         0,
         1440,
         {"V", "I"},
         {},
         {"1440:V"},
         {"0:I"},
         3,
         "2/1/960/-7"},
        {"off: one symbol, one dialog", false, 0, 0, {"I", "IV"}, {}, {"0:I"}, {}, 1, "1/1/0/-7"},
        {"the last chord of the score ends the chain",
         true,
         2,
         0,
         {"I", "V"},
         {},
         {},
         {},
         1,
         "3/1/0/-7"},
    };
    // Compiled once and opened again for each case, so no case sees the symbols of the one before.
    const std::string path = Compile(kChorale);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        EnterMelody();
        // Off during set-up, or adding an "x" would itself start a chain.
        Answer().m_bContinuousAnalysis = 0;
        for (int t : c.before) {
            Place(0, 0, t, 0);
            m_Dialogs.m_AnalysisTexts = {"x"};
            ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
        }
        if (c.continuous) {
            // The command is a toggle, so it turns the mode on only because it was turned off
            // above.
            ASSERT_TRUE(Run(ID_CONTINUOUS_ANALYSIS));
        }
        EXPECT_EQ(Checked(ID_CONTINUOUS_ANALYSIS), c.continuous);
        // Forgets the dialogs of the set-up, so that the count below is the chain's own.
        m_Dialogs.m_Shown.clear();
        m_Dialogs.m_AnalysisTexts = c.answers;
        Place(c.measure, 0, c.time, -7);
        ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
        EXPECT_EQ(Symbols(0), c.m1);
        EXPECT_EQ(Symbols(1), c.m2);
        // Only the case that starts in the last measure writes there; its second answer stays
        // unused because no chord follows.
        EXPECT_EQ(Symbols(2).size(), c.measure == 2 ? 1u : 0u);
        EXPECT_EQ(m_Dialogs.m_Shown.size(), c.dialogs);
        EXPECT_EQ(Where(), c.where);
        // Each symbol is its own action.
        const size_t added = c.m1.size() + c.m2.size() + Symbols(2).size() - c.before.size();
        // For the second case this is 3 + 0 + 0 - 1 = 2 undos, which must leave just the "x" of
        // the set-up.
        for (size_t i = 0; i < added; ++i) ASSERT_TRUE(Run(ID_EDIT_UNDO));
        EXPECT_EQ(Symbols(0).size(), c.before.size());
    }
}

TEST_F(Analysis, APlaceholderClickWritesAtTheExerciseSymbolsTime) {
    Open(kChorale);
    EnterMelody();
    // One entry per measure, holding as many placeholders as the exercise has symbols there: 4 in
    // the first and 2 in the second.
    ASSERT_EQ(Doc().m_Placeholders.size(), 3u);
    EXPECT_EQ(Doc().m_Placeholders[0]->GetCount(), 4);
    EXPECT_EQ(Doc().m_Placeholders[1]->GetCount(), 2);
    ASSERT_TRUE(Checked(ID_CONTINUOUS_ANALYSIS));
    // Measure 2's second symbol stands at 960.
    m_Dialogs.m_AnalysisTexts = {"vi", "IV"};
    ClickPlaceholder(1, 1);
    EXPECT_EQ(m_Dialogs.m_AnalysisInitial, Texts{""});
    EXPECT_EQ(Symbols(1), Texts{"960:vi"});
    // The position is taken from the cursor itself, so this checks only measure, staff and time.
    EXPECT_EQ(Where(), "2/1/960/" + std::to_string(Cursor().m_nPos));  // the cursor went there
    // "IV" was queued as bait: had the chain followed, a second dialog would have opened and taken
    // it.
    EXPECT_EQ(m_Dialogs.m_AnalysisInitial.size(), 1u);  // continuous analysis did not follow
    EXPECT_TRUE(Checked(ID_CONTINUOUS_ANALYSIS));
    // Where the student has a symbol, the dialog shows it and replaces it.
    m_Dialogs.m_AnalysisTexts = {"V6"};
    ClickPlaceholder(1, 1);
    EXPECT_EQ(m_Dialogs.m_AnalysisInitial.back(), "vi");
    EXPECT_EQ(Symbols(1), Texts{"960:V6"});
    // Hidden placeholders take no clicks.
    ASSERT_TRUE(Run(ID_SHOW_PLACEHOLDERS));
    EXPECT_FALSE(Checked(ID_SHOW_PLACEHOLDERS));
    const size_t shown = m_Dialogs.m_Shown.size();
    ClickPlaceholder(0, 2);
    EXPECT_EQ(m_Dialogs.m_Shown.size(), shown);
    EXPECT_TRUE(Symbols(0).empty());
}

TEST_F(Analysis, ContinuousAnalysisWithoutNotesStopsAtEveryPlaceholder) {
    Open(kChorale);  // nothing written: only the placeholders mark the chords
    ASSERT_TRUE(Checked(ID_CONTINUOUS_ANALYSIS));
    // Four answers fill measure 1 and the fifth goes to the start of measure 2; the nullopt then
    // cancels at 960.
    m_Dialogs.m_AnalysisTexts = {"I", "IV", "V", "I", "V", std::nullopt};
    Place(0, 0, 0, -7);
    ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
    EXPECT_EQ(Symbols(0), (Texts{"0:I", "480:IV", "960:V", "1440:I"}));
    EXPECT_EQ(Symbols(1), (Texts{"0:V"}));
    EXPECT_EQ(Where(), "2/1/960/-7");  // the dialog was cancelled at measure 2's second chord
    // With the placeholders hidden, the chain goes by the notes alone: one per measure here.
    Open(kChorale);
    ASSERT_TRUE(Run(ID_SHOW_PLACEHOLDERS));
    // Each empty measure is now a single stop at time 0, so the second answer lands in measure 2
    // instead of at 480.
    m_Dialogs.m_AnalysisTexts = {"I", "V", std::nullopt};
    Place(0, 0, 0, -7);
    ASSERT_TRUE(Run(ID_ADD_ANALYSIS));
    EXPECT_EQ(Symbols(0), (Texts{"0:I"}));
    EXPECT_EQ(Symbols(1), (Texts{"0:V"}));
}

TEST_F(Analysis, ThePlaceOfASymbolIsSaidInMeasuresAndBeats) {
    struct Case {
        const char* meter;
        int measure;
        int time;
        const char* place;
    };
    // The beat is the time divided by the beat's length, plus 1. In 4/4 a beat is 480 ticks, so
    // 1560 gives 3.25 + 1 = 4.25. In 6/8 it is a dotted quarter of 720, so 240 gives 1.33, cut to
    // two decimals.
    const Case cases[] = {
        {"4/4", 0, 0, "Measure 1, beat 1"},          {"4/4", 1, 960, "Measure 2, beat 3"},
        {"4/4", 0, 720, "Measure 1, beat 2.5"},      {"4/4", 0, 1560, "Measure 1, beat 4.25"},
        {"6/8", 0, 720, "Measure 1, beat 2"},        {"6/8", 1, 240, "Measure 2, beat 1.33"},
        {"3/4", 2, 1440 - 480, "Measure 3, beat 3"},
    };
    for (const Case& c : cases) {
        // One note fills the measure: a whole note in 4/4, and a dotted half, 1440 ticks, in both
        // 3/4 and 6/8.
        const std::string full = std::string(c.meter) == "4/4" ? "C5:1" : "C5:2.";
        Open(std::string("meter ") + c.meter + "\nstaff 1 clef treble\nvoices soprano\nsoprano: " +
             full + " | " + full + " | " + full + " |.\n");
        Place(c.measure, 0, c.time, 0);
        EXPECT_EQ(Doc().AnalysisPlace(), c.place) << c.meter << " " << c.time;
    }
}

TEST_F(Analysis, IdentifyKey) {
    // The letter counts from 0 for C up to 6 for B; the accidental is 0 for none, 1 for flat and 2
    // for sharp.
    struct Case {
        int keyIndex;
        int letter, accidental;
        const char* name;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, "Key of C Major"},        {35, 4, 2, "Key of G-sharp Minor"},
        {7, 0, 1, "Key of C-flat Major"},   {3, 2, 1, "Key of E-flat Major"},
        {33, 3, 2, "Key of F-sharp Minor"}, {27, 5, 1, "Key of A-flat Minor"},
        {20, 5, 0, "Key of A Minor"},       {16, 3, 2, "Key of F-sharp Major"},
        {13, 5, 0, "Key of A Major"},       {2, 6, 1, "Key of B-flat Major"},
    };
    Open(kChorale);
    // -1 stands for no key chosen yet, which is what the first dialog must open on.
    int previous = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Dialogs.m_KeyChoices = {CKeyChoice{c.keyIndex}};
        ASSERT_TRUE(Run(ID_IDENTIFY_KEY));
        EXPECT_EQ(m_Dialogs.m_KeysShown.back(), previous);  // opens on the key chosen before
        EXPECT_EQ(Doc().m_nKeyIndex, c.keyIndex);
        EXPECT_EQ(Doc().m_nTonicLetter, c.letter);
        EXPECT_EQ(Doc().m_nTonicAccidental, c.accidental);
        EXPECT_EQ(Doc().m_strKeyName, c.name);
        previous = c.keyIndex;
    }
    // Cancel keeps the key; opening an exercise forgets it.
    m_Dialogs.m_KeyChoices = {std::nullopt};
    ASSERT_TRUE(Run(ID_IDENTIFY_KEY));
    // 2 is the index of the last case in the table, B-flat major.
    EXPECT_EQ(Doc().m_nKeyIndex, 2);
    EXPECT_EQ(Doc().m_strKeyName, "Key of B-flat Major");
    Open(kChorale);
    EXPECT_EQ(Doc().m_nKeyIndex, -1);
    // The tonic commands ask for the key first when none is known.
    m_Dialogs.m_KeysShown.clear();
    // Cancel answers the triad command and key 11 answers the pitches command.
    m_Dialogs.m_KeyChoices = {std::nullopt, CKeyChoice{11}};
    ASSERT_TRUE(Run(ID_PLAY_TONIC_TRIAD));
    EXPECT_EQ(Doc().m_nKeyIndex, -1);
    ASSERT_TRUE(Run(ID_PLAY_TONIC_PITCHES));
    EXPECT_EQ(Doc().m_nKeyIndex, 11);
    // Both dialogs opened without a key, so the cancelled one left nothing behind.
    EXPECT_EQ(m_Dialogs.m_KeysShown, (std::vector<int>{-1, -1}));
    ASSERT_TRUE(Run(ID_PLAY_TONIC_TRIAD));  // known now: no dialog
    EXPECT_EQ(m_Dialogs.m_KeysShown.size(), 2u);
}
}  // namespace
