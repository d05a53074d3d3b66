// The logic of the progress report window: column texts, sorting, the three filters, the
// printed text, the exported text and the chart's data. Times are local; the tests fix
// the zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "progress/BestGrades.h"
#include "progress/ProgressChart.h"
#include "progress/ProgressNode.h"
#include "progress/ReportFilter.h"
#include "progress/ReportSort.h"
#include "progress/ReportTexts.h"
#include "tests/support/TimeZone.h"

namespace {
// Seconds of a local date and time (the zone the fixture sets).
std::time_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class ReportLogic : public ::testing::Test {
  protected:
    CTimeZoneScope m_Zone{"Europe/Berlin"};  // a zone with daylight saving

    const CProgressNode* Add(std::string path, double score, std::time_t time,
                             std::string options = "pitch") {
        m_Store.push_back(
            std::make_unique<CProgressNode>(std::move(path), score, time, std::move(options)));
        m_Records.push_back(m_Store.back().get());
        return m_Records.back();
    }
    std::vector<std::string> Names(const std::vector<const CProgressNode*>& v) {
        std::vector<std::string> out;
        for (const CProgressNode* r : v) out.push_back(r->m_Exercise);
        return out;
    }

    std::vector<std::unique_ptr<CProgressNode>> m_Store;
    std::vector<const CProgressNode*> m_Records;
};
}  // namespace

