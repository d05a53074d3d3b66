// The bytes of a report file: counts, class tags, strings, scores and times.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "notation/Archive.h"
#include "progress/ProgressReport.h"

namespace {
using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
}
void AppendText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}
// A class seen for the first time is introduced by three little-endian 16-bit values, 0xFFFF, the
// schema 1 and the name length 13 (0x0D), followed by the name without a terminating zero. That
// makes 19 bytes.
void AppendNewClassTag(Bytes& b) {
    Append(b, {0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00});
    AppendText(b, "CProgressNode");
}
// Covers only the one-byte length form, so s must be shorter than 255 bytes: 0xFF announces a
// longer form, and the cast would cut off larger sizes.
void AppendShortString(Bytes& b, const std::string& s) {
    b.push_back(static_cast<uint8_t>(s.size()));
    AppendText(b, s);
}

// Two records as the program stores them, assembled by hand.
Bytes TwoRecordFile() {
    Bytes b;
    // The record count comes first, as a 16-bit little-endian value.
    Append(b, {0x02, 0x00});
    AppendNewClassTag(b);
    AppendShortString(b, "/ex/a.lvq");
    Append(b, {0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x52, 0x40});  // 75.0
    Append(b, {0x00, 0x10, 0x5E, 0x5F});                          // 1600000000
    AppendShortString(b, "pitch, rhythm");
    // 0x8001 stands in place of the full class tag: the high bit marks a class already named in
    // this file, and the low bits give its index, 1.
    Append(b, {0x01, 0x80});
    AppendShortString(b, "b");
    Append(b, {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x49, 0x40});  // 50.5
    // The time is unsigned, so 0xFFFFFFFF must come back as 4294967295 and not as -1.
    Append(b, {0xFF, 0xFF, 0xFF, 0xFF});                          // the last 32-bit second
    // Empty options still take one byte, a zero length.
    Append(b, {0x00});
    return b;
}

// Hands back whatever the reader left in the list, even after a failure, so a caller that cares
// about success has to pass ok.
CProgressReport::Records Read(const Bytes& b, bool* ok = nullptr, std::string* why = nullptr) {
    CProgressReport::Records records;
    const bool result = CProgressReport::ReadBytes(b.data(), b.size(), records, why);
    if (ok) *ok = result;
    return records;
}

// AppendRecord takes over a record of its own, while the nodes passed in are const, hence the
// clones.
Bytes Write(const std::vector<CProgressNode>& nodes) {
    CProgressReport report;
    for (const CProgressNode& n : nodes) report.AppendRecord(n.Clone());
    return report.WriteBytes();
}
}  // namespace

// Writing and reading are checked separately against the same hand-made bytes; a round trip alone
// would still pass if both sides shared a mistake.
TEST(ReportFormat, WritesHandAssembledBytes) {
    const Bytes expected = TwoRecordFile();
    EXPECT_EQ(Write({CProgressNode("/ex/a.lvq", 75.0, 1600000000, "pitch, rhythm"),
                     CProgressNode("b", 50.5, 0xFFFFFFFFu, "")}),
              expected);
}

