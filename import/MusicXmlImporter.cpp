// CMusicXmlImporter: lays the notes of a read MusicXML score into staffs and two layers
// a staff, fills the gaps of voices with rests, and writes everything the model holds
// into an exercise source for the compiler.
#include "import/MusicXmlImporter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <set>

#include "evaluate/Evaluator.h"
#include "import/DurationWords.h"
#include "import/ImportWarnings.h"
#include "import/LineIndex.h"
#include "import/MeasureLengths.h"
#include "import/ModeInference.h"
#include "import/MusicXmlReader.h"
#include "import/MusicXmlTerms.h"
#include "import/MxlArchive.h"
#include "import/RomanTextSymbol.h"
#include "import/XmlBudget.h"
#include "notation/Barline.h"
#include "notation/Clef.h"
#include "notation/CodePage.h"
#include "notation/FileIO.h"
#include "notation/Note.h"
#include "notation/TextBlock.h"
#include "source/SourceWriter.h"

namespace {
// The most notes one measure may hold (the player's ring holds 4095 events).
constexpr size_t kMaxNotesPerMeasure = 4000;
// The highest tempo the player can send (a tempo event carries one byte of it).
constexpr int kMaxTempo = 255;

// Beats are counted in ticks, while note starts and lengths use finer units, hence the factor. The
// default meter of four beats of 480 gives 1920 ticks, times kUnitsPerTick.
long long MeterUnits(const SourceMeter& m) {
    long long sum = 0;
    for (int b : m.beats) sum += b;
    return sum * kUnitsPerTick;
}

std::string MeterName(const SourceMeter& m) {
    return std::to_string(m.upper) + "/" + std::to_string(m.lower);
}

// A chord of one layer as it will be written.
struct LaidChord {
    SourcePos at;
    std::vector<SourceNote> notes;
    // value is a code from 1, the breve of 3840 ticks, to 9, with higher codes for shorter notes;
    // tuplet 0 means no tuplet.
    int value = 4, dots = 0, tuplet = 0;
    // The length in units that value, dots and tuplet give, not the duration read from the score.
    // The ends of layers are sums of this field, so FitMeasure measures what will be written.
    long long exact = 0;
};

// One voice of one staff in one measure.
struct Stream {
    int staff = 0;
    std::string voice;
    // These point into XmlMeasure::notes, so that vector must not grow or be released while a
    // stream is in use. Build empties it after LayMeasure has returned.
    std::vector<XmlNote*> notes;
    // Becomes true with the first note that is not hidden. A stream without such a note gets no
    // layer and does not count towards the two a staff can hold.
    bool visible = false;
};

// Carries one score from the reader's model to an exercise source. It uses up what it works on:
// notes are moved, released or handed over along the way, so Build is meant to run once for a
// score.
class Builder {
  public:
    // The file name is copied, but score, options and result are kept as references and must
    // outlive the builder. m_Lengths is constructed from the score as it was read, before any note
    // is moved.
    Builder(const std::string& file, XmlScore& score, const ImportOptions& options,
            ImportResult& result)
        : m_strFile(file), m_Score(score), m_Options(options), m_Result(result), m_Lengths(score) {}

    void Build();

  private:
    // Recording an error stops nothing by itself. The method that calls this has to leave its
    // work, and Build looks at the list between its steps.
    void Error(SourcePos at, const std::string& text) {
        m_Result.errors.push_back({m_strFile, at, text});
    }
    void Warn(SourcePos at, const std::string& text) {
        m_Result.warnings.push_back({m_strFile, at, text});
    }
    std::string Label(int m) const { return CMusicXmlReader::Label(m_Score.measures[m], m); }

    void ResolveMeters();
    void DropOverfillingHiddenRests();
    void ReadLyricAnalysis();
    void LayMeasure(int m);
    bool LayStream(int m, Stream& s, int layer, std::vector<LaidChord>& out, long long& end);
    bool Rests(int m, const std::string& who, long long gap, SourcePos at,
               std::vector<LaidChord>& out, long long& end);
    void KeepGivenNotesFirst(int m, std::map<std::pair<int, int>, std::vector<LaidChord>>& layers);
    void FitMeasure(int m, std::map<std::pair<int, int>, std::vector<LaidChord>>& layers,
                    std::map<std::pair<int, int>, long long>& ends);
    void CheckTies();
    void WriteItems();

