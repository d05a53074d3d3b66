// The page the window shows is whole whenever it is drawn: an evaluation is laid out before
// the summary and the report's question show over it, an imported score with a pickup shows
// every system's clef and key and its time signature at the start, and painting only reads
// the page that a change of the document, the width or the zoom built.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "app/TesmaraApp.h"
#include "notation/Measure.h"
#include "notation/Staff.h"
#include "render/PageView.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// Prompts that look at the window while a question is open, as the student does.
class CLookingPrompts : public CScriptedPrompts {
  public:
    EPromptAnswer YesNo(const std::string& text, EPromptIcon icon,
                        const std::string& caption) override {
        if (m_Look) m_Look(text);
        return CScriptedPrompts::YesNo(text, icon, caption);
    }
    std::function<void(const std::string&)> m_Look;
};

class PageWindowTest : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        m_Prompts.m_DefaultYesNo = EPromptAnswer::No;
    }
    // Makes the view's viewport about a given width.
    void SetViewWidth(int width) {
        Frame().resize(Frame().width() + width - View().viewport()->width(), 600);
        QApplication::processEvents();
    }
    // The page's systems after any paint the window still had to do.
    const CSystemLayout& Systems() {
        View().viewport()->repaint();
        QApplication::processEvents();
        return View().Page().Layout();
    }
};

}  // namespace

TEST_F(PageWindowTest, TheDuplicateScoreQuestionOpensOverTheWholeEvaluatedPage) {
    Start();
    SetViewWidth(700);
    OpenFromBrowser(kStepwisePath);
    Type("UU5 U5 D5 D5 5 5");
    Frame().RunCommand(ID_EVALUATE);
    ASSERT_TRUE(Doc().m_bEvaluated);
    // The same exercise again: its second result asks whether to replace the first.
    OpenFromBrowser(kStepwisePath);
    Type("UU5 U5 D5 5");
    CLookingPrompts prompts;
    CPromptsScope scope(&prompts);
    bool asked = false;
    prompts.m_Look = [&](const std::string& text) {
        if (text.find("already done this exercise") == std::string::npos) return;
        asked = true;
        // What the window shows behind the question: the page is that of the evaluation,
        // with the labels' column, the exercise beneath the answer and the marks.
        View().viewport()->repaint();
        const CPageView& page = View().Page();
        EXPECT_TRUE(page.ShowsExercise());
        EXPECT_GT(page.Layout().LabelWidth(), 0);
        EXPECT_FALSE(page.Marks().empty());
        const CMeasure& a = *Doc().m_pAnswer->GetMeasure(0);
        const CMeasure& e = *Doc().m_pExercise->GetMeasure(0);
        EXPECT_GE(e.m_nLoc[0].y, a.m_nLoc[0].y + a.GetStaff(0)->m_nTop[0] + 140);
        // Every mark stands within the answer's staff band of its system.
        const int band = page.Layout().BandHeight();
        for (const CPlacedMark& m : page.Marks()) {
            EXPECT_GE(m.rcIcon.top, a.m_nLoc[0].y - 40);
            EXPECT_LT(m.rcIcon.bottom, band);
        }
    };
    Frame().RunCommand(ID_EVALUATE);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Doc().m_bEvaluated);
}

TEST_F(PageWindowTest, AnImportedScoreWithAPickupShowsEveryHeaderFromTheStart) {
    Start();
    SetViewWidth(600);
    ASSERT_TRUE(Frame().OpenDocumentFile(TestData("musicxml/melody-pickup.musicxml")));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &Frame() && w->isVisible() && w->isWindow()) w->close();
    QApplication::processEvents();
    const CSystemLayout& systems = Systems();
    ASSERT_GE(systems.Systems().size(), 3u);
    const CMusicDoc& answer = *Doc().m_pAnswer;
    for (size_t k = 1; k < systems.Systems().size(); ++k) {
        SCOPED_TRACE(k);
        const CSystem& sys = systems.Systems()[k];
        // The header holds the clef and the key, and the first measure starts right after it
        // where the measures stand now, after the paint.
        ASSERT_EQ(sys.headers.size(), 1u);
        EXPECT_GE(sys.headers[0].nClef, 0);
        EXPECT_GT(sys.headers[0].nKeyCount, 0);
        EXPECT_GT(sys.nHeader, 0);
        const CMeasure& first = *answer.GetMeasure(sys.nFirst);
        EXPECT_EQ(sys.nLineLeft, first.m_nLoc[0].x);
        EXPECT_EQ(systems.ToView(CPoint{first.m_nLoc[0].x, 0}, static_cast<int>(k)).x,
                  sys.nPageLeft + sys.nHeader);
    }
    // The 3/4 stands at the pickup, before its note, and not again after the first barline.
    const CStaffHeader& pickup = answer.GetMeasure(0)->GetStaff(0)->m_Header;
    EXPECT_TRUE(pickup.bMeter);
    EXPECT_EQ(pickup.nMeterMeasure, 1);
    EXPECT_EQ(answer.GetMeasure(1)->m_Meter.UpperText(), "3");
    EXPECT_FALSE(answer.GetMeasure(1)->GetStaff(0)->m_Header.bMeter);
}

TEST_F(PageWindowTest, PaintingReadsThePageThatAChangeBuilt) {
    Start();
    SetViewWidth(800);
    OpenFromBrowser(kStepwisePath);
    QApplication::processEvents();
    const int builds = View().Page().BuildCount();
    const int paints = View().PaintCount();
    for (int i = 0; i < 5; ++i) View().viewport()->repaint();
    EXPECT_GE(View().PaintCount(), paints + 5);
    EXPECT_EQ(View().Page().BuildCount(), builds);
    // A note entered, a zoom and a new width each build it anew, once.
    Type("5");
    EXPECT_GT(View().Page().BuildCount(), builds);
    const int afterNote = View().Page().BuildCount();
    Frame().RunCommand(ID_ZOOM_IN);
    EXPECT_GT(View().Page().BuildCount(), afterNote);
    EXPECT_DOUBLE_EQ(View().Zoom(), m_App->App().m_View.Scale());
    const int afterZoom = View().Page().BuildCount();
    SetViewWidth(600);
    EXPECT_GT(View().Page().BuildCount(), afterZoom);
}
