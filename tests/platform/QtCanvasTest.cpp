// Pixel checks of the QPainter canvas: music glyphs land where the layout puts them
// (noteheads centred on their line or space, rests on the middle line, flags at the stem end).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "notation/Clef.h"
#include "platform/MusicFont.h"
#include "platform/QtCanvas.h"
#include "render/ScoreDrawer.h"
#include "render/ScoreLayoutPass.h"
#include "tests/support/ScoreBuilder.h"

namespace {

constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kLines = RGB(0, 0, 255);
constexpr int kScale = 2;

class QtCanvasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_platform";
            static char* argv[] = {name, nullptr};
            // Never destroyed: Qt tears down its own globals at exit first.
            new QGuiApplication(argc, argv);
        }
    }
    void SetUp() override {
        ASSERT_TRUE(CMusicFont::Load()) << "resources/fonts/bravura/bravura.otf cannot be loaded";
        m_Score = std::make_unique<CMusicDoc>();
        m_Score->m_Colors[CColorSet::kLines] = m_Score->m_Colors[CColorSet::kActiveStaff] = kLines;
        m_Score->m_Colors[CColorSet::kNotes1] = kInk;
        m_Measure = AddTestMeasure(*m_Score, 1);
        m_Score->RecalcLayout();
    }
    // Draws the score at twice the size and keeps the picture.
    void Draw() {
        for (CNoteTrack* t : m_Measure->GetStaff(0)->Layers()) t->RecalcLayout();
        m_Image = QImage(400 * kScale, 200 * kScale, QImage::Format_RGB32);
        m_Image.fill(Qt::white);
        QPainter painter(&m_Image);
        CQtCanvas canvas(painter, kScale);
        CScoreLayoutPass(canvas, *m_Score).LayOut(0, 0);
        CScoreDrawer(canvas, *m_Score).DrawScore(0, 0);
    }
    // Centre (in score units) of the ink-coloured pixels inside a score-unit box.
    bool InkCentre(int left, int top, int right, int bottom, double* cx, double* cy) const {
        double sx = 0, sy = 0, n = 0;
        for (int y = top * kScale; y < bottom * kScale; ++y)
            for (int x = left * kScale; x < right * kScale; ++x) {
                const QColor c = m_Image.pixelColor(x, y);
                if (c.red() > 160 && c.green() < 110 && c.blue() < 110) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }
            }
        if (n < 4) return false;
        *cx = sx / n / kScale;
        *cy = sy / n / kScale;
        return true;
    }
    // The highest ink row (score units) in a box.
    int TopInk(int left, int top, int right, int bottom) const {
        for (int y = top * kScale; y < bottom * kScale; ++y)
            for (int x = left * kScale; x < right * kScale; ++x) {
                const QColor c = m_Image.pixelColor(x, y);
                if (c.red() > 160 && c.green() < 110 && c.blue() < 110) return y / kScale;
            }
        return -1;
    }
    std::unique_ptr<CMusicDoc> m_Score;
    CMeasure* m_Measure = nullptr;
    QImage m_Image;
};

}  // namespace

TEST_F(QtCanvasTest, NoteheadsAreCentredOnTheirLinesAndSpaces) {
    struct Case {
        int clef, pos;
    };
    // Whole notes (no stem): on a line, in a space, middle C in treble and in bass.
    for (const Case& c : {Case{Clef::Treble, -4}, Case{Clef::Treble, -5}, Case{Clef::Treble, 0},
                          Case{Clef::Bass, 0}, Case{Clef::Alto, 1}}) {
        SCOPED_TRACE(c.clef * 100 + c.pos);
        SetUp();
        static_cast<CClef*>(m_Measure->GetStaff(0)->m_ClefTrack.GetAt(
                                m_Measure->GetStaff(0)->m_ClefTrack.GetHeadPosition()))
            ->m_nClef = c.clef;
        CNote* n = AddTestNote(m_Measure, 0, 0, NoteValue::Whole, c.pos);
        Draw();
        const int x = 24 + n->m_Loc.x, y = 72 + n->m_Loc.y;
        double cx = 0, cy = 0;
        ASSERT_TRUE(InkCentre(x - 8, y - 10, x + 16, y + 10, &cx, &cy));
        EXPECT_NEAR(cy, y + 0.5, 1.0);
        EXPECT_NEAR(cx, x + 4.5, 1.5);
    }
}

TEST_F(QtCanvasTest, QuarterRestSitsOnTheMiddleLine) {
    CNote* n = AddTestNote(m_Measure, 0, 0, NoteValue::Rest(NoteValue::Quarter), 0);
    Draw();
    double cx = 0, cy = 0;
    const int x = 24 + n->m_Loc.x;
    ASSERT_TRUE(InkCentre(x - 6, 72 - 8, x + 16, 72 + 40, &cx, &cy));
    EXPECT_NEAR(cy, 72 + 16.5, 2.0);
}

TEST_F(QtCanvasTest, EighthFlagStartsAtTheStemEnd) {
    CNote* n = AddTestNote(m_Measure, 0, 0, NoteValue::Eighth, 0);  // middle C, stem up to y 12
    Draw();
    const int stemX = 24 + n->m_Loc.x + 8;
    // Just right of the stem the flag begins where the stem ends; the stem itself reaches there
    // too.
    EXPECT_NEAR(TopInk(stemX + 1, 72 - 20, stemX + 3, 72 + 40), 72 + 12, 2);
    EXPECT_NEAR(TopInk(stemX, 72 - 20, stemX + 1, 72 + 40), 72 + 12, 1);
}
