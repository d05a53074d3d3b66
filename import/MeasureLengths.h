// CMeasureLengths: how far the notes of each measure of a read score reach, before they
// are laid into layers: the meter that a score without a time signature fills, and which
// short measures are halves of one written measure divided at a section's boundary (a
// repeat, a double bar, an invisible barline).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "import/MusicXmlScore.h"

class CMeasureLengths {
  public:
    explicit CMeasureLengths(const XmlScore& score);
    // Measures the notes again (after notes were moved).
    void Recount();

    // Units from the start of measure m to the end of its last visible note or rest (0 for
    // a measure without any).
    long long Content(int m) const { return m_Content[m]; }
    // The meter that the first full measures fill, when their notes say it.
    std::optional<SourceMeter> FilledMeter() const;
    // True when a section ends after measure m: at a repeat, an ending, a double, final,
    // dashed or invisible barline, or before a measure written implicit.
    bool BoundaryAfter(int m) const;
    // The boundary after measure m for messages: "a repeat sign", "a double bar", ...
    std::string BoundaryName(int m) const;
    // True when a fermata stands on the last notes of measure m: a phrase ends there.
    bool FermataAtEnd(int m) const { return m_FermataAtEnd[m]; }

    // What a measure shorter than its meter is.
    enum class Short {
        None,              // nothing explains it
        FirstHalf,         // a section's boundary follows, then the rest of its meter
        SecondHalf,        // the rest of a measure that a section's boundary divided
        Complement,        // a section's end that completes the short measure opening it
        PickupComplement,  // a section's end that completes the score's pickup
        Upbeat,            // opens a section (after its boundary or at a new meter) before
                           // full measures: an upbeat
        SectionEnd,        // ends a section (before its boundary or a new meter): a bar of
                           // its own length
    };
    // Measure m (not the first or last) whose meter lasts `meterUnits`.
    Short ShortKind(int m, long long meterUnits, long long firstMeterUnits) const;

  private:
    // True when a time signature is written at measure m (after the first).
    bool MeterAt(int m) const;
    // True when two lengths agree to a 128th note.
    static bool Near(long long a, long long b);

    const XmlScore& m_Score;
    std::vector<long long> m_Content;
    std::vector<bool> m_FermataAtEnd;
};
