// CNoteGroup: a run of consecutive chords of a note track sharing one stem
// direction and, when longer than one chord, one beam; its layout geometry.
#pragma once
#include <cstddef>
#include <limits>
#include <vector>

class CNote;
class CNoteTrack;
class CMeter;

// What a group's note placement needs to know about its staff and measure.
struct CGroupPlacement {
    int nMargin = 12;     // the measure's left margin d
    int nWidth = 250;     // measure width
    int nLength = 1920;   // measure length in ticks
    int nClefOffset = 5;  // middle-C offset of the staff's clef
    bool bTwoLayers = false;
    int nLayer = 0;
    bool bRecompute = true;  // recompute positions (else keep stored ones that are set)
};

class CNoteGroup {
  public:
    // The chords, each in track order (ascending MIDI value).
    std::vector<std::vector<CNote*>> m_Chords;
    bool m_bStemUp = false;
    int m_nMiddlePos = 0;
    int m_nStemLength = 0;
    // Horizontal run per unit of vertical rise of the beam; infinite for a flat beam.
    double m_dSlope = std::numeric_limits<double>::infinity();
    bool m_bFlatBeam = false;

    bool IsSingleChord() const { return m_Chords.size() == 1; }
    CNote* FirstNote() const { return m_Chords.front().front(); }
    CNote* LastNote() const { return m_Chords.back().back(); }
    // Value code of a chord (its first note's).
    int ChordValue(size_t chord) const;

    // Stem direction, positions, then stem length: the layout run before the group is drawn.
    void Layout(const CGroupPlacement& place);
    // What drawing derives from a group whose notes are placed, without moving them: stem
    // direction, stem length and, for a beamed group, the beam.
    void Shape(bool twoLayers, int layer, int middlePos);
    // Stem direction from the layers in use and the notes about the middle line.
    void SetStemDirection(bool twoLayers, int layer, int middlePos);
    // x and y of every note, seconds, dots.
    void PlaceNotes(const CGroupPlacement& place);
    // Stem length of the group's first chord.
    void ComputeStemLength();
    // Flat-beam test, slope and clearance of a beamed group.
    void ComputeBeam();

    // The note a chord's stem starts from (lowest with stems up, highest with stems down).
    CNote* StemNote(size_t chord) const;
    // x of a chord's stem.
    int StemX(size_t chord) const;
    // The first chord's stem end.
    int StemEndX() const { return StemX(0); }
    int StemEndY() const;
    // y of the beam line at an x.
    double BeamY(double x) const;
};

// Splits a track into note groups: beamable chords (eighths and shorter, or tuplets)
// run together until a beat start of the meter.
std::vector<CNoteGroup> BuildNoteGroups(const CNoteTrack& track, const CMeter& meter);
