// The score section's bytes: worked examples, round trips and malformed input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "notation/Archive.h"
#include "notation/ScoreDump.h"
#include "notation/TrackClip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/ScoreBuilder.h"

namespace {
// Writes the section into a fresh vector, so two results can be compared byte for byte.
std::vector<uint8_t> Write(const CMusicDoc& score) {
    std::vector<uint8_t> out;
    CArchive ar(out);
    score.WriteScoreSection(ar);
    return out;
}

// Returns false on malformed input; the score passed in is replaced either way.
bool Read(const std::vector<uint8_t>& bytes, CMusicDoc& score) {
    CArchive ar(bytes.data(), bytes.size());
    return score.ReadScoreSection(ar);
}

// Bytes of a default measure's fields up to (not including) its four track counts.
void DefaultMeasureFields(ByteBuilder& b, int num) {
    b.Int(num);
    // The first number of each slot is 0 here, while a laid-out score stores 24. Reading must
    // compute it again, which the hand-assembled score checks.
    for (int slot = 0; slot < 4; ++slot) b.Int(0).Int(72).Int(250).Ints(4, 0);
    b.Int(0).Int(4).Int(4).Ints(4, 480).Ints(16, 0).Int(480).Int(480);  // meter
    b.Int(1);                                                           // barline
}

// A staff with the given clef records already appended by the caller.
void StaffHead(ByteBuilder& b, int num) {
    // Stops where the clef count belongs. The caller goes on with the clefs and then with the
    // layer count and layers.
    b.Int(num).Ints(5, 1);
    for (int slot = 0; slot < 4; ++slot) b.Int(0).Int(72);
    b.Word(0);        // the container's own array
    b.Int(0).Int(0);  // key
}

// A rich score covering every element class.
void BuildRichScore(CMusicDoc& score) {
    // Two measures of two staffs each, with one or more elements in every kind of track, so that a
    // round trip passes through each class's own reading and writing.
    CMeasure* m0 = AddTestMeasure(score, 2);
    CMeasure* m1 = AddTestMeasure(score, 2);
    score.m_nDefaultTempo = 84;
    m0->GetStaff(0)->m_Key.m_nKey = KeySignature::Sharps(3);
    m0->GetStaff(1)->m_ClefTrack.FirstClef()->m_nClef = Clef::Bass;
    m1->GetStaff(1)->m_ClefTrack.FirstClef()->m_nClef = Clef::Bass;
    AddTestNote(m0, 0, 0, NoteValue::Quarter, -4, 1)->m_bLocked = 1;
    AddTestNote(m0, 0, 0, NoteValue::Eighth, -3, 0, 0, 1);
    AddTestNote(m0, 0, 0, NoteValue::Eighth, -2, 0, 3);
    AddTestNote(m0, 0, 1, NoteValue::Whole, 0);
    AddTestNote(m0, 1, 0, NoteValue::Half, 9)->m_nTie = Tie::Start;
    AddTestNote(m1, 1, 0, NoteValue::Rest(NoteValue::Half), 9);
    m0->m_pTempoTrack->InsertByTime(new CTempo(nullptr, {30, -20}, 0, 84, 4));
    m1->m_pMidiTrack->InsertByTime(new CMidiEvent(nullptr, {3, 4}, 480, 0xB0, 7, 100, 0));
    // The literal has 21 characters, and the explicit length of 22 takes in its closing zero byte.
    // The line break, the accented byte and the zero must all survive storage.
    auto* text = new CTextBlock(nullptr, 0, std::string("Andante\r\nespressivo \xE9", 22));
    text->m_nEncl = 2;
    text->m_Rect = {0, 0, 120, 40};
    m0->m_pTextTrack->InsertByTime(text);
    auto* h = new CHarmony();
    h->m_strSymbol = "C:viPG:ii6";
    h->m_Chord[0] = {0, 6, -1, -1, -1};
    h->m_Chord[1] = {7, 2, -1, -1, -1};
    h->m_nFigures[1][0] = 6;
    m1->m_pHarmonyTrack->InsertByTime(h);
    // The elements were made without owners, so they are linked before layout runs.
    score.LinkChildren();
    score.RecalcLayout();
    // Layers are laid out as well, so that the values written first are those a reader would
    // compute again.
    for (CTrackArray* m : score.Children())
        for (CTrackArray* s : m->Children())
            for (CNoteTrack* t : static_cast<CStaff*>(s)->Layers()) t->RecalcLayout();
}
}  // namespace