TEST_F(ReportLogic, ColumnTexts) {
    const CProgressNode r("/lib/Melodies.lvq/03 Waltz.lvq", 87.456, Local(2024, 3, 5, 14, 7),
                          "pitch, rhythm, all");
    EXPECT_EQ(ReportColumnText(r, kColName, "/lib"), "Melodies.lvq/03 Waltz.lvq");
    EXPECT_EQ(ReportColumnText(r, kColGrade, "/lib"), "87.46");
    EXPECT_EQ(ReportColumnText(r, kColDate, "/lib"), "Tue, Mar 05, 2024 02:07PM");
    EXPECT_EQ(ReportColumnText(r, kColItems, "/lib"), "pitch, rhythm, all");
    // Inside the library a name is relative to it; anywhere else it is shown whole.
    struct NameCase {
        const char* path;
        const char* library;
        const char* shown;
    } names[] = {
        {"/lib/Set/x.lvq", "/lib", "Set/x.lvq"},
        {"/lib/Set/x.lvq", "/lib/", "Set/x.lvq"},
        {"/some/other/folder/long.lvq", "/home/student/Lorvane Exercises",
         "/some/other/folder/long.lvq"},
        {"/elsewhere/x.lvq", "/lib", "/elsewhere/x.lvq"},
        {"/library/x.lvq", "/lib", "/library/x.lvq"},  // a longer folder name is not inside
        {"/li", "/lib", "/li"},
        {"/lib", "/lib", "/lib"},
        {"C:\\lib\\x.lvq", "C:\\lib", "x.lvq"},  // a report from another system
        {"relative.lvq", "/lib", "relative.lvq"},
        {"", "/lib", ""},
        {"/x.lvq", "", "/x.lvq"},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(ReportDisplayName(c.path, c.library), c.shown) << c.path << " in " << c.library;
    // A practice exercise is named below the practice folder; the library comes first.
    const std::string practice = "/home/student/.local/share/Lorvane/Practice";
    EXPECT_EQ(ReportDisplayName(practice + "/Melody, level 1, C major (3).lvq", "/lib", practice),
              "Melody, level 1, C major (3).lvq");
    EXPECT_EQ(ReportDisplayName("/lib/Set/x.lvq", "/lib", "/lib/Set"), "Set/x.lvq");
    EXPECT_EQ(ReportDisplayName(practice + "2/x.lvq", "/lib", practice), practice + "2/x.lvq");
    EXPECT_EQ(ReportColumnText(r, kColName, "/elsewhere", "/lib"), "Melodies.lvq/03 Waltz.lvq");
    EXPECT_EQ(FormatReportTime(Local(2024, 7, 7, 0, 5), "%A %B %d %I:%M%p"),
              "Sunday July 07 12:05AM");
    EXPECT_EQ(FormatReportTime(Local(2024, 7, 7, 12, 0), "%m-%d-%Y %I:%M%p %%"),
              "07-07-2024 12:00PM %");
    EXPECT_EQ(FormatReportScore(-12.5), "-12.50");
    EXPECT_EQ(FormatReportScore(2.005), "2.00");  // as the C library rounds the double
    EXPECT_EQ(FormatReportScore(100), "100.00");
}

TEST_F(ReportLogic, SortingByEachColumn) {
    Add("/lib/b.lvq", 70.9, Local(2024, 1, 3), "Rhythm");
    Add("/lib/A.lvq", 70.2, Local(2024, 1, 1), "pitch");
    Add("/lib/c.lvq", 95, Local(2024, 1, 2), "analysis");
    Add("/lib/a.lvq", 10, Local(2024, 1, 4), "all");
    struct Case {
        int column;
        std::vector<std::string> order;
    } cases[] = {
        // Names without regard to case; equal names keep their order.
        {kColName, {"/lib/A.lvq", "/lib/a.lvq", "/lib/b.lvq", "/lib/c.lvq"}},
        {kColGrade, {"/lib/a.lvq", "/lib/A.lvq", "/lib/b.lvq", "/lib/c.lvq"}},
        {kColDate, {"/lib/A.lvq", "/lib/c.lvq", "/lib/b.lvq", "/lib/a.lvq"}},
        {kColItems, {"/lib/a.lvq", "/lib/c.lvq", "/lib/A.lvq", "/lib/b.lvq"}},
    };
    for (const Case& c : cases) {
        std::vector<const CProgressNode*> v = m_Records;
        SortReportRecords(v, c.column);
        EXPECT_EQ(Names(v), c.order) << "column " << c.column;
    }
}

TEST_F(ReportLogic, DateFilterByDaysWeeksAndMonths) {
    const std::time_t now = Local(2024, 5, 20, 15, 30);
    Add("/lib/today.lvq", 50, now - 60);
    Add("/lib/2days.lvq", 50, now - 2 * 86400 + 1);
    Add("/lib/13days.lvq", 50, now - 13 * 86400);
    Add("/lib/15days.lvq", 50, now - 15 * 86400);
    Add("/lib/april.lvq", 50, Local(2024, 4, 20, 0, 0, 0));
    Add("/lib/march.lvq", 50, Local(2024, 4, 19, 23, 59, 59));
    CReportFilter f;
    f.m_nDateMode = CReportFilter::kDays;
    f.m_nDays = 2;
    EXPECT_EQ(Names(f.Apply(m_Records, "/lib", now)),
              (std::vector<std::string>{"/lib/today.lvq", "/lib/2days.lvq"}));
    f.m_nDateMode = CReportFilter::kWeeks;
    f.m_nWeeks = 2;
    EXPECT_EQ(f.Apply(m_Records, "/lib", now).size(), 3u);  // within 14 days
    f.m_nDateMode = CReportFilter::kMonths;
    f.m_nMonths = 1;  // from April 20, 00:00 local time
    EXPECT_EQ(f.Apply(m_Records, "/lib", now).size(), 5u);
    f.m_nDateMode = CReportFilter::kAnyTime;
    EXPECT_EQ(f.Apply(m_Records, "/lib", now).size(), 6u);
}

TEST_F(ReportLogic, MonthsBeforeCrossesYearsAndCarriesMissingDays) {
    EXPECT_EQ(MonthsBefore(Local(2024, 1, 15, 10, 0), 3), Local(2023, 10, 15));
    EXPECT_EQ(MonthsBefore(Local(2024, 3, 31, 8, 0), 1), Local(2024, 3, 2));  // "Feb 31"
    EXPECT_EQ(MonthsBefore(Local(2024, 12, 1, 23, 0), 12), Local(2023, 12, 1));
    // Across the change to summer time the threshold is still local midnight.
    EXPECT_EQ(MonthsBefore(Local(2024, 4, 2, 12, 0), 1), Local(2024, 3, 2));
}

TEST_F(ReportLogic, FolderKeysAndTheFolderFilter) {
    Add("/lib/Melodies.lvq/01.lvq", 90, 100);
    Add("/lib/Chorales.lvq/02.lvq", 80, 100);
    Add("/lib/Melodies.lvq/03.lvq", 70, 100);
    Add("loose.lvq", 60, 100);  // no separator: no key, always passes
    Add("/lib/Rhythm/04.LVQ", 50, 100);
    Add("C:\\lib\\Old.lvq\\05.lvq", 40, 100);  // a report from another system
    EXPECT_EQ(ReportFolderKeys(m_Records, "/lib"),
              (std::vector<std::string>{"/Melodies", "/Chorales", "/Rhythm", "C:\\lib\\Old"}));
    // A folder outside the library is its own key, whole.
    EXPECT_EQ(ReportFolderKey("/lib/Set.lvq/x.lvq", "/library/very/long"), "/lib/Set");
    EXPECT_EQ(ReportFolderKey("/some/other/folder/long.lvq", "/home/student/Lorvane Exercises"),
              "/some/other/folder");
    EXPECT_EQ(ReportFolderKey("/lib/x.lvq", "/lib"), "");
    EXPECT_EQ(ReportFolderKey("/lib/Set/x.lvq", "/lib/"), "/Set");

    CReportFilter f;
    f.m_FolderKeys = {"/Chorales", "/Rhythm"};
    EXPECT_EQ(
        Names(f.Apply(m_Records, "/lib", 1000)),
        (std::vector<std::string>{"/lib/Chorales.lvq/02.lvq", "loose.lvq", "/lib/Rhythm/04.LVQ"}));
    f.m_FolderKeys.clear();  // no folder checked: no restriction
    EXPECT_EQ(f.Apply(m_Records, "/lib", 1000).size(), 6u);
}

TEST_F(ReportLogic, ScoreFilterTakesItsBoundsInEitherOrder) {
    const std::time_t now = Local(2024, 6, 1, 12, 0);
    for (double s : {69.99, 70.0, 85.5, 90.0, 90.01}) Add("/lib/x.lvq", s, now - 86400);
    Add("/lib/old.lvq", 80, now - 20 * 86400);
    CReportFilter f;
    f.m_nDateMode = CReportFilter::kWeeks;
    f.m_nWeeks = 2;
    f.m_nFrom = 90;
    f.m_nTo = 70;
    std::vector<double> scores;
    for (const CProgressNode* r : f.Apply(m_Records, "/lib", now)) scores.push_back(r->m_dScore);
    EXPECT_EQ(scores, (std::vector<double>{70.0, 85.5, 90.0}));
}

TEST_F(ReportLogic, PrintedText) {
    Add("/lib/Set.lvq/One.lvq", 87.5, Local(2024, 2, 9, 9, 5), "pitch, rhythm, sop, bass");
    Add("/lib/Two.lvq", 0, Local(2023, 12, 31, 23, 59), "");
    const std::string text =
        BuildPrintText(m_Records, "/lib", "student", Local(2024, 3, 1, 16, 45));
    EXPECT_EQ(text,
              "Lorvane Dictation Progress Report\n\n"
              "Name: student\n"
              "Friday, March 01, 2024 04:45PM\n\n"
              "Set.lvq/One.lvq\n\tScore: 87.50\n\tTime: Fri, Feb 09, 2024 09:05AM\n"
              "\tOptions: pitch, rhythm, sop, bass\n\n"
              "Two.lvq\n\tScore: 0.00\n\tTime: Sun, Dec 31, 2023 11:59PM\n\tOptions: \n\n");
}

TEST_F(ReportLogic, ExportedText) {
    Add("/lib/Set.lvq/One.lvq", 87.5, Local(2024, 2, 9, 9, 5), "pitch, rhythm");
    Add("/lib/Two.lvq", 33.333, Local(2024, 7, 4, 12, 0), "all");
    EXPECT_EQ(BuildExportText(m_Records, "anna", "/lib"),
              "Name\tFile\tScore\tDate\tTime\tOptions\n"
              "anna\tSet.lvq/One.lvq\t87.50\t02-09-2024\t09:05AM\tpitch, rhythm\n"
              "anna\tTwo.lvq\t33.33\t07-04-2024\t12:00PM\tall\n");
    EXPECT_EQ(BuildExportText({}, "anna", "/lib"), kReportExportHeader);
}

TEST_F(ReportLogic, ChartPointsAverageAndAxes) {
    Add("/lib/b.lvq", 60, Local(2024, 3, 10, 12));
    Add("/lib/a.lvq", 90, Local(2024, 1, 5, 12));
    Add("/lib/c.lvq", -30, Local(2024, 2, 1, 12));  // more errors than items
    const CProgressChart chart(m_Records);
    ASSERT_EQ(chart.m_Points.size(), 3u);
    EXPECT_EQ(chart.m_Points[0].dScore, 90);  // time order
    EXPECT_EQ(chart.m_Points[2].dScore, 60);
    EXPECT_DOUBLE_EQ(chart.m_dAverage, 40);
    // The axis runs from a step below the lowest score to 100, in steps of 20 for 130 points.
    EXPECT_EQ(chart.m_dScoreStep, 20);
    EXPECT_EQ(chart.m_dBottom, -40);
    EXPECT_EQ(chart.m_dTop, 100);
    EXPECT_EQ(chart.ScoreTicks().front(), -40);
    EXPECT_EQ(chart.ScoreTicks().back(), 100);
    // Days: one label under the first evaluation of each day, never more than asked for.
    for (int most : {1, 2, 3, 40}) {
        const auto ticks = chart.DayTicks(most);
        EXPECT_FALSE(ticks.empty()) << most;
        EXPECT_LE(static_cast<int>(ticks.size()), most);
        EXPECT_EQ(ticks.front().nIndex, 0u) << most;
    }
    const auto days = chart.DayTicks(40);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].strLabel, "Jan 05");
    EXPECT_EQ(days[1].strLabel, "Feb 01");
    EXPECT_EQ(days[2].strLabel, "Mar 10");
}

