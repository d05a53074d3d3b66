// Systems of the view: which measures share a system at a width, the header each system
// starts with, the mapping between the page and the score's line, the wrapped drawing and
// the playhead.
#include <gtest/gtest.h>

#include <algorithm>

#include "notation/Note.h"
#include "render/FixedTextMeasure.h"
#include "render/FramePainter.h"
#include "render/Glyphs.h"
#include "render/HitTest.h"
#include "render/Playhead.h"
#include "render/SystemLayout.h"
#include "tests/render/RenderFixture.h"

namespace {

// The measures of each system.
std::vector<std::pair<int, int>> Runs(const CSystemLayout& systems) {
    std::vector<std::pair<int, int>> runs;
    for (const CSystem& s : systems.Systems()) runs.emplace_back(s.nFirst, s.nLast);
    return runs;
}

// Page x where a system's last measure ends.
int PageRight(const CSystemLayout& systems, const CSystem& s) {
    return systems.ToView(CPoint{s.nLineRight, 0}, static_cast<int>(&s - &systems.Systems()[0])).x;
}

CSystemLayout Wrapped(const CMusicDoc& score, int width, int band = 300) {
    CFixedTextMeasure metrics;
    CSystemLayout systems;
    systems.Wrap(metrics, score, width, band);
    return systems;
}

}  // namespace

TEST(SystemLayoutTest, MeasuresPerSystemFollowTheWidth) {
    // Measures 250 wide; the first system starts at 24, the others after a clef header.
    auto score = MakeScore(7);
    CFixedTextMeasure metrics;
    const int header = CSystemLayout::HeaderWidth(metrics, *score, 1);
    ASSERT_GT(header, 0);
    struct Case {
        int width;
        std::vector<std::pair<int, int>> runs;
    };
    for (const Case& c : {
             Case{2000, {{0, 6}}},
             Case{24 + 3 * 250 + CSystemLayout::kRightRoom,
                  {{0, 2}, {3, 4}, {5, 6}}},  // the headers cost the later systems a measure
             Case{24 + header + 3 * 250 + CSystemLayout::kRightRoom, {{0, 2}, {3, 5}, {6, 6}}},
             Case{600, {{0, 1}, {2, 3}, {4, 5}, {6, 6}}},
             Case{120, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
         }) {
        SCOPED_TRACE(c.width);
        const CSystemLayout systems = Wrapped(*score, c.width);
        EXPECT_EQ(Runs(systems), c.runs);
        for (const CSystem& s : systems.Systems()) {
            // No system reaches past the page unless a lone measure is wider than it, and the
            // next measure would not have fitted.
            const int right = PageRight(systems, s);
            if (s.nLast > s.nFirst) {
                EXPECT_LE(right, c.width - CSystemLayout::kRightRoom);
            }
            if (s.nLast + 1 < score->GetMeasureCount() && &s != &systems.Systems().back()) {
                EXPECT_GT(right + 250, c.width - CSystemLayout::kRightRoom);
            }
        }
    }
}

TEST(SystemLayoutTest, SystemsStandOneBandApartAndStartAfterTheirHeader) {
    auto score = MakeScore(5);
    const CSystemLayout systems = Wrapped(*score, 600, 208);
    ASSERT_EQ(systems.Systems().size(), 3u);
    for (size_t k = 0; k < systems.Systems().size(); ++k) {
        const CSystem& s = systems.Systems()[k];
        EXPECT_EQ(s.nTop, static_cast<int>(k) * 208);
        // The first measure of the system begins right after the header on the page.
        const CPoint first = systems.ToView(CPoint{s.nLineLeft, 72}, static_cast<int>(k));
        EXPECT_EQ(first.x, CSystemLayout::kPageLeft + s.nHeader);
        EXPECT_EQ(first.y, 72 + s.nTop);
        EXPECT_EQ(s.nHeader == 0, k == 0);
    }
    EXPECT_EQ(systems.Extent().y, 3 * 208);
}

TEST(SystemLayoutTest, PagePointsAndLinePointsCorrespond) {
    auto score = MakeScore(5);
    const CSystemLayout systems = Wrapped(*score, 600, 208);
    const CSystem& second = systems.Systems()[1];
    // A point in the second system's first measure is that measure's point of the line.
    const CMeasure* m = score->GetMeasure(second.nFirst);
    const CPoint page{CSystemLayout::kPageLeft + second.nHeader + 30, second.nTop + 90};
    const CPoint line = systems.ToLine(page);
    EXPECT_EQ(line, (CPoint{m->m_nLoc[0].x + 30, 90}));
    EXPECT_EQ(HitMeasure(*score, line), second.nFirst);
    EXPECT_EQ(systems.ToView(line), page);
    // The header and the room after the last measure stay with the system's own measures.
    EXPECT_EQ(HitMeasure(*score, systems.ToLine(CPoint{30, second.nTop + 90})), second.nFirst);
    EXPECT_EQ(HitMeasure(*score, systems.ToLine(CPoint{590, second.nTop + 90})), second.nLast);
    // Below the last system and above the first, the nearest one.
    EXPECT_EQ(systems.ToLine(CPoint{100, 100000}).y, 100000 - systems.Systems().back().nTop);
    EXPECT_EQ(systems.ToLine(CPoint{100, -5}).y, -5);
}

TEST(SystemLayoutTest, ALineRectangleIsShownInEverySystemItReaches) {
    auto score = MakeScore(5);
    const CSystemLayout systems = Wrapped(*score, 600, 208);
    // From the middle of measure 1 to the middle of measure 4: three systems.
    const int from = score->GetMeasure(0)->m_nLoc[0].x + 125;
    const int to = score->GetMeasure(4)->m_nLoc[0].x + 125;
    const std::vector<CRect> rects = systems.ToViewRects(CRect{from, 80, to, 100});
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].left, systems.ToView(CPoint{from, 0}).x);
    EXPECT_EQ(rects[0].right, systems.ToView(CPoint{systems.Systems()[0].nLineRight, 0}, 0).x);
    EXPECT_EQ(rects[1].left, CSystemLayout::kPageLeft + systems.Systems()[1].nHeader);
    EXPECT_EQ(rects[2].right, systems.ToView(CPoint{to, 0}).x);
    for (size_t k = 0; k < rects.size(); ++k)
        EXPECT_EQ(rects[k].top, 80 + 208 * static_cast<int>(k));
    // The single line shows a rectangle as it is.
    CSystemLayout line;
    line.SingleLine(*score, 208);
    EXPECT_EQ(line.ToViewRects(CRect{from, 80, to, 100}),
              (std::vector<CRect>{CRect{from, 80, to, 100}}));
}