// Compares the start of the file with bytes assembled by hand, up to the second measure's class
// record. That measure has no staffs and only serves to show that a known class is named by its
// index.
TEST(FileFormat, WorkedExampleFirstBytes) {
    CMusicDoc score;
    CMeasure* m0 = AddTestMeasure(score, 1);
    AddTestMeasure(score, 0);
    m0->m_pTempoTrack->InsertByTime(new CTempo(nullptr, {0, 0}, 0, 72, 4));
    score.LinkChildren();
    score.RecalcLayout();
    std::vector<uint8_t> bytes = Write(score);

    ByteBuilder b;
    b.Int(72).Word(2).NewClass("CMeasure");
    b.Int(0);
    // Here the first number is 24, as the layout has been computed before writing.
    for (int slot = 0; slot < 4; ++slot) b.Int(24).Int(72).Int(250).Ints(4, 0);
    b.Int(0).Int(4).Int(4).Ints(4, 480).Ints(16, 0).Int(480).Int(480).Int(1);
    // The four track counts come in the order tempo, harmony, text and MIDI, each followed by its
    // elements. Only the tempo track has one here.
    b.Word(1).NewClass("CTempo").Int(0).Int(0).Int(0).Int(72).Int(4);
    b.Word(0).Word(0).Word(0);
    b.Word(1).NewClass("CStaff");
    StaffHead(b, 0);
    b.Word(1).NewClass("CClef").Int(0).Int(0).Int(0).Int(0);
    b.Word(2).NewClass("CNoteTrack").Byte(0).Word(0);
    // CMeasure is 1 and its object 2, CTempo 3 and 4, CStaff 5 and 6, CClef 7 and 8, which makes
    // CNoteTrack 9 and the first layer 10.
    b.KnownClass(9).Byte(1).Word(0);  // the second layer: class index of CNoteTrack
    b.KnownClass(1);                  // the second measure
    ASSERT_GE(bytes.size(), b.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + b.bytes.size()), b.bytes);
    // The tempo mark is 20 bytes after its class record and the class indexes follow the example.
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[6], 0xFF);
}

// Serialize is called directly, so no class record precedes the fields. The sizes add up as 12
// bytes for place and time, 12 for pitch, position, duration and value, and 17 for the rest.
TEST(FileFormat, ANoteIs41BytesAfterItsTag) {
    CNote n(nullptr, 960, NoteValue::Eighth, -3, 3);
    n.m_Loc = {100, -12};
    n.m_nDot = 1;
    n.m_nTie = Tie::Middle;
    n.m_nChromStat = -1;
    n.m_ptDot = {110, -14};
    n.m_bLocked = 1;
    // A dotted eighth is 240 + 120 = 360 ticks, and the triplet takes two thirds of it: 240.
    n.ComputeDuration();
    // Positions count letters down from middle C, so -3 is the F above it. Two sharps raise it to
    // 66 and the chromatic step of -1 brings it back to 65.
    n.RestorePitch(KeySignature::Sharps(2));
    std::vector<uint8_t> out;
    CArchive ar(out);
    n.Serialize(ar);
    ByteBuilder b;
    b.Int(100).Int(-12).Int(960);
    b.Byte(65).Byte(3).Word(static_cast<uint16_t>(-3)).Int(240).Int(5);
    // The chromatic step is a signed 16-bit field, so -1 is stored as 0xFFFF.
    b.Byte(1).Byte(2).Byte(3).Word(0xFFFF).Int(110).Int(-14).Int(1);
    ASSERT_EQ(out.size(), 41u);
    EXPECT_EQ(out, b.bytes);
}

