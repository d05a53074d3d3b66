// The chart of the progress report window.
#include "progress/ProgressChart.h"

#include <algorithm>
#include <cmath>

#include "progress/ProgressNode.h"
#include "progress/ReportTexts.h"

namespace {
constexpr std::time_t kDay = 86400;

// Local midnight of the day of t, moved by days (whole days, daylight saving kept right).
std::time_t LocalDay(std::time_t t, int days) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return t;
    tm.tm_mday += days;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Local midnight of the first of the month of t, moved by months.
std::time_t LocalMonth(std::time_t t, int months) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return t;
    tm.tm_mon += months;
    tm.tm_mday = 1;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
}  // namespace

CProgressChart::CProgressChart(const std::vector<const CProgressNode*>& records) {
    m_Points.reserve(records.size());
    double sum = 0, low = 0, high = 100;
    for (const CProgressNode* r : records) {
        if (!std::isfinite(r->m_dScore)) continue;  // a damaged score has no place on the axis
        m_Points.push_back({r->m_Time, r->m_dScore});
        sum += r->m_dScore;
        low = std::min(low, r->m_dScore);
        high = std::max(high, r->m_dScore);
    }
    std::stable_sort(m_Points.begin(), m_Points.end(),
                     [](const CPoint& a, const CPoint& b) { return a.tTime < b.tTime; });
    if (m_Points.empty()) {
        m_tFirst = m_tLast = 0;
        return;
    }
    m_dAverage = sum / static_cast<double>(m_Points.size());
    m_tFirst = m_Points.front().tTime;
    m_tLast = m_Points.back().tTime;
    if (m_tLast - m_tFirst < kDay) {
        // A single day: the points stand in the middle of a day-wide axis.
        const std::time_t mid = m_tFirst + (m_tLast - m_tFirst) / 2;
        m_tFirst = mid - kDay / 2;
        m_tLast = mid + kDay / 2;
    }
    // Scores below 0 (more errors than items) and above 100 widen the axis in steps.
    const double span = high - low;
    m_dScoreStep = span <= 100   ? 10
                   : span <= 200 ? 20
                   : span <= 500 ? 50
                                 : std::pow(10.0, std::ceil(std::log10(span / 10)));
    m_dBottom = std::floor(low / m_dScoreStep) * m_dScoreStep;
    m_dTop = std::ceil(high / m_dScoreStep) * m_dScoreStep;
}

std::vector<double> CProgressChart::ScoreTicks() const {
    std::vector<double> ticks;
    for (double v = m_dBottom; v <= m_dTop + m_dScoreStep / 2; v += m_dScoreStep)
        ticks.push_back(v);
    return ticks;
}

std::vector<CProgressChart::CTick> CProgressChart::TimeTicks(int maxTicks) const {
    if (m_Points.empty() || maxTicks < 1) return {};
    const double spanDays = static_cast<double>(m_tLast - m_tFirst) / kDay;
    // The smallest step of days, months or years whose ticks fit.
    struct CStep {
        int nDays, nMonths;
        const char* pszFormat;
    };
    static const CStep kSteps[] = {
        {1, 0, "%b %d"}, {2, 0, "%b %d"}, {7, 0, "%b %d"}, {14, 0, "%b %d"}, {0, 1, "%b %Y"},
        {0, 2, "%b %Y"}, {0, 3, "%b %Y"}, {0, 6, "%b %Y"}, {0, 12, "%Y"},    {0, 24, "%Y"},
        {0, 60, "%Y"},   {0, 120, "%Y"},  {0, 600, "%Y"}};
    for (const CStep& step : kSteps) {
        const double days = step.nDays ? step.nDays : step.nMonths * 28.0;
        if (spanDays / days > maxTicks + 1) continue;
        std::vector<CTick> ticks;
        std::time_t t = step.nDays ? LocalDay(m_tFirst, 0) : LocalMonth(m_tFirst, 0);
        if (step.nMonths >= 12) {
            // Year steps begin in January.
            std::tm tm{};
            if (localtime_r(&t, &tm)) t = LocalMonth(t, -tm.tm_mon);
        }
        for (; t <= m_tLast; t = step.nDays ? LocalDay(t, step.nDays) : LocalMonth(t, step.nMonths))
            if (t >= m_tFirst) ticks.push_back({t, FormatReportTime(t, step.pszFormat)});
        if (static_cast<int>(ticks.size()) <= maxTicks) return ticks;
    }
    return {};
}
