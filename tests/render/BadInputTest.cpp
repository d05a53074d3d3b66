// Damaged and hostile scores draw something sensible or nothing, never crash:
// zero-length meters, measures without staffs, values outside their codes, huge positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "notation/Archive.h"
#include "notation/Prompts.h"
#include "render/FramePainter.h"
#include "render/ScoreLayout.h"
#include "tests/render/RenderFixture.h"

namespace {

// Draws a score and its frame in every state; returns the number of drawing calls.
size_t DrawEverything(CMusicDoc& score) {
    CRecordingCanvas dc;
    // Calls are still counted in m_nCalls while recording is off, and that count is what the
    // caller checks.
    dc.m_bRecord = false;
    LayOutAndDraw(score, dc, 0, score.GetMeasureCount() - 1, true);
    // Both ends of this range lie outside the score, so the drawing code has to clamp them itself.
    LayOutAndDraw(score, dc, -5, 1 << 30, false);
    CFrameState state;
    state.rcClip = CRect{0, 0, 2000, 800};
    state.bShowPivots = state.bShowPlaceholders = true;
    CPageView page;
    BuildTestPage(page, score, &score);
    PaintFrame(dc, page, state);
    BuildTestPage(page, score, &score, true);
    PaintFrame(dc, page, state);
    // The result is dropped; what matters is that measuring a damaged score returns at all.
    layout::GetExtent(score);
    return dc.m_nCalls;
}

}  // namespace