TEST(FileFormat, HandAssembledScoreReads) {
    ByteBuilder b;
    b.Int(96).Word(1).NewClass("CMeasure");  // class 1, measure 2
    DefaultMeasureFields(b, 0);
    b.Word(0).Word(1).NewClass("CHarmony");  // class 3, object 4
    b.Int(0).Int(0).Int(0);
    // Five signed bytes for each of two chords, then the figures; -1 stands for an empty entry,
    // which is why the values are cast.
    for (int8_t v : {0, 5, -1, 5, 0, -1, -1, -1, -1, -1}) b.Byte(static_cast<uint8_t>(v));
    for (int8_t v : {7, -1, -1, -1, -1, -1}) b.Byte(static_cast<uint8_t>(v));
    b.Str("V/V7");
    b.Word(0).Word(0);
    b.Word(1).NewClass("CStaff");  // class 5, staff 6
    StaffHead(b, 0);
    b.Word(1).NewClass("CClef").Int(0).Int(0).Int(0).Int(7);
    // Layer 0 holds two notes at the same time. The stream gives them as 55 and then 53, against
    // the order the reader must produce.
    b.Word(2).NewClass("CNoteTrack").Byte(0).Word(2);
    b.NewClass("CNote")
        .Int(0)
        .Int(0)
        .Int(0)
        .Byte(55)
        .Byte(3)
        .Word(3)
        .Int(960)
        .Int(3)
        .Byte(0)
        .Byte(0)
        .Byte(0)
        .Word(0)
        .Int(0)
        .Int(0)
        .Int(1);
    // The second note refers to CNote as class 11, the number after layer 10; the second layer
    // further down goes back to class 9.
    b.KnownClass(11)
        .Int(0)
        .Int(0)
        .Int(0)
        .Byte(53)
        .Byte(3)
        .Word(4)
        .Int(960)
        .Int(3)
        .Byte(0)
        .Byte(0)
        .Byte(0)
        .Word(0)
        .Int(0)
        .Int(0)
        .Int(0);
    b.KnownClass(9).Byte(1).Word(0);

    CMusicDoc score;
    ASSERT_TRUE(Read(b.bytes, score));
    EXPECT_EQ(score.m_nDefaultTempo, 96);
    ASSERT_EQ(score.GetMeasureCount(), 1);
    CMeasure* m = score.GetMeasure(0);
    // The stream holds 0 here, so 24 proves that layout ran after reading.
    EXPECT_EQ(m->m_nLoc[0].x, 24);  // recomputed
    auto* h = static_cast<CHarmony*>(m->m_pHarmonyTrack->Elements()[0]);
    EXPECT_EQ(h->m_strSymbol, "V/V7");
    EXPECT_EQ(h->m_Chord[0].nRoot, 5);
    EXPECT_EQ(h->m_Chord[0].nApplied, 5);
    EXPECT_EQ(h->m_nFigures[0][0], 7);
    EXPECT_EQ(h->m_nFigures[1][0], -1);
    CStaff* s = m->GetStaff(0);
    EXPECT_EQ(s->m_ClefTrack.FirstClef()->m_nClef, Clef::Bass);
    auto notes = s->GetLayer(0)->ElementsAs<CNote>();
    ASSERT_EQ(notes.size(), 2u);
    // The notes changed places, and the lock stored with 55 moved along with it to index 1.
    EXPECT_EQ(notes[0]->m_nMidiVal, 53);  // sorted by pitch within the chord
    EXPECT_EQ(notes[1]->m_bLocked, 1);
    EXPECT_EQ(notes[1]->m_pOwner, s->GetLayer(0));
    EXPECT_EQ(s->GetLayer(1)->m_nLayer, 1);
    // Reading also sets the cursor on the first staff, so it does not point into the old score.
    EXPECT_EQ(score.m_Cursor.m_pStaff, s);
}

