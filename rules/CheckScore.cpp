/*
 * Flattens a CMusicDoc into measures, voices, sonorities and symbols on one time line, counted in
 * ticks from the start of the score. The constructor does this work in a fixed order: measure
 * starts come first, because notes and symbols add them to their times within the measure, and the
 * voices must be complete before BuildSonorities, which stores pointers into their note lists.
 * Those lists must therefore stay unchanged once the score is built. The pitch and interval types
 * turn steps and semitones into names and qualities.
 */
#include "rules/CheckScore.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/PitchMath.h"
#include "notation/SpelledPitch.h"
#include "notation/Staff.h"

namespace {

// The voice names of the four places: staff 1 holds soprano and alto, staff 2 tenor and bass.
std::string PlaceName(int staff, int layer) {
    static const char* kNames[2][2] = {{"soprano", "alto"}, {"tenor", "bass"}};
    if (staff >= 0 && staff < 2 && layer >= 0 && layer < 2) return kNames[staff][layer];
    return std::to_string(staff + 1) + "." + std::to_string(layer + 1);
}

}  // namespace

int CCheckPitch::Letter() const {
    return Mod(step, 7);
}

int CCheckPitch::PitchClass() const {
    return Mod(midi, 12);
}

std::string CCheckPitch::Name() const {
    std::string s(1, "CDEFGAB"[Letter()]);
    if (alter > 0) s += std::string(static_cast<size_t>(std::min(alter, 3)), '#');
    if (alter < 0) s += std::string(static_cast<size_t>(std::min(-alter, 3)), 'b');
    // The division has to round down: B3 has step -1, which gives -1 and so octave 3. Truncating
    // towards zero would name it B4.
    s += std::to_string(4 + FloorDiv(step, 7));
    return s;
}

CCheckInterval CCheckInterval::Between(const CCheckPitch& from, const CCheckPitch& to) {
    return CCheckInterval{to.step - from.step, to.midi - from.midi};
}

char CCheckInterval::Quality() const {
    int g = generic;
    int s = semitones;
    // A falling interval is judged as the rising one of the same size: E4 to C4 is -2 steps and -4
    // semitones, tested as 2 and 4, a major third. A unison has no direction in steps, so the
    // semitones decide: F sharp to F becomes 0 and 1, an augmented unison.
    if (g < 0 || (g == 0 && s < 0)) {
        g = -g;
        s = -s;
    }
    switch (CInterval::OfSize(g, s).quality) {
        case EIntervalQuality::Perfect:
            return 'P';
        case EIntervalQuality::Major:
            return 'M';
        case EIntervalQuality::Minor:
            return 'm';
        case EIntervalQuality::Augmented:
            return 'A';
        case EIntervalQuality::Diminished:
            return 'd';
    }
    return 'P';
}

std::string CCheckInterval::Name() const {
    static const char* kSizes[8] = {"unison", "second", "third",   "fourth",
                                    "fifth",  "sixth",  "seventh", "octave"};
    int g = std::abs(generic);
    const char q = Quality();
    // `generic` is one less than the interval's usual number, so 8 steps give "9th".
    std::string size = g <= 7 ? kSizes[g] : (g == 9 ? "tenth" : std::to_string(g + 1) + "th");
    switch (q) {
        case 'A':
            return "augmented " + size;
        case 'd':
            return "diminished " + size;
        case 'M':
            return "major " + size;
        case 'm':
            return "minor " + size;
        default:
            return "perfect " + size;
    }
}

std::vector<const CCheckNote*> CCheckVoice::Attacks() const {
    std::vector<const CCheckNote*> out;
    for (const CCheckNote& n : notes)
        if (!n.rest && !n.tiedFromBefore) out.push_back(&n);
    return out;
}

std::string VoicePair(const CCheckVoice& a, const CCheckVoice& b) {
    return a.name + "\u2013" + b.name;
}

