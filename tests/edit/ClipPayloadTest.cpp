// The clipboard payload: its exact bytes, and the rejection of every stream that is not a
// complete clip array of plain track lists and well-formed notes.
#include <gtest/gtest.h>

#include "edit/ClipPayload.h"
#include "tests/edit/ClipFixture.h"
#include "tests/support/ByteBuilder.h"

namespace {
using ClipPayload = ClipTest;

// The 41 bytes of a note's fields, assembled by hand.
ByteBuilder& NoteFields(ByteBuilder& b, int time, int pos, int midi, int value = NoteValue::Quarter,
                        int duration = 480, int locked = 0) {
    // The order and widths must match the writer's: 8 bytes of location, 4 + 1 + 1 + 2 for time,
    // pitch and position, 4 + 4 for duration and value, 5 for the small fields, 8 for the dot and
    // 4 for the lock make 41.
    b.Int(7).Int(-3);  // m_Loc
    // A negative position is stored as its 16-bit two's complement, so -4 becomes 0xFFFC.
    b.Int(time).Byte(static_cast<uint8_t>(midi)).Byte(3).Word(static_cast<uint16_t>(pos));
    b.Int(duration).Int(value).Byte(0).Byte(0).Byte(0).Word(0);  // dots, tie, tuplet, chrom
    b.Int(11).Int(12);                                           // m_ptDot
    return b.Int(locked);
}

// Uses the same location and dot point as NoteFields, so that a written note can be compared with
// the hand-made bytes.
CNote* MakeNote(int time, int pos, int midi) {
    auto* n = new CNote(nullptr, time, NoteValue::Quarter, pos, 0);
    n->m_Loc = {7, -3};
    n->m_ptDot = {11, 12};
    n->m_nMidiVal = static_cast<uint8_t>(midi);
    n->ComputeDuration();
    return n;
}

// A payload of two clips: the first with one list of one note, the second with two lists.
std::vector<uint8_t> TwoClips() {
    ByteBuilder b;
    // Classes and objects draw their indexes from one sequence: class CTrackClip is 1, the first
    // clip 2, class CTrackList 3, its list 4, class CNote 5 and the note 6. That is why the later
    // records name classes 1, 3 and 5.
    b.Word(2).NewClass("CTrackClip").Word(1).NewClass("CTrackList").Word(1).NewClass("CNote");
    NoteFields(b, 0, -4, 67);
    b.KnownClass(1).Word(2).KnownClass(3).Word(1).KnownClass(5);
    NoteFields(b, 480, -1, 62);
    b.KnownClass(3).Word(1).KnownClass(5);
    NoteFields(b, 960, -2, 64, 5, 240, 1);
    return b.bytes;
}

bool Reads(const std::vector<uint8_t>& bytes) {
    CClipSet clips(true);
    return ReadClipPayload(bytes.data(), bytes.size(), clips, nullptr);
}
}  // namespace

TEST_F(ClipPayload, CopyOfOneNoteWritesTheNinetyBytesOfTheLayout) {
    CMusicDoc score;
    CMeasure* m = AddQuarters(score, {C4, G4});
    CNote* g = m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[1];
    g->m_Loc = {7, -3};
    g->m_ptDot = {11, 12};
    // The cursor stands on the second note, so only G is copied, and it keeps its time of 480
    // rather than starting from 0.
    Place(score, 0, 0, 480, G4);
    Run(score, kActCopy);

    ByteBuilder want;
    want.Word(1).NewClass("CTrackClip").Word(1).NewClass("CTrackList").Word(1).NewClass("CNote");
    NoteFields(want, 480, G4, 67);
    // Checks the hand-made bytes first: three counts of 2, two class records of 6 + 10, one of 6 +
    // 5 and 41 for the note give 90.
    ASSERT_EQ(want.bytes.size(), 90u);
    EXPECT_TRUE(m_Clipboard.m_bHasData);
    EXPECT_EQ(m_Clipboard.m_Bytes, want.bytes);
    // The copy also sets the score's clipboard format; a paste into a score whose format is 0 does
    // nothing.
    EXPECT_NE(score.m_nClipFormat, 0);
}

