// CMeasureLengths: the lengths of a read score's measures by their notes.
#include "import/MeasureLengths.h"

#include <algorithm>
#include <map>

#include "import/MusicXmlTerms.h"

namespace {
// How many measures from the start tell the meter of a score without one.
constexpr int kMeterSample = 8;
// Agreement of lengths read from durations: a 128th note.
constexpr long long kNear = 15 * kUnitsPerTick;
}  // namespace

CMeasureLengths::CMeasureLengths(const XmlScore& score) : m_Score(score) {
    Recount();
}

void CMeasureLengths::Recount() {
    m_Content.clear();
    m_Content.reserve(m_Score.measures.size());
    m_FermataAtEnd.assign(m_Score.measures.size(), false);
    for (const XmlMeasure& m : m_Score.measures) {
        long long end = 0;
        for (const XmlNote& n : m.notes)
            if (!n.hidden) end = std::max(end, n.start + n.length);
        for (const XmlNote& n : m.notes)
            if (n.fermata && !n.hidden && Near(n.start + n.length, end))
                m_FermataAtEnd[m_Content.size()] = true;
        m_Content.push_back(end);
    }
}

bool CMeasureLengths::Near(long long a, long long b) {
    return a - b <= kNear && b - a <= kNear;
}

std::optional<SourceMeter> CMeasureLengths::FilledMeter() const {
    const int count = static_cast<int>(m_Content.size());
    // The measures up to the first time signature, a short first one (a pickup) left out.
    std::map<long long, int> lengths;
    for (int m = 0; m < count && m < kMeterSample; ++m) {
        if (m > 0 && m_Score.measures[m].meter) break;
        const long long ticks = (m_Content[m] + kUnitsPerTick / 2) / kUnitsPerTick;
        if (ticks == 0) continue;
        if (m == 0 && count > 1 && m_Content[0] + kNear < m_Content[1]) continue;
        ++lengths[ticks];
    }
    long long ticks = 0;
    int most = 0;
    for (const auto& [length, times] : lengths)
        if (times >= most) {  // the longer of two lengths as frequent
            most = times;
            ticks = length;
        }
    if (ticks == 0) return std::nullopt;
    // In quarter notes where it can be, then eighths, halves, ...
    for (int lower : {4, 8, 2, 16, 1, 32, 64, 128}) {
        const int unit = 1920 / lower;
        if (ticks % unit == 0 && ticks / unit >= 1 && ticks / unit <= 15)
            return MusicXmlTerms::MeterOf(static_cast<int>(ticks / unit), lower);
    }
    return std::nullopt;
}

bool CMeasureLengths::MeterAt(int m) const {
    return m > 0 && m < static_cast<int>(m_Score.measures.size()) &&
           m_Score.measures[m].meter.has_value();
}

bool CMeasureLengths::BoundaryAfter(int m) const {
    if (!m_Score.measures[m].dividerAfter.empty()) return true;
    if (m + 1 >= static_cast<int>(m_Score.measures.size())) return false;
    const XmlMeasure& next = m_Score.measures[m + 1];
    return !next.dividerBefore.empty() || next.implicit;
}

std::string CMeasureLengths::BoundaryName(int m) const {
    if (!m_Score.measures[m].dividerAfter.empty()) return m_Score.measures[m].dividerAfter;
    if (m + 1 < static_cast<int>(m_Score.measures.size()) &&
        !m_Score.measures[m + 1].dividerBefore.empty())
        return m_Score.measures[m + 1].dividerBefore;
    return "an invisible barline";  // before a measure written implicit
}

CMeasureLengths::Short CMeasureLengths::ShortKind(int m, long long meterUnits,
                                                  long long firstMeterUnits) const {
    const int count = static_cast<int>(m_Content.size());
    const long long own = m_Content[m];
    if (m <= 0 || m + 1 >= count || own <= 0) return Short::None;
    if (BoundaryAfter(m) && m_Content[m + 1] < meterUnits &&
        Near(own + m_Content[m + 1], meterUnits))
        return Short::FirstHalf;
    if (BoundaryAfter(m - 1) && m_Content[m - 1] < meterUnits &&
        Near(m_Content[m - 1] + own, meterUnits))
        return Short::SecondHalf;
    // A short measure after a section's boundary, or under a new meter, that full measures
    // follow: the new section's upbeat.
    if ((BoundaryAfter(m - 1) || MeterAt(m)) && m_Content[m + 1] + kNear >= meterUnits)
        return Short::Upbeat;
    // A bar shorter than its meter at the end of a section (before its boundary or a new
    // meter) or of a phrase (a fermata on its last notes): an irregular bar.
    if (!BoundaryAfter(m) && !MeterAt(m + 1) && !FermataAtEnd(m)) return Short::None;
    // The section's opening measure: the first after the boundary before this one.
    int opening = 0;
    for (int k = m - 1; k > 0 && opening == 0; --k)
        if (BoundaryAfter(k - 1)) opening = k;
    // It completes that measure, or the score's pickup (a section that opens with a full
    // measure after a double bar, and ends with the pickup's complement).
    for (int start : {opening, 0}) {
        const long long pickup = m_Content[start];
        const long long openingMeter = start == 0 ? firstMeterUnits : meterUnits;
        if (pickup > 0 && pickup + kNear < openingMeter && Near(pickup + own, meterUnits))
            return start == opening ? Short::Complement : Short::PickupComplement;
    }
    return Short::SectionEnd;
}