// Equal bytes alone would not reveal a field that writing leaves out, so the dumps of both scores
// are compared as well.
TEST(FileFormat, RoundTripGivesTheSameBytes) {
    CMusicDoc score;
    BuildRichScore(score);
    std::vector<uint8_t> first = Write(score);
    CMusicDoc again;
    ASSERT_TRUE(Read(first, again));
    EXPECT_EQ(Write(again), first);
    const auto d1 = DumpScore(score), d2 = DumpScore(again);
    // Stops at the first differing line and prints its index. The shorter length bounds the loop,
    // and the sizes are compared afterwards.
    for (size_t i = 0; i < std::min(d1.size(), d2.size()); ++i) ASSERT_EQ(d1[i], d2[i]) << i;
    EXPECT_EQ(d1.size(), d2.size());
    auto* text = static_cast<CTextBlock*>(again.GetMeasure(0)->m_pTextTrack->Elements()[0]);
    EXPECT_EQ(text->m_Text.size(), 22u);
    EXPECT_EQ(text->m_nEncl, 2);
}

TEST(FileFormat, ManyNotesUseEscapedCountsAndBigIndexes) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score, 1);
    for (int& v : m->m_Meter.m_nBeatValue) v = 0;
    // A 128th note lasts 15 ticks, so one beat of 15 * 70000 = 1050000 makes the measure exactly
    // as long as its notes.
    m->m_Meter.m_nBeatValue[0] = 15 * 70000;
    CNoteTrack* t = m->GetStaff(0)->GetLayer(0);
    for (int i = 0; i < 70000; ++i) {
        auto* n = new CNote(t, i * 15, NoteValue::HundredTwentyEighth, i % 9, 0);
        n->ComputeDuration();
        // The notes are made in rising time order, so appending keeps the layer sorted.
        t->AddTail(n);
    }
    // A second layer after the 32767th record uses the 32-bit class form.
    auto* n = new CNote(m->GetStaff(0)->GetLayer(1), 0, NoteValue::Quarter, 0, 0);
    m->GetStaff(0)->GetLayer(1)->AddTail(n);
    score.LinkChildren();
    score.RecalcLayout();
    std::vector<uint8_t> bytes = Write(score);
    CMusicDoc again;
    ASSERT_TRUE(Read(bytes, again));
    EXPECT_EQ(again.GetMeasure(0)->GetStaff(0)->GetLayer(0)->GetCount(), 70000u);
    EXPECT_EQ(again.GetMeasure(0)->GetStaff(0)->GetLayer(1)->GetCount(), 1u);
    EXPECT_EQ(Write(again), bytes);
}

// The score starts with a measure to show that reading replaces the content rather than adding to
// it. With no measures left the cursor still reports index 0 and time 0.
TEST(FileFormat, ZeroMeasuresReadsAsAnEmptyScore) {
    ByteBuilder b;
    b.Int(60).Word(0);
    CMusicDoc score;
    AddTestMeasure(score);
    ASSERT_TRUE(Read(b.bytes, score));
    EXPECT_EQ(score.GetMeasureCount(), 0);
    EXPECT_EQ(score.m_nDefaultTempo, 60);
    EXPECT_EQ(score.m_Cursor.MeasureIndex(), 0);
    EXPECT_EQ(score.m_Cursor.m_nTime, 0);
}

