// Lookup of music-font characters and icons.
#include "render/Glyphs.h"

namespace glyph {

unsigned char ForValue(int value, bool musicFont) {
    if (!musicFont) return 0;
    switch (value) {
        case 1:
            return kBreve;
        case 2:
            return kWhole;
        case 3:
            return kHalf;
        case 11:
            return kBreveRest;
        case 12:
        case 13:
            return kWholeRest;
        case 14:
            return kQuarterRest;
        case 15:
            return kEighthRest;
        case 16:
            return k16thRest;
        case 17:
            return k32ndRest;
        case 18:
            return k64thRest;
        case 19:
            return k128thRest;
        default:
            return kBlack;
    }
}

unsigned char ForClef(int clef, bool musicFont) {
    if (!musicFont) return 0;
    switch (clef) {
        case 0:
            return kTrebleClef;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return kCClef;
        case 6:
        case 7:
            return kFClef;
        case 8:
            return kPercussionClef;
        default:
            return 0;
    }
}

unsigned char ForAccidental(int acc) {
    switch (acc) {
        case 1:
            return kDoubleFlat;
        case 2:
            return kFlat;
        case 3:
            return kNatural;
        case 4:
            return kSharp;
        case 5:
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
            return kMidiVolume;
    }
}

}  // namespace icon