TEST_F(ClipPayload, LaterClipsListsAndNotesUseTheClassIndexForm) {
    CClipSet clips(true);
    for (int c = 0; c < 2; ++c) clips.m_Clips.push_back(std::make_unique<CTrackClip>());
    auto list = [](CTrackClip& clip, std::initializer_list<CNote*> notes) {
        auto* l = new CTrackList;
        for (CNote* n : notes) l->AddTail(n);
        clip.m_Objects.push_back(l);
    };
    list(*clips.m_Clips[0], {MakeNote(0, -4, 67)});
    list(*clips.m_Clips[1], {MakeNote(480, -1, 62)});
    CNote* locked = MakeNote(960, -2, 64);
    locked->m_nValue = NoteValue::Eighth;
    // MakeNote worked out 480 for a quarter, so the duration has to be computed again after the
    // value changes; it is then the 240 that TwoClips expects.
    locked->ComputeDuration();
    locked->m_bLocked = 1;
    list(*clips.m_Clips[1], {locked});
    EXPECT_EQ(WriteClipPayload(clips), TwoClips());
}

TEST_F(ClipPayload, PayloadReadsBackIntoClipsOwningTheirNotes) {
    std::vector<uint8_t> bytes = TwoClips();
    bytes.insert(bytes.end(), {0xAB, 0xCD, 0xEF});  // a block longer than the stream
    CClipSet clips(true);
    std::string error;
    ASSERT_TRUE(ReadClipPayload(bytes.data(), bytes.size(), clips, &error)) << error;
    ASSERT_EQ(clips.m_Clips.size(), 2u);
    // Counts the lists of the first clip alone; the second clip has two.
    EXPECT_EQ(clips.FirstClipLists(), 1u);
    ASSERT_EQ(clips.m_Clips[1]->m_Objects.size(), 2u);
    CTrackList* second = CClipSet::ListAt(*clips.m_Clips[1], 1);
    ASSERT_EQ(second->GetCount(), 1u);
    const CNote* n = second->ElementsAs<CNote>()[0];
    // The payload holds no owner, so the reader has to set it when it adds the note to its list.
    EXPECT_EQ(n->m_pOwner, second);
    EXPECT_EQ(n->m_nAbsTime, 960);
    EXPECT_EQ(n->m_nPos, -2);
    EXPECT_EQ(n->m_nDuration, 240);
    EXPECT_EQ(n->m_bLocked, 1);
    // Asking for a list past the end gives null, which lets a caller probe clips of different
    // lengths.
    EXPECT_EQ(CClipSet::ListAt(*clips.m_Clips[0], 1), nullptr);
}

TEST_F(ClipPayload, EveryTruncationOfAPayloadIsRejected) {
    const std::vector<uint8_t> bytes = TwoClips();
    // Many of these cuts fall after the first clip is complete, yet the set must come back empty:
    // a reader may not hand over the part it managed to read.
    for (size_t len = 0; len < bytes.size(); ++len) {
        CClipSet clips(true);
        EXPECT_FALSE(ReadClipPayload(bytes.data(), len, clips, nullptr)) << "length " << len;
        EXPECT_TRUE(clips.m_Clips.empty());
    }
}