    std::string m_strFile;
    XmlScore& m_Score;
    const ImportOptions& m_Options;
    ImportResult& m_Result;
    CMeasureLengths m_Lengths;
    // In units, and kept apart from m_Meters[0], which may change.
    long long m_nFirstMeterUnits = 0;  // the written meter of the first measure
    // Notes read by their written value though their durations differ a little.
    int m_nLooseDurations = 0;
    int m_nLooseMeasure = 0;
    long long m_nLooseMost = 0;  // ticks
    SourcePos m_LooseAt;
    // Invisible rests left out because their voice overfilled its measure with them.
    int m_nHiddenDropped = 0;
    int m_nHiddenMeasure = 0;
    SourcePos m_HiddenAt;
    // Filled with the written meter in force at each measure; FitMeasure then replaces the entry
    // of a short measure. WriteItems compares neighbours, so a short measure in the middle yields
    // a change of meter at its start and a change back after it.
    std::vector<SourceMeter> m_Meters;                      // by measure
    // The first two names in a staff's list own layers 0 and 1. The list grows as the measures are
    // laid in order, so laying them in another order could swap the layers.
    std::map<int, std::vector<std::string>> m_StaffVoices;  // voices of a staff by first appearance
    std::map<std::pair<int, int>, std::vector<std::vector<LaidChord>>>
        m_Layers;  // (staff, layer) -> measures
};

// Needs at least one measure, since it looks at the front of the list without a test.
void Builder::ResolveMeters() {
    SourceMeter meter;
    meter.beats = {480, 480, 480, 480};
    if (!m_Score.measures.front().meter) {
        // The meter the first full measures fill; 4/4 when they have no notes to say it.
        std::optional<SourceMeter> filled = m_Lengths.FilledMeter();
        if (filled) {
            meter = *filled;
            meter.at = m_Score.measures.front().at;
            Warn(m_Score.measures.front().at, Label(0) + " has no meter (time signature); " +
                                                  MeterName(meter) +
                                                  ", which its first measures fill, is assumed");
        } else {
            Warn(m_Score.measures.front().at,
                 Label(0) + " has no meter (time signature); 4/4 is assumed");
        }
    }
    // A meter stays in force until a measure brings another. One entry is pushed for each measure,
    // which is what lets the other methods index m_Meters by measure number.
    for (size_t m = 0; m < m_Score.measures.size(); ++m) {
        if (m_Score.measures[m].meter) meter = *m_Score.measures[m].meter;
        m_Meters.push_back(meter);
    }
    // Saved now because FitMeasure overwrites m_Meters[0] when the first measure is a pickup,
    // while ShortKind is still asked about later measures with the full length.
    m_nFirstMeterUnits = MeterUnits(m_Meters.front());
}

// A voice that an invisible rest too many carries past the end of its measure (a notation
// program's spacer left over after an edit): the invisible rest gives way, and the notes after
// it move back by the excess. Of several such rests, the one after which the voice's notes
// then meet the other voices' notes best goes (the last of equals).
void Builder::DropOverfillingHiddenRests() {
    // Two ticks of slack, so that rounding in the score's durations does not count as an overfull
    // measure.
    const long long tol = kUnitsPerTick * 2;
    for (int m = 0; m < static_cast<int>(m_Score.measures.size()); ++m) {
        XmlMeasure& xm = m_Score.measures[m];
        const long long length = MeterUnits(m_Meters[m]);
        std::map<std::pair<int, std::string>, std::vector<XmlNote*>> voices;  // (part, voice)
        for (XmlNote& n : xm.notes) voices[{n.part, n.voice}].push_back(&n);
        for (auto& [key, notes] : voices) {
            // Invisible notes do not count here: a spacer that itself runs past the barline, with
            // no visible note after it, is no reason to move anything.
            long long end = 0;
            for (const XmlNote* n : notes)
                if (!n->hidden) end = std::max(end, n->start + n->length);
            // With 1920 ticks in the measure, an invisible rest of 480 followed by four quarters
            // ends at 2400, so the excess is 480. Taking the rest's length away moves the quarters
            // from 480, 960, 1440 and 1920 to 0, 480, 960 and 1440.
            const long long excess = end - length;
            if (excess <= tol) continue;
            // The other voices' onsets, which the moved notes should meet.
            std::set<long long> others;
            for (const auto& [otherKey, otherNotes] : voices)
                if (otherKey != key)
                    for (const XmlNote* n : otherNotes)
                        if (!n->hidden) others.insert(n->start);
            XmlNote* best = nullptr;
            // Starting below zero lets a suitable rest be chosen even when none of the moved notes
            // would meet another voice.
            int bestMet = -1;
            for (XmlNote* r : notes) {
                // The rest must be about as long as the excess or longer. A shorter one could not
                // take up the whole shift, and the notes after it would be pushed over those
                // before it.
                if (!r->hidden || !r->rest || r->chord || r->length + tol < excess) continue;
                const long long after = r->start + r->length;
                int met = 0;
                for (const XmlNote* n : notes)
                    if (!n->hidden && n->start >= after && others.count(n->start - excess)) ++met;
                if (met >= bestMet) {
                    bestMet = met;
                    best = r;
                }
            }
            if (!best) continue;
            // Taken before the rest is shortened, since the loop below needs the rest's old end to
            // tell which notes follow it.
            const long long after = best->start + best->length;
            // Invisible notes move too, so later spacers keep their distance from the visible
            // notes around them.
            for (XmlNote* n : notes)
                if (n != best && n->start >= after) n->start -= excess;
            // A rest longer than the excess keeps the remainder. One that is up to two ticks
            // shorter would go negative, so the length is held at zero.
            best->length = std::max<long long>(0, best->length - excess);
            // Counts every dropped rest but remembers the place of the first, for the single
            // warning that Build gives.
            if (m_nHiddenDropped++ == 0) {
                m_nHiddenMeasure = m;
                m_HiddenAt = best->at;
            }
        }
    }
}

// A lyric line whose every syllable is a whole word reading as a roman numeral is the
// analysis written as lyrics; its syllables become analysis symbols.
void Builder::ReadLyricAnalysis() {
    for (const auto& [line, lyrics] : m_Score.lyrics) {
        bool analysis = !lyrics.empty();
        // One syllable that belongs to a longer word, or does not read as a numeral, turns the
        // whole line back into ordinary lyrics; a line is never used in part.
        for (const XmlLyric& l : lyrics)
            if (!l.single || !MusicXmlTerms::IsAnalysisText(l.text)) {
                analysis = false;
                break;
            }
        if (!analysis) {
            Warn(lyrics.front().at, "lyrics (line " + line.second + ") are left out");
            continue;
        }
        for (const XmlLyric& l : lyrics) {
            XmlMark mark;
            mark.at = l.at;
            mark.kind = XmlMark::Symbol;
            mark.time = l.time;
            mark.text = l.text;
            // Appended behind the marks the measure already holds, so when a symbol stands at the
            // same time, the one already there wins in WriteItems. The grid and key checks there
            // apply to these symbols as well.
            m_Score.measures[l.measure].marks.push_back(mark);
        }
    }
}

// False, with the problem, when a key written in a harmony symbol ("Fb:I", or either key
// of a pivot) needs more than seven sharps or flats: the harmony syntax would read it as a
// neighbouring key.
bool HoldableKeys(const std::string& symbol, std::string& problem) {
    // Without a pivot, find_first_of gives npos: the first substr is then the whole symbol and the
    // second chord is empty, which the colon test below skips.
    const size_t pivot = symbol.find_first_of("Pp");
    for (const std::string& chord :
         {symbol.substr(0, pivot),
          pivot == std::string::npos ? std::string() : symbol.substr(pivot + 1)}) {
        const size_t colon = chord.find(':');
        // A key is looked for only as one or two characters before the colon, as in "C:V" or
        // "Fb:I". A colon at the front or further in is not judged here.
        if (colon == std::string::npos || colon == 0 || colon > 2) continue;
        std::string prefix, why;
        bool minor = false;
        // The refusal is recognised by the word "seven" in the text that Key gives back. Rewording
        // that message without changing this test would let keys with too many accidentals
        // through.
        if (!CRomanTextSymbol::Key(chord.substr(0, colon + 1), prefix, minor, why) &&
            why.find("seven") != std::string::npos) {
            problem = why;
            return false;
        }
    }
    // Also reached when Key refuses for some other reason: this function speaks about the number
    // of accidentals and nothing else.
    return true;
}

// True when a duration is its written value, or differs from it by less than a 64th note
// (or a hundredth of a long note): then the written value is read.
bool CloseToWritten(long long exact, long long duration) {
    // A quarter has 480 ticks, so a 64th note, a sixteenth of it, has 30.
    constexpr long long kSixtyFourth = 30 * kUnitsPerTick;
    const long long diff = std::llabs(exact - duration);
    // A quarter of 480 ticks played for 455 differs by 25 and is accepted; one played for 450
    // differs by 30 and is not. The hundredth takes over above 3000 ticks: a breve of 3840 may
    // differ by up to 38.
    return diff <= kUnitsPerTick * 2 || diff < std::max(kSixtyFourth, duration / 100);
}

// Fills gap, given in units, with rests appended to out. end moves on by the written length of the
// rests, which can differ slightly from gap because of the rounding to ticks. Returns false, with
// an error recorded, when no rest fits.
bool Builder::Rests(int m, const std::string& who, long long gap, SourcePos at,
                    std::vector<LaidChord>& out, long long& end) {
    const long long ticks = (gap + kUnitsPerTick / 2) / kUnitsPerTick;
    std::vector<std::pair<int, int>> parts = CSourceWriter::SplitTicks(static_cast<int>(ticks));
    if (parts.empty()) {
        Error(at, Label(m) + ": " + who + " leaves a gap of " + std::to_string(ticks) +
                      " ticks that no rest can fill");
        return false;
    }
    // A gap may need several rests, and each becomes a chord of its own with a single note marked
    // as a rest. All of them carry the position the caller gave, since they have none in the
    // score.
    for (const auto& [value, dots] : parts) {
        LaidChord c;
        c.at = at;
        SourceNote n;
        n.at = at;
        n.rest = true;
        n.text = "rest";
        c.notes.push_back(n);
        c.value = value;
        c.dots = dots;
        c.exact = CSourceParser::ExactDuration(value, 0, dots);
        end += c.exact;
        out.push_back(c);
    }
    return true;
}

// Turns one voice of a measure into chords and rests in out and adds up their written length in
// end. On false an error has been recorded, and out and end are only partly filled, so the caller
// must not use them.
bool Builder::LayStream(int m, Stream& s, int layer, std::vector<LaidChord>& out, long long& end) {
    const std::string who = "voice " + s.voice + " of staff " + std::to_string(s.staff + 1);
    // The grouping below compares a note with the last chord alone, so notes that start together
    // must stand next to each other; order settles which of them comes first and becomes the head.
    std::stable_sort(s.notes.begin(), s.notes.end(), [](const XmlNote* a, const XmlNote* b) {
        return a->start != b->start ? a->start < b->start : a->order < b->order;
    });
    // Chords: a note marked <chord/> joins the note before it.
    std::vector<std::vector<XmlNote*>> chords;
    for (XmlNote* n : s.notes) {
        // The time of an invisible note is not lost: it shows up as a gap before the next visible
        // note and is filled with rests. At the end of the voice FitMeasure fills it.
        if (n->hidden) continue;
        // A note marked as a chord member but starting elsewhere than the head, or a rest so
        // marked, opens a chord of its own. The gap and overlap test below then judges it.
        if (n->chord && !chords.empty() && chords.back().front()->start == n->start && !n->rest)
            chords.back().push_back(n);
        else
            chords.push_back({n});
    }
    end = 0;
    // Where the voice's durations have brought it; the written values may differ from them
    // a little (programs that export performed durations), so gaps and overlaps are found
    // by the durations.
    long long played = 0;
    for (std::vector<XmlNote*>& notes : chords) {
        XmlNote& head = *notes.front();
        // The slack grows with the note: two ticks at least, or a 64th part of its length, which
        // is 30 ticks for a whole note of 1920.
        const long long tol = std::max<long long>(kUnitsPerTick * 2, head.length / 64);
        const long long gap = head.start - played;
        // The head alone sets how far the voice has come; a longer or shorter further note of the
        // chord has no effect. This must follow the line that computes gap, which needs the old
        // value.
        played = head.start + head.length;
        if (gap > tol) {
            if (!Rests(m, who, gap, head.at, out, end)) return false;
        } else if (gap < -tol) {
            Error(head.at, Label(m) + ": the notes of " + who +
                               " overlap: a note starts before the one "
                               "before it ends");
            return false;
        }
        // A whole-measure rest, and a rest whose written value does not give its duration (a
        // "whole" rest filling a 3/4 measure, as some programs write it): rests that fill it.
        if (head.measureRest || (head.rest && head.actual == 0 &&
                                 (head.value <= 0 || !CloseToWritten(CSourceParser::ExactDuration(
                                                                         head.value, 0, head.dots),
                                                                     head.length)))) {
            if (!Rests(m, who, head.length, head.at, out, end)) return false;
            continue;
        }
        // The written rhythm: the type, or the duration when no type is written.
        int value = head.value, dots = head.dots, tuplet = 0;
        bool split = false;
        if (head.actual > 0) {
            int shift = 0;
            // TupletOf gives the program's tuplet code and a shift that moves the note value to a
            // shorter or longer one, so that the ratio can be held. The shifted value must still
            // lie within the codes 1 to 9.
            if (!MusicXmlTerms::TupletOf(head.actual, head.normal, tuplet, shift) || value <= 0 ||
                value + shift < 1 || value + shift > 9) {
                Error(head.at, Label(m) + ": a " + std::to_string(head.actual) + ":" +
                                   std::to_string(head.normal) +
                                   " tuplet cannot be held; the program writes 3:2, 6:4, 2:3, 4:3, "
                                   "5:4 and 7:8 "
                                   "(and the same ratios in other note values)");
                return false;
            }
            if (shift != 0)
                Warn(head.at, Label(m) + ": the " + std::to_string(head.actual) + ":" +
                                  std::to_string(head.normal) + " tuplet is written with " +
                                  (shift > 0 ? "shorter" : "longer") +
                                  " note values under a ratio the program has");
            value += shift;
        }
        // No type is written, so the duration alone has to name the note.
        if (value < 0) {
            const long long ticks = head.length / kUnitsPerTick;
            std::vector<std::pair<int, int>> parts =
                CSourceWriter::SplitTicks(static_cast<int>(ticks));
            // ticks was cut down to whole ticks, so multiplying back detects a duration that falls
            // between two ticks. A length that needs two tied values is refused as well, because
            // this branch takes exactly one.
            if (parts.size() != 1 || ticks * kUnitsPerTick != head.length) {
                Error(head.at, Label(m) + ": a note without a written value lasts " +
                                   std::to_string(ticks) +
                                   " ticks, which no single note value gives");
                return false;
            }
            value = parts[0].first;
            dots = parts[0].second;
        } else if (value == 0) {
            split = true;
        }
        // Holds one entry for an ordinary note and several for a split one. The code below treats
        // both alike by running over the list.
        std::vector<std::pair<int, int>> rhythm{{value, dots}};
        if (split) {
            // Whole breves, then what remains.
            long long ticks = (head.length + kUnitsPerTick / 2) / kUnitsPerTick;
            rhythm.clear();
            // A note of 5760 ticks gives one breve and leaves 1920 for SplitTicks. The limit of 64
            // breves keeps an absurd duration from producing an endless list.
            for (; ticks >= 3840 && rhythm.size() < 64; ticks -= 3840) rhythm.push_back({1, 0});
            std::vector<std::pair<int, int>> rest =
                CSourceWriter::SplitTicks(static_cast<int>(ticks));
            rhythm.insert(rhythm.end(), rest.begin(), rest.end());
            // A multiple of 3840 leaves no ticks and an empty rest, which is fine. Ticks left over
            // that SplitTicks cannot express are an error.
            if (rhythm.empty() || (ticks > 0 && rest.empty())) {
                Error(
                    head.at,
                    Label(m) + ": a note longer than a breve that cannot be written as tied notes");
                return false;
            }
            Warn(head.at, Label(m) + ": a note longer than a breve is written as tied notes");
        }
        long long exact = 0;
        for (const auto& [v, d] : rhythm) exact += CSourceParser::ExactDuration(v, tuplet, d);
        // Catches a type that contradicts the duration: a plain quarter of 480 ticks that lasts
        // 320 is refused, while the same quarter inside a 3:2 tuplet has an exact length of 320
        // and passes.
        if (!CloseToWritten(exact, head.length)) {
            Error(head.at, Label(m) + ": a note of " + who + " lasts " +
                               std::to_string(head.length / kUnitsPerTick) +
                               " ticks by its duration but " +
                               std::to_string(exact / kUnitsPerTick) + " by its written value");
            return false;
        }
        // Read by its written value; beyond rounding, that is said once for the score.
        if (std::llabs(exact - head.length) > kUnitsPerTick * 2) {
            // Rounded to the nearest tick, since the warning speaks of ticks.
            const long long by =
                (std::llabs(exact - head.length) + kUnitsPerTick / 2) / kUnitsPerTick;
            // The counter is raised for each such note, but the place is stored for the first one
            // alone, so the whole score gets a single warning from Build.
            if (m_nLooseDurations++ == 0) {
                m_LooseAt = head.at;
                m_nLooseMeasure = m;
            }
            m_nLooseMost = std::max(m_nLooseMost, by);
        }
        // The notes of the chord, each pitch once.
        std::vector<SourceNote> pitches;
        bool mixed = false;
        for (XmlNote* n : notes) {
            if (n->value != head.value || n->dots != head.dots) mixed = true;
            bool seen = false;
            // Two notes are the same when both position and alteration agree. An F sharp and a G
            // flat in one chord both stay, because their positions differ. Of two equal notes the
            // first is kept, with its own tie and given mark.
            for (const SourceNote& p : pitches)
                seen = seen || (!n->rest && p.pos == n->pos && p.acc == n->alter);
            if (seen) continue;
            if (!n->rest) {
                // The natural pitch of the position plus the alteration is the MIDI number, so a
                // flat or sharp at the edge of the range can carry a note out of it.
                const int midi = CNote::NaturalPitch(n->pos) + n->alter;
                if (midi < 0 || midi > 127) {
                    Error(n->at, Label(m) + ": " + n->text + " lies outside the MIDI range");
                    return false;
                }
            }
            SourceNote sn;
            sn.at = n->at;
            sn.text = n->text;
            sn.rest = n->rest;
            sn.pos = n->pos;
            sn.acc = n->alter;
            sn.tie = n->tieStart;
            // locked is what marks a note as given to the student; KeepGivenNotesFirst may clear
            // it again.
            sn.locked = n->given;
            pitches.push_back(sn);
        }
        if (mixed)
            Warn(head.at,
                 Label(m) +
                     ": the notes of a chord have different values; the first note's is kept");
        for (size_t i = 0; i < rhythm.size(); ++i) {
            LaidChord c;
            c.at = head.at;
            c.notes = pitches;
            // All parts but the last are tied to the next one. The last part keeps the tie that
            // the score wrote, so a split note can still be tied onward.
            if (i + 1 < rhythm.size())
                for (SourceNote& n : c.notes) n.tie = !n.rest;
            c.value = rhythm[i].first;
            c.dots = rhythm[i].second;
            c.tuplet = tuplet;
            c.exact = CSourceParser::ExactDuration(c.value, tuplet, c.dots);
            // end follows the written values and played the durations; the two may drift apart
            // within the allowed differences.
            end += c.exact;
            out.push_back(c);
        }
    }
    (void)layer;
    return true;
}

// Sorts a measure's notes into voices, gives each visible voice a layer of its staff, lays it out
// and stores the result in m_Layers. After an error the layers may be missing or incomplete, which
// is harmless because Build does not go on to WriteItems then.
void Builder::LayMeasure(int m) {
    XmlMeasure& xm = m_Score.measures[m];
    // The count takes in rests and invisible notes too, since it is the size of the list as read.
    if (xm.notes.size() > kMaxNotesPerMeasure) {
        Error(xm.at, Label(m) + " holds " + std::to_string(xm.notes.size()) + " notes; at most " +
                         std::to_string(kMaxNotesPerMeasure) + " can be played in one measure");
        return;
    }
    // Further notes of a chord stand on the staff of its first note.
    std::map<std::pair<int, std::string>, std::vector<XmlNote*>> byVoice;  // (part, voice)
    XmlNote* head = nullptr;
    for (XmlNote& n : xm.notes) {
        // A chord mark is honoured within one part only. At the start of another part the note
        // becomes a new head, even when it carries the mark.
        if (n.chord && head && head->part == n.part) {
            if (n.staff != head->staff) {
                Warn(n.at, Label(m) + ": a chord spreads over two staffs; it is kept on staff " +
                               std::to_string(head->staff + 1));
                // Has to happen before the voices are split by staff below; otherwise the chord
                // would be torn into two streams and the stray note would lose its head.
                n.staff = head->staff;
            }
        } else {
            head = &n;
        }
        byVoice[{n.part, n.voice}].push_back(&n);
    }
    // A voice that moves to another staff without overlapping itself stays on its main staff.
    for (auto& [key, notes] : byVoice) {
        // Counts the chords of this voice on each staff. Further chord notes already share the
        // staff of their head, so counting them would only give thick chords more weight.
        std::map<int, int> heads;
        for (XmlNote* n : notes)
            if (!n->chord) ++heads[n->staff];
        if (heads.size() < 2) continue;
        bool overlap = false;
        // Compares every pair of heads on different staffs. Notes that merely touch do not
        // overlap: one ending at tick 480 and another starting there pass as one wandering voice.
        for (size_t a = 0; a < notes.size() && !overlap; ++a)
            for (size_t b = a + 1; b < notes.size() && !overlap; ++b)
                if (!notes[a]->chord && !notes[b]->chord && notes[a]->staff != notes[b]->staff &&
                    notes[a]->start < notes[b]->start + notes[b]->length &&
                    notes[b]->start < notes[a]->start + notes[a]->length)
                    overlap = true;
        if (overlap) continue;  // the same voice number on each staff: separate voices
        int home = notes.front()->staff, most = 0;
        // The staff with the most chords wins. The map runs from the lowest staff number up and
        // the test is strict, so with equal counts the lower number is kept.
        for (const auto& [staff, count] : heads)
            if (count > most) {
                most = count;
                home = staff;
            }
        Warn(notes.front()->at, Label(m) + ": notes of voice " + key.second +
                                    " cross to another staff; they are "
                                    "kept on staff " +
                                    std::to_string(home + 1));
        for (XmlNote* n : notes) n->staff = home;
    }
    // Streams by staff and voice.
    std::map<int, std::vector<Stream>> streams;
    // Staff numbers run over the whole score, so staff and voice name are enough as a key from
    // here on and the part is dropped.
    for (auto& [key, notes] : byVoice)
        for (XmlNote* n : notes) {
            std::vector<Stream>& list = streams[n->staff];
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const Stream& s) { return s.voice == n->voice; });
            if (it == list.end()) {
                list.push_back({n->staff, n->voice, {}, false});
                // push_back can move the list's storage and leave the old iterator dangling, so it
                // is taken anew.
                it = list.end() - 1;
            }
            it->notes.push_back(n);
            if (!n->hidden) it->visible = true;
        }
    std::map<std::pair<int, int>, std::vector<LaidChord>> layers;
    std::map<std::pair<int, int>, long long> ends;
    for (auto& [staff, list] : streams) {
        std::vector<std::string>& known = m_StaffVoices[staff];
        // Points into list, which must not change from here to the end of the loop body.
        std::vector<Stream*> visible;
        for (Stream& s : list) {
            if (!s.visible) continue;
            if (std::find(known.begin(), known.end(), s.voice) == known.end())
                known.push_back(s.voice);
            visible.push_back(&s);
        }
        // Goes on with the next staff instead of leaving the measure, so that problems on other
        // staffs are reported in the same run.
        if (visible.size() > 2) {
            Error(visible[2]->notes.front()->at,
                  Label(m) + ": staff " + std::to_string(staff + 1) + " has a third voice (voice " +
                      visible[2]->voice + "); the program's staffs hold two layers");
            continue;
        }
        // The place of a voice in the staff's list of first appearance. Each visible voice was
        // entered above, so the search finds it.
        auto rank = [&](const Stream* s) {
            return static_cast<int>(std::find(known.begin(), known.end(), s->voice) -
                                    known.begin());
        };
        std::sort(visible.begin(), visible.end(),
                  [&](Stream* a, Stream* b) { return rank(a) < rank(b); });
        int layerOf[2] = {-1, -1};
        bool used[2] = {false, false};
        for (size_t i = 0; i < visible.size(); ++i) {
            const int r = rank(visible[i]);
            // The first two voices ever seen on a staff keep their layers through the score, even
            // in measures where one of them is silent: the second voice alone still goes to layer
            // 1.
            if (r < 2 && !used[r]) {
                layerOf[i] = r;
                used[r] = true;
            }
        }
        for (size_t i = 0; i < visible.size(); ++i)
            if (layerOf[i] < 0) {
                // A voice that came third or later borrows the free layer. With known voices 1, 2
                // and 3, a measure holding 2 and 3 puts 2 in layer 1 and 3 in layer 0. At most two
                // voices are visible, so one layer is free.
                layerOf[i] = used[0] ? 1 : 0;
                used[layerOf[i]] = true;
            }
        for (size_t i = 0; i < visible.size(); ++i) {
            std::vector<LaidChord> chords;
            long long end = 0;
            if (!LayStream(m, *visible[i], layerOf[i], chords, end)) return;
            layers[{staff, layerOf[i]}] = std::move(chords);
            ends[{staff, layerOf[i]}] = end;
        }
    }
    // Runs once all layers are laid, because the longest of them decides whether the measure is
    // short, and the others are then filled up to the same length.
    FitMeasure(m, layers, ends);
    KeepGivenNotesFirst(m, layers);
    for (auto& [key, chords] : layers) {
        auto& measures = m_Layers[key];
        // A layer may first appear late in the score. Sizing its list to all measures leaves the
        // earlier ones empty and makes the index m valid.
        measures.resize(m_Score.measures.size());
        measures[m] = std::move(chords);
    }
}

