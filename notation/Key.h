// CKey: the key signature of a staff in a measure, and the pitch rules of key codes.
#pragma once
#include "notation/NoteObject.h"

// Key signature codes (CKey::m_nKey), as the files store them: 0 no accidentals, 1 to 7
// that many flats, 11 to 17 that many sharps (10, no sharps, is C major too).
namespace KeySignature {
inline constexpr int None = 0;
inline constexpr int SharpOffset = 10;
inline constexpr int MaxAccidentals = 7;

// The code of a signature of n flats (0 to 7).
constexpr int Flats(int n) {
    return n;
}
// The code of a signature of n sharps (1 to 7; 0 gives no accidentals).
constexpr int Sharps(int n) {
    return n == 0 ? None : SharpOffset + n;
}
// True for a signature of one or more flats.
constexpr bool IsFlat(int code) {
    return code >= 1 && code <= MaxAccidentals;
}
// True for a signature of one or more sharps.
constexpr bool IsSharp(int code) {
    return code > SharpOffset && code <= SharpOffset + MaxAccidentals;
}
}  // namespace KeySignature

// Mode codes (CKey::m_nMode).
namespace KeyMode {
inline constexpr int Major = 0;
inline constexpr int Minor = 1;
}  // namespace KeyMode

class CKey : public CNoteObject {
  public:
    CKey() = default;
    const char* GetClassName() const override { return "CKey"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;
    bool operator==(const CKey& o) const { return m_nKey == o.m_nKey && m_nMode == o.m_nMode; }

    // The key's name, for example "B-flat Major" or "F-sharp Minor".
    std::string GetName() const { return KeyName(m_nKey, m_nMode); }

    // Name of a key code in a mode; empty for codes that do not occur.
    static std::string KeyName(int key, int mode);
    // Accidental the signature gives a staff position: -1 flat, +1 sharp, 0 none.
    static int SignatureAccidental(int key, int pos);
    // The letter of the key's tonic (0 C, 1 D ... 6 B) for a key code and mode; a code that
    // does not occur gives C.
    static int TonicLetter(int key, int mode);
    // The letter (0 C ... 6 B) of a staff position (steps from middle C, positive downward).
    static int LetterOfPosition(int pos);
    // The position of a letter nearest to a position (at most three steps away).
    static int NearestPositionOfLetter(int letter, int near);

    int32_t m_nKey = KeySignature::None;
    int32_t m_nMode = KeyMode::Major;
};
