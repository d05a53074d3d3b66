// Pickups, last measures that complete them and measures split at a repeat: no time
// signature of their own, the meter of the first full measure shown at the pickup (where the
// music starts), and a pickup only as wide as its share of a full measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/Measure.h"
#include "render/ShortMeasures.h"
#include "tests/render/RenderFixture.h"

namespace {

void SetMeter(CMeasure* m, int upper, int lower) {
    CMeter& meter = m->m_Meter;
    meter.m_nUpper = upper;
    meter.m_nLower = lower;
    for (int i = 0; i < CMeter::kMaxBeats; ++i)
        meter.m_nBeatValue[i] = i < upper ? 1920 / lower : 0;
    meter.ComputeBeatStarts();
}

// A score of one staff whose measures have the given meters ("1/4", "4/4" ...) and
// barline codes (1, a plain barline, when none is given).
std::unique_ptr<CMusicDoc> ScoreOf(const std::vector<std::string>& meters,
                                   const std::vector<int>& barlines = {}) {
    auto score = MakeScore(static_cast<int>(meters.size()));
    for (size_t i = 0; i < meters.size(); ++i) {
        const size_t slash = meters[i].find('/');
        SetMeter(score->GetMeasure(static_cast<int>(i)), std::stoi(meters[i].substr(0, slash)),
                 std::stoi(meters[i].substr(slash + 1)));
        if (i < barlines.size())
            score->GetMeasure(static_cast<int>(i))->m_Barline.m_nBarline = barlines[i];
    }
    score->RecalcLayout();
    return score;
}

// Which measures draw a time signature, as a string of 0 and 1.
std::string DrawnMeters(CMusicDoc& score) {
    CRecordingCanvas dc;
    DrawAll(score, dc);
    std::string shown(static_cast<size_t>(score.GetMeasureCount()), '0');
    for (const CCanvasRecord& r : dc.m_Records) {
        if (r.strOp != "text" || r.nAlign != kAlignCenter) continue;
        for (int i = 0; i < score.GetMeasureCount(); ++i)
            if (r.origin.x == score.GetMeasure(i)->m_nLoc[0].x) shown[static_cast<size_t>(i)] = '1';
    }
    return shown;
}

TEST(ShortMeasures, TimeSignaturesOnlyWhereAFullMeasureChangesTheMeter) {
    struct Case {
        const char* name;
        std::vector<std::string> meters;
        std::vector<int> barlines;
        std::string shortOnes, drawn;
    } cases[] = {
        {"a pickup shows the meter of measure 1", {"1/4", "4/4", "4/4"}, {}, "100", "100"},
        {"pickup and a last measure that completes it",
         {"1/4", "4/4", "4/4", "3/4"},
         {},
         "1001",
         "1000"},
        {"a last measure that completes no pickup is a change of meter",
         {"4/4", "4/4", "3/4"},
         {},
         "000",
         "101"},
        {"3/4 split at a repeat: two beats, repeat, one beat",
         {"3/4", "2/4", "1/4", "3/4"},
         {1, 6, 1, 3},
         "0110",
         "1000"},
        {"split at an invisible barline",
         {"4/4", "3/4", "1/4", "4/4"},
         {1, 0, 1, 3},
         "0110",
         "1000"},
        {"two halves at a plain barline are real measures",
         {"3/4", "2/4", "1/4", "3/4"},
         {1, 1, 1, 3},
         "0000",
         "1111"},
        {"a section ends with the complement of its pickup",
         {"1/4", "4/4", "3/4", "1/4", "4/4"},
         {1, 1, 5, 1, 3},
         "10110",
         "10000"},
        {"a real change of meter in the middle", {"4/4", "3/4", "3/4", "4/4"}, {}, "0000", "1101"},
        {"a single measure", {"1/4"}, {}, "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = ScoreOf(c.meters, c.barlines);
        std::string shortOnes;
        for (int i = 0; i < score->GetMeasureCount(); ++i)
            shortOnes += layout::IsShortMeasure(*score, i) ? '1' : '0';
        EXPECT_EQ(shortOnes, c.shortOnes);
        EXPECT_EQ(DrawnMeters(*score), c.drawn);
    }
}

TEST(ShortMeasures, APickupShowsTheMeterOfTheMusicAtTheStart) {
    // A 3/4 piece with a one-beat pickup: the 3/4 stands before the pickup's note, as
    // engraved music shows it, and not after the first barline.
    auto score = ScoreOf({"1/4", "3/4", "3/4"}, {});
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    std::vector<std::string> texts;
    for (const CCanvasRecord& r : dc.m_Records)
        if (r.strOp == "text" && r.nAlign == kAlignCenter) {
            EXPECT_EQ(r.origin.x, score->GetMeasure(0)->m_nLoc[0].x);
            texts.push_back(r.strText);
        }
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(layout::MeterShownAt(*score, 0), 1);
    EXPECT_EQ(layout::MeterShownAt(*score, 1), -1);
}

TEST(ShortMeasures, APickupIsAsWideAsItsShareOfAFullMeasure) {
    for (const char* pickup : {"1/4", "2/4", "3/8"}) {
        SCOPED_TRACE(pickup);
        auto score = ScoreOf({pickup, "4/4", "4/4"});
        CNote* note = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
        CRecordingCanvas dc;
        DrawAll(*score, dc);
        const CMeasure& m0 = *score->GetMeasure(0);
        const CMeasure& m1 = *score->GetMeasure(1);
        const CMeasure& m2 = *score->GetMeasure(2);
        // The pickup's notes get the room its length takes in the first full measure.
        const double share = static_cast<double>(m0.Length()) / m1.Length();
        const int room0 = m0.m_nWidth[0] - m0.GetStaff(0)->m_nLeftMargin - 4;
        const int room1 = m1.m_nWidth[0] - m1.GetStaff(0)->m_nLeftMargin - 4;
        EXPECT_NEAR(room0, room1 * share, 1.5);
        EXPECT_LT(m0.m_nWidth[0], m1.m_nWidth[0]);
        // The measures after it close up, and its note stays inside it.
        EXPECT_EQ(m1.m_nLoc[0].x, m0.m_nLoc[0].x + m0.m_nWidth[0]);
        EXPECT_EQ(m2.m_nLoc[0].x, m1.m_nLoc[0].x + m1.m_nWidth[0]);
        EXPECT_EQ(m1.m_rcBounds[0].left, m1.m_nLoc[0].x);
        EXPECT_GT(note->m_Loc.x, m0.GetStaff(0)->m_nLeftMargin - 1);
        EXPECT_LT(note->m_Loc.x + 12, m0.m_nWidth[0]);
        // Laying out again changes nothing.
        const int width = m0.m_nWidth[0], x1 = m1.m_nLoc[0].x;
        CRecordingCanvas again;
        DrawAll(*score, again);
        EXPECT_EQ(m0.m_nWidth[0], width);
        EXPECT_EQ(m1.m_nLoc[0].x, x1);
    }
}

TEST(ShortMeasures, OnlyAPickupNarrowsAndNeverBelowOneNote) {
    // A full first measure keeps its width; a tiny pickup keeps room for a note.
    auto full = ScoreOf({"4/4", "4/4"});
    CRecordingCanvas dc;
    DrawAll(*full, dc);
    EXPECT_EQ(full->GetMeasure(0)->m_nWidth[0], 250);
    auto tiny = ScoreOf({"1/32", "4/4"});
    DrawAll(*tiny, dc);
    const CMeasure& m0 = *tiny->GetMeasure(0);
    EXPECT_GE(m0.m_nWidth[0] - m0.GetStaff(0)->m_nLeftMargin - 4, 24);
    // A pickup already narrower than its share stays as the exercise gives it.
    auto narrow = ScoreOf({"2/4", "4/4"});
    narrow->GetMeasure(0)->m_nWidth[0] = 60;
    narrow->RecalcLayout();
    DrawAll(*narrow, dc);
    EXPECT_EQ(narrow->GetMeasure(0)->m_nWidth[0], 60);
}

}  // namespace