// The student's score keeps the given notes of a layer and closes the gaps between them, so
// only the notes before the first one the student writes (or a rest) can be given; a coloured
// note after that is written by the student like any other, with a warning.
void Builder::KeepGivenNotesFirst(int m,
                                  std::map<std::pair<int, int>, std::vector<LaidChord>>& layers) {
    for (auto& [key, chords] : layers) {
        bool open = false, warned = false;
        for (LaidChord& c : chords) {
            // One given note makes the whole chord count as given.
            const bool given = std::any_of(c.notes.begin(), c.notes.end(),
                                           [](const SourceNote& n) { return n.locked; });
            if (given && open) {
                // With chords given, given, student, given, the first two stay locked and the
                // fourth is released. The third opened the student's part, and nothing closes it
                // again within the layer's measure.
                for (SourceNote& n : c.notes) n.locked = false;
                if (!warned)
                    Warn(c.at, Label(m) +
                                   ": a coloured note after notes the student writes "
                                   "cannot be given; only the first notes of a measure "
                                   "can");
                warned = true;
            }
            // A rest that is not given opens the student's part just as a note does.
            if (!given) open = true;
        }
    }
}

// Checks the measure's length against its meter: a pickup (or a short last measure) gets
// a meter of its own; a layer that ends early is completed with rests.
void Builder::FitMeasure(int m, std::map<std::pair<int, int>, std::vector<LaidChord>>& layers,
                         std::map<std::pair<int, int>, long long>& ends) {
    XmlMeasure& xm = m_Score.measures[m];
    // A reference on purpose: assigning to it further down changes the entry of this measure in
    // m_Meters.
    SourceMeter& meter = m_Meters[m];
    long long length = MeterUnits(meter);
    long long content = 0;
    for (const auto& [key, end] : ends) content = std::max(content, end);
    const long long tol = kUnitsPerTick * 2;
    // Being too long is judged for each layer before anything else. No meter is made up for it,
    // whereas a short measure can get one.
    for (const auto& [key, end] : ends)
        if (end > length + tol) {
            Error(xm.at, Label(m) + ": voice in layer " + std::to_string(key.second + 1) +
                             " of staff " + std::to_string(key.first + 1) + " lasts " +
                             std::to_string(end / kUnitsPerTick) + " ticks; the meter " +
                             MeterName(meter) + " allows " +
                             std::to_string(length / kUnitsPerTick));
            return;
        }
    // A measure without any visible content has content 0 and keeps its meter; it is not taken for
    // a short one.
    if (content > 0 && content < length - tol) {
        const bool last = m + 1 == static_cast<int>(m_Score.measures.size());
        // Besides a pickup and a short last measure, a measure divided at a section's
        // boundary keeps the lengths of its parts, as the score plays them.
        using Short = CMeasureLengths::Short;
        // Stays None for the first and the last measure, which may be short without a reason. Any
        // other kind therefore means that both neighbours exist, which the uses of m - 1 and m + 1
        // below rely on.
        Short kind = Short::None;
        if (m != 0 && !last) {
            kind = m_Lengths.ShortKind(m, length, m_nFirstMeterUnits);
            // A measure written implicit is short by the writer's word.
            if (kind == Short::None && !xm.implicit) {
                Error(xm.at, Label(m) + " lasts " + std::to_string(content / kUnitsPerTick) +
                                 " ticks; its meter " + MeterName(meter) + " needs " +
                                 std::to_string(length / kUnitsPerTick) +
                                 " (no voice fills the measure)");
                return;
            }
        }
        std::string what = m == 0 ? " is a pickup" : " is shorter than its meter";
        if (kind == Short::FirstHalf)
            what = " is the first part of a measure divided by " + m_Lengths.BoundaryName(m);
        else if (kind == Short::SecondHalf)
            what = " is the rest of a measure divided by " + m_Lengths.BoundaryName(m - 1);
        else if (kind == Short::Complement)
            what = " ends a section with the rest of the short measure that opens it";
        else if (kind == Short::PickupComplement)
            what = " ends a section with what the pickup leaves of its meter";
        else if (kind == Short::Upbeat)
            what = " is the upbeat of a section that opens " +
                   (m_Lengths.BoundaryAfter(m - 1)
                        ? "after " + m_Lengths.BoundaryName(m - 1)
                        : std::string("with the meter ") + MeterName(meter));
        else if (kind == Short::SectionEnd)
            what = m_Lengths.BoundaryAfter(m) ? " is a short bar that ends a section (before " +
                                                    m_Lengths.BoundaryName(m) + ")"
                   : m_Score.measures[m + 1].meter
                       ? std::string(" is a short bar that ends a section (before a new meter)")
                       : std::string(" is a short bar that ends a phrase at a fermata");
        using Part = ImportedMeasure::Part;
        // The first measure is a pickup whatever else holds. Complements, section ends, implicit
        // measures and a short last measure have no name of their own here and all become Short.
        m_Result.measures[m].part = m == 0                      ? Part::Pickup
                                    : kind == Short::Upbeat     ? Part::Upbeat
                                    : kind == Short::FirstHalf  ? Part::FirstHalf
                                    : kind == Short::SecondHalf ? Part::SecondHalf
                                                                : Part::Short;
        // A meter of the measure's own length, in the unit of the meter where it can be.
        const long long ticks = (content + kUnitsPerTick / 2) / kUnitsPerTick;
        SourceMeter own;
        bool found = false;
        // The meter's own lower number is tried first, then from the coarsest note value to the
        // finest, so the first match has the smallest numbers that fit.
        std::vector<int> lowers{meter.lower, 1, 2, 4, 8, 16, 32, 64, 128};
        for (int lower : lowers) {
            const int unit = 1920 / lower;
            // 1920 ticks make a whole note. In 4/4, a pickup of 480 ticks becomes 1/4. One of 720
            // is no multiple of 480, 1920 or 960 and becomes 3/8. The upper number is kept within
            // 1 to 15.
            if (ticks % unit == 0 && ticks / unit >= 1 && ticks / unit <= 15) {
                own.lower = lower;
                own.upper = static_cast<int>(ticks / unit);
                // Equal beats for a start; they stay if the meter's own beats do not add up to the
                // measure.
                own.beats.assign(own.upper, unit);
                found = true;
                break;
            }
        }
        if (!found) {
            Error(xm.at,
                  Label(m) + " lasts " + std::to_string(ticks) + " ticks, which no meter can hold");
            return;
        }
        // The meter's own beats, when the first of them (the first part of a divided
        // measure) or the last of them (any other) make up the short measure.
        long long sum = 0;
        std::vector<int> part;
        // The first part of a divided measure and a bar that ends a section begin on the meter's
        // first beat, so beats are taken from the front. The other kinds are matched with its end.
        if (kind == Short::FirstHalf || kind == Short::SectionEnd) {
            for (auto it = meter.beats.begin(); it != meter.beats.end() && sum < ticks; ++it) {
                sum += *it;
                part.push_back(*it);
            }
        } else {
            for (auto it = meter.beats.rbegin(); it != meter.beats.rend() && sum < ticks; ++it) {
                sum += *it;
                // Inserted at the front because the beats are walked backwards; part ends up in
                // playing order.
                part.insert(part.begin(), *it);
            }
        }
        // With beats of 720 and 720 and a short measure of 720 ticks, the new 3/8 gets the single
        // beat 720 instead of three of 240, so it is counted as the full measure is. If the sum
        // overshoots, the equal beats stay.
        if (sum == ticks) {
            own.beats = part;
            own.type = meter.type == 1 ? 1 : 0;
        }
        Warn(xm.at, Label(m) + what + ": it gets its own meter " + MeterName(own) + " (" +
                        DurationWords(ticks) + ")");
        own.at = xm.at;
        // Changes this measure alone. The next one already has its entry from ResolveMeters, so
        // the written meter returns there.
        meter = own;
        // The new length must be in place before the loop below, which would otherwise fill the
        // short measure up to its old meter.
        length = ticks * kUnitsPerTick;
    }
    for (auto& [key, chords] : layers) {
        long long& end = ends[key];
        // Only layers that hold something are completed; an absent layer stays empty. The rests
        // take the position of the layer's last chord, as they have none of their own.
        if (!chords.empty() && end < length - tol)
            Rests(m,
                  "layer " + std::to_string(key.second + 1) + " of staff " +
                      std::to_string(key.first + 1),
                  length - end, chords.back().at, chords, end);
    }
}