TEST(ReportFormat, ReadsHandAssembledBytes) {
    bool ok = false;
    auto records = Read(TwoRecordFile(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(*records[0], CProgressNode("/ex/a.lvq", 75.0, 1600000000, "pitch, rhythm"));
    EXPECT_EQ(*records[1], CProgressNode("b", 50.5, 0xFFFFFFFFu, ""));
}

// A file of zero bytes is accepted as an empty list, just like a stored count of 0. With no
// records, no class tag is written either.
TEST(ReportFormat, EmptyListAndEmptyFile) {
    EXPECT_EQ(Write({}), (Bytes{0x00, 0x00}));
    bool ok = false;
    EXPECT_TRUE(Read(Bytes{}, &ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Read(Bytes{0x00, 0x00}, &ok).empty());
    EXPECT_TRUE(ok);
}

// 0xFFFF in the 16-bit count announces a 32-bit count, so 65534 is the largest that fits the short
// form. 65535 is stored as FF FF FF FF 00 00, and 65536 as FF FF 00 00 01 00.
TEST(ReportFormat, CountEscapeFrom65535Records) {
    for (size_t n : {65534u, 65535u, 65536u}) {
        CProgressReport report;
        for (size_t i = 0; i < n; ++i)
            report.AppendRecord(std::make_unique<CProgressNode>("", 1.0, 7, ""));
        const Bytes b = report.WriteBytes();
        const size_t record = 8 + 4 + 2;  // score, time, two empty strings
        if (n < 65535) {
            EXPECT_EQ(b[0] | (b[1] << 8), static_cast<int>(n));
            // Count, then the 19 bytes of the new-class tag, then 14 bytes a record, and a
            // two-byte tag before all records but the first. For 65534 records that is 2 + 19 +
            // 917476 + 131066 = 1048563 bytes.
            EXPECT_EQ(b.size(), 2 + 2 + 2 + 2 + 13 + n * record + (n - 1) * 2);
        } else {
            ASSERT_EQ(Bytes(b.begin(), b.begin() + 6),
                      (Bytes{0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                             static_cast<uint8_t>(n >> 16), 0x00}));
            EXPECT_EQ(b.size(), 6 + 2 + 2 + 2 + 13 + n * record + (n - 1) * 2);
        }
        // Every record after the first carries the known-class tag 0x8001.
        const size_t lastTag = b.size() - record - 2;
        EXPECT_EQ(b[lastTag], 0x01);
        EXPECT_EQ(b[lastTag + 1], 0x80);

        bool ok = false;
        auto records = Read(b, &ok);
        ASSERT_TRUE(ok) << n;
        EXPECT_EQ(records.size(), n);
    }
}

// Up to 254 the length is a single byte; from 255 it is 0xFF and 16 bits; from 65534 it is 0xFF,
// 0xFFFF and 32 bits. The 16-bit form stops at 65533 because 0xFFFE in that place marks wide text.
TEST(ReportFormat, StringLengthForms) {
    struct Case {
        size_t length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        const std::string path(c.length, 'x');
        const Bytes b = Write({CProgressNode(path, 0, 0, "")});
        // The path's length prefix follows the count (2), the class tag's fixed part (6) and the
        // class name (13), at offset 21.
        const size_t at = 2 + 6 + 13;
        // Stops the test before the next line could form a range past the end of b.
        ASSERT_GE(b.size(), at + c.prefix.size());
        EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(b.size(), at + c.prefix.size() + c.length + 8 + 4 + 1) << c.length;
        auto records = Read(b);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->m_Exercise, path);
    }
}

TEST(ReportFormat, TextInTheSingleByteCodePage) {
    // "Übung – 1€" is stored as Windows-1252 bytes and read back as the same text.
    const std::string text =
        "\xC3\x9C"
        "bung \xE2\x80\x93 1\xE2\x82\xAC";
    const Bytes b = Write({CProgressNode(text, 0, 0, "")});
    // One length byte and ten characters: the stored length counts code page bytes, not the 15
    // bytes the text has in UTF-8.
    const Bytes stored(b.begin() + 21, b.begin() + 21 + 11);
    EXPECT_EQ(stored, (Bytes{10, 0xDC, 'b', 'u', 'n', 'g', ' ', 0x96, ' ', '1', 0x80}));
    auto records = Read(b);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->m_Exercise, text);
}

TEST(ReportFormat, TextOutsideTheCodePageKeptInTheWideForm) {
    // Cyrillic and a character beyond the first plane cannot be written in the code page.
    const std::string text = "/\xD0\xAF/\xF0\x9D\x84\x9E";  // "/Я/𝄞"
    const Bytes b = Write({CProgressNode(text, 0, 0, "")});
    // After the mark FF FE FF the length counts UTF-16 units: the four characters make 5, since
    // the last one needs the surrogate pair D834 DD1E. With two bytes a unit that is 4 + 10 = 14
    // bytes.
    const Bytes stored(b.begin() + 21, b.begin() + 21 + 14);
    EXPECT_EQ(stored, (Bytes{0xFF, 0xFE, 0xFF, 0x05, '/', 0x00, 0x2F, 0x04, '/', 0x00, 0x34, 0xD8,
                             0x1E, 0xDD}));
    auto records = Read(b);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->m_Exercise, text);
}