// Evaluations close together, late in the evening and after midnight: each keeps its own
// place in time order, and the axis names the days they were made, in a zone far from
// UTC where a day in UTC is not the local day.
TEST_F(ReportLogic, ChartKeepsOneDaysEvaluationsApartAndLabelsTheirOwnDays) {
    for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles", "Europe/Berlin"}) {
        CTimeZoneScope inZone(zone);
        m_Store.clear();
        m_Records.clear();
        Add("/lib/c.lvq", 70, Local(2024, 3, 6, 0, 10));
        Add("/lib/a.lvq", 50, Local(2024, 3, 5, 23, 40));
        Add("/lib/b.lvq", 60, Local(2024, 3, 5, 23, 41));
        Add("/lib/d.lvq", 80, Local(2024, 3, 6, 0, 10));  // the same second as c: after it
        const CProgressChart chart(m_Records);
        ASSERT_EQ(chart.m_Points.size(), 4u) << zone;
        const double scores[] = {50, 60, 70, 80};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(chart.m_Points[i].dScore, scores[i]) << zone << " " << i;
            if (i > 0) {
                EXPECT_GT(chart.XOf(i), chart.XOf(i - 1) + 0.2) << zone << " " << i;
            }
        }
        const auto days = chart.DayTicks(10);
        ASSERT_EQ(days.size(), 2u) << zone;
        EXPECT_EQ(days[0].nIndex, 0u);
        EXPECT_EQ(days[0].strLabel, "Mar 05") << zone;
        EXPECT_EQ(days[1].nIndex, 2u);
        EXPECT_EQ(days[1].strLabel, "Mar 06") << zone;
    }
}

