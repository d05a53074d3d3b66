// Lookup of music-font characters and icons.
#include "render/Glyphs.h"

#include "notation/Clef.h"
#include "notation/Note.h"

namespace glyph {

// Without the music font the result is 0 for every value. With it the result is never 0: a code
// that has no case of its own falls through to the filled head, so a caller cannot use this lookup
// to recognise an invalid value. Whole and half rests return the same character, so the caller has
// to tell them apart by where it draws them.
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
            return kBlack;
    }
}

// The five C clefs share one character, as do the two F clefs, so only the vertical position
// distinguishes them. Unlike ForValue, an unlisted clef gives 0.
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

// There is no font flag here: the codes are characters of the music font, so the caller must have
// that font selected when it draws them.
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

// Icon numbers do not follow controller order: 64 gives 175, but 65 gives 178 and 66 gives 176. An
// unlisted controller gets the volume icon.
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
            return kMidiVolume;
    }
}

}  // namespace icon