// Tries every prefix from empty up to one byte short of the whole. The target has a measure
// beforehand, so a count of 0 shows that a failed read leaves an empty score, neither the old
// content nor a partial one.
TEST(FileFormat, EveryTruncationFailsCleanly) {
    CMusicDoc score;
    BuildRichScore(score);
    std::vector<uint8_t> bytes = Write(score);
    for (size_t len = 0; len < bytes.size(); ++len) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + len);
        CMusicDoc target;
        AddTestMeasure(target);
        ASSERT_FALSE(Read(cut, target)) << len;
        ASSERT_EQ(target.GetMeasureCount(), 0) << len;
    }
}

TEST(FileFormat, MalformedStreamsAreRejected) {
    // Ends just before the four track counts, so each case below can put its error at a chosen
    // place in the measure.
    auto measureHead = [](ByteBuilder& b) {
        b.Int(72).Word(1).NewClass("CMeasure");
        DefaultMeasureFields(b, 0);
    };
    std::vector<std::pair<const char*, ByteBuilder>> cases;
    {
        ByteBuilder b;
        b.Int(72).Word(1).NewClass("CMeasura");
        cases.push_back({"unknown class", b});
    }
    {
        ByteBuilder b;
        b.Int(72).Word(1).NewClass("cmeasure");
        cases.push_back({"class names compare with case", b});
    }
    {
        ByteBuilder b;
        measureHead(b);
        // The clef record is complete and valid in itself; only its place in the tempo track is
        // wrong.
        b.Word(1).NewClass("CClef").Int(0).Int(0).Int(0).Int(0);
        cases.push_back({"a clef in the tempo track", b});
    }
    {
        ByteBuilder b;
        measureHead(b);
        // The track announces one element, and the zero word that follows is a null object.
        b.Word(1).Word(0);
        cases.push_back({"a null element", b});
    }
    {
        ByteBuilder b;
        measureHead(b);
        // After four empty tracks and a count of one staff, the word 2 refers to object 2, the
        // measure still being read. Accepting it would make the measure its own child.
        b.Word(0).Word(0).Word(0).Word(0).Word(1).Word(2);
        cases.push_back({"the measure referenced as its own staff", b});
    }
    {
        ByteBuilder b;
        b.Int(72).Word(0xFFFF).Int(0x7FFFFFFF);
        cases.push_back({"count far larger than the bytes", b});
    }
    {
        ByteBuilder b;
        measureHead(b);
        // Two empty tracks lead to the text track, whose block claims 60000 characters with none
        // behind them.
        b.Word(0)
            .Word(0)
            .Word(1)
            .NewClass("CTextBlock")
            .Int(0)
            .Int(0)
            .Int(0)
            .Byte(0xFF)
            .Word(60000);
        cases.push_back({"string past the end", b});
    }
    {
        ByteBuilder b;
        measureHead(b);
        b.Word(0).Word(0).Word(0).Word(0).Word(1).NewClass("CStaff");
        StaffHead(b, 0);
        b.Word(0).Word(1).NewClass("CNote");
        cases.push_back({"a note where a layer belongs", b});
    }
    for (auto& [what, b] : cases) {
        CMusicDoc score;
        AddTestMeasure(score);
        std::string error;
        CArchive ar(b.bytes.data(), b.bytes.size());
        // A refusal must do three things: return false, empty the score and fill in the error
        // text.
        EXPECT_FALSE(score.ReadScoreSection(ar, &error)) << what;
        EXPECT_EQ(score.GetMeasureCount(), 0) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

// A word that names an earlier object is a reference. The tempo class is 3 and its first object 4,
// so the track's second element repeats the first.
TEST(FileFormat, AReferencedLeafIsReadAsACopy) {
    ByteBuilder b;
    b.Int(72).Word(1).NewClass("CMeasure");
    DefaultMeasureFields(b, 0);
    b.Word(2).NewClass("CTempo").Int(0).Int(0).Int(0).Int(90).Int(4);
    b.Word(4);  // the tempo mark again, by its object index
    b.Word(0).Word(0).Word(0).Word(0);
    CMusicDoc score;
    ASSERT_TRUE(Read(b.bytes, score));
    auto tempos = score.GetMeasure(0)->m_pTempoTrack->ElementsAs<CTempo>();
    ASSERT_EQ(tempos.size(), 2u);
    // The two entries must be distinct objects, so that changing or deleting one leaves the other
    // alone.
    EXPECT_NE(tempos[0], tempos[1]);
    EXPECT_EQ(tempos[1]->m_nTempo, 90);
}

// Reading keeps odd values instead of clamping or refusing them, so code that uses a note must
// cope with values outside the usual ranges.
TEST(FileFormat, OutOfRangeValuesAreReadAsStored) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score, 1);
    for (int& v : m->m_Meter.m_nBeatValue) v = 0;
    CNote* n = AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
    // Changed after the note was built, so the file holds value 42 beside the duration of a plain
    // quarter.
    n->m_nValue = 42;
    n->m_nTuplet = 9;
    n->m_nPos = 30000;
    n->m_nDot = 200;
    score.LinkChildren();
    std::vector<uint8_t> bytes = Write(score);
    CMusicDoc again;
    ASSERT_TRUE(Read(bytes, again));
    CNote* r = again.GetMeasure(0)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[0];
    EXPECT_EQ(r->m_nValue, 42);
    EXPECT_EQ(r->m_nTuplet, 9);
    EXPECT_EQ(r->m_nPos, 30000);
    EXPECT_EQ(again.GetMeasure(0)->Length(), 0);
    // With all beats at zero the measure has length 0, and the stored 480 ticks leave 0 - 480 =
    // -480. The negative result is passed on, not cut to zero.
    EXPECT_EQ(again.GetMeasure(0)->GetStaff(0)->GetLayer(0)->RemainingTime(), -480);
}

