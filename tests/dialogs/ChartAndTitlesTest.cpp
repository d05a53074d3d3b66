// The progress chart as the window shows it: the days below it are the days the
// evaluations were made, and an average of 100 % stays visible over the scores; and
// dialog titles that are never cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "gui/ColorsDialog.h"
#include "gui/DialogTitles.h"
#include "gui/ProgressChartView.h"
#include "notation/ColorSet.h"
#include "progress/ProgressNode.h"
#include "progress/ReportTexts.h"
#include "tests/support/TimeZone.h"

namespace {

// Today's local time at an hour and minute.
std::time_t Today(int hour, int minute) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct Records {
    std::vector<std::unique_ptr<CProgressNode>> store;
    std::vector<const CProgressNode*> list;
    void Add(double score, std::time_t time, const std::string& options = "pitch") {
        store.push_back(std::make_unique<CProgressNode>("/lib/a.lvq", score, time, options));
        list.push_back(store.back().get());
    }
};

TEST(ChartWindow, TodaysEvaluationsAreLabelledTodayInEveryZone) {
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"}) {
        CTimeZoneScope inZone(zone);
        Records r;
        r.Add(60, Today(0, 5));
        r.Add(70, Today(12, 0));
        r.Add(80, Today(23, 50));
        r.Add(90, Today(23, 50));
        CProgressChartView view;
        view.resize(640, 240);
        view.SetRecords(r.list);
        const QString today = QString::fromStdString(FormatReportTime(std::time(nullptr), "%b %d"));
        EXPECT_EQ(view.DayLabels(), QStringList{today}) << zone;
        // Same-day evaluations keep their order and their own places.
        const CProgressChart& chart = view.Chart();
        ASSERT_EQ(chart.m_Points.size(), 4u);
        EXPECT_EQ(chart.m_Points[2].dScore, 80);
        EXPECT_EQ(chart.m_Points[3].dScore, 90);
        EXPECT_LT(chart.XOf(2), chart.XOf(3));
    }
}

TEST(ChartWindow, AnAverageOfOneHundredStaysVisible) {
    Records r;
    for (int i = 0; i < 5; ++i) r.Add(100, Today(9, 0) - i * 86400);
    CProgressChartView view;
    view.resize(640, 240);
    view.SetRecords(r.list);
    const QImage image = view.grab().toImage();
    // The average's orange dashes show along the plot, not hidden under the scores' line
    // or the frame.
    int orange = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 170 && c.green() > 60 && c.green() < 130 && c.blue() < 70) ++orange;
        }
    EXPECT_GT(orange, image.width() / 4);
}

// A grade made with reduced options is an open purple square, the others blue dots, and the
// caption says how many there are.
TEST(ChartWindow, GradesMadeWithReducedOptionsAreOpenSquares) {
    auto purplePixels = [](CProgressChartView& view) {
        const QImage image = view.grab().toImage();
        int purple = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 110 && c.red() < 190 && c.green() < 80 && c.blue() > 130) ++purple;
            }
        return purple;
    };
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Records r;
        r.Add(60, Today(9, 0) - 2 * 86400);
        r.Add(100, Today(9, 0) - 86400,
              reduced ? "rhythm, sop (reduced options: rhythm only)" : "pitch, rhythm, sop");
        r.Add(80, Today(9, 0));
        CProgressChartView view;
        view.resize(640, 240);
        view.SetRecords(r.list);
        EXPECT_EQ(view.Caption().contains("1 made with reduced options (open squares)"), reduced)
            << view.Caption().toStdString();
        EXPECT_EQ(purplePixels(view) > 10, reduced);
    }
}

TEST(DialogTitles, EveryDialogIsAsWideAsItsTitle) {
    CDialogTitleFitter fitter;
    qApp->installEventFilter(&fitter);
    QDialog small;
    small.setWindowTitle("Play Document Range of the Exercise and Your Own Answer");
    auto* layout = new QVBoxLayout(&small);
    layout->addWidget(new QPushButton("OK"));
    small.show();
    QApplication::processEvents();
    EXPECT_GE(small.width(), CDialogTitleFitter::TitleWidth(small));
    EXPECT_GT(CDialogTitleFitter::TitleWidth(small), small.sizeHint().width());

    CColorSet colors;
    CColorsDlg answer(colors, nullptr, "Answer Colors");
    answer.show();
    QApplication::processEvents();
    EXPECT_EQ(answer.windowTitle(), "Answer Colors");
    EXPECT_GE(answer.width(), CDialogTitleFitter::TitleWidth(answer));
    qApp->removeEventFilter(&fitter);
}

}  // namespace