// Each case damages one aspect of a fresh two-measure score. A case passes when layout and drawing
// come back and at least one drawing call was made; what the picture looks like is not checked.
TEST(BadInputTest, HostileValuesDrawWithoutFaults) {
    struct Case {
        const char* name;
        std::function<void(CMusicDoc&)> spoil;
    };
    const Case cases[] = {
        {"zero-length meter",
         [](CMusicDoc& s) {
             for (int& b : s.GetMeasure(0)->m_Meter.m_nBeatValue) b = 0;
             // The beat starts are derived from the beat values, so they are recomputed to carry
             // the damage into them.
             s.GetMeasure(0)->m_Meter.ComputeBeatStarts();
         }},
        {"negative beats",
         [](CMusicDoc& s) {
             s.GetMeasure(1)->m_Meter.m_nBeatValue[0] = -1920;
             s.GetMeasure(1)->m_Meter.ComputeBeatStarts();
         }},
        {"measure without staffs", [](CMusicDoc& s) { AddTestMeasure(s, 0); }},
        {"staff without layers or clef",
         [](CMusicDoc& s) {
             auto* st = new CStaff();
             st->m_nNum = 1;
             st->m_pOwner = s.GetMeasure(0);
             s.GetMeasure(0)->InsertChild(st);
         }},
        {"value codes out of range",
         [](CMusicDoc& s) {
             CNoteTrack* t = s.GetMeasure(0)->GetStaff(0)->GetLayer(0);
             int time = 0;
             // The 5 is an ordinary note code placed among the bad ones, so good and bad values
             // meet in one layer.
             for (int v : {-7, 0, 10, 20, 99, 1000, -1000, 5, 15}) {
                 auto* n = new CNote(t, time, v, 0, 9);
                 // Duration and time are set by hand because the bad codes give no usable length.
                 // The nine notes start at 0, 60 and so on up to 480.
                 n->m_nDuration = 60;
                 n->m_nDot = 250;
                 n->m_nTie = 7;
                 n->m_nAcc = 77;
                 n->m_nChromStat = 5;
                 t->InsertSorted(n);
                 time += 60;
             }
         }},
        {"huge staff positions",
         [](CMusicDoc& s) {
             // Each round puts a dotted, tied note at pos in the first layer and a triplet note at
             // -pos in the second, so dots, ties and tuplets meet both signs. For -32768 the
             // mirrored value is 32768, one more than 16 signed bits hold.
             for (int pos : {32767, -32768, 30000, -2000}) {
                 CNote* n = AddTestNote(s.GetMeasure(1), 0, 0, NoteValue::Sixteenth, pos, 1);
                 n->m_nTie = Tie::Start;
                 AddTestNote(s.GetMeasure(1), 0, 1, NoteValue::Sixteenth, -pos, 0, 3);
             }
         }},
        {"odd attributes",
         [](CMusicDoc& s) {
             // The first measure takes values that are too large and the second negative ones, so
             // code comparing a measure with its predecessor meets bad values on both sides.
             s.GetMeasure(0)->GetStaff(0)->m_Key.m_nKey = 99;
             s.GetMeasure(1)->GetStaff(0)->m_Key.m_nKey = -4;
             SetClef(s.GetMeasure(0), 0, 50);
             SetClef(s.GetMeasure(1), 0, -3);
             s.GetMeasure(0)->m_Barline.m_nBarline = 7;
             s.GetMeasure(1)->m_Barline.m_nBarline = -1;
             s.GetMeasure(0)->m_nWidth[0] = 0;
             s.GetMeasure(1)->m_nWidth[0] = -500;
             s.m_nMusicFontSize = 0;
             s.m_nLayoutSlot = 17;
             s.m_nCurrentLayer = 9;
         }},
        {"harmony fields out of range",
         [](CMusicDoc& s) {
             auto* h = new CHarmony();
             h->m_Chord[0] = HARMONYCHORD{120, 99, 42, -100, 88};
             h->m_Chord[1] = HARMONYCHORD{-2, 60, 9, 127, 6};
             for (auto& row : h->m_nFigures)
                 for (auto& f : row) f = 127;
             h->m_strSymbol = "p";
             s.GetMeasure(0)->m_pHarmonyTrack->InsertByTime(h);
         }},
        {"extreme coordinates",
         [](CMusicDoc& s) {
             // With 5 left before the limits of int, adding even a small offset such as a margin
             // in plain int would overflow.
             s.GetMeasure(0)->m_nLoc[0] = CPoint{INT32_MAX - 5, INT32_MIN + 5};
             s.GetMeasure(0)->GetStaff(0)->m_nTop[0] = INT32_MAX;
             auto* tb = new CTextBlock(s.GetMeasure(0)->m_pTextTrack.get(), INT32_MAX, "x");
             tb->m_bAutoLoc = 1;
             tb->m_nEncl = 2;
             // The width of this rectangle, INT32_MAX minus INT32_MIN, does not fit in an int.
             tb->m_Rect = CRect{INT32_MIN, 0, INT32_MAX, 5};
             s.GetMeasure(0)->m_pTextTrack->InsertByTime(tb);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = MakeScore(2);
        // One ordinary note goes in before the damage, so a case that only changes attributes
        // still has a note to lay out.
        AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Eighth, 0);
        c.spoil(*score);
        // The cases write fields directly, so each layer is laid out again before drawing. A
        // measure without staffs has no children and is passed over.
        for (int i = 0; i < score->GetMeasureCount(); ++i)
            for (CTrackArray* st : score->GetMeasure(i)->Children())
                for (CNoteTrack* t : static_cast<CStaff*>(st)->Layers()) t->RecalcLayout();
        EXPECT_GT(DrawEverything(*score), 0u);
    }
}

// At 4 pixels a step, position 32767 lies at y 40 + 4 * 32767 = 131108. With a segment every 8
// pixels from the middle line at 16, drawing them all would take over 16000 lines, so the bounds
// below show that drawing stops early.
TEST(BadInputTest, HugePositionsDrawOnlyReachableLedgers) {
    auto score = MakeScore(1);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 32767);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    size_t ledgers = 0;
    // Ledger segments are 16 wide, which tells them from the staff lines.
    for (const auto* r : dc.Ops("line"))
        if (r->args[2] - r->args[0] == 16) ++ledgers;
    EXPECT_GT(ledgers, 500u);  // the segments from the staff outwards within reach
    EXPECT_LT(ledgers, 1100u);
}

TEST(BadInputTest, EmptyScoreDrawsOnlyTheBackground) {
    CMusicDoc score;
    CRecordingCanvas dc;
    CFrameState state;
    state.rcClip = CRect{0, 0, 100, 100};
    CPageView page;
    BuildTestPage(page, score);
    PaintFrame(dc, page, state);
    EXPECT_EQ(dc.m_Records.size(), 1u);
}

// Every readable file of the fuzz corpus draws without faults (run under the sanitizers).
TEST(BadInputTest, FuzzCorpusScoresDraw) {
    CScriptedPrompts prompts;
    // The scope holds the address of prompts, so prompts is declared first and destroyed last.
    CPromptsScope scope(&prompts);
    const std::filesystem::path dir = std::filesystem::path(LORVANE_TEST_DATA) / "score-corpus";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
    int readable = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        CMusicDoc score;
        CArchive ar(bytes.data(), bytes.size());
        // A file that the reader refuses is skipped, not counted as a failure.
        if (!score.ReadScoreSection(ar)) continue;
        ++readable;
        SCOPED_TRACE(entry.path().filename().string());
        DrawEverything(score);
    }
    // Without this check the test would pass with nothing drawn if the reader refused all the
    // files.
    EXPECT_GT(readable, 0);
}