// A tie that does not reach the same note in the next chord of its layer is left out.
void Builder::CheckTies() {
    // Needs every measure laid, since a tie may cross a barline, and must come before WriteItems
    // moves the notes out of m_Layers.
    for (auto& [key, measures] : m_Layers)
        for (size_t m = 0; m < measures.size(); ++m)
            for (size_t c = 0; c < measures[m].size(); ++c) {
                const LaidChord* next = nullptr;
                if (c + 1 < measures[m].size())
                    next = &measures[m][c + 1];
                else if (m + 1 < measures.size() && !measures[m + 1].empty())
                    next = &measures[m + 1].front();
                for (SourceNote& n : measures[m][c].notes) {
                    if (!n.tie) continue;
                    bool reaches = false;
                    // A rest never takes a tie, and the spelling has to agree: F sharp tied to G
                    // flat has another position and does not count. Ties between the parts of a
                    // split note always find their note.
                    if (next)
                        for (const SourceNote& o : next->notes)
                            reaches = reaches || (!o.rest && o.pos == n.pos && o.acc == n.acc);
                    if (!reaches) {
                        n.tie = false;
                        Warn(n.at, Label(static_cast<int>(m)) + ": the tie of " + n.text +
                                       " does not reach the same note in the next chord of its "
                                       "voice; it is left out");
                    }
                }
            }
}