TEST(SystemLayoutTest, EverySystemStartsWithItsClefAndKey) {
    // Two sharps throughout; the bass clef from measure 3 on; a change to one flat in
    // measure 5, which shows its own signature.
    auto score = MakeScore(6);
    for (int i = 0; i < 6; ++i) score->GetMeasure(i)->GetStaff(0)->m_Key.m_nKey = 12;
    for (int i = 2; i < 6; ++i) SetClef(score->GetMeasure(i), 0, Clef::Bass);
    for (int i = 4; i < 6; ++i) score->GetMeasure(i)->GetStaff(0)->m_Key.m_nKey = 1;
    CFixedTextMeasure metrics;
    struct Case {
        int index, clef, keys;
        bool sharps;
    };
    for (const Case& c :
         {Case{1, Clef::Treble, 2, true}, Case{3, Clef::Bass, 2, true},
          Case{5, Clef::Bass, 1, false}, Case{2, -1, 2, true}, Case{4, Clef::Bass, 0, false}}) {
        SCOPED_TRACE(c.index);
        const CSystemStaffHeader h = CSystemLayout::StaffHeader(metrics, *score, c.index, 0);
        EXPECT_EQ(h.nClef, c.clef);      // measure 3 shows its own new clef
        EXPECT_EQ(h.nKeyCount, c.keys);  // measure 5 shows its own new key
        if (c.keys) {
            EXPECT_EQ(h.bSharps, c.sharps);
        }
    }

    // Drawn wrapped one measure a system, each system shows exactly one clef; a sharp
    // signature on every system up to the change of key.
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    CPageView page;
    BuildTestPage(page, *score, nullptr, false, {}, 300);
    const CSystemLayout& systems = page.Layout();
    ASSERT_EQ(systems.Systems().size(), 6u);
    CRecordingCanvas wrapped;
    CFrameState state;
    state.rcClip = CRect{0, 0, 300, systems.Extent().y};
    PaintFrame(wrapped, page, state);
    EXPECT_EQ(wrapped.Glyphs('&').size(), 2u);
    EXPECT_EQ(wrapped.Glyphs('?').size(), 4u);
    EXPECT_EQ(wrapped.Glyphs(glyph::kSharp).size(), 4u * 2u);
    EXPECT_EQ(wrapped.Glyphs(glyph::kFlat).size(), 2u * 1u);
    // The single line shows the clef and key only where they are set or change.
    EXPECT_EQ(dc.Glyphs('&').size(), 1u);
    EXPECT_EQ(dc.Glyphs(glyph::kSharp).size(), 2u);
}

TEST(SystemLayoutTest, TheMeasureNumberStandsAboveEachSystem) {
    auto score = MakeScore(5);
    CPageView page;
    BuildTestPage(page, *score, nullptr, false, {}, 600);
    CRecordingCanvas dc;
    CFrameState state;
    state.rcClip = CRect{0, 0, 600, page.Extent().y};
    PaintFrame(dc, page, state);
    std::vector<std::string> numbers;
    for (const auto* r : dc.Ops("text"))
        if (r->font.strFace == kTimesFace && !r->strText.empty() &&
            std::all_of(r->strText.begin(), r->strText.end(),
                        [](char ch) { return ch >= '0' && ch <= '9'; }))
            numbers.push_back(r->strText);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3", "5"}));
}