// Today's evaluations are labelled today, whatever the hour.
TEST_F(ReportLogic, ChartLabelsTodaysEvaluationsWithToday) {
    const std::time_t now = std::time(nullptr);
    for (int hour : {0, 1, 12, 22, 23}) {
        std::tm tm{};
        ASSERT_TRUE(localtime_r(&now, &tm));
        tm.tm_hour = hour;
        tm.tm_min = 30;
        tm.tm_sec = 0;
        tm.tm_isdst = -1;
        const std::time_t at = std::mktime(&tm);
        m_Store.clear();
        m_Records.clear();
        Add("/lib/a.lvq", 90, at);
        Add("/lib/b.lvq", 100, at + 60);
        const CProgressChart chart(m_Records);
        const auto days = chart.DayTicks(5);
        ASSERT_EQ(days.size(), 1u) << hour;
        EXPECT_EQ(days[0].strLabel, FormatReportTime(now, "%b %d")) << hour;
    }
}

// Many days and little room: labels are thinned evenly and stay in time order.
TEST_F(ReportLogic, ChartThinsDayLabelsToTheRoom) {
    for (int d = 1; d <= 30; ++d) Add("/lib/a.lvq", d, Local(2024, 4, d, 9));
    const CProgressChart chart(m_Records);
    const auto ticks = chart.DayTicks(7);
    ASSERT_FALSE(ticks.empty());
    EXPECT_LE(ticks.size(), 7u);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i].nIndex, ticks[i - 1].nIndex);
    EXPECT_EQ(ticks.front().strLabel, "Apr 01");
}

