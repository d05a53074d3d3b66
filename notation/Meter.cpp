// CMeter.
#include "notation/Meter.h"

#include "notation/Archive.h"

// Keeps a time signature as a list of beat lengths in ticks and derives the beat starts, the beat
// count and the measure length from it. The first zero ends the list, so a beat of length zero
// cannot occur inside it. The starts are a cached result: code that changes m_nBeatValue must call
// ComputeBeatStarts afterwards, as the constructor and reading do.
CMeter::CMeter() {
    // Four beats of 480 match the default 4/4: the starts become 0, 480, 960 and 1440, and the
    // length 1920.
    for (int i = 0; i < 4; ++i) m_nBeatValue[i] = 480;
    ComputeBeatStarts();
}

// The lower number precedes the upper one in the stored order. Beat starts are not stored but
// recomputed after reading; visibility and grouping are not stored either.
void CMeter::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_nMeterType);
        ar.WriteInt(m_nLower);
        ar.WriteInt(m_nUpper);
        for (int32_t v : m_nBeatValue) ar.WriteInt(v);
        for (int32_t v : m_nUnitChange) ar.WriteInt(v);
        return;
    }
    m_nMeterType = ar.ReadInt();
    m_nLower = ar.ReadInt();
    m_nUpper = ar.ReadInt();
    for (int32_t& v : m_nBeatValue) v = ar.ReadInt();
    for (int32_t& v : m_nUnitChange) v = ar.ReadInt();
    ComputeBeatStarts();
}

void CMeter::CopyFrom(const CNoteObject& src) {
    CNoteObject::CopyFrom(src);
    const auto& s = static_cast<const CMeter&>(src);
    for (int i = 0; i < kMaxBeats; ++i) {
        m_nBeatValue[i] = s.m_nBeatValue[i];
        // The starts are copied along with the values, so no recomputation is needed.
        m_nBeatStart[i] = s.m_nBeatStart[i];
    }
    m_nMeterType = s.m_nMeterType;
    m_nUpper = s.m_nUpper;
    m_nLower = s.m_nLower;
    m_nUnitChange[0] = s.m_nUnitChange[0];
    m_nUnitChange[1] = s.m_nUnitChange[1];
    m_bVisible = s.m_bVisible;
    m_strGrouping = s.m_strGrouping;
    m_bShowGrouping = s.m_bShowGrouping;
}

std::unique_ptr<CNoteObject> CMeter::Clone() const {
    return CloneLeaf(*this);
}

void CMeter::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_nMeterType", m_nMeterType));
    lines.push_back(DumpLine("m_nUpper", m_nUpper));
    lines.push_back(DumpLine("m_nLower", m_nLower));
    std::string beats = "m_nBeatValue[] =";
    for (int i = 0; i < kMaxBeats && m_nBeatValue[i] != 0; ++i)
        beats += " " + std::to_string(m_nBeatValue[i]);
    lines.push_back(beats);
    lines.push_back("m_nUnitChange[] = " + std::to_string(m_nUnitChange[0]) + " " +
                    std::to_string(m_nUnitChange[1]));
}

int CMeter::MeasureLength() const {
    // Summed in 64 bits and clamped, so hostile beat values cannot overflow.
    long long sum = 0;
    // Values 480, 480, 0, 480 give 960, since nothing after the first zero counts.
    for (int i = 0; i < kMaxBeats && m_nBeatValue[i] != 0; ++i) sum += m_nBeatValue[i];
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int>(sum);
}

int CMeter::BeatCount() const {
    int n = 0;
    while (n < kMaxBeats && m_nBeatValue[n] != 0) ++n;
    return n;
}

void CMeter::ComputeBeatStarts() {
    // Clearing all entries first leaves no old starts behind when the new list is shorter.
    for (int32_t& s : m_nBeatStart) s = 0;
    long long sum = 0;
    for (int i = 0; i < kMaxBeats && m_nBeatValue[i] != 0; ++i) {
        m_nBeatStart[i] = static_cast<int32_t>(sum);
        sum += m_nBeatValue[i];
        if (sum > INT32_MAX || sum < INT32_MIN) sum = 0;  // hostile values: keep it defined
    }
}

// Unless beats are compared, 4/4 as four beats of 480 equals 4/4 as two beats of 960. When they
// are, all twenty entries must match, including those after the first zero.
bool CMeter::SameMeter(const CMeter& other, bool compareBeats) const {
    if (m_bShowGrouping != other.m_bShowGrouping || m_nLower != other.m_nLower ||
        m_nUpper != other.m_nUpper)
        return false;
    if (compareBeats || m_bShowGrouping || other.m_bShowGrouping) {
        for (int i = 0; i < kMaxBeats; ++i)
            if (m_nBeatValue[i] != other.m_nBeatValue[i]) return false;
    }
    return true;
}

// While grouping is shown, its text takes the place of the upper number.
std::string CMeter::UpperText() const {
    return m_bShowGrouping ? m_strGrouping : std::to_string(m_nUpper);
}

std::string CMeter::LowerText() const {
    return std::to_string(m_nLower);
}