void Builder::WriteItems() {
    CExerciseSource& src = m_Result.source;
    const int count = static_cast<int>(m_Score.measures.size());
    // This is the meter after FitMeasure, so a pickup's own short meter opens the source and the
    // full one follows as a change at measure 1.
    src.m_Meter = m_Meters[0];
    for (int m = 1; m < count; ++m) {
        const SourceMeter& a = m_Meters[m - 1];
        const SourceMeter& b = m_Meters[m];
        // The position in the file is left out of the comparison: repeating the same meter is no
        // change. Beats are compared too, so the same fraction with another grouping is written.
        if (a.upper != b.upper || a.lower != b.lower || a.type != b.type || a.beats != b.beats) {
            SourceMeasureItem it;
            it.kind = SourceMeasureItem::Meter;
            it.at = m_Score.measures[m].meterAt;
            it.measure = m;
            it.meter = b;
            src.m_Items.push_back(it);
        }
    }
    // Keys and clefs of every staff.
    std::vector<SourceKey> key(m_Score.staffCount);
    std::vector<int> clef(m_Score.staffCount, Clef::Treble);
    for (int m = 0; m < count; ++m) {
        XmlMeasure& xm = m_Score.measures[m];
        const long long length = MeterUnits(m_Meters[m]);
        for (int s = 0; s < m_Score.staffCount; ++s) {
            auto k = xm.keys.find(s);
            // The keys of the first measure go into the staff's declaration below, so a change is
            // written from the second measure on.
            if (k != xm.keys.end() && m > 0 &&
                (k->second.code != key[s].code || k->second.mode != key[s].mode)) {
                SourceMeasureItem it;
                it.kind = SourceMeasureItem::Key;
                it.at = k->second.at;
                it.measure = m;
                it.staff = s;
                it.key = k->second;
                src.m_Items.push_back(it);
            }
            if (k != xm.keys.end()) key[s] = k->second;
        }
        // The sort must be stable: a clef carried over from the measure before was put at the
        // front with time 0 and has to stay ahead of the measure's own clefs at time 0.
        std::stable_sort(xm.clefs.begin(), xm.clefs.end(),
                         [](const XmlClef& a, const XmlClef& b) { return a.time < b.time; });
        for (const XmlClef& c : xm.clefs) {
            // A clef at the very end of a measure belongs to the next one.
            if (c.time >= length - kUnitsPerTick && c.time > 0) {
                if (m + 1 < count) {
                    // The carried clef goes into the list of the next measure, not the one being
                    // walked, so this loop's references stay valid. In the last measure there is
                    // nothing left for it to act on, and it is dropped.
                    XmlClef moved = c;
                    moved.time = 0;
                    m_Score.measures[m + 1].clefs.insert(m_Score.measures[m + 1].clefs.begin(),
                                                         moved);
                }
                continue;
            }
            const int time = static_cast<int>(c.time / kUnitsPerTick);
            // The clef at the start of the score is no change, so it yields no item.
            if (m == 0 && time == 0) {
                clef[c.staff] = c.code;
                continue;
            }
            if (c.code == clef[c.staff]) continue;
            SourceMeasureItem it;
            it.kind = SourceMeasureItem::Clef;
            it.at = c.at;
            it.measure = m;
            it.staff = c.staff;
            it.time = time;
            it.timeGiven = time > 0;
            it.value = c.code;
            src.m_Items.push_back(it);
            clef[c.staff] = c.code;
        }
        if (m == 0)
            for (int s = 0; s < m_Score.staffCount; ++s) {
                SourceStaff& st = src.m_Staffs[s];
                st.declared = true;
                st.at = xm.at;
                st.clef = clef[s];
                st.key = key[s];
            }
        // A repeat that ends and another that starts at the same place merge into one sign. A
        // start repeat replaces any other end barline, and a negative endBarline means that none
        // was written. A single barline is the default and gets no item.
        const int code =
            xm.startRepeat
                ? (xm.endBarline == Barline::EndRepeat ? Barline::BothRepeat : Barline::StartRepeat)
                : (xm.endBarline >= 0 ? xm.endBarline : Barline::Single);
        if (code != Barline::Single) {
            SourceMeasureItem it;
            it.kind = SourceMeasureItem::Barline;
            it.at = xm.barlineAt;
            it.measure = m;
            it.value = code;
            src.m_Items.push_back(it);
        }
        // Marks, each once (parts often repeat a tempo or a text), inside the measure.
        std::set<std::pair<int, std::string>> seen;
        const int ticks = static_cast<int>(length / kUnitsPerTick);
        for (const XmlMark& mk : xm.marks) {
            // A mark on or past the closing barline is pulled back to the last tick: in a measure
            // of 1920 ticks it stands at 1919 at most.
            int time = static_cast<int>(std::min<long long>(mk.time / kUnitsPerTick, ticks - 1));
            if (mk.kind == XmlMark::Symbol) {
                // Symbols stand on a grid of 128th notes: the nearest step inside the measure.
                constexpr long long kStep = 15 * kUnitsPerTick;
                const long long units = std::max<long long>(0, mk.time);
                // Rounds to the nearest step of 15 ticks. A symbol at tick 1900 gives step 127 and
                // stands at 1905.
                long long steps = (units + kStep / 2) / kStep;
                // At tick 1915 rounding gives step 128, which is 1920 and already the next
                // measure, so the last step inside, 127, is used and the symbol stands at 1905.
                if (steps * 15 >= ticks) steps = std::max(0, ticks - 1) / 15;
                const int grid = static_cast<int>(steps * 15);
                if (units != grid * kUnitsPerTick) {
                    const long long at = (units + kUnitsPerTick / 2) / kUnitsPerTick;
                    Warn(mk.at, Label(m) + ": the analysis symbol '" + mk.text + "' at tick " +
                                    std::to_string(at) +
                                    " lies between the symbols' steps (a 128th note, 15 "
                                    "ticks); it stands at the nearest, tick " +
                                    std::to_string(grid));
                }
                time = grid;
                // A key the harmony syntax cannot name would be read as another key.
                std::string keyProblem;
                // Comes before the test for a second symbol, so a symbol refused for its key does
                // not take the place from a good one at the same time.
                if (!HoldableKeys(mk.text, keyProblem)) {
                    Warn(mk.at, Label(m) + ": the analysis symbol '" + mk.text +
                                    "': " + keyProblem + "; it is left out");
                    continue;
                }
                // The text is not part of this key: a place holds one symbol, whatever it says,
                // and the first in the list stays.
                if (!seen.insert({time, "symbol"}).second) {
                    Warn(mk.at, Label(m) + ": a second analysis symbol at " + PlaceWords(time) +
                                    " ('" + mk.text + "') is left out");
                    continue;
                }
                SourceSymbol sym;
                sym.at = mk.at;
                sym.text = Utf8ToAnsi(mk.text.substr(0, 255));
                sym.measure = m;
                sym.time = time;
                src.m_Symbols.push_back(sym);
                // The number of measures up to and including the last one with a symbol, not a
                // count of the measures that have one.
                src.m_nAnalysisMeasures = std::max(src.m_nAnalysisMeasures, m + 1);
                continue;
            }
            SourceMeasureItem it;
            it.at = mk.at;
            it.measure = m;
            it.time = time;
            it.timeGiven = time > 0;
            if (mk.kind == XmlMark::Tempo) {
                if (!seen.insert({time, "tempo"}).second) continue;
                it.kind = SourceMeasureItem::Tempo;
                it.value = std::clamp(mk.tempo, 1, kMaxTempo);
                if (it.value != mk.tempo)
                    Warn(mk.at, Label(m) + ": the tempo " + std::to_string(mk.tempo) +
                                    " is played as " + std::to_string(it.value) +
                                    " (the player's tempos are 1 to 255)");
                // The first tempo at the very start of the score also becomes the default; its
                // item is written all the same.
                if (!src.m_nDefaultTempo && m == 0 && time == 0) src.m_nDefaultTempo = it.value;
            } else {
                // A rehearsal mark and a plain text with the same words at the same time count as
                // one, and the first of them decides whether there is a box.
                if (!seen.insert({time, mk.text}).second) continue;
                it.kind = SourceMeasureItem::Text;
                it.text = Utf8ToAnsi(mk.text.substr(0, 1000));
                it.encl = mk.kind == XmlMark::Rehearsal ? TextBox::Box : TextBox::None;
            }
            src.m_Items.push_back(it);
        }
    }
    // The layers as voices of the source, staff by staff.
    for (auto& [key, measures] : m_Layers) {
        SourceVoice v;
        v.staff = key.first;
        v.layer = key.second;
        v.name = std::to_string(key.first + 1) + "." + std::to_string(key.second + 1);
        measures.resize(count);
        for (int m = 0; m < count; ++m) {
            SourceMeasure sm;
            sm.at = m_Score.measures[m].at;
            int time = 0;
            for (LaidChord& c : measures[m]) {
                SourceChord sc;
                sc.at = c.at;
                // Empties the laid chord, so nothing may read m_Layers for notes after this
                // method.
                sc.notes = std::move(c.notes);
                sc.value = c.value;
                sc.dots = c.dots;
                sc.tuplet = c.tuplet;
                sc.time = time;
                sc.duration = CNote::Duration(c.value, c.tuplet, c.dots);
                sc.exact = c.exact;
                // Chord starts add up the values of CNote::Duration, while exact carries the finer
                // length beside them.
                time += sc.duration;
                sm.chords.push_back(std::move(sc));
            }
            v.measures.push_back(std::move(sm));
        }
        // The laid chords have moved into the source.
        std::vector<std::vector<LaidChord>>().swap(measures);
        if (v.measures.size()) v.at = v.measures.front().at;
        src.m_Voices.push_back(std::move(v));
    }
}