// Every file kept from fuzzing must read (or fail) without crashing.
TEST(FileFormat, FuzzRegressionCorpus) {
    const std::filesystem::path dir = std::filesystem::path(LORVANE_TEST_DATA) / "score-corpus";
    // A missing directory skips the test, but one without files fails it at the end.
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        CMusicDoc score;
        // Either result is fine here. A file that reads is then measured, dumped and written, as
        // odd values may do harm only when they are used.
        if (Read(bytes, score)) {
            for (int i = 0; i < score.GetMeasureCount(); ++i)
                for (CTrackArray* s : score.GetMeasure(i)->Children())
                    for (CNoteTrack* t : static_cast<CStaff*>(s)->Layers()) t->RemainingTime();
            DumpScore(score);
            Write(score);
        }
        ++files;
    }
    EXPECT_GT(files, 0);
}

// A clip stores a count and then full object records, so notes and tempo marks can mix in one
// list. Their order must survive, since the checks below pick elements by position.
TEST(FileFormat, ClipboardPayloadHoldsMixedObjects) {
    CTrackClip clip;
    auto* n = new CNote(nullptr, 0, NoteValue::Quarter, -2, 0);
    n->ComputeDuration();
    clip.m_Objects.push_back(n);
    clip.m_Objects.push_back(new CTempo(nullptr, {1, 2}, 0, 100, 4));
    clip.m_Objects.push_back(new CNote(nullptr, 480, NoteValue::Eighth, 0, 0));
    std::vector<uint8_t> out;
    CArchive w(out);
    clip.Serialize(w);
    ByteBuilder head;
    head.Word(3).NewClass("CNote");
    ASSERT_GE(out.size(), head.bytes.size());
    EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), out.begin()));

    CTrackClip back;
    CArchive r(out.data(), out.size());
    // The same Serialize call reads or writes depending on how the archive was built.
    back.Serialize(r);
    ASSERT_EQ(back.m_Objects.size(), 3u);
    EXPECT_STREQ(back.m_Objects[1]->GetClassName(), "CTempo");
    EXPECT_EQ(static_cast<CNote*>(back.m_Objects[2])->m_nAbsTime, 480);
}
