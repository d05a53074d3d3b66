// The page as shown: a click at the centre of any drawn notehead finds that note on every
// system and at every zoom; a frame only reads the page (it lays nothing out and measures
// nothing, whatever its canvas measures); the evaluated page keeps the labels' column, the
// headers of both scores and the marks it placed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "render/FramePainter.h"
#include "render/Glyphs.h"
#include "render/HitTest.h"
#include "render/PageView.h"
#include "render/ScoreLayout.h"
#include "tests/render/RenderFixture.h"

namespace {

// Twelve measures of a treble and a bass staff: quarters, eighths, a half note and a chord
// of a third on each, a key of two sharps from measure 5 on.
std::unique_ptr<CMusicDoc> TwoStaffScore() {
    auto score = MakeScore(12, 2);
    for (int i = 0; i < score->GetMeasureCount(); ++i) {
        CMeasure* m = score->GetMeasure(i);
        m->GetStaff(1)->m_nTop[0] = 96;
        SetClef(m, 1, Clef::Bass);
        for (int s = 0; s < 2; ++s) {
            if (i >= 4) m->GetStaff(s)->m_Key.m_nKey = 12;
            const int base = s == 0 ? -2 + i % 5 : 2 - i % 4;
            AddTestNote(m, s, 0, NoteValue::Quarter, base);
            AddTestNote(m, s, 0, NoteValue::Eighth, base - 1);
            AddTestNote(m, s, 0, NoteValue::Eighth, base - 3);
            CNote* top = AddTestNote(m, s, 0, NoteValue::Half, base + 2);
            auto* third = new CNote(top->GetTrack(), top->m_nAbsTime, NoteValue::Half, base, 0);
            third->ComputeDuration();
            third->RestorePitch(m->GetStaff(s)->m_Key.m_nKey);
            top->GetTrack()->InsertSorted(third);
        }
        m->RecalcBounds(0);
    }
    score->RecalcLayout();
    return score;
}

// A canvas whose texts measure twice as wide as the page's measure makes them.
class CWideCanvas : public CRecordingCanvas {
  public:
    CSize GetTextExtent(const std::string& text) override {
        CSize s = CRecordingCanvas::GetTextExtent(text);
        s.cx *= 2;
        return s;
    }
};

bool IsHead(int code) {
    return code == glyph::kBlack || code == glyph::kHalf || code == glyph::kWhole;
}

}  // namespace

