#include <algorithm>
#include <cstdio>

#include "notation/Note.h"
#include "rules/CheckRules.h"

namespace {

// Ticks as quarter notes for a message: "3", "2.5".
std::string Quarters(long long ticks) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(ticks) / kQuarterNote);
    return buf;
}

}  // namespace

void CheckMeasureFill(const CCheckScore& score, CFaultList& faults) {
    for (const CCheckVoice& voice : score.voices) {
        size_t i = 0;
        while (i < voice.notes.size()) {
            const int m = voice.notes[i].measure;
            long long filled = 0;
            long long expected = 0;  // where the next chord should start
            bool gap = false;
            int count = 0;
            for (; i < voice.notes.size() && voice.notes[i].measure == m; ++i) {
                const CCheckNote& n = voice.notes[i];
                if (n.time > expected + count) gap = true;
                filled += n.end - n.start;
                expected = n.time + (n.end - n.start);
                ++count;
            }
            const long long length = score.MeasureLength(m);
            // Tuplets that do not divide a beat evenly (septuplets) lose a tick per note.
            if (filled < length - count || filled > length || gap) {
                const std::string what =
                    gap ? "the notes leave a gap; they last " : "the notes last ";
                faults.push_back(MakeFault(
                    score, "measure-fill", m, 0, voice.name,
                    what + Quarters(filled) + " quarters in a measure of " + Quarters(length)));
            }
        }
    }
}

void CheckLastNoteLong(const CCheckScore& score, const CCheckVoice& voice, CFaultList& faults) {
    const auto attacks = voice.Attacks();
    if (attacks.empty()) return;
    const CCheckNote& last = *attacks.back();
    const long long length = last.heldUntil - last.start;
    // At least the beat it falls on (a whole group of an irregular or compound meter); in a
    // meter of even quarter or eighth beats, at least a half note (or the whole measure).
    const int beat = score.BeatLengthAt(last.measure, last.time);
    long long needed = std::max(beat, kQuarterNote);
    if (score.BeatLength(last.measure) <= kQuarterNote)
        needed = std::max<long long>(needed,
                                     std::min(2 * kQuarterNote, score.MeasureLength(last.measure)));
    if (length < needed)
        faults.push_back(MakeFault(score, "last-note-long", last.measure, last.time, voice.name,
                                   "the last note (" + last.pitch.Name() + ") lasts only " +
                                       Quarters(length) + " quarters"));
}