TEST_F(ReportLogic, ChartOfNoneOneAndDamagedScores) {
    EXPECT_TRUE(CProgressChart({}).IsEmpty());
    EXPECT_TRUE(CProgressChart({}).DayTicks(5).empty());
    Add("/lib/a.lvq", 75, Local(2024, 5, 5, 10));
    Add("/lib/b.lvq", std::nan(""), Local(2024, 5, 6, 10));
    const CProgressChart one(m_Records);
    ASSERT_EQ(one.m_Points.size(), 1u);
    EXPECT_EQ(one.m_dAverage, 75);
    EXPECT_EQ(one.XOf(0), 0.5);  // a single point stands in the middle
    EXPECT_EQ(one.DayTicks(5).size(), 1u);
}

namespace {
// A grade made with reduced options: the chart marks its point, and the browser's best grade
// of an exercise is its best full one, a reduced one standing in only while there is none.
TEST_F(ReportLogic, GradesMadeWithReducedOptionsAreMarkedAndNotTheBest) {
    const std::string reduced = "rhythm, sop (reduced options: rhythm only)";
    Add("/lib/a.lvq", 100, Local(2024, 3, 1, 9), reduced);
    Add("/lib/a.lvq", 70, Local(2024, 3, 1, 10), "pitch, rhythm, sop");
    Add("/lib/a.lvq", 80, Local(2024, 3, 1, 11), "pitch, rhythm, sop");
    Add("/lib/b.lvq", 95, Local(2024, 3, 2, 9), reduced);
    Add("/lib/b.lvq", 90, Local(2024, 3, 2, 10), "rhythm, sop (reduced options: easier rhythm)");
    Add("/lib/c.lvq", 60, Local(2024, 3, 3, 9), "pitch, rhythm, sop");

    const CProgressChart chart(m_Records);
    ASSERT_EQ(chart.m_Points.size(), 6u);
    std::vector<bool> marked;
    for (const CProgressChart::CPoint& p : chart.m_Points) marked.push_back(p.bReduced);
    EXPECT_EQ(marked, (std::vector<bool>{true, false, false, true, true, false}));
    EXPECT_EQ(chart.m_nReduced, 3u);

    std::vector<std::unique_ptr<CProgressNode>> records;
    for (const CProgressNode* r : m_Records) records.push_back(r->Clone());
    const std::map<std::string, CBestGrade> best = BestGrades(records);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best.at("/lib/a.lvq").full, 80);
    EXPECT_EQ(best.at("/lib/a.lvq").reduced, 100);
    EXPECT_FALSE(best.at("/lib/b.lvq").full);
    EXPECT_EQ(best.at("/lib/b.lvq").reduced, 95);
    EXPECT_EQ(best.at("/lib/b.lvq").reducedLabel, "rhythm only");
    EXPECT_EQ(best.at("/lib/c.lvq").full, 60);
    EXPECT_FALSE(best.at("/lib/c.lvq").reduced);
}
}  // namespace