TEST(PlayheadTest, TheBarStandsOnTheNotesThatSound) {
    auto score = MakeScore(2);
    CNote* first = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 0);
    CNote* second = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 2);
    CNote* third = AddTestNote(score->GetMeasure(1), 0, 0, NoteValue::Whole, 4);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    struct Case {
        long long tick;
        const CNote* note;
        int measure;
    };
    for (const Case& c : {Case{0, first, 0}, Case{960, second, 0}, Case{1920, third, 1}}) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(MeasureAtTime(*score, c.tick), c.measure);
        const CRect bar = PlayheadRect(*score, c.tick);
        const CMeasure* m = score->GetMeasure(c.measure);
        const int head = m->m_nLoc[0].x + c.note->m_Loc.x;
        EXPECT_GE(bar.left, head);
        EXPECT_LE(bar.right, head + 10);
        EXPECT_LT(bar.top, m->m_nLoc[0].y);
        EXPECT_GT(bar.bottom, m->m_nLoc[0].y + 32);
        for (const CNote* n : {first, second, third}) {
            const CMeasure* owner = n == third ? score->GetMeasure(1) : score->GetMeasure(0);
            EXPECT_EQ(CScoreDrawer::IsSounding(*n, *owner, c.tick), n == c.note);
        }
    }
    // Halfway through the first half note the bar stands between the two heads.
    const CRect mid = PlayheadRect(*score, 480);
    EXPECT_GT(mid.left, score->GetMeasure(0)->m_nLoc[0].x + first->m_Loc.x + 4);
    EXPECT_LT(mid.left, score->GetMeasure(0)->m_nLoc[0].x + second->m_Loc.x + 4);
    // Past the end of the score and before its start there is none.
    EXPECT_EQ(MeasureAtTime(*score, 2 * 1920), -1);
    EXPECT_TRUE(PlayheadRect(*score, 2 * 1920).IsEmpty());
    EXPECT_TRUE(PlayheadRect(*score, -1).IsEmpty());
}

TEST(PlayheadTest, SoundingNotesThatDifferAreDrawnInTheErrorColour) {
    auto score = MakeScore(1);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 2);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 4);
    CRecordingCanvas laidOut;
    DrawAll(*score, laidOut);
    const std::vector<CNote*> notes =
        score->GetMeasure(0)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>();
    ASSERT_EQ(notes.size(), 3u);
    CPageView page;
    BuildTestPage(page, *score);
    // The first and the last differ; at each time the one sounding is coloured: in the error
    // colour when it differs, in the playback colour when not; one that differs but does not
    // sound keeps its colour.
    const struct {
        long long tick;
        COLORREF first, second, last;
    } cases[] = {
        {100, kDifferingColor, 0, 0},
        {600, 0, kPlayheadColor, 0},
        {1200, 0, 0, kDifferingColor},
    };
    for (const auto& c : cases) {
        CFrameState state;
        state.rcClip = CRect{0, 0, 400, 300};
        state.nPlayTick = c.tick;
        state.differing = {notes[0], notes[2]};
        CRecordingCanvas dc;
        PaintFrame(dc, page, state);
        std::vector<COLORREF> colours;
        for (int value : {NoteValue::Quarter, NoteValue::Half})
            for (const auto* r : dc.Glyphs(glyph::ForValue(value, true)))
                colours.push_back(r->crText);
        ASSERT_EQ(colours.size(), 3u) << c.tick;
        const COLORREF expected[] = {c.first, c.second, c.last};
        for (size_t i = 0; i < 3; ++i)
            if (expected[i] != 0) {
                EXPECT_EQ(colours[i], expected[i]) << c.tick << " note " << i;
            } else {
                EXPECT_NE(colours[i], kDifferingColor) << c.tick << " note " << i;
                EXPECT_NE(colours[i], kPlayheadColor) << c.tick << " note " << i;
            }
    }
}

TEST(PlayheadTest, SoundingNotesAreDrawnInThePlaybackColour) {
    auto score = MakeScore(1);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 0);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 2);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    CRecordingCanvas playing;
    CFrameState state;
    state.rcClip = CRect{0, 0, 400, 300};
    state.nPlayTick = 1000;  // the second half note sounds
    CPageView page;
    BuildTestPage(page, *score);
    PaintFrame(playing, page, state);
    std::vector<COLORREF> colours;
    for (const auto* r : playing.Glyphs(glyph::ForValue(NoteValue::Half, true)))
        colours.push_back(r->crText);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_NE(colours[0], kPlayheadColor);
    EXPECT_EQ(colours[1], kPlayheadColor);
    // The bar itself: a filled rectangle in the playback colour.
    bool bar = false;
    for (const auto* r : playing.Ops("fill"))
        bar = bar || r->args[4] == static_cast<int>(kPlayheadColor);
    EXPECT_TRUE(bar);
}