CCheckScore::CCheckScore(const CMusicDoc& score) {
    long long start = 0;
    for (int m = 0; m < score.GetMeasureCount(); ++m) {
        const CMeasure* measure = score.GetMeasure(m);
        CMeasureInfo info;
        info.start = start;
        // A measure of length 0 still gets an entry, so the indices match those of the document.
        // The clamp keeps the starts from running backwards.
        info.length = std::max(0, measure ? measure->Length() : 0);
        if (measure) {
            int beatStart = 0;
            for (int b = 0; b < CMeter::kMaxBeats && measure->m_Meter.m_nBeatValue[b] > 0; ++b) {
                info.beatStarts.push_back(beatStart);
                info.beatLengths.push_back(measure->m_Meter.m_nBeatValue[b]);
                beatStart += measure->m_Meter.m_nBeatValue[b];
                if (beatStart > (1 << 24)) break;  // hostile beat values
            }
        }
        start += info.length;
        m_Measures.push_back(info);
    }
    // A lone measure has nothing to be compared with and does not count as a pickup.
    pickup = m_Measures.size() >= 2 && m_Measures[0].length < m_Measures[1].length;
    if (score.GetMeasureCount() > 0 && score.GetMeasure(0)->GetSize() > 0) {
        const CStaff* staff = score.GetMeasure(0)->GetStaff(0);
        keySignature = staff->m_Key.m_nKey;
        keyMode = staff->m_Key.m_nMode;
    }
    ReadVoices(score);
    BuildSonorities();
    ReadSymbols(score);
}

int CCheckScore::MeasureNumber(int measure) const {
    return pickup ? measure : measure + 1;
}

int CCheckScore::MeasureLength(int measure) const {
    return measure >= 0 && measure < MeasureCount() ? m_Measures[measure].length : 0;
}

long long CCheckScore::MeasureStart(int measure) const {
    return measure >= 0 && measure < MeasureCount() ? m_Measures[measure].start : 0;
}

// The last beat that starts at or before the time wins, so a time past the final beat still
// belongs to it. Without beats from the meter, quarters are counted; an index outside the score
// gives beat 1.
int CCheckScore::BeatOf(int measure, int time) const {
    if (measure < 0 || measure >= MeasureCount()) return 1;
    const CMeasureInfo& info = m_Measures[measure];
    if (info.beatStarts.empty()) return 1 + std::max(0, time) / kQuarterNote;
    int beat = 1;
    for (size_t b = 0; b < info.beatStarts.size(); ++b)
        if (time >= info.beatStarts[b]) beat = static_cast<int>(b) + 1;
    return beat;
}

int CCheckScore::BeatLength(int measure) const {
    if (measure < 0 || measure >= MeasureCount() || m_Measures[measure].beatLengths.empty())
        return kQuarterNote;
    const auto& lengths = m_Measures[measure].beatLengths;
    return *std::max_element(lengths.begin(), lengths.end());
}

int CCheckScore::BeatLengthAt(int measure, int time) const {
    if (measure < 0 || measure >= MeasureCount() || m_Measures[measure].beatLengths.empty())
        return kQuarterNote;
    const CMeasureInfo& info = m_Measures[measure];
    const size_t beat = static_cast<size_t>(BeatOf(measure, time) - 1);
    return beat < info.beatLengths.size() ? info.beatLengths[beat] : kQuarterNote;
}

// A measure of length 0 shares its start with the next one, and the later of the two is found. A
// time past the end gives the last measure.
int CCheckScore::MeasureAt(long long start) const {
    int found = 0;
    for (int m = 0; m < MeasureCount(); ++m)
        if (start >= m_Measures[m].start) found = m;
    return found;
}

