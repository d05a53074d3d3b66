// The categories of error marks on small exercises, one case per category family.
#include <gtest/gtest.h>

#include "analysis/HarmonyParser.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "practice/ErrorCategories.h"
#include "tests/source/CompilerTestUtil.h"

namespace {

// Checks how a mistake in an exercise is turned into the category names a student sees. Small
// sources are compiled and read back as exercises, one note or chord symbol is marked as wrong,
// and the categories counted as missed are compared with the expected ones. A second test puts the
// mark on a note in the student's own score, which has to be traced back to the exercise by time.
// The last one checks the wording of categories when they become a practice focus.
struct CategoryCase {
    const char* name;
    EExerciseKind kind;
    const char* source;
    // All four count from 0, and the index includes rests. A lower voice is layer 1 even when it
    // is alone on its staff, as the two-part bass is (staff 1, layer 1). For an analysis symbol
    // the layer is not used.
    int measure, staff, layer, index;   // the note marked (staff -1: the analysis symbol `index`)
    // May be listed in any order, because the test sorts a copy before comparing.
    std::vector<std::string> expected;  // the categories of the marked item
};

// Intervals are named from the note before, also across a barline: C4 to A4 spans six letters, a
// 6th up, and D5 to D4 is an octave down. The degree follows the key, so A is the submediant in C
// major. A quarter starting half a beat in is syncopated because it sounds through the next beat.
// Two-part marks name the voice and the interval, chorale marks on a note just the voice. A chord
// normally gives its own figure, but I64 before V gives the cadential six-four.
const CategoryCase kCases[] = {
    {"sixth up onto the submediant",
     EExerciseKind::Melody,
     "meter 4/4\nkey C major\nstaff 1 clef treble\nvoices soprano\n"
     "soprano: C4:4! E4:4 C4:4 A4:4 | G4:4 B4:4 C5:2 |.\n",
     0,
     0,
     0,
     3,
     {"6th up", "submediant"}},
    {"leading tone in minor",
     EExerciseKind::Melody,
     "meter 4/4\nkey a minor\nstaff 1 clef treble\nvoices soprano\n"
     "soprano: A4:4! C5:4 B4:4 G#4:4 | A4:1 |.\n",
     0,
     0,
     0,
     3,
     {"3rd down", "leading tone"}},
    {"octave down across the barline",
     EExerciseKind::Melody,
     "meter 4/4\nkey G major\nstaff 1 clef treble\nvoices soprano\n"
     "soprano: G4:4! A4:4 B4:4 D5:4 | D4:4 G4:4 G4:2 |.\n",
     1,
     0,
     0,
     0,
     {"octave down", "dominant"}},
    {"chromatic neighbour",
     EExerciseKind::Melody,
     "meter 4/4\nkey C major\nstaff 1 clef treble\nvoices soprano\n"
     "soprano: G4:4! F#4:4 G4:2 | C4:1 |.\n",
     0,
     0,
     0,
     1,
     {"2nd down", "chromatic note"}},
    {"dotted quarter",
     EExerciseKind::Rhythm,
     "meter 4/4\nstaff 1 clef percussion\nvoices soprano\n"
     "soprano: C4:4! C4:4. C4:8 C4:4 | C4:1 |.\n",
     0,
     0,
     0,
     1,
     {"dotted quarter and eighth"}},
    {"the eighth after it",
     EExerciseKind::Rhythm,
     "meter 4/4\nstaff 1 clef percussion\nvoices soprano\n"
     "soprano: C4:4! C4:4. C4:8 C4:4 | C4:1 |.\n",
     0,
     0,
     0,
     2,
     {"dotted quarter and eighth"}},
    {"syncopation",
     EExerciseKind::Rhythm,
     "meter 4/4\nstaff 1 clef percussion\nvoices soprano\n"
     "soprano: C4:8! C4:4 C4:8 C4:2 | C4:1 |.\n",
     0,
     0,
     0,
     1,
     {"syncopation across the beat"}},
    {"triplet",
     EExerciseKind::Rhythm,
     "meter 2/4\nstaff 1 clef percussion\nvoices soprano\n"
     "soprano: C4:4! 3{C4:8 C4:8 C4:8} | C4:2 |.\n",
     0,
     0,
     0,
     2,
     {"triplet"}},
    {"sixteenths",
     EExerciseKind::Rhythm,
     "meter 2/4\nstaff 1 clef percussion\nvoices soprano\n"
     "soprano: C4:4! C4:16 C4:16 C4:16 C4:16 | C4:2 |.\n",
     0,
     0,
     0,
     2,
     {"sixteenths"}},
    {"rest on the beat",
     EExerciseKind::Rhythm,
     "meter 2/4\nstaff 1 clef percussion\nvoices soprano\n"
     "soprano: C4:4! r:4 | C4:2 |.\n",
     0,
     0,
     0,
     1,
     {"rest on the beat"}},
    {"two-part bass",
     EExerciseKind::TwoPart,
     "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices soprano bass\n"
     "soprano: E4:2! D4:2 | C4:1 |.\nbass: C3:2! G2:2 | C3:1 |.\n",
     0,
     1,
     1,
     1,
     {"bass", "4th down"}},
    {"chorale alto",
     EExerciseKind::Chorale,
     "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
     "soprano: E4:2! D4:2 | C4:1 |.\nalto: C4:2! B3:2 | C4:1 |.\n"
     "tenor: G3:2! G3:2 | E3:1 |.\nbass: C3:2! G2:2 | C3:1 |.\n"
     "analysis: I:2 V65:2 | I:1 |\n",
     0,
     0,
     1,
     1,
     {"alto"}},
    {"chorale chord",
     EExerciseKind::Chorale,
     "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
     "soprano: E4:2! D4:2 | C4:1 |.\nalto: C4:2! B3:2 | C4:1 |.\n"
     "tenor: G3:2! G3:2 | E3:1 |.\nbass: C3:2! B2:2 | C3:1 |.\n"
     "analysis: I:2 V65:2 | I:1 |\n",
     0,
     -1,
     0,
     1,
     {"V65"}},
    {"cadential six-four",
     EExerciseKind::Chorale,
     "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
     "soprano: E4:2! E4:2 | D4:2 C4:2 |.\nalto: C4:2! C4:2 | B3:2 C4:2 |.\n"
     "tenor: G3:2! G3:2 | G3:2 E3:2 |.\nbass: C3:2! G2:2 | G2:2 C3:2 |.\n"
     "analysis: I:2 I64:2 | V:2 I:2 |\n",
     0,
     -1,
     0,
     1,
     {"cadential six-four"}},
};

}  // namespace

