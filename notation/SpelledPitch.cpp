/*
 * Converts written pitches to semitones and MIDI numbers, moves them by steps and semitones
 * together, and measures and names the intervals between them. Letters and octaves come from floor
 * division and remainder, so negative steps still give a letter from 0 to 6. IntervalBetween puts
 * the lower staff step first and hands both differences to OfSize, whose excess over the major
 * scale decides the quality and, later, its name.
 */
#include "notation/SpelledPitch.h"

#include "notation/PitchMath.h"

namespace {

bool PerfectKind(int simple) {
    return simple == 0 || simple == 3 || simple == 4;
}

}  // namespace

int CSpelledPc::Semitone() const {
    return Mod(kLetterSemitones[letter] + alter, 12);
}

CSpelledPc CSpelledPc::Transposed(int steps, int semitones) const {
    CSpelledPc out;
    out.letter = Mod(letter + steps, 7);
    // The alteration between -6 and 5 that the letter needs to sound the pitch class.
    int a = Mod(Semitone() + semitones - kLetterSemitones[out.letter], 12);
    // A remainder of 7 to 11 becomes -5 to -1, while 6 stays six sharps. C moved by 1 step and 1
    // semitone lands on D: 1 - 2 = -1 wraps to 11, then to -1, giving Db.
    if (a > 6) a -= 12;
    out.alter = a;
    return out;
}

std::string CSpelledPc::Text() const {
    std::string text(1, "CDEFGAB"[letter]);
    if (alter > 0) text += std::string(static_cast<size_t>(alter), '#');
    if (alter < 0) text += std::string(static_cast<size_t>(-alter), 'b');
    return text;
}

int NaturalMidi(int step) {
    return 12 * (FloorDiv(step, 7) + 1) + kLetterSemitones[Mod(step, 7)];
}

int CSpelledPitch::Midi() const {
    return NaturalMidi(step) + alter;
}

int CSpelledPitch::Letter() const {
    return Mod(step, 7);
}

int CSpelledPitch::Octave() const {
    return FloorDiv(step, 7);
}

std::string CSpelledPitch::Text() const {
    std::string text(1, "CDEFGAB"[Letter()]);
    switch (alter) {
        case -2:
            text += "bb";
            break;
        case -1:
            text += "b";
            break;
        case 1:
            text += "#";
            break;
        case 2:
            text += "x";
            break;
        default:
            break;
    }
    return text + std::to_string(Octave());
}

bool CSpelledPitch::Transposed(int steps, int semitones, CSpelledPitch& out) const {
    const int midi = Midi() + semitones;
    const int target = step + steps;
    // The letter the steps give is tried first, then the one above, then the one below; out stays
    // untouched when all three fail.
    for (int s : {target, target + 1, target - 1}) {
        const int a = midi - NaturalMidi(s);
        if (a >= -2 && a <= 2) {
            out = {s, a};
            return true;
        }
    }
    return false;
}

CInterval CInterval::OfSize(int steps, int semitones) {
    CInterval iv;
    iv.number = steps;
    iv.semitones = semitones < 0 ? -semitones : semitones;
    // A minor tenth has 9 steps and 15 semitones: 15 - 4 - 12 = -1. The sign of semitones counts
    // here: B#3 up to Cb4 (1 step, -1 semitone) gives -3, diminished.
    const int diff = semitones - kMajorScale[steps % 7] - 12 * (steps / 7);
    iv.excess = diff;
    if (PerfectKind(steps % 7)) {
        iv.quality = diff == 0  ? EIntervalQuality::Perfect
                     : diff > 0 ? EIntervalQuality::Augmented
                                : EIntervalQuality::Diminished;
    } else {
        iv.quality = diff == 0    ? EIntervalQuality::Major
                     : diff == -1 ? EIntervalQuality::Minor
                     : diff > 0   ? EIntervalQuality::Augmented
                                  : EIntervalQuality::Diminished;
    }
    return iv;
}

bool CInterval::IsConsonance() const {
    if (IsAltered()) return false;
    switch (Simple()) {
        case 0:
        case 4:
            return quality == EIntervalQuality::Perfect;
        case 2:
        case 5:
            return true;
        default:
            return false;
    }
}

std::string CInterval::QualityName() const {
    // A major or perfect interval has no excess; a minor one lacks a semitone.
    if (PerfectKind(Simple()))
        return excess == 0    ? "perfect"
               : excess == 1  ? "augmented"
               : excess == -1 ? "diminished"
                              : "";
    return excess == 0    ? "major"
           : excess == -1 ? "minor"
           : excess == 1  ? "augmented"
           : excess == -2 ? "diminished"
                          : "";
}

CInterval IntervalBetween(const CSpelledPitch& a, const CSpelledPitch& b) {
    int steps = b.step - a.step;
    int semis = b.Midi() - a.Midi();
    // On one step the lower sound goes first, so C#4 to C4 is an augmented unison.
    if (steps < 0 || (steps == 0 && semis < 0)) {
        steps = -steps;
        semis = -semis;
    }
    return CInterval::OfSize(steps, semis);
}