TEST_F(ClipPayload, MalformedPayloadsAreRejectedWhole) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Builds a payload that is well formed except for what the caller replaces, so each case below
    // differs from a valid one in a single respect.
    auto oneNote = [](const char* clipClass, const char* listClass, const char* noteClass,
                      int value = NoteValue::Quarter, int duration = 480) {
        ByteBuilder b;
        b.Word(1).NewClass(clipClass).Word(1).NewClass(listClass).Word(1).NewClass(noteClass);
        return NoteFields(b, 0, 0, 60, value, duration).bytes;
    };
    // Takes the bytes by value, so the valid payload stays unchanged for the next case.
    auto withByte = [](std::vector<uint8_t> bytes, size_t offsetFromEnd, uint8_t v) {
        bytes[bytes.size() - offsetFromEnd] = v;
        return bytes;
    };
    // Offsets from the end of a one-note payload: tuplet 15, tie 16, dots 17.
    const std::vector<uint8_t> good = oneNote("CTrackClip", "CTrackList", "CNote");
    // Without this check the cases could all be rejected for some flaw they share, and the test
    // would still pass.
    ASSERT_TRUE(Reads(good));

    ByteBuilder nullClip;
    // A zero word in the place of an object stands for a null pointer.
    nullClip.Word(1).Word(0);
    ByteBuilder nullNote;
    nullNote.Word(1).NewClass("CTrackClip").Word(1).NewClass("CTrackList").Word(1).Word(0);
    ByteBuilder clipReference;  // the second clip refers back to the first (object index 2)
    clipReference.Word(2).NewClass("CTrackClip").Word(0).Word(2);
    ByteBuilder hugeCount;
    // A count word of 0xFFFF says that a 32-bit count follows. This one announces 0x7FFFFFFF clips
    // and delivers one.
    hugeCount.Word(0xFFFF).Int(0x7FFFFFFF).NewClass("CTrackClip").Word(0);
    ByteBuilder schema;
    // Spelled out by hand to set the schema, the word after the 0xFFFF that introduces a new
    // class.
    schema.Word(1).Word(0xFFFF).Word(2).Word(10).Chars("CTrackClip").Word(0);
    ByteBuilder unknownIndex;
    // Index 1 exists only once a class has been introduced, and here nothing comes before it.
    unknownIndex.Word(1).KnownClass(1).Word(0);
    ByteBuilder noteInClip;  // a note where a track list belongs
    noteInClip.Word(1).NewClass("CTrackClip").Word(1).NewClass("CNote");
    // The note's fields follow in full, so the payload is wrong in its class and not merely cut
    // short.
    NoteFields(noteInClip, 0, 0, 60);

    const std::vector<Case> cases = {
        {"misspelt clip class", oneNote("CTrackClop", "CTrackList", "CNote")},
        {"a measure as a clip", oneNote("CMeasure", "CTrackList", "CNote")},
        {"a note track as a list", oneNote("CTrackClip", "CNoteTrack", "CNote")},
        {"a clef in a list", oneNote("CTrackClip", "CTrackList", "CClef")},
        {"a note in a clip", noteInClip.bytes},
        {"null clip", nullClip.bytes},
        {"null note", nullNote.bytes},
        {"clip referenced twice", clipReference.bytes},
        {"count beyond the data", hugeCount.bytes},
        {"schema 2", schema.bytes},
        {"class index never assigned", unknownIndex.bytes},
        {"value code 0", oneNote("CTrackClip", "CTrackList", "CNote", 0)},
        {"value code 10", oneNote("CTrackClip", "CTrackList", "CNote", 10)},
        {"value code 20", oneNote("CTrackClip", "CTrackList", "CNote", 20)},
        {"duration 0", oneNote("CTrackClip", "CTrackList", "CNote", 4, 0)},
        {"negative duration", oneNote("CTrackClip", "CTrackList", "CNote", 4, -480)},
        {"endless duration", oneNote("CTrackClip", "CTrackList", "CNote", 4, 0x7FFFFFFF)},
        {"tuplet 1", withByte(good, 15, 1)},
        {"tuplet 8", withByte(good, 15, 8)},
        {"four dots", withByte(good, 17, 4)},
        {"tie code 4", withByte(good, 16, 4)},
    };
    for (const Case& c : cases) {
        CClipSet clips(true);
        std::string error;
        EXPECT_FALSE(ReadClipPayload(c.bytes.data(), c.bytes.size(), clips, &error)) << c.name;
        // The caller gets a reason along with the refusal, whichever check failed.
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(clips.m_Clips.empty()) << c.name;
    }
}

TEST_F(ClipPayload, ANoteReferencedTwiceReadsAsTwoNotes) {
    ByteBuilder b;
    b.Word(1).NewClass("CTrackClip").Word(1).NewClass("CTrackList").Word(2).NewClass("CNote");
    NoteFields(b, 0, -4, 67);
    // Unlike a clip, a repeated note is accepted, but as a copy. The list owns its notes, and the
    // same pointer in it twice would be deleted twice.
    b.Word(6);  // object index 6: the note above
    CClipSet clips(true);
    ASSERT_TRUE(ReadClipPayload(b.bytes.data(), b.bytes.size(), clips, nullptr));
    const auto notes = CClipSet::ListAt(*clips.m_Clips[0], 0)->ElementsAs<CNote>();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0], notes[1]);
    EXPECT_EQ(notes[1]->m_nPos, -4);
    EXPECT_EQ(notes[1]->m_pOwner, CClipSet::ListAt(*clips.m_Clips[0], 0));
}

TEST_F(ClipPayload, APayloadOfAbsurdlyManyRecordsIsRejected) {
    // Empty clips, each four bytes, one more than a payload may hold.
    const uint32_t count = kMaxClipRecords + 1;
    ByteBuilder b;
    // The first clip introduces the class and the loop adds count - 1 more, so the announced
    // number is really there and the payload can fail only for being too many.
    b.Word(0xFFFF).Int(static_cast<int32_t>(count)).NewClass("CTrackClip").Word(0);
    for (uint32_t i = 1; i < count; ++i) b.KnownClass(1).Word(0);
    EXPECT_FALSE(Reads(b.bytes));
}
