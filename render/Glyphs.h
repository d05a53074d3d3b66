// Character codes of the music font and icon numbers the score drawing uses.
#pragma once

namespace glyph {
inline constexpr unsigned char kBreve = 221;
inline constexpr unsigned char kWhole = 'w';
inline constexpr unsigned char kHalf = 250;
inline constexpr unsigned char kBlack = 207;
inline constexpr unsigned char kBreveRest = 227;
inline constexpr unsigned char kWholeRest = 238;  // whole and half rest share it
inline constexpr unsigned char kQuarterRest = 206;
inline constexpr unsigned char kEighthRest = 228;
inline constexpr unsigned char k16thRest = 197;
inline constexpr unsigned char k32ndRest = 168;
inline constexpr unsigned char k64thRest = 244;
inline constexpr unsigned char k128thRest = 229;
inline constexpr unsigned char kTrebleClef = '&';
inline constexpr unsigned char kCClef = 'B';
inline constexpr unsigned char kFClef = '?';
inline constexpr unsigned char kPercussionClef = 214;
inline constexpr unsigned char kDoubleFlat = 186;
inline constexpr unsigned char kFlat = 'b';
inline constexpr unsigned char kNatural = 'n';
inline constexpr unsigned char kSharp = '#';
inline constexpr unsigned char kDoubleSharp = 220;
inline constexpr unsigned char kDot = '.';
inline constexpr unsigned char kFlagUp = 'j';
inline constexpr unsigned char kFlagDown = 'J';
inline constexpr unsigned char kFirstFlagUp = 251;
inline constexpr unsigned char kFirstFlagDown = 240;

// Notehead or rest character of a value code; 0 when the font is not the music font.
unsigned char ForValue(int value, bool musicFont);
// Clef character, or 0 when it is not drawn.
unsigned char ForClef(int clef, bool musicFont);
// Accidental character of an m_nAcc code, or 0.
unsigned char ForAccidental(int acc);
// How far below the staff's top line a clef glyph's reference point stands.
int ClefDrop(int clef);
// The staff step (4 units each below the top line) of the i-th accidental (0 to 6) of a key
// signature of sharps or flats on a row: treble, soprano, mezzo, alto, tenor, baritone, bass.
int KeyStep(bool sharps, int row, int i);
}  // namespace glyph

namespace icon {
inline constexpr int kErrorPitch = 153;
inline constexpr int kErrorRhythm = 179;
inline constexpr int kErrorRoot = 180;
inline constexpr int kErrorInversion = 181;
inline constexpr int kErrorKey = 182;
inline constexpr int kMark2 = 183;
inline constexpr int kPivot = 185;
inline constexpr int kPlaceholder = 192;
inline constexpr int kMidiVolume = 172;
inline constexpr int kMidiBalance = 173;
inline constexpr int kMidiPan = 174;
inline constexpr int kMidiDamper = 175;
inline constexpr int kMidiSostenuto = 176;
inline constexpr int kMidiSoft = 177;
inline constexpr int kMidiPortamento = 178;

// Icon of a MIDI controller number.
int ForController(int controller);
}  // namespace icon
