// The chart of the progress report window.
#include "progress/ProgressChart.h"

#include <algorithm>
#include <cmath>

#include "evaluate/ReducedOptions.h"
#include "progress/ProgressNode.h"
#include "progress/ReportTexts.h"

namespace {
// The local calendar day of a time, as one comparable number.
long LocalDayKey(std::time_t t, int* year) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    *year = tm.tm_year;
    // Months count as 31 days, so two dates never share a number: 5 March 2024 gives (124 * 12 +
    // 2) * 31 + 5 = 46195, and 31 January is one below 1 February.
    return (static_cast<long>(tm.tm_year) * 12 + tm.tm_mon) * 31 + tm.tm_mday;
}
}  // namespace

CProgressChart::CProgressChart(const std::vector<const CProgressNode*>& records) {
    m_Points.reserve(records.size());
    // The axis range starts as 0 to 100, and scores can only widen it.
    double sum = 0, low = 0, high = 100;
    for (const CProgressNode* r : records) {
        if (!std::isfinite(r->m_dScore)) continue;  // a damaged score has no place on the axis
        const bool reduced = !ReducedLabelOf(r->m_Options).empty();
        m_Points.push_back({r->m_Time, r->m_dScore, reduced});
        if (reduced) ++m_nReduced;
        sum += r->m_dScore;
        low = std::min(low, r->m_dScore);
        high = std::max(high, r->m_dScore);
    }
    std::stable_sort(m_Points.begin(), m_Points.end(),
                     [](const CPoint& a, const CPoint& b) { return a.tTime < b.tTime; });
    // Returning here avoids a division by zero and front() on an empty vector; the average and the
    // axis keep their defaults.
    if (m_Points.empty()) {
        m_tFirst = m_tLast = 0;
        return;
    }
    m_dAverage = sum / static_cast<double>(m_Points.size());
    m_tFirst = m_Points.front().tTime;
    m_tLast = m_Points.back().tTime;
    // Scores below 0 (more errors than items) and above 100 widen the axis in steps.
    const double span = high - low;
    // Scores from -15 to 100 span 115, so the step is 20 and the axis runs from -20 to 100. A span
    // of 700 takes the power of ten at or above 70, which is 100.
    m_dScoreStep = span <= 100   ? 10
                   : span <= 200 ? 20
                   : span <= 500 ? 50
                                 : std::pow(10.0, std::ceil(std::log10(span / 10)));
    m_dBottom = std::floor(low / m_dScoreStep) * m_dScoreStep;
    m_dTop = std::ceil(high / m_dScoreStep) * m_dScoreStep;
}

std::vector<double> CProgressChart::ScoreTicks() const {
    std::vector<double> ticks;
    // Half a step of slack keeps the top label when repeated addition leaves v slightly above
    // m_dTop.
    for (double v = m_dBottom; v <= m_dTop + m_dScoreStep / 2; v += m_dScoreStep)
        ticks.push_back(v);
    return ticks;
}

double CProgressChart::XOf(size_t index) const {
    // This also keeps size() - 1 from becoming a zero divisor.
    if (m_Points.size() < 2) return 0.5;
    return static_cast<double>(index) / static_cast<double>(m_Points.size() - 1);
}

std::vector<CProgressChart::CTick> CProgressChart::DayTicks(int maxTicks) const {
    if (m_Points.empty() || maxTicks < 1) return {};
    // The first evaluation of every local day.
    std::vector<size_t> firsts;
    long previous = -1;
    int firstYear = 0, lastYear = 0;
    for (size_t i = 0; i < m_Points.size(); ++i) {
        int year = 0;
        const long day = LocalDayKey(m_Points[i].tTime, &year);
        if (i == 0) firstYear = year;
        lastYear = year;
        if (day != previous) firsts.push_back(i);
        previous = day;
    }
    const char* format = firstYear == lastYear ? "%b %d" : "%b %d, %Y";
    // Rounded up so that the labels never exceed maxTicks: 10 days with room for 4 give step 3,
    // and days 0, 3, 6 and 9 are labelled.
    const size_t step = (firsts.size() + static_cast<size_t>(maxTicks) - 1) / maxTicks;
    std::vector<CTick> ticks;
    for (size_t k = 0; k < firsts.size(); k += step) {
        const size_t i = firsts[k];
        ticks.push_back({i, m_Points[i].tTime, FormatReportTime(m_Points[i].tTime, format)});
    }
    return ticks;
}