void CCheckScore::ReadVoices(const CMusicDoc& score) {
    // Every (staff, layer) place that holds a note in any measure is a voice.
    std::map<std::pair<int, int>, CCheckVoice> places;
    for (int m = 0; m < score.GetMeasureCount(); ++m) {
        const CMeasure* measure = score.GetMeasure(m);
        for (int s = 0; s < measure->GetSize(); ++s) {
            const CStaff* staff = measure->GetStaff(s);
            if (!staff) continue;
            const auto& layers = staff->Layers();
            for (int layer = 0; layer < static_cast<int>(layers.size()); ++layer) {
                const CNoteTrack* track = layers[layer];
                // A layer that is empty in this measure adds nothing, not even a rest, so
                // neighbouring notes of a voice can have a gap in time between them.
                if (!track || track->GetCount() == 0) continue;
                CCheckVoice& voice = places[{s, layer}];
                if (voice.name.empty()) {
                    voice.staff = s;
                    voice.layer = layer;
                    voice.name = PlaceName(s, layer);
                    const CClef* clef = staff->m_ClefTrack.FirstClef();
                    voice.clef = clef ? clef->m_nClef : Clef::Treble;
                }
                int lastTime = -1;
                for (const CNote* note : track->ElementsAs<CNote>()) {
                    // Compares with the previous time only, so the track has to be in time order;
                    // of a chord, the first note stored is kept. Starting at -1 in each measure
                    // keeps a note at time 0 from being taken for a chord tone.
                    if (note->m_nAbsTime == lastTime) {
                        // A second note of a chord: the layer is not a single line.
                        voice.hasChords = true;
                        continue;
                    }
                    lastTime = note->m_nAbsTime;
                    CCheckNote n;
                    n.rest = note->IsRest();
                    // `m_nPos` grows downwards and `step` upwards, hence the sign.
                    n.pitch.step = -note->m_nPos;
                    n.pitch.midi = note->m_nMidiVal;
                    n.pitch.alter =
                        std::clamp(note->m_nMidiVal - CNote::NaturalPitch(note->m_nPos), -3, 3);
                    n.measure = m;
                    n.time = note->m_nAbsTime;
                    n.start = m_Measures[m].start + note->m_nAbsTime;
                    n.end = n.start + std::max(0, note->m_nDuration);
                    n.tiedFromBefore = Tie::Continues(note->m_nTie);
                    n.heldUntil = n.end;
                    voice.notes.push_back(n);
                }
            }
        }
    }
    for (auto& [place, voice] : places) {
        // A tie holds the first note on to the end of the last note it reaches.
        for (size_t i = voice.notes.size(); i-- > 0;) {
            // Walking backwards lets the final end travel through a chain of ties: with ends at 4,
            // 8 and 12, the second note takes 12 from the third, then the first takes 12 from the
            // second. Walking forwards would leave the first at 8.
            CCheckNote& n = voice.notes[i];
            if (i + 1 < voice.notes.size() && voice.notes[i + 1].tiedFromBefore && !n.rest &&
                voice.notes[i + 1].pitch.midi == n.pitch.midi)
                n.heldUntil = voice.notes[i + 1].heldUntil;
        }
        // The map is ordered by staff, then layer, so a score with just the four named places
        // yields soprano, alto, tenor and bass as voices 0 to 3, the order CheckChorale expects.
        voices.push_back(std::move(voice));
    }
}

// Makes one sonority per distinct attack time: a half note in one voice over two quarters in
// another gives two, both pointing to the same half note.
void CCheckScore::BuildSonorities() {
    std::vector<long long> starts;
    for (const CCheckVoice& v : voices)
        for (const CCheckNote& n : v.notes)
            if (!n.rest && !n.tiedFromBefore) starts.push_back(n.start);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // The times are sorted, so each voice's cursor only moves forward and its notes are walked
    // once.
    std::vector<size_t> cursor(voices.size(), 0);
    for (long long t : starts) {
        CSonority s;
        s.start = t;
        s.measure = MeasureAt(t);
        s.time = static_cast<int>(t - MeasureStart(s.measure));
        for (size_t v = 0; v < voices.size(); ++v) {
            const auto& notes = voices[v].notes;
            size_t& i = cursor[v];
            while (i < notes.size() && notes[i].end <= t) ++i;
            const CCheckNote* sounding = nullptr;
            // A note sounds from its start up to, but not including, its end. Within a tie the
            // entry stored is the continuation, not the attack, and a note of no length is passed
            // over even at its own start.
            if (i < notes.size() && notes[i].start <= t && !notes[i].rest) sounding = &notes[i];
            s.notes.push_back(sounding);
        }
        sonorities.push_back(std::move(s));
    }
}

void CCheckScore::ReadSymbols(const CMusicDoc& score) {
    for (int m = 0; m < score.GetMeasureCount(); ++m) {
        const CMeasure* measure = score.GetMeasure(m);
        if (!measure->m_pHarmonyTrack) continue;
        for (const CHarmony* h : measure->m_pHarmonyTrack->ElementsAs<CHarmony>()) {
            CCheckSymbol sym;
            sym.text = h->m_strSymbol;
            sym.measure = m;
            sym.time = h->m_nAbsTime;
            sym.start = m_Measures[m].start + h->m_nAbsTime;
            symbols.push_back(sym);
        }
    }
    // Symbols with equal starts keep the document's order; the earlier one then ends where it
    // starts.
    std::stable_sort(
        symbols.begin(), symbols.end(),
        [](const CCheckSymbol& a, const CCheckSymbol& b) { return a.start < b.start; });
    // The last symbol lasts to the end of the score, or ends at its own start if it lies beyond
    // that, so no end comes before its start.
    const long long scoreEnd =
        m_Measures.empty() ? 0 : m_Measures.back().start + m_Measures.back().length;
    for (size_t i = 0; i < symbols.size(); ++i)
        symbols[i].end =
            i + 1 < symbols.size() ? symbols[i + 1].start : std::max(scoreEnd, symbols[i].start);
}