// The order of the steps matters: meters first because the others measure against them, then
// changes to notes and marks, then the layout measure by measure, and last the ties and the
// writing, which need the layout of the whole score.
void Builder::Build() {
    ResolveMeters();
    // Must have its full size before the layout, because FitMeasure stores the kind of a short
    // measure in it.
    m_Result.measures.resize(m_Score.measures.size());
    for (size_t m = 0; m < m_Score.measures.size(); ++m) {
        m_Result.measures[m].number = m_Score.measures[m].printed;
        m_Result.measures[m].label = Label(static_cast<int>(m));
    }
    DropOverfillingHiddenRests();
    if (m_nHiddenDropped > 0) {
        // Notes have moved since m_Lengths was constructed, so its counts are taken again before
        // FitMeasure asks about short measures.
        m_Lengths.Recount();
        Warn(m_HiddenAt,
             std::to_string(m_nHiddenDropped) +
                 (m_nHiddenDropped == 1 ? " invisible rest that carries its voice"
                                        : " invisible rests that carry their voices") +
                 " past the end of the measure " + (m_nHiddenDropped == 1 ? "is" : "are") +
                 " left out, and the notes after " + (m_nHiddenDropped == 1 ? "it" : "them") +
                 " move back (first in " + Label(m_nHiddenMeasure) + ")");
    }
    // Has to come before the loop below, which releases the notes of each measure; the mode is
    // judged from those notes.
    CModeInference(m_Score).Apply(m_Options.mode, m_strFile, m_Result.warnings);
    ReadLyricAnalysis();
    for (int m = 0; m < static_cast<int>(m_Score.measures.size()); ++m) {
        LayMeasure(m);
        // The notes as read are laid into layers now; only the measure's marks stay.
        std::vector<XmlNote>().swap(m_Score.measures[m].notes);
        // Stops a hopeless score early. One measure can add several errors, so the list may end up
        // a little longer than 20.
        if (m_Result.errors.size() >= 20) return;
    }
    // With any error the source stays without voices and items; ties and the summary of durations
    // would say nothing useful about a refused score.
    if (!m_Result.errors.empty()) return;
    if (m_nLooseDurations > 0)
        Warn(m_LooseAt, std::to_string(m_nLooseDurations) +
                            (m_nLooseDurations == 1 ? " note whose duration differs"
                                                    : " notes whose durations differ") +
                            " from the written value by less than a 64th note (at most " +
                            std::to_string(m_nLooseMost) + " ticks; first in " +
                            Label(m_nLooseMeasure) + ") " +
                            (m_nLooseDurations == 1 ? "is" : "are") + " read by the written value");
    CheckTies();
    WriteItems();
    if (m_Result.source.m_Voices.empty()) Error({1, 1}, "the score has no notes");
    // Imported scores are evaluated on every staff and layer; analysis only when there is one.
    m_Result.source.m_Options[EvalOption::AllVoices] = {{}, 1};
    if (m_Result.source.m_Symbols.empty())
        m_Result.source.m_Options[EvalOption::Analysis] = {{}, 0};
}
}  // namespace