TEST(PageViewTest, AClickAtTheCentreOfEveryDrawnNoteheadFindsThatNote) {
    struct Case {
        const char* name;
        bool wrap;
        double zoom;
        int width;  // the view's width in pixels
    } cases[] = {{"wrapped at 150 %", true, 1.5, 900},
                 {"wrapped at 75 %", true, 0.75, 700},
                 {"wrapped narrow at 200 %", true, 2.0, 1000},
                 {"one line at 125 %", false, 1.25, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = TwoStaffScore();
        CPageView page;
        CPageContent content;
        content.pAnswer = score.get();
        CPageOptions options;
        options.bWrap = c.wrap;
        options.dZoom = c.zoom;
        options.nWidth = c.width;
        page.Build(content, options);
        if (c.wrap) {
            EXPECT_GE(page.Layout().Systems().size(), 3u);
        }
        // Every note by the page point of its head, as the page maps the line.
        std::map<std::pair<int, int>, const CNote*> notes;
        size_t count = 0;
        for (int i = 0; i < score->GetMeasureCount(); ++i) {
            const CMeasure* m = score->GetMeasure(i);
            for (int s = 0; s < m->GetSize(); ++s)
                for (const CNote* n : m->GetStaff(s)->GetLayer(0)->ElementsAs<CNote>()) {
                    const CPoint line{m->m_nLoc[0].x + n->m_Loc.x,
                                      m->m_nLoc[0].y + m->GetStaff(s)->m_nTop[0] + n->m_Loc.y};
                    const CPoint at = page.ToView(line);
                    notes[{at.x, at.y}] = n;
                    ++count;
                }
        }
        // The whole page drawn as the window draws it.
        CRecordingCanvas dc;
        CFrameState frame;
        frame.rcClip = CRect{0, 0, page.Extent().x, page.Extent().y};
        PaintFrame(dc, page, frame);
        size_t heads = 0;
        for (const CCanvasRecord& r : dc.m_Records) {
            if (r.strOp != "text" || r.font.strFace != kMusicFace || !IsHead(r.Code())) continue;
            ++heads;
            // The head's point on the page, where the drawing put it.
            const CPoint drawn{r.origin.x + r.args[0], r.origin.y + r.args[1] + kG};
            const auto it = notes.find({drawn.x, drawn.y});
            ASSERT_NE(it, notes.end()) << "a head drawn at " << drawn.x << "," << drawn.y;
            // Its centre on the screen, and back through the zoom to the score, as the
            // window turns a click into a point.
            const double wx = std::lround((drawn.x + 5) * c.zoom);
            const double wy = std::lround(drawn.y * c.zoom);
            const CPoint clicked{static_cast<int>(std::floor(wx / c.zoom)),
                                 static_cast<int>(std::floor(wy / c.zoom))};
            LocateCursor(*score, page.ToLine(clicked));
            EXPECT_EQ(score->m_Cursor.m_pNote, it->second)
                << "the head at " << drawn.x << "," << drawn.y << " clicked at " << clicked.x << ","
                << clicked.y;
        }
        EXPECT_EQ(heads, count);
    }
}

TEST(PageViewTest, AFrameReadsThePageWhateverItsCanvasMeasures) {
    auto score = TwoStaffScore();
    CPageView page;
    BuildTestPage(page, *score, nullptr, false, {}, 700);
    const CStaff& keyed = *score->GetMeasure(4)->GetStaff(0);
    const int margin = keyed.m_nLeftMargin;
    const int keyX = keyed.m_Header.nKeyX;
    const CNote& first = *keyed.GetLayer(0)->ElementsAs<CNote>().front();
    const CPoint head = first.m_Loc;
    ASSERT_GT(keyed.m_Header.nKeyCount, 0);
    CWideCanvas dc;
    CFrameState frame;
    frame.rcClip = CRect{0, 0, page.Extent().x, page.Extent().y};
    PaintFrame(dc, page, frame);
    PaintFrame(dc, page, frame);
    // Nothing moved: the frame laid nothing out with its own metrics.
    EXPECT_EQ(keyed.m_nLeftMargin, margin);
    EXPECT_EQ(first.m_Loc, head);
    // The key's sharps stand where the page's header put them.
    const CMeasure& m = *score->GetMeasure(4);
    const CPoint staffOrigin = page.ToView(CPoint{m.m_nLoc[0].x, m.m_nLoc[0].y});
    bool found = false;
    for (const auto* r : dc.Glyphs(glyph::kSharp))
        if (r->origin == staffOrigin && r->args[0] == keyX) found = true;
    EXPECT_TRUE(found);
    // The page is built once; painting does not build it.
    EXPECT_EQ(page.BuildCount(), 1);
}

TEST(PageViewTest, TheEvaluatedPageHoldsLabelsHeadersAndMarks) {
    auto answer = TwoStaffScore();
    auto exercise = TwoStaffScore();
    const CNote* marked = exercise->GetMeasure(9)->GetStaff(1)->GetLayer(0)->ElementsAs<CNote>()[1];
    CFixedTextMeasure metrics;
    layout::PlaceExerciseBelow(*exercise);
    CPageView page;
    BuildTestPage(page, *answer, exercise.get(), true, {{marked, 0}}, 800);
    ASSERT_TRUE(page.ShowsExercise());
    EXPECT_EQ(page.Layout().LabelWidth(), LabelColumnWidth(metrics));
    ASSERT_EQ(page.Marks().size(), 1u);
    // The mark stands by the exercise note's place in the answer's measure.
    const int system = page.Layout().SystemOfMeasure(9);
    const CSystem& sys = page.Layout().Systems()[static_cast<size_t>(system)];
    EXPECT_GE(page.Marks()[0].rcIcon.right, sys.nLineLeft);
    EXPECT_LE(page.Marks()[0].rcIcon.left, sys.nLineRight);
    EXPECT_EQ(page.MarkAt(CPoint{page.Marks()[0].rcTag.left + 1, page.Marks()[0].rcTag.top + 1}),
              0);
    // Every later system shows the clefs of both scores in its header.
    for (size_t k = 1; k < page.Layout().Systems().size(); ++k) {
        EXPECT_EQ(page.Layout().Systems()[k].headers.size(), 2u);
        EXPECT_EQ(page.ExerciseHeaders(static_cast<int>(k)).size(), 2u);
        EXPECT_EQ(page.ExerciseHeaders(static_cast<int>(k))[1].nClef, Clef::Bass);
    }
    // Hidden, the exercise and its marks go; the page is that of the answer alone.
    CPageContent hidden;
    hidden.pAnswer = answer.get();
    hidden.pExercise = exercise.get();
    hidden.bEvaluated = true;
    hidden.bExerciseHidden = true;
    hidden.marks = {{marked, 0}};
    CPageOptions options;
    options.nWidth = 800;
    page.Build(hidden, options);
    EXPECT_FALSE(page.ShowsExercise());
    EXPECT_TRUE(page.Marks().empty());
    EXPECT_EQ(page.Layout().LabelWidth(), 0);
}
