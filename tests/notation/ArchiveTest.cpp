// Archive primitives, string and count forms, and object record framing.
#include <gtest/gtest.h>

#include "notation/Archive.h"
#include "tests/support/ByteBuilder.h"

namespace {
// An archive built on a vector writes into it, so the result is the string's length prefix
// followed by its characters.
std::vector<uint8_t> StringBytes(const std::string& s) {
    std::vector<uint8_t> out;
    CArchive ar(out);
    ar.WriteString(s);
    return out;
}
}  // namespace

// The fields are packed without padding or type tags, 41 bytes in all, so the reader must ask for
// the same types in the same order.
TEST(Archive, PrimitivesAreLittleEndianAndRoundTrip) {
    std::vector<uint8_t> out;
    CArchive w(out);
    w.WriteByte(0xAB);
    w.WriteWord(0x1234);
    w.WriteShort(-2);
    w.WriteInt(-123456789);
    w.WritePoint({7, -8});
    w.WriteRect({1, 2, 3, 4});
    w.WriteDouble(87.5);
    ASSERT_EQ(out.size(), 1u + 2 + 2 + 4 + 8 + 16 + 8);
    // Offset 0 holds the single byte, so the word 0x1234 starts at 1 with its low byte. The short
    // -2 follows at 3 as FE FF.
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(out[2], 0x12);
    EXPECT_EQ(out[3], 0xFE);
    EXPECT_EQ(out[4], 0xFF);

    // Built from a pointer and a size, the archive reads instead of writing.
    CArchive r(out.data(), out.size());
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_EQ(r.ReadWord(), 0x1234);
    EXPECT_EQ(r.ReadShort(), -2);
    EXPECT_EQ(r.ReadInt(), -123456789);
    EXPECT_EQ(r.ReadPoint(), (CPoint{7, -8}));
    EXPECT_EQ(r.ReadRect(), (CRect{1, 2, 3, 4}));
    EXPECT_EQ(r.ReadDouble(), 87.5);
    EXPECT_EQ(r.Remaining(), 0u);
    // Reading past the end throws rather than returning zero.
    EXPECT_THROW(r.ReadByte(), CArchiveError);
}

// Each row sits at an edge of the three length forms. Up to 254 the length is one byte; from 255
// it is 0xFF plus a word. The word 0xFFFE is taken as the mark of a wide string, so 65534 already
// needs the 32-bit form: 0xFF, 0xFFFF, then four bytes. 70000 is 0x11170, stored as 70 11 01 00.
TEST(Archive, StringLengthForms) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        const std::string s(c.length, 'x');
        std::vector<uint8_t> bytes = StringBytes(s);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        CArchive r(bytes.data(), bytes.size());
        EXPECT_EQ(r.ReadString(), s) << c.length;
    }
}

TEST(Archive, WideStringsAreReadIntoTheCodePage) {
    // byte 255, word 65534, then a one-byte length and UTF-16 characters.
    ByteBuilder b;
    // The length 4 counts characters, not bytes, so eight bytes follow. U+00E9 maps to E9 and
    // U+20AC to 80; U+4E2D has no place in the code page and becomes a question mark.
    b.Byte(0xFF).Word(0xFFFE).Byte(4).Word('A').Word(0x00E9).Word(0x20AC).Word(0x4E2D);
    CArchive r(b.bytes.data(), b.bytes.size());
    EXPECT_EQ(r.ReadString(), std::string("A\xE9\x80?"));

    ByteBuilder longForm;
    // After the wide mark the length starts afresh with its own escape, so here 0xFF and a word
    // hold the 2.
    longForm.Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(2).Word('h').Word('i');
    CArchive r2(longForm.bytes.data(), longForm.bytes.size());
    EXPECT_EQ(r2.ReadString(), "hi");
}

// Each row promises more than it holds: 5 characters with 2 present, 4096 with 1, 0x7FFFFFFF with
// none, 3 wide characters with bytes for one, and an escape with no word after it.
TEST(Archive, StringsRunningPastTheEndAreRejected) {
    const std::vector<std::vector<uint8_t>> bad = {
        {0x05, 'a', 'b'},
        {0xFF, 0x00, 0x10, 'a'},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
        {0xFF, 0xFE, 0xFF, 0x03, 'a', 0},
        {0xFF},
    };
    for (const auto& bytes : bad) {
        CArchive r(bytes.data(), bytes.size());
        EXPECT_THROW(r.ReadString(), CArchiveError);
    }
}

// A count below 65535 is one word; from there the word 0xFFFF is followed by four bytes. Unlike
// string lengths, 65534 still fits the short form.
TEST(Archive, CountsUseTheEscapeFrom65535) {
    for (uint32_t n : {0u, 65534u, 65535u, 100000u}) {
        std::vector<uint8_t> out;
        CArchive w(out);
        w.WriteCount(n);
        EXPECT_EQ(out.size(), n < 65535 ? 2u : 6u);
        // ReadCount weighs the count against the bytes left, so without this padding the nonzero
        // counts would be refused.
        out.resize(out.size() + n * 2);  // room for the elements
        CArchive r(out.data(), out.size());
        EXPECT_EQ(r.ReadCount(), n);
    }
}

