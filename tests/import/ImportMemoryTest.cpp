// What reading a score may cost: the line index of messages, the parser's memory budget
// and the notes a file of a given size may hold. A hostile file is refused before it costs
// more than a score of its size would.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "import/LineIndex.h"
#include "tests/import/ImportTestUtil.h"

namespace {
// The line and column of an offset by counting the text, as a reader would.
SourcePos Counted(const std::string& text, size_t offset) {
    int line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

std::string Messages(const ImportResult& r) {
    std::string all;
    for (const SourceError& e : r.errors) all += e.Text() + "\n";
    return all;
}
}  // namespace

// Lines of every length (none, short, across whole blocks of the index, one longer than a
// block) at every kind of offset: the start, block and word edges, line breaks, the end.
TEST(LineIndex, LinesAndColumnsAreThoseOfCountingTheText) {
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < 400; ++line) {
        const int kind = static_cast<int>(random() % 5);
        const size_t length = kind == 0   ? 0
                              : kind == 1 ? random() % 70
                              : kind == 2 ? 4096 - text.size() % 4096  // to a block's edge
                              : kind == 3 ? random() % 3000
                                          : 9000 + random() % 100;  // longer than a block
        text.append(length, 'x');
        text += '\n';
    }
    text += "last line without a break";
    const CLineIndex index(text);
    std::vector<size_t> offsets = {0,          1, 63, 64, 65, 4095, 4096, 4097, text.size() - 1,
                                   text.size()};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || i % 4096 == 0 || i % 997 == 0) {
            offsets.push_back(i);
            offsets.push_back(i + 1);
        }
    size_t checked = 0;
    int line = 1, column = 1;
    size_t at = 0;
    std::sort(offsets.begin(), offsets.end());
    for (size_t offset : offsets) {
        if (offset > text.size()) continue;
        for (; at < offset; ++at) {
            if (text[at] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        const SourcePos pos = index.At(offset);
        ASSERT_EQ(pos.line, line) << "offset " << offset;
        ASSERT_EQ(pos.column, column) << "offset " << offset;
        ++checked;
    }
    EXPECT_GT(checked, 1000u);
    EXPECT_EQ(index.At(text.size() + 1).line, 0);
    // An empty text and a text of breaks only.
    EXPECT_EQ(CLineIndex("").At(0).line, 1);
    const std::string breaks(10000, '\n');
    EXPECT_EQ(CLineIndex(breaks).At(10000).line, Counted(breaks, 10000).line);
    EXPECT_EQ(CLineIndex(breaks).At(5000).column, 1);
}

// Files of nothing but markup need many times their size to parse; the parser's budget
// for a file of that size refuses them at once, whatever form the markup takes.
TEST(ImportBudget, MarkupFloodsAreRefusedWithinTheParsersBudget) {
    const std::string head = "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\">";
    const std::string tail = "</score-partwise>\n";
    struct Case {
        const char* name;
        std::string unit;
    };
    const Case cases[] = {
        {"empty elements", "<a/>"},
        {"attributes", "<a b='' c='' d='' e='' f='' g='' h=''/>"},
        {"text between elements", "x<b/>"},
        {"nested elements", "<a><b><c/></b></a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = head;
        while (xml.size() < (12u << 20)) xml += c.unit;
        xml += tail;
        const ImportResult r = CMusicXmlImporter::ImportXml(xml, "flood.musicxml");
        EXPECT_TRUE(r.unreadable);
        EXPECT_NE(Messages(r).find("the score holds too many XML elements to be read: at most "
                                   "about"),
                  std::string::npos)
            << Messages(r);
        EXPECT_NE(Messages(r).find("from a file of 13 MiB"), std::string::npos) << Messages(r);
    }
    // Line breaks cost the parser nothing: the document is read and found to hold no parts.
    const ImportResult blank =
        CMusicXmlImporter::ImportXml(head + std::string(12u << 20, '\n') + tail, "blank.musicxml");
    ASSERT_EQ(blank.errors.size(), 1u) << Messages(blank);
    EXPECT_EQ(blank.errors[0].message, "the score has no parts");
    EXPECT_EQ(blank.errors[0].at.line, 2);
}

TEST(ImportBudget, TheBudgetsGrowWithTheFileUpToTheirLimits) {
    using I = CMusicXmlImporter;
    EXPECT_EQ(I::ParseBudget(0), I::kParseFloor);
    EXPECT_EQ(I::ParseBudget(1u << 20), I::kParseFloor + I::kParseBytesPerByte * (1u << 20));
    EXPECT_EQ(I::ParseBudget(size_t{1} << 40), I::kMaxParseMemory);
    EXPECT_EQ(I::NoteBudget(0), I::kNoteFloor);
    EXPECT_EQ(I::NoteBudget(640000), I::kNoteFloor + 10000);
    EXPECT_EQ(I::NoteBudget(size_t{1} << 40), I::kMaxNotes);
    // Together they stay within the memory the program allows itself for an import.
    EXPECT_LE(I::kMaxParseMemory, 192u << 20);
}

// A score denser in notes than notation programs write them (a rest in 43 bytes) is
// refused once it holds more notes than a file of its size may; the same notes in a file
// of a sane density are read.
TEST(ImportBudget, NotesBeyondWhatAFileOfItsSizeHoldsAreRefused) {
    auto score = [](int measures, const std::string& note) {
        std::vector<std::string> m(static_cast<size_t>(measures));
        for (std::string& one : m)
            for (int i = 0; i < 16; ++i) one += note;
        return PartXml(m);
    };
    // Sixteenth rests: 16 fill a 4/4 measure at 4 divisions a quarter.
    const std::string dense = score(2000, "<note><rest/><duration>1</duration></note>");
    const size_t notes = 2000 * 16;
    ASSERT_GT(notes, CMusicXmlImporter::NoteBudget(dense.size()));
    const ImportResult refused = CMusicXmlImporter::ImportXml(dense, "dense.musicxml");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(Messages(refused).find("the score holds more than " +
                                     std::to_string(CMusicXmlImporter::NoteBudget(dense.size())) +
                                     " notes"),
              std::string::npos)
        << Messages(refused);

    const std::string sane =
        score(2000,
              "<note><rest/><duration>1</duration><voice>1</voice><type>16th</type></note>\n   "
              "                         ");
    ASSERT_LE(notes, CMusicXmlImporter::NoteBudget(sane.size()));
    const ImportResult read = CMusicXmlImporter::ImportXml(sane, "sane.musicxml");
    EXPECT_TRUE(read.ok) << Messages(read);
}

// The fault of a document that is not well-formed is placed by the line index, also after
// many lines and on a very long one.
TEST(ImportBudget, FaultsAreStillPlacedByLineAndColumn) {
    const std::string xml =
        "<score-partwise>" + std::string(100000, '\n') + std::string(5000, ' ') + "<part></oops>";
    const ImportResult r = CMusicXmlImporter::ImportXml(xml, "broken.musicxml");
    ASSERT_TRUE(r.unreadable);
    ASSERT_EQ(r.errors.size(), 1u);
    const SourcePos expected = Counted(xml, xml.find("</oops>") + 2);
    EXPECT_EQ(r.errors[0].at.line, 100001);
    EXPECT_EQ(r.errors[0].at.line, expected.line);
    EXPECT_EQ(r.errors[0].at.column, expected.column) << r.errors[0].message;
    EXPECT_NE(r.errors[0].message.find("not well-formed XML"), std::string::npos);
}