namespace {
// A refusal of the whole file.
ImportResult Unreadable(const std::string& file, const std::string& message, SourcePos at = {}) {
    // The unreadable flag sets a file that could not be taken in at all apart from a score that
    // was read but has errors in its music.
    ImportResult r;
    r.unreadable = true;
    r.errors.push_back({file, at, message});
    return r;
}

// Runs an import step; memory running out refuses the file instead of ending the program.
template <typename Step>
ImportResult Guarded(const std::string& file, Step step) {
    // Only a failed allocation is caught; other exceptions pass through. Whatever the step had
    // built is destroyed on the way out, and the caller gets a fresh result with the one message.
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return Unreadable(file, "there is not enough memory to import the score");
    }
}
}  // namespace

size_t CMusicXmlImporter::ParseBudget(size_t textSize) {
    // Worked out in 64 bits and capped before the cast, so the product cannot wrap around where
    // size_t has 32 bits. Small files get the floor, and large ones end at kMaxParseMemory.
    const uint64_t budget = kParseFloor + kParseBytesPerByte * static_cast<uint64_t>(textSize);
    return static_cast<size_t>(std::min<uint64_t>(budget, kMaxParseMemory));
}

size_t CMusicXmlImporter::NoteBudget(size_t textSize) {
    // Grows with the text, as ParseBudget does: the floor plus one note for every kBytesPerNote
    // bytes, up to kMaxNotes.
    const uint64_t notes = kNoteFloor + static_cast<uint64_t>(textSize) / kBytesPerNote;
    return static_cast<size_t>(std::min<uint64_t>(notes, kMaxNotes));
}