TEST(Archive, CountLargerThanTheRemainingBytesIsRejected) {
    ByteBuilder b;
    // Only two bytes remain after a count of 0x7FFFFFFF. The throw comes from ReadCount itself,
    // before a caller could size or loop by the number.
    b.Word(0xFFFF).Int(0x7FFFFFFF).Word(0);
    CArchive r(b.bytes.data(), b.bytes.size());
    EXPECT_THROW(r.ReadCount(), CArchiveError);
}

// A new class takes one number and its object the next, so CTempo is 1 and its first object 2. A
// later object of a known class takes one number only, and its record names the class by index.
TEST(Archive, ClassAndObjectIndexesShareOneCounter) {
    std::vector<uint8_t> out;
    CArchive w(out);
    w.WriteObjectHeader("CTempo");  // class 1, object 2
    w.WriteObjectHeader("CTempo");  // object 3
    w.WriteObjectHeader("CNote");   // class 4, object 5
    w.WriteObjectHeader("CTempo");  // object 6
    w.WriteNullObject();
    ByteBuilder expected;
    expected.NewClass("CTempo").KnownClass(1).NewClass("CNote").KnownClass(1).Word(0);
    EXPECT_EQ(out, expected.bytes);

    // The object numbers are not in the stream; the reader gets 2, 3, 5 and 6 by counting just as
    // the writer did.
    CArchive r(out.data(), out.size());
    const uint32_t indexes[] = {2, 3, 5, 6};
    const char* names[] = {"CTempo", "CTempo", "CNote", "CTempo"};
    for (int i = 0; i < 4; ++i) {
        CObjectHeader h = r.ReadObjectHeader();
        EXPECT_EQ(h.kind, CObjectHeader::New);
        EXPECT_EQ(h.className, names[i]);
        EXPECT_EQ(h.objectIndex, indexes[i]);
    }
    EXPECT_EQ(r.ReadObjectHeader().kind, CObjectHeader::Null);
}

TEST(Archive, BigClassIndexesUseThe32BitForm) {
    std::vector<uint8_t> out;
    CArchive w(out);
    // 32766 objects of class A take indexes 2..32767; class B then gets 32768.
    w.WriteObjectHeader("A");
    for (int i = 0; i < 32765; ++i) w.WriteObjectHeader("A");
    w.WriteObjectHeader("B");
    // Marks where the second B record starts, the first one that must refer to class 32768.
    const size_t mark = out.size();
    w.WriteObjectHeader("B");
    ASSERT_EQ(out.size() - mark, 6u);
    // The word 0x7FFF announces a 32-bit class reference, needed because 32768 no longer fits in
    // the 15 bits beside the class flag.
    EXPECT_EQ(out[mark], 0xFF);
    EXPECT_EQ(out[mark + 1], 0x7F);
    EXPECT_EQ(out[mark + 2], 0x00);  // 0x80000000 + 32768
    EXPECT_EQ(out[mark + 3], 0x80);
    EXPECT_EQ(out[mark + 4], 0x00);
    EXPECT_EQ(out[mark + 5], 0x80);

    CArchive r(out.data(), out.size());
    CObjectHeader h;
    // 32766 records of A and the first of B. The class B took 32768, so its first object is 32769.
    for (int i = 0; i < 32767; ++i) h = r.ReadObjectHeader();
    EXPECT_EQ(h.objectIndex, 32769u);
    EXPECT_EQ(h.className, "B");
    h = r.ReadObjectHeader();
    EXPECT_EQ(h.className, "B");
    EXPECT_EQ(h.objectIndex, 32770u);
}

// Each entry breaks one rule of a record header. The 64-character name is present in full, so its
// length alone must cause the refusal, while the 10-character name has only three characters
// behind it.
TEST(Archive, MalformedRecordsAreRejected) {
    std::vector<ByteBuilder> bad(6);
    bad[0].KnownClass(1);                                              // class never assigned
    bad[1].Word(0xFFFF).Word(2).Word(5).Chars("CNote");                // schema 2
    bad[2].Word(0xFFFF).Word(1).Word(64).Chars(std::string(64, 'C'));  // name too long
    bad[3].Word(0xFFFF).Word(1).Word(10).Chars("CNo");                 // name cut short
    bad[4].Word(7);                                                    // object 7 never read
    bad[5].Word(0x7FFF).Int(static_cast<int32_t>(0x80000009u));        // big class 9 unknown
    for (auto& b : bad) {
        CArchive r(b.bytes.data(), b.bytes.size());
        EXPECT_THROW(r.ReadObjectHeader(), CArchiveError);
    }
}

// 0x80 is the euro sign in Windows-1252 and three bytes in UTF-8. Going back, a character outside
// the code page gives one question mark for its three bytes, and a lead byte with nothing after it
// gives one too.
TEST(CodePage, ConvertsBetweenWindows1252AndUtf8) {
    EXPECT_EQ(AnsiToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToAnsi("Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"), "Caf\xE9 \x80 ?");
    EXPECT_EQ(Utf8ToAnsi("\xC3"), "?");
}