TEST(ErrorCategories, EachMarkGetsTheCategoryAMusicianNames) {
    // Comes before the first compile, since the chorale sources contain analysis lines.
    InstallHarmonyParser();
    for (const CategoryCase& c : kCases) {
        const CompileResult r = CompileSource(c.source);
        ASSERT_TRUE(r.ok) << c.name << "\n" << ErrorList(r);
        CMusicDoc exercise;
        CEvaluator ev;
        std::string error;
        ASSERT_TRUE(ReadExerciseBytes(r.bytes, exercise, ev, &error)) << c.name << error;
        exercise.RecalcLayoutAll();
        CNoteObject* marked = nullptr;
        if (c.staff >= 0) {
            marked = NoteAt(exercise, c.measure, c.staff, c.layer, c.index);
        } else {
            // Chord symbols are not in a staff but in the harmony track of the measure. Index 1 in
            // "I:2 V65:2 | I:1" is the V65.
            auto symbols = exercise.GetMeasure(c.measure)->m_pHarmonyTrack->ElementsAs<CHarmony>();
            marked = symbols.at(c.index);
        }
        ASSERT_NE(marked, nullptr) << c.name;
        ev.Reset();
        // Rhythm cases get a pitch error here too: the categories come from the marked item and
        // the kind of exercise, not from the kind of error.
        ev.m_Errors.push_back(CErrorMark(marked, c.staff >= 0 ? ErrorPitch : ErrorRoot));
        std::vector<std::string> missed;
        int seenTotal = 0;
        for (const CCategoryCount& count : CountCategories(c.kind, exercise, ev)) {
            seenTotal += count.seen;
            // A category missed twice is listed twice, so a mark counted double would fail the
            // comparison.
            for (int i = 0; i < count.missed; ++i) missed.push_back(count.category);
        }
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        // Only the expected list is sorted. The missed names stay in the order CountCategories
        // gives them, so that order must be alphabetical as well.
        EXPECT_EQ(missed, expected) << c.name;
        // The unmarked items have to be counted as seen too; a count of the marked one alone would
        // not exceed the expected number.
        EXPECT_GT(seenTotal, static_cast<int>(expected.size())) << c.name;
    }
}

TEST(ErrorCategories, AMarkOnTheStudentsNoteNamesTheExerciseItemSoundingThere) {
    const CompileResult r = CompileSource(
        "meter 4/4\nstaff 1 clef percussion\nvoices soprano\n"
        "soprano: C4:4! C4:4. C4:8 C4:4 | C4:1 |.\n");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    CMusicDoc exercise;
    CEvaluator ev;
    std::string error;
    ASSERT_TRUE(ReadExerciseBytes(r.bytes, exercise, ev, &error));
    exercise.RecalcLayoutAll();
    // The student wrote a quarter at the dotted quarter's place and one more after it.
    std::unique_ptr<CMusicDoc> student = exercise.MakeAnswerScore(nullptr);
    CNoteTrack* layer = student->GetMeasure(0)->GetStaff(0)->GetLayer(0);
    // A quarter is 480 ticks, so the dotted quarter on beat two sounds from 480 to 1200. This note
    // at 960 falls inside it, at a time when no item of the exercise begins.
    auto* note = new CNote(layer, 960, NoteValue::Quarter, 0, 0);
    // The mark below uses this pointer after the insertion, so the layer must keep the object
    // itself and not a copy.
    layer->InsertSorted(note);
    student->RecalcLayoutAll();
    const std::vector<CCategorizedItem> items = CategorizeExercise(EExerciseKind::Rhythm, exercise);
    // The items come from the exercise but the mark points into the student's score, so they
    // cannot be matched by object, only by time. A negative result means no item was found and
    // must be ruled out before indexing.
    const int i = ItemOfMark(items, CErrorMark(note, ErrorRhythm));
    ASSERT_GE(i, 0);
    EXPECT_EQ(items[i].categories, std::vector<std::string>{"dotted quarter and eighth"});
    EXPECT_EQ(items[i].time, 480);
}

TEST(ErrorCategories, FocusPhrasesAreWhatTheTitleBoxSays) {
    EXPECT_EQ(FocusPhrase("6th up"), "sixths up");
    EXPECT_EQ(FocusPhrase("octave down"), "octaves down");
    EXPECT_EQ(FocusPhrase("leading tone"), "the leading tone");
    EXPECT_EQ(FocusPhrase("triplet"), "triplets");
    // Intervals and rhythms become plurals and scale degrees take an article, but a chord figure
    // is already what a musician would write and stays as it is.
    EXPECT_EQ(FocusPhrase("V65"), "V65");
    // A voice name can be a category of a mistake but not something to practise as a focus. A
    // chord figure such as ii6 can.
    EXPECT_FALSE(IsFocusCategory("bass"));
    EXPECT_TRUE(IsFocusCategory("ii6"));
}