ImportResult CMusicXmlImporter::ImportFile(const std::string& path, const ImportOptions& options) {
    return Guarded(path, [&] {
        std::vector<uint8_t> bytes;
        CFileResult read = ReadInputFile(path, bytes, kMaxFileSize);
        if (!read.Ok()) {
            std::string message = InputFileMessage(path, read);
            // An oversized file gets a message that states the limit instead of the general one.
            if (read.m_Problem == EFileProblem::TooLarge)
                message =
                    "scores of at most " + std::to_string(kMaxFileSize >> 20) + " MiB are read";
            return Unreadable(path, message);
        }
        if (CMxlArchive::LooksLikeZip(bytes)) return ImportBytes(bytes, path, options);
        std::string text(bytes.begin(), bytes.end());
        // Frees the raw bytes once they are copied to text, so that a large score is not held
        // twice while it is parsed.
        std::vector<uint8_t>().swap(bytes);
        return ImportText(std::move(text), path, options);
    });
}

ImportResult CMusicXmlImporter::ImportBytes(const std::vector<uint8_t>& bytes,
                                            const std::string& file, const ImportOptions& options) {
    return Guarded(file, [&] {
        // The limit is tested here as well, since bytes handed in directly have not passed through
        // the limited read of ImportFile.
        if (bytes.size() > kMaxFileSize)
            return Unreadable(
                file, "the file is larger than " + std::to_string(kMaxFileSize >> 20) + " MiB");
        if (CMxlArchive::LooksLikeZip(bytes)) {
            std::string xml, error;
            if (!CMxlArchive::ExtractScore(bytes, xml, error))
                return Unreadable(file, "cannot read the compressed score: " + error);
            return ImportText(std::move(xml), file, options);
        }
        return ImportText(std::string(bytes.begin(), bytes.end()), file, options);
    });
}

ImportResult CMusicXmlImporter::ImportXml(const std::string& xml, const std::string& file,
                                          const ImportOptions& options) {
    // Copies the caller's text, because ImportText takes its argument over, lets the parser
    // rewrite it and then releases it.
    return Guarded(file, [&] { return ImportText(std::string(xml), file, options); });
}

ImportResult CMusicXmlImporter::ImportText(std::string&& xml, const std::string& file,
                                           const ImportOptions& options) {
    ImportResult r;
    r.source.m_strFile = file;
    r.source.m_strDir = std::filesystem::path(file).parent_path().string();
    // Built while the text is still as written; the parser changes it in place afterwards, and
    // positions in messages refer to the original lines.
    const CLineIndex lines(xml);
    CMusicXmlReader reader(file, lines, r.errors, r.warnings);
    // Set before Read, so that the limit applies while notes are being collected and not after the
    // memory is spent.
    reader.SetMaxNotes(NoteBudget(xml.size()));
    reader.SetWrittenPitch(options.writtenPitch);
    XmlScore score;
    {
        // The parser works in the text itself, keeps the text of an element that holds only
        // text in the element, and may take no more memory than a score of this size needs.
        const size_t budget = ParseBudget(xml.size());
        // Declared before doc, so it is destroyed after it: the limit is in force for the whole
        // life of the document.
        CXmlBudget limit(budget);
        pugi::xml_document doc;
        // pugixml keeps pointing into this buffer after an in-place load, so xml must be neither
        // changed nor freed while doc lives. That is why the text is released after this block and
        // not inside it.
        const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
            xml.data(), xml.size(), pugi::parse_default | pugi::parse_embed_pcdata);
        // Asked before the out-of-memory status, because running into the budget also shows as a
        // failed parse. The user then learns that the score has too many elements, not that the
        // machine lacks memory.
        if (!parsed && limit.Exceeded()) {
            // An estimate from the average cost of an element. The file size in the message is
            // rounded up to whole MiB, so a file of 1.2 MiB is called 2 MiB.
            const std::string most = std::to_string(budget / kBytesPerElement);
            return Unreadable(
                file, "the score holds too many XML elements to be read: at most about " + most +
                          (budget < kMaxParseMemory
                               ? " are read from a file of " +
                                     std::to_string((xml.size() + (1 << 20) - 1) >> 20) + " MiB"
                               : " are read from any file"));
        }
        if (parsed.status == pugi::status_out_of_memory)
            return Unreadable(file, "there is not enough memory to import the score");
        if (!parsed)
            return Unreadable(file, std::string("not well-formed XML: ") + parsed.description(),
                              lines.At(static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0))));
        // The reader writes into r.errors and r.warnings through references, so r already carries
        // what it found when the import ends here.
        if (!reader.Read(doc, score)) return r;
    }
    // The document is gone; its text is not needed any more either.
    std::string().swap(xml);
    Builder(file, score, options, r).Build();
    reader.FlushNotices();
    // Placed after the builder and the reader's last notices, so that it works on the full list.
    CImportWarnings::Order(r);
    // Warnings do not make an import fail; a single error does.
    r.ok = r.errors.empty();
    return r;
}
