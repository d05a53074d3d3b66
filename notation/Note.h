// CNote: one note or rest, with its duration and pitch encodings.
#pragma once
#include "notation/NoteObject.h"
#include "notation/TrackList.h"

class CNoteTrack;

// Ticks in a whole note and a quarter note.
inline constexpr int kWholeNote = 1920;
inline constexpr int kQuarterNote = 480;

class CNote : public CTimedNode {
  public:
    CNote() = default;
    // A note at a time with a value code, staff position and tuplet; accidental natural.
    CNote(CNoteTrack* track, int time, int value, int pos, int tuplet);

    const char* GetClassName() const override { return "CNote"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    // Deletion (also by Cut and Replace entries) and the modification actions; a locked
    // note takes only play, stop and unlock.
    int DoAction(CEditAction& action) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    bool IsRest() const { return m_nValue > 10; }
    // Sets m_nDuration from value, tuplet and dots.
    void ComputeDuration();
    // The duration a value code, tuplet and dot count give.
    static int Duration(int value, int tuplet, int dots);
    // Sets the MIDI value to the white key of the position and the accidental to natural.
    void SetNaturalPitch();
    // Adds the key signature's accidental for the position to the MIDI value and accidental.
    void ApplyKeySignature(int key);
    // Natural pitch, key signature, then the chromatic status.
    void RestorePitch(int key);
    // Sets the staff position from the MIDI value (sharps in sharp and plain keys, else flats).
    void SetPosFromMidi(int key);
    // Spells a played MIDI value in a key: position, accidental and chromatic status.
    void SetFromMidiEntry(int midiValue, int key);
    // The note a tie into this one comes from, or null.
    CNote* FindTiePredecessor() const;
    // The same, with this note's position in its track already known.
    CNote* FindTiePredecessorAt(POSITION pos) const;
    // The track holding this note (its owner), or null.
    CNoteTrack* GetTrack() const;

    // MIDI value of the white key at a staff position (may leave 0..127 for huge positions).
    static int NaturalPitch(int pos);

  private:
    int Delete(CEditAction& action);
    int ChangeAccidental(CEditAction& action, int step);
    int ChangeRhythm(CEditAction& action);
    int Move(CEditAction& action, int steps);

  public:
    uint8_t m_nMidiVal = 0;
    uint8_t m_nAcc = 3;
    int16_t m_nPos = 0;
    int32_t m_nDuration = 0;
    int32_t m_nValue = 4;
    uint8_t m_nDot = 0;
    uint8_t m_nTie = 0;
    uint8_t m_nTuplet = 0;
    int16_t m_nChromStat = 0;
    CPoint m_ptDot;
    int32_t m_bLocked = 0;
    int32_t m_nAccOffset = 0;
    int32_t m_bShowAcc = 0;
};
