// Lookup of music-font characters and icons.
#include "render/Glyphs.h"

#include "notation/Clef.h"
#include "notation/Note.h"

namespace glyph {

// Stateless switches and tables turn notation codes into music-font characters, icon numbers and
// vertical offsets. A clef's character and its height are looked up separately, so clefs that
// share a glyph are told apart only by their offset. The character lookups for clefs and
// accidentals answer 0 for an unlisted code, while note values and controllers fall back to a
// default symbol.
unsigned char ForValue(int value, bool musicFont) {
    if (!musicFont) return 0;
    switch (value) {
        case NoteValue::Breve:
            return kBreve;
        case NoteValue::Whole:
            return kWhole;
        case NoteValue::Half:
            return kHalf;
        case NoteValue::Rest(NoteValue::Breve):
            return kBreveRest;
        case NoteValue::Rest(NoteValue::Whole):
        case NoteValue::Rest(NoteValue::Half):
            return kWholeRest;
        case NoteValue::Rest(NoteValue::Quarter):
            return kQuarterRest;
        case NoteValue::Rest(NoteValue::Eighth):
            return kEighthRest;
        case NoteValue::Rest(NoteValue::Sixteenth):
            return k16thRest;
        case NoteValue::Rest(NoteValue::ThirtySecond):
            return k32ndRest;
        case NoteValue::Rest(NoteValue::SixtyFourth):
            return k64thRest;
        case NoteValue::Rest(NoteValue::HundredTwentyEighth):
            return k128thRest;
        default:
            // Quarter notes and shorter ones land here with the same black head; stem, flags and
            // beams tell them apart. An unlisted code gets this head too.
            return kBlack;
    }
}

unsigned char ForClef(int clef, bool musicFont) {
    if (!musicFont) return 0;
    switch (clef) {
        case Clef::Treble:
            return kTrebleClef;
        case Clef::Soprano:
        case Clef::MezzoSoprano:
        case Clef::Alto:
        case Clef::Tenor:
        case Clef::BaritoneC:
            // The five C clefs share this character and differ by ClefDrop: soprano 32,
            // mezzo-soprano 24, alto 16, tenor 8, baritone 0.
            return kCClef;
        case Clef::BaritoneF:
        case Clef::Bass:
            return kFClef;
        case Clef::Percussion:
            return kPercussionClef;
        default:
            return 0;
    }
}

unsigned char ForAccidental(int acc) {
    switch (acc) {
        case Accidental::DoubleFlat:
            return kDoubleFlat;
        case Accidental::Flat:
            return kFlat;
        case Accidental::Natural:
            return kNatural;
        case Accidental::Sharp:
            return kSharp;
        case Accidental::DoubleSharp:
            return kDoubleSharp;
        default:
            return 0;
    }
}

}  // namespace glyph

namespace icon {

int ForController(int controller) {
    switch (controller) {
        case 8:
            return kMidiBalance;
        case 10:
            return kMidiPan;
        case 64:
            return kMidiDamper;
        case 65:
            return kMidiPortamento;
        case 66:
            return kMidiSostenuto;
        case 67:
            return kMidiSoft;
        default:
            // An unlisted controller number gets the volume icon, so no result means "no icon".
            return kMidiVolume;
    }
}

}  // namespace icon

namespace glyph {

// Staff lines lie 8 units apart, so treble's 24 is the fourth line from the top.
int ClefDrop(int clef) {
    switch (clef) {
        case Clef::Treble:
        case Clef::MezzoSoprano:
            return 24;
        case Clef::Soprano:
            return 32;
        case Clef::Tenor:
        case Clef::Bass:
            return 8;
        case Clef::BaritoneC:
            return 0;
        default:
            // Alto, baritone F and percussion clefs take the middle line, as does an unknown code.
            return 16;
    }
}

// Negative steps lie above the top line: treble's third sharp is -1, which AddHeader turns into -4
// units.
int KeyStep(bool sharps, int row, int i) {
    // Rows: treble, soprano, mezzo, alto, tenor, baritone (C and F), bass.
    static constexpr int kSharpSteps[7][7] = {{0, 3, -1, 2, 5, 1, 4}, {4, 7, 3, 6, 2, 5, 1},
                                              {2, 5, 1, 4, 0, 3, -1}, {1, 4, 0, 3, 6, 2, 5},
                                              {6, 2, 5, 1, 4, 0, 3},  {4, 7, 3, 6, 9, 5, 8},
                                              {2, 5, 1, 4, 7, 3, 6}};
    static constexpr int kFlatSteps[7][7] = {
        {4, 1, 5, 2, 6, 3, 7}, {2, -1, 3, 0, 4, 1, 5}, {0, 4, 1, 5, 2, 6, 3}, {5, 2, 6, 3, 7, 4, 8},
        {3, 0, 4, 1, 5, 2, 6}, {1, 5, 2, 6, 3, 7, 4},  {6, 3, 7, 4, 8, 5, 9}};
    // Clamping keeps both table reads in bounds: row 9 reads the bass row, and i = 8 repeats the
    // seventh accidental.
    row = row < 0 ? 0 : row > 6 ? 6 : row;
    i = i < 0 ? 0 : i > 6 ? 6 : i;
    return sharps ? kSharpSteps[row][i] : kFlatSteps[row][i];
}

}  // namespace glyph
