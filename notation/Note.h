// CNote: one note or rest, with its duration and pitch encodings.
#pragma once
#include "notation/NoteObject.h"
#include "notation/TrackList.h"

class CNoteTrack;

// Ticks in a whole note and a quarter note.
inline constexpr int kWholeNote = 1920;
inline constexpr int kQuarterNote = 480;

// Value codes of notes and rests (CNote::m_nValue, CEditCursor::m_nValue), as the files
// store them: a note's code runs from 1 (breve) to 9 (128th), each half the one before;
// the rest of a value is the note's code + 10 (11 breve rest ... 19 128th rest).
namespace NoteValue {
inline constexpr int Breve = 1;
inline constexpr int Whole = 2;
inline constexpr int Half = 3;
inline constexpr int Quarter = 4;
inline constexpr int Eighth = 5;
inline constexpr int Sixteenth = 6;
inline constexpr int ThirtySecond = 7;
inline constexpr int SixtyFourth = 8;
inline constexpr int HundredTwentyEighth = 9;
inline constexpr int Count = 9;  // note values, and as many rest values
inline constexpr int RestOffset = 10;

// The rest code of a note value code.
constexpr int Rest(int value) {
    return value + RestOffset;
}
// True for the code of a rest (any code above the rest offset, as the files treat it).
constexpr bool IsRest(int code) {
    return code > RestOffset;
}
// True for the code of a note value (not a rest).
constexpr bool IsNote(int code) {
    return code >= Breve && code <= HundredTwentyEighth;
}
// True for the code of a note or a rest.
constexpr bool IsValid(int code) {
    return IsNote(code) || IsNote(code - RestOffset);
}
}  // namespace NoteValue

// Tuplet codes (CNote::m_nTuplet, CEditCursor::m_nTuplet): 0 none, else the number of notes
// of the group, 2 to 7.
namespace Tuplet {
inline constexpr int None = 0;
inline constexpr int Min = 2;
inline constexpr int Max = 7;

// True for a code the files may hold: none or 2 to 7.
constexpr bool IsValid(int code) {
    return code == None || (code >= Min && code <= Max);
}
}  // namespace Tuplet

// Accidental codes (CNote::m_nAcc): the alteration in semitones + 3, so sharpening or
// flattening a note moves its code by one.
namespace Accidental {
inline constexpr int DoubleFlat = 1;
inline constexpr int Flat = 2;
inline constexpr int Natural = 3;
inline constexpr int Sharp = 4;
inline constexpr int DoubleSharp = 5;
}  // namespace Accidental

// Tie codes (CNote::m_nTie): how a note joins the notes of its pitch before and after it.
namespace Tie {
inline constexpr int None = 0;    // not tied
inline constexpr int Start = 1;   // tied to the next note only
inline constexpr int Middle = 2;  // tied from the note before and to the next
inline constexpr int End = 3;     // tied from the note before only

// True when the note is tied on to the next one.
constexpr bool TiesOn(int code) {
    return code == Start || code == Middle;
}
// True when the note continues a tie from the note before.
constexpr bool Continues(int code) {
    return code == Middle || code == End;
}
}  // namespace Tie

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

    bool IsRest() const { return NoteValue::IsRest(m_nValue); }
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
    uint8_t m_nAcc = Accidental::Natural;
    int16_t m_nPos = 0;
    int32_t m_nDuration = 0;
    int32_t m_nValue = NoteValue::Quarter;
    uint8_t m_nDot = 0;
    uint8_t m_nTie = Tie::None;
    uint8_t m_nTuplet = Tuplet::None;
    int16_t m_nChromStat = 0;
    CPoint m_ptDot;
    int32_t m_bLocked = 0;
    int32_t m_nAccOffset = 0;
    int32_t m_bShowAcc = 0;
};
