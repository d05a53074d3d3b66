// CStaff: one staff of one measure: two note layers, a clef track and a key.
#pragma once
#include "notation/Clef.h"
#include "notation/Key.h"
#include "notation/NoteTrack.h"
#include "notation/TrackArray.h"

class CMeasure;

// Where the layout put the parts of a staff's header: the key signature after the first
// clef, the time signature after the key, the staff's own margin after both. The layout
// pass writes it; the drawing only reads it.
struct CStaffHeader {
    int nKeyCount = 0;  // key accidentals shown (none when the key continues)
    unsigned char nKeyGlyph = 0;
    bool bKeySharps = false;
    int nKeyRow = 0;         // treble, soprano, mezzo, alto, tenor, baritone, bass
    int nKeyX = 0;           // x of the first key accidental
    int nKeyStep = 0;        // distance from one key accidental to the next
    bool bMeter = false;     // a time signature is shown
    int nMeterMeasure = -1;  // the measure whose meter it shows (a pickup shows the next one's)
    int nMeterLeft = 0;      // left edge of the time signature
    int nMeterWidth = 0;     // width of its wider number
    int nMargin = 0;         // where the header ends
};

class CStaff : public CTrackArray {
  public:
    static constexpr int kSlots = 4;

    // An empty staff as created by name when a file is read: no layers, no clef.
    CStaff();
    // A new staff of a measure: two empty layers and a treble clef at time 0.
    explicit CStaff(CMeasure* measure);
    ~CStaff() override;

    const char* GetClassName() const override { return "CStaff"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    void DetachAll() override;
    // The staff, its clef track, its key and its current-layer track.
    CNoteObject* CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                const CRect& select, CPoint origin) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;
    void LinkChildren() override;

    // A new staff of the same measure with this one's format, key and first clef, two empty layers.
    std::unique_ptr<CStaff> NewStaffLike() const;
    // Layer 0 or 1, or null.
    CNoteTrack* GetLayer(int layer) const;
    const std::vector<CNoteTrack*>& Layers() const { return m_Layers; }
    // Rebuilds the derived data of the clef track and of every layer.
    void RecalcTracks();
    // Appends an owned layer.
    void AddLayer(CNoteTrack* track);
    // Deletes every layer.
    void DeleteLayers();
    // Appends two empty layers, numbered 0 and 1.
    void AddEmptyLayers();

    int32_t m_bLines[5] = {1, 1, 1, 1, 1};
    int32_t m_nTop[kSlots] = {};
    int32_t m_nHeight[kSlots] = {72, 72, 72, 72};
    CKey m_Key;
    CClefTrack m_ClefTrack;
    int32_t m_nLeftMargin = 40;
    // Values the layout pass sets for the drawing.
    bool m_bTwoLayers = false;
    int32_t m_nGlyphOffset = 0;
    CStaffHeader m_Header;

  private:
    std::vector<CNoteTrack*> m_Layers;  // owned
};