TEST(ReportFormat, ArchiveWritesTheRecordTags) {
    // The archive gives the first record the new-class tag and later ones 0x8001.
    Bytes b;
    CArchive ar(b);
    ar.WriteObjectHeader("CProgressNode");
    ar.WriteObjectHeader("CProgressNode");
    Bytes expected;
    AppendNewClassTag(expected);
    Append(expected, {0x01, 0x80});
    EXPECT_EQ(b, expected);
}

TEST(ReportFormat, RejectsDataThatIsNotARecordList) {
    const Bytes good = TwoRecordFile();
    // Overwrites bytes in place, so the file keeps its length and only the patched field is wrong.
    // The patch must fit inside the file.
    auto replaced = [&](size_t at, std::initializer_list<uint8_t> v) {
        Bytes b = good;
        std::copy(v.begin(), v.end(), b.begin() + at);
        return b;
    };
    // Builds a one-record file that is well formed apart from the class name or schema under test;
    // the 13 zero bytes are the score, the time and empty options.
    auto foreign = [](const std::string& name, uint16_t schema) {
        Bytes b;
        Append(b, {0x01, 0x00, 0xFF, 0xFF, static_cast<uint8_t>(schema), 0x00,
                   static_cast<uint8_t>(name.size()), 0x00});
        AppendText(b, name);
        AppendShortString(b, "a");
        Append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        return b;
    };
    // Counts back from the end over the last record: path "b" (1 + 1), score 8, time 4, empty
    // options 1, then its two-byte tag. In the 74-byte file this is offset 57.
    const size_t secondTag = good.size() - (1 + 1 + 8 + 4 + 1) - 2;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"one byte", {0x01}},
        {"truncated in the last record", Bytes(good.begin(), good.end() - 1)},
        {"truncated in the class name", Bytes(good.begin(), good.begin() + 12)},
        {"count larger than its bytes", replaced(0, {0xE8, 0x03})},
        {"escaped count larger than its bytes",
         [] {
             Bytes b{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
             return b;
         }()},
        {"string past the end", replaced(21, {0xF0})},
        {"long string form past the end",
         [] {
             Bytes b{0x01, 0x00};
             AppendNewClassTag(b);
             Append(b, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10});
             return b;
         }()},
        {"foreign class", foreign("CNote", 1)},
        {"class name differing in case", foreign("CProgressnode", 1)},
        {"schema 2", foreign("CProgressNode", 2)},
        {"class name too long", foreign(std::string(64, 'C'), 1)},
        {"null record", replaced(secondTag, {0x00, 0x00})},
        {"reference to the first record", replaced(secondTag, {0x02, 0x00})},
        {"unknown class index", replaced(secondTag, {0x05, 0x80})},
        {"data after the last record",
         [&] {
             Bytes b = good;
             b.push_back(0x00);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        CProgressReport::Records records;
        // A record already in the list shows that a failed read leaves the caller's list as it was
        // instead of clearing it or adding half of the file.
        records.push_back(std::make_unique<CProgressNode>("kept", 1, 2, "x"));
        std::string why;
        EXPECT_FALSE(CProgressReport::ReadBytes(c.bytes.data(), c.bytes.size(), records, &why))
            << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0]->m_Exercise, "kept") << c.what;
    }
}

// The same Serialize call stores or loads depending on how the archive was constructed: over a
// byte vector it writes, over a pointer and size it reads.
TEST(ReportFormat, SerializeThroughAnArchive) {
    CProgressReport report;
    report.AppendRecord(std::make_unique<CProgressNode>("x", 12.25, 99, "all"));
    Bytes b;
    CArchive out(b);
    report.Serialize(out);
    EXPECT_EQ(b, report.WriteBytes());

    CProgressReport copy;
    CArchive in(b.data(), b.size());
    copy.Serialize(in);
    ASSERT_EQ(copy.m_Records.size(), 1u);
    EXPECT_EQ(*copy.m_Records[0], *report.m_Records[0]);
}
