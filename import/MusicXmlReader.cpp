// CMusicXmlReader: the parts of a partwise MusicXML document, measure by measure.
#include "import/MusicXmlReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>
#include <set>

#include "import/MusicXmlTerms.h"
#include "notation/Barline.h"
#include "notation/Clef.h"

namespace {
// Time inside a measure is counted in units, a subdivision of the tick, with 480 ticks to the
// quarter note. Every duration and offset passes through this factor, so it must agree with the
// tick values used for meters (1920 to the whole note) and in ValueTicks.
constexpr long long kUnitsPerQuarter = 480 * kUnitsPerTick;
// Far beyond any measure the model holds (a 15/1 meter lasts 28800 ticks).
constexpr long long kMaxUnits = 64LL * 1920 * kUnitsPerTick;
constexpr double kMaxDivisions = 16777216;

// The text of an element without blanks at its ends. A null node gives an empty text in pugixml,
// so callers pass child() results straight in and treat a missing element and an empty one alike.
std::string Text(const pugi::xml_node& n) {
    std::string s = n.text().as_string();
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A whole number in a text (with surrounding blanks); false when it is not one.
bool WholeNumber(const std::string& s, long long lo, long long hi, int& out) {
    // strtoll stops at once on an empty string, which would pass the test for the terminator below
    // and read as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Whatever follows the digits makes the text invalid, and an overflowing number saturates and
    // so falls outside the range. `out` is untouched on failure; several callers rely on that by
    // loading a default first and ignoring the result.
    if (*end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// A decimal number in a text; false when it is not one.
bool Decimal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "inf" and "nan" and turns an overflow into infinity; the finite test
    // keeps these out of the time arithmetic.
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The ticks of a note value with dots (the model's rule for the dots).
long long ValueTicks(int value, int dots) {
    // Values count down by halves from 3840 ticks: 4 is the quarter, 3840 >> 3 = 480. With one,
    // two and three dots it lasts 720, 840 and 920 ticks. `value` must be at least 1, or the shift
    // count is negative.
    long long a = 3840 >> (value - 1);
    long long t = a;
    if (dots >= 1) t += a / 2;
    if (dots >= 2) t += a / 4;
    if (dots >= 3) t += a / 6;
    return t;
}

// Adds a mark to a measure.
void AddMark(XmlMeasure& m, SourcePos at, XmlMark::Kind kind, long long time,
             const std::string& text, int tempo = 0) {
    XmlMark mark;
    mark.at = at;
    mark.kind = kind;
    mark.time = time;
    mark.text = text;
    mark.tempo = tempo;
    m.marks.push_back(mark);
}

int ValueOfUnitName(const std::string& name) {
    int v = MusicXmlTerms::ValueOfType(name);
    return v > 0 ? v : -1;
}
}  // namespace

// What carries over from measure to measure while one part is read. ReadPart makes a fresh one for
// each part, so divisions, keys and transpositions never leak into the next part.
struct CMusicXmlReader::PartState {
    int index = 0;
    int firstStaff = 0;
    int staves = 1;
    double divisions = 0;  // per quarter note; 0 until given
    std::string name;      // for messages: its <part-name> in quotes, or its id
    // The key signature of each staff of the part as written, and its transposition.
    struct WrittenKey {
        // Kept as written, not as sounding: when a transposition changes without a new key,
        // ReadAttributes works out the sounding key again from these values. `given` stays false
        // until the staff has had a key, and such a staff is skipped then.
        bool given = false;
        int fifths = 0, mode = 0;
        bool modeGiven = true;
        SourcePos at;
    };
    // Both lists are sized to `staves` before the first measure is read and are indexed by the
    // staff within the part, from 0; firstStaff is added to get the staff of the score.
    std::vector<WrittenKey> keys;
    std::vector<CTransposition> transpose;
};

CMusicXmlReader::CMusicXmlReader(const std::string& file, const CLineIndex& lines,
                                 std::vector<SourceError>& errors,
                                 std::vector<SourceError>& warnings)
    : m_strFile(file), m_Lines(lines), m_Errors(errors), m_Warnings(warnings) {}

SourcePos CMusicXmlReader::Where(const pugi::xml_node& node) const {
    // The offset counts in the text pugixml parsed, so m_Lines must describe that same text. It is
    // negative when pugixml cannot tell the place, and the message then carries position 0, 0.
    const ptrdiff_t off = node.offset_debug();
    if (off < 0) return {0, 0};
    return m_Lines.At(static_cast<size_t>(off));
}

// Number gives each measure a label as the first part is read, and later parts get that same label
// here. The fallback serves a measure without one: at index 4 with no number it is "measure 5".
std::string CMusicXmlReader::Label(const XmlMeasure& m, int index) {
    if (!m.label.empty()) return m.label;
    return "measure " + (m.number.empty() ? std::to_string(index + 1) : m.number);
}

// Decides whether the score counts the measure and how messages name it. After "measure 12", a
// measure with number "X1" and no text gets no printed number and becomes "the measure after
// measure 12". `previous` is the label of the last counted measure, so two uncounted ones in a row
// share a label.
void CMusicXmlReader::Number(XmlMeasure& m, int index, const std::string& previous) {
    auto printable = [](const std::string& s) {
        // The cast matters: isdigit is undefined for a negative char, which a byte of a UTF-8
        // character can be.
        return !s.empty() && std::isdigit(static_cast<unsigned char>(s[0]));
    };
    // The text attribute is what the page shows, so it wins over the number: number "5" with text
    // "5a" prints "5a". A text that does not begin with a digit hides the number too. The position
    // in the part is used when both are empty.
    if (printable(m.text))
        m.printed = m.text;
    else if (m.text.empty() && printable(m.number))
        m.printed = m.number;
    else if (m.number.empty() && m.text.empty())
        m.printed = std::to_string(index + 1);
    if (!m.printed.empty())
        m.label = "measure " + m.printed;
    else if (!previous.empty())
        m.label = "the measure after " + previous;
    else
        m.label = "measure " + (m.text.empty() ? m.number : m.text);
}

// Records the error without stopping anything; the caller has to return false itself to end the
// reading.
void CMusicXmlReader::Error(SourcePos at, const std::string& text) {
    m_Errors.push_back({m_strFile, at, text});
}

void CMusicXmlReader::Warn(SourcePos at, const std::string& text) {
    // The key is the whole text, which as a rule begins with the measure's label. The same trouble
    // in another measure is therefore reported again, while a second part repeating it in the same
    // measure is not.
    if (!m_Warned.insert(text).second) return;  // one warning of a kind per measure
    m_Warnings.push_back({m_strFile, at, text});
}

// For things that may occur hundreds of times: they are counted by kind and only the first place
// is kept, until FlushNotices turns each kind into one warning. `kind` must end in its verb, as in
// "fermata marks are", because the sentence is completed there.
void CMusicXmlReader::Notice(const std::string& kind, SourcePos at, const std::string& measure) {
    auto [it, added] = m_Notices.try_emplace(kind);
    if (added) {
        it->second.at = at;
        it->second.measure = measure;
        // Remembers the order in which the kinds first appeared, so that the warnings come out in
        // the order of the score.
        m_NoticeOrder.push_back(kind);
    }
    ++it->second.count;
}

// Three fermatas from measure 12 on give "fermata marks are left out (first in measure 12; 3 in
// all)". Read does not call this, so the notices reach the warnings only when it is called after
// reading. It empties the lists, and a second call adds nothing.
void CMusicXmlReader::FlushNotices() {
    for (const std::string& kind : m_NoticeOrder) {
        // The word struct is needed, since the method Notice hides the type of the same name.
        const struct Notice& n = m_Notices[kind];
        std::string text = kind + " left out (first in " + n.measure;
        text += n.count > 1 ? "; " + std::to_string(n.count) + " in all)" : ")";
        m_Warnings.push_back({m_strFile, n.at, text});
    }
    m_Notices.clear();
    m_NoticeOrder.clear();
}

// Reads the names of the parts first, because ReadPart uses them in its messages, then the parts
// in document order. The first part creates the measures and the others add to them. On false the
// score may be partly filled and must not be used.
bool CMusicXmlReader::Read(const pugi::xml_document& doc, XmlScore& score) {
    pugi::xml_node root = doc.document_element();
    const std::string name = root.name();
    if (name == "score-timewise") {
        Error(Where(root),
              "a timewise MusicXML score is not read; export the score as partwise MusicXML");
        return false;
    }
    if (name != "score-partwise") {
        Error(Where(root),
              "not a MusicXML score: the document is <" + name + ">, not <score-partwise>");
        return false;
    }
    // Parts are named in messages by the names the teacher gave them.
    for (pugi::xml_node sp : root.child("part-list").children("score-part")) {
        std::string partName = Text(sp.child("part-name"));
        if (partName.size() > 64) partName.resize(64);
        if (!partName.empty()) m_PartNames[sp.attribute("id").as_string()] = partName;
    }
    int index = 0;
    for (pugi::xml_node part : root.children("part")) {
        if (!ReadPart(part, index, score)) return false;
        ++index;
    }
    if (index == 0) {
        Error(Where(root), "the score has no parts");
        return false;
    }
    if (score.measures.empty()) {
        Error(Where(root), "the score has no measures");
        return false;
    }
    // An error that stood in the list before the reading began also makes the result false.
    return m_Errors.empty();
}

// Converts a <duration> from divisions to units. With 2 divisions to the quarter, a duration of 3
// is 3 * 480 / 2 = 720 ticks, times the units in a tick. Without the element it gives 0 units, and
// an error only when it is required.
bool CMusicXmlReader::Duration(const pugi::xml_node& node, const PartState& ps, long long& units,
                               const std::string& label, bool required) {
    pugi::xml_node d = node.child("duration");
    if (!d) {
        units = 0;
        if (required)
            Error(Where(node), label + ": a <" + std::string(node.name()) + "> has no <duration>");
        return !required;
    }
    double v = 0;
    if (!Decimal(Text(d), v) || v < 0) {
        Error(Where(d), label + ": the duration '" + Text(d) + "' is not a number of divisions");
        return false;
    }
    // divisions is 0 until the part's first <divisions> has been read; this test also keeps the
    // conversion below from dividing by zero.
    if (ps.divisions <= 0) {
        Error(Where(d), label + ": <divisions> is missing, so the durations cannot be read");
        return false;
    }
    const double u = v * static_cast<double>(kUnitsPerQuarter) / ps.divisions;
    // Compared while still a double, so that a huge value is refused before it is rounded to an
    // integer that could not hold it.
    if (u > static_cast<double>(kMaxUnits)) {
        Error(Where(d), label + ": a duration of " + Text(d) + " divisions (" +
                            std::to_string(ps.divisions) +
                            " to the quarter) is far longer than any measure");
        return false;
    }
    units = std::llround(u);
    return true;
}

// Goes through the part twice: first for the number of staffs alone, then measure by measure for
// the content. Measures of different parts are matched by position, not by number.
bool CMusicXmlReader::ReadPart(const pugi::xml_node& part, int partIndex, XmlScore& score) {
    PartState ps;
    ps.index = partIndex;
    ps.name = part.attribute("id").as_string();
    if (auto named = m_PartNames.find(ps.name); named != m_PartNames.end())
        ps.name = "'" + named->second + "'";
    // <staves> may stand in any measure, but the staff numbers of this part and those after it
    // must be settled before the first note. The largest count found therefore holds for the whole
    // part.
    for (pugi::xml_node m : part.children("measure"))
        for (pugi::xml_node a : m.children("attributes"))
            if (pugi::xml_node s = a.child("staves")) {
                int n = 0;
                if (!WholeNumber(Text(s), 0, 64, n)) {
                    Error(Where(s), "part " + ps.name + ": '" + Text(s) + "' staves");
                    return false;
                }
                if (n == 0) {
                    // Written by programs for a part of one staff.
                    Warn(Where(s), "part " + ps.name + ": <staves>0</staves> is read as one staff");
                    n = 1;
                }
                ps.staves = std::max(ps.staves, n);
            }
    ps.keys.resize(ps.staves);
    ps.transpose.resize(ps.staves);
    // Staffs are numbered through the score. After a part of one staff, a piano of two begins at
    // staff 1 and takes 1 and 2, which leaves staffCount at 3 for the next part.
    ps.firstStaff = score.staffCount;
    score.firstStaffOfPart.push_back(ps.firstStaff);
    score.staffCount += ps.staves;
    // The same value as CMusicXmlImporter::kMaxStaffs, written out here and in the message; a new
    // limit has to be set in each place. The measure limit below likewise matches kMaxMeasures.
    if (score.staffCount > 32) {
        Error(Where(part), "the score has more than 32 staffs; the program holds at most 32");
        return false;
    }

    int mi = 0;
    std::string lastCounted;  // the label of the last measure the score counts
    for (pugi::xml_node mx : part.children("measure")) {
        if (mi >= 10000) {
            Error(Where(mx), "the score has more than 10000 measures");
            return false;
        }
        if (partIndex == 0) {
            XmlMeasure nm;
            nm.at = Where(mx);
            nm.number = mx.attribute("number").as_string();
            // The number and the text end up in labels and messages, so they are cut to 16 bytes
            // and control characters become question marks before Number builds the label from
            // them.
            if (nm.number.size() > 16) nm.number.resize(16);
            nm.text = mx.attribute("text").as_string();
            if (nm.text.size() > 16) nm.text.resize(16);
            for (char& c : nm.text)
                if (static_cast<unsigned char>(c) < 0x20) c = '?';
            for (char& c : nm.number)
                if (static_cast<unsigned char>(c) < 0x20) c = '?';
            nm.implicit = std::string(mx.attribute("implicit").as_string()) == "yes";
            Number(nm, mi, lastCounted);
            if (!nm.printed.empty()) lastCounted = nm.label;
            score.measures.push_back(std::move(nm));
        } else if (mi >= static_cast<int>(score.measures.size())) {
            Error(Where(mx), "part " + ps.name + " has more measures than the first part (" +
                                 std::to_string(score.measures.size()) + ")");
            return false;
        }
        // Taken after the push_back above, which may move the measures in memory. Nothing else in
        // the loop body adds measures, so the reference holds until the next round.
        XmlMeasure& m = score.measures[mi];
        const std::string label = Label(m, mi);
        // Room for the measure's notes at once: a growing list would keep up to twice as much.
        size_t notes = 0;
        for (pugi::xml_node c : mx.children("note")) {
            (void)c;
            ++notes;
        }
        // Capped by the note budget, so a measure with more notes than may be read does not get
        // memory for all of them before the count below refuses it.
        m.notes.reserve(m.notes.size() + std::min(notes, m_nMaxNotes));
        // cursor is the time reached in this measure, in units from its start; notes, <backup> and
        // <forward> move it. lastStart is where the latest note that is not a chord member began.
        // Both start again at 0 in each measure.
        long long cursor = 0, lastStart = 0;
        for (pugi::xml_node c : mx.children()) {
            const std::string n = c.name();
            long long u = 0;
            if (n == "attributes") {
                if (!ReadAttributes(c, ps, m, cursor, label)) return false;
            } else if (n == "note") {
                // The count runs on through all measures and parts. It is taken before the note is
                // looked at, so grace and cue notes use up the budget as well.
                if (++m_nNotes > m_nMaxNotes) {
                    Error(Where(c), "the score holds more than " + std::to_string(m_nMaxNotes) +
                                        " notes; at most " + std::to_string(m_nMaxNotes) +
                                        " are read from a file of this size");
                    return false;
                }
                if (!ReadNote(c, ps, m, cursor, lastStart, label, score, mi)) return false;
            } else if (n == "backup") {
                if (!Duration(c, ps, u, label, true)) return false;
                // This is how a second voice starts over: after four quarters at 1 division the
                // cursor stands at 1920 ticks, and a <backup> of 4 brings it to 0 again.
                cursor -= u;
                if (cursor < 0) {
                    Error(Where(c), label + ": <backup> goes back before the start of the measure");
                    return false;
                }
            } else if (n == "forward") {
                if (!Duration(c, ps, u, label, true)) return false;
                cursor += u;
            } else if (n == "direction") {
                ReadDirection(c, ps, m, cursor, label);
            } else if (n == "harmony") {
                ReadHarmony(c, ps, m, cursor, label);
            } else if (n == "sound") {
                double tempo = 0;
                if (Decimal(c.attribute("tempo").as_string(), tempo) && tempo > 0) {
                    // The cap keeps the rounded tempo within an int however large the number in
                    // the score.
                    AddMark(m, Where(c), XmlMark::Tempo, cursor, "",
                            static_cast<int>(std::lround(std::min(tempo, 100000.0))));
                }
            } else if (n == "barline") {
                ReadBarline(c, m, label);
            } else if (n == "figured-bass") {
                Notice("figured bass is", Where(c), label);
            }
            // Tested after every element. Duration limits a single step to kMaxUnits, so the
            // cursor can never get beyond twice that and cannot overflow.
            if (cursor > kMaxUnits) {
                Error(Where(c), label + ": the measure runs far longer than any meter");
                return false;
            }
        }
        ++mi;
    }
    // A part with too many measures was refused inside the loop; this catches one with too few.
    if (partIndex > 0 && mi != static_cast<int>(score.measures.size())) {
        Error(Where(part), "part " + ps.name + " has " + std::to_string(mi) +
                               " measures; the first part has " +
                               std::to_string(score.measures.size()));
        return false;
    }
    return true;
}

// Takes the children in an order of its own, not that of the document: divisions, transposition,
// keys, meter, clefs. `time` is the cursor in the measure. Divisions, keys and transpositions stay
// in force for the part, while meter and clefs go to the measure alone.
bool CMusicXmlReader::ReadAttributes(const pugi::xml_node& node, PartState& ps, XmlMeasure& m,
                                     long long time, const std::string& label) {
    if (pugi::xml_node d = node.child("divisions")) {
        double v = 0;
        if (!Decimal(Text(d), v) || v <= 0 || v > kMaxDivisions) {
            Error(Where(d),
                  label + ": " + Text(d) + " divisions to the quarter note cannot be read");
            return false;
        }
        ps.divisions = v;
    }
    // The transposition first: it decides the sounding key of this element's keys.
    const bool transposed = ReadTranspose(node, ps, label);
    for (pugi::xml_node k : node.children("key"))
        if (!ReadKey(k, ps, m, time, label)) return false;
    if (transposed && !node.child("key"))
        for (int s = 0; s < ps.staves; ++s) {
            // The written key has not changed but its sounding one has, so each staff that has a
            // key gets it set anew in this measure.
            const PartState::WrittenKey& w = ps.keys[s];
            if (w.given) SetKey(ps, m, s, w.fifths, w.mode, w.modeGiven, Where(node));
        }
    for (pugi::xml_node t : node.children("time")) {
        if (t.child("senza-misura")) {
            Error(Where(t),
                  label +
                      ": a measure without meter (senza misura) cannot be held; every measure "
                      "needs a meter");
            return false;
        }
        if (time > 0) {
            Error(Where(t), label + ": a meter change inside the measure cannot be held");
            return false;
        }
        auto beats = t.children("beats");
        // Counts the <beats> elements. Several make a composite meter such as 3/8 + 2/4; a sum
        // within one element, "3+2", is a single fraction and is taken apart below.
        if (std::distance(beats.begin(), beats.end()) != 1) {
            Error(Where(t), label + ": a composite meter (several fractions) cannot be held");
            return false;
        }
        const std::string upperText = Text(t.child("beats"));
        int lower = 0;
        // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4, so 6
        // is refused. The range starts at 1, which also keeps the division of 1920 below from
        // dividing by zero.
        if (!WholeNumber(Text(t.child("beat-type")), 1, 128, lower) || (lower & (lower - 1)) != 0) {
            Error(Where(t), label + ": the meter " + upperText + "/" + Text(t.child("beat-type")) +
                                " cannot be held; its lower number must be 1, 2, 4, ..., 128");
            return false;
        }
        const int unit = 1920 / lower;
        int upper = 0;
        std::vector<int> groups;
        size_t p = 0;
        // Splits the upper number at its plus signs: "3+2+2" gives the groups 3, 2, 2 and the sum
        // 7. The condition includes the end of the text so that the empty piece after a trailing
        // plus is still looked at and refused.
        while (p <= upperText.size()) {
            size_t plus = upperText.find('+', p);
            int g = 0;
            if (!WholeNumber(
                    upperText.substr(p, plus == std::string::npos ? std::string::npos : plus - p),
                    1, 99, g)) {
                Error(Where(t), label + ": the meter '" + upperText + "' cannot be read");
                return false;
            }
            groups.push_back(g);
            upper += g;
            if (plus == std::string::npos) break;
            p = plus + 1;
        }
        if (upper > 15) {
            Error(Where(t), label + ": the meter " + upperText + "/" + std::to_string(lower) +
                                " cannot be held; the upper number is at most 15");
            return false;
        }
        SourceMeter meter = MusicXmlTerms::MeterOf(upper, lower);
        meter.at = Where(t);
        // A written grouping replaces the beats that MeterOf chose. For 3+2+2 over 8 the unit is
        // 240 ticks, so the beats last 720, 480 and 480.
        if (groups.size() > 1) {
            meter.type = 2;
            meter.grouping = upperText;
            meter.beats.clear();
            for (int g : groups) meter.beats.push_back(g * unit);
        }
        // Only the fractions are compared: 3+2 over 8 in one part and 5 over 8 in another agree,
        // and the measure keeps the meter read first, with its grouping.
        if (m.meter && (m.meter->upper != meter.upper || m.meter->lower != meter.lower)) {
            Error(Where(t), label + ": the parts have different meters (" +
                                std::to_string(m.meter->upper) + "/" +
                                std::to_string(m.meter->lower) + " and " + upperText + "/" +
                                std::to_string(lower) + "); the program's measures have one meter");
            return false;
        }
        if (!m.meter) {
            m.meter = meter;
            m.meterAt = meter.at;
        }
    }
    for (pugi::xml_node c : node.children("clef")) {
        int number = 1;
        if (c.attribute("number") &&
            !WholeNumber(c.attribute("number").as_string(), 1, ps.staves, number)) {
            Error(Where(c), label + ": a clef for staff " + c.attribute("number").as_string() +
                                " of a part with " + std::to_string(ps.staves) + " staffs");
            return false;
        }
        const std::string sign = Text(c.child("sign"));
        // The usual line of each clef when none is written: F on the fourth, C on the third, any
        // other sign on the second. A line that cannot be read leaves this default in place.
        int line = sign == "F" ? 4 : sign == "C" ? 3 : 2;
        if (c.child("line")) WholeNumber(Text(c.child("line")), -9, 9, line);
        int octave = 0;
        if (c.child("clef-octave-change"))
            WholeNumber(Text(c.child("clef-octave-change")), -9, 9, octave);
        MusicXmlTerms::ClefMapping map = MusicXmlTerms::ClefOf(sign, line, octave);
        // Indexed by the clef code, so the names must stand in the order of the Clef constants;
        // two codes share the name baritone.
        static const char* const kNames[Clef::Count] = {"treble",   "soprano", "mezzo-soprano",
                                                        "alto",     "tenor",   "baritone",
                                                        "baritone", "bass",    "percussion"};
        if (map.approximate)
            Warn(Where(c), label + ": the " + sign + " clef on line " + std::to_string(line) +
                               (octave ? " (octave " + std::to_string(octave) + ")" : "") +
                               " is drawn as a " + kNames[map.code] +
                               " clef; the notes keep their pitches");
        XmlClef clef;
        clef.at = Where(c);
        clef.staff = ps.firstStaff + number - 1;
        clef.time = time;
        clef.code = map.code;
        m.clefs.push_back(clef);
    }
    return true;
}

// Reads one <key> and hands it to SetKey for the staff it names, or for every staff of the part
// when it names none or one that cannot be read. Only fifths outside -7 to 7 refuse the score; the
// other oddities are read as something near, with a warning.
bool CMusicXmlReader::ReadKey(const pugi::xml_node& k, PartState& ps, XmlMeasure& m, long long time,
                              const std::string& label) {
    int fifths = 0, mode = 0;
    bool modeGiven = true;
    if (k.child("key-step") || !k.child("fifths")) {
        Warn(Where(k), label + ": a key signature without fifths is read as C major");
    } else {
        if (!WholeNumber(Text(k.child("fifths")), -7, 7, fifths)) {
            Error(Where(k), label + ": a key of '" + Text(k.child("fifths")) + "' fifths");
            return false;
        }
        const std::string modeText = Text(k.child("mode"));
        if (modeText == "minor" || modeText == "aeolian") {
            mode = 1;
        } else if (modeText.empty()) {
            modeGiven = false;  // the music decides, once all of it is read
        } else if (modeText != "major" && modeText != "ionian" && modeText != "none") {
            Warn(Where(k), label + ": the " + modeText + " mode is read as major");
        }
    }
    if (time > 0) Warn(Where(k), label + ": a key change inside the measure is read at its start");
    int number = 0;
    if (k.attribute("number") &&
        WholeNumber(k.attribute("number").as_string(), 1, ps.staves, number)) {
        SetKey(ps, m, number - 1, fifths, mode, modeGiven, Where(k));
    } else {
        for (int s = 0; s < ps.staves; ++s) SetKey(ps, m, s, fifths, mode, modeGiven, Where(k));
    }
    return true;
}

void CMusicXmlReader::SetKey(PartState& ps, XmlMeasure& m, int staff, int fifths, int mode,
                             bool modeGiven, SourcePos at) {
    // The written key is stored before it is transposed; the measure below gets the sounding one.
    // Several keys for a staff in one measure overwrite each other, and the last one stays.
    ps.keys[staff] = {true, fifths, mode, modeGiven, at};
    const int sounding = ps.transpose[staff].SoundingFifths(fifths);
    SourceKey key;
    key.at = at;
    key.code = MusicXmlTerms::KeyCodeOfFifths(sounding);
    key.mode = mode;
    m.keys[ps.firstStaff + staff] = key;
    // modeless lists the staffs whose key left its mode open, with the sounding fifths. The entry
    // must go when a later key in the same measure states its mode, or that mode could be taken as
    // still undecided.
    if (modeGiven)
        m.modeless.erase(ps.firstStaff + staff);
    else
        m.modeless[ps.firstStaff + staff] = sounding;
}

// Returns true only if the transposition of some staff really changed, which tells ReadAttributes
// to work out the sounding keys again.
bool CMusicXmlReader::ReadTranspose(const pugi::xml_node& node, PartState& ps,
                                    const std::string& label) {
    if (!node.child("transpose")) return false;
    if (m_bWrittenPitch) {
        Notice("transposition (notes are read as written) is", Where(node), label);
        return false;
    }
    bool changed = false;
    for (pugi::xml_node t : node.children("transpose")) {
        double chromatic = 0;
        int diatonic = 0, octave = 0;
        const bool hasDiatonic = static_cast<bool>(t.child("diatonic"));
        // <chromatic> is required: when it is missing, its empty text fails as a number. It is
        // read as a decimal, and a fraction of a semitone is refused like an unreadable value.
        if (!Decimal(Text(t.child("chromatic")), chromatic) || chromatic != std::floor(chromatic) ||
            std::fabs(chromatic) > 48 ||
            (hasDiatonic && !WholeNumber(Text(t.child("diatonic")), -28, 28, diatonic)) ||
            (t.child("octave-change") &&
             !WholeNumber(Text(t.child("octave-change")), -4, 4, octave))) {
            Warn(Where(t), label + ": a transposition that cannot be read is left out; the " +
                               "notes are read as written");
            continue;
        }
        const int semis = static_cast<int>(chromatic);
        if (!hasDiatonic) {
            // The letter steps of the usual spelling of an interval of that many semitones.
            static const int kSteps[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
            const int a = semis < 0 ? -semis : semis;
            // Steps for whole octaves are added and the sign is put back last. For -14 semitones:
            // 14 % 12 = 2 gives 1 step, plus 7 for the octave, so -8.
            diatonic = (kSteps[a % 12] + 7 * (a / 12)) * (semis < 0 ? -1 : 1);
        }
        const CTransposition tr(diatonic, semis, octave);
        int number = 0;
        const bool one = t.attribute("number") &&
                         WholeNumber(t.attribute("number").as_string(), 1, ps.staves, number);
        for (int s = 0; s < ps.staves; ++s) {
            if (one && s != number - 1) continue;
            // Some scores repeat the same transposition; then nothing changes, and neither the
            // warning nor the new keys are needed.
            if (ps.transpose[s] == tr) continue;
            ps.transpose[s] = tr;
            changed = true;
            if (tr.Active())
                Warn(Where(t), label + ": part " + ps.name +
                                   " is written for a transposing instrument (sounding " +
                                   tr.Describe() +
                                   "); its notes and key are imported at concert pitch");
        }
    }
    return changed;
}

// Reads one <note>, adds it to the measure and moves the cursor past it. Returning true does not
// mean that a note was added: those left out with a warning return true as well, and false ends
// the whole reading.
bool CMusicXmlReader::ReadNote(const pugi::xml_node& node, PartState& ps, XmlMeasure& m,
                               long long& cursor, long long& lastStart, const std::string& label,
                               XmlScore& score, int measureIndex) {
    const SourcePos at = Where(node);
    // Must come before the duration is read: grace notes have none, and Duration would refuse the
    // score.
    if (node.child("grace")) {
        Warn(at, label + ": grace notes are left out");
        return true;
    }
    const bool chord = static_cast<bool>(node.child("chord"));
    long long length = 0;
    if (!Duration(node, ps, length, label, true)) return false;
    if (length == 0 && !chord) {
        Warn(at, label + ": notes without duration are left out");
        return true;
    }
    if (node.child("cue")) {
        Warn(at, label + ": cue notes are left out");
        // A cue note is dropped but its time is not, or everything after it in the voice would
        // move forward.
        if (!chord) cursor += length;
        return true;
    }
    XmlNote n;
    n.at = at;
    n.order = static_cast<int>(m.notes.size());
    n.part = ps.index;
    n.chord = chord;
    n.length = length;
    n.voice = Text(node.child("voice"));
    if (n.voice.empty()) n.voice = "1";
    if (n.voice.size() > 16) n.voice.resize(16);
    int staff = 1;
    if (node.child("staff") && !WholeNumber(Text(node.child("staff")), 1, ps.staves, staff)) {
        Error(at, label + ": a note on staff " + Text(node.child("staff")) + " of a part with " +
                      std::to_string(ps.staves) + " staffs");
        return false;
    }
    n.staff = ps.firstStaff + staff - 1;

    if (pugi::xml_node r = node.child("rest")) {
        n.rest = true;
        n.measureRest = std::string(r.attribute("measure").as_string()) == "yes";
        n.hidden = std::string(node.attribute("print-object").as_string()) == "no";
        n.text = "rest";
    } else {
        pugi::xml_node p = node.child("pitch");
        std::string step, octaveText;
        double alter = 0;
        if (p) {
            step = Text(p.child("step"));
            octaveText = Text(p.child("octave"));
            // An alteration that is not a number becomes one far out of range, so that the test
            // below refuses it with the same message.
            if (p.child("alter") && !Decimal(Text(p.child("alter")), alter)) alter = 1000;
        } else if (pugi::xml_node u = node.child("unpitched")) {
            step = Text(u.child("display-step"));
            octaveText = Text(u.child("display-octave"));
        } else {
            Error(at, label + ": a note without pitch or rest");
            return false;
        }
        static const std::string kSteps = "CDEFGAB";
        int octave = 0;
        if (step.size() != 1 || kSteps.find(step[0]) == std::string::npos ||
            !WholeNumber(octaveText, 0, 9, octave)) {
            Error(at, label + ": the pitch '" + step + octaveText + "' cannot be read");
            return false;
        }
        if (alter != std::floor(alter) || alter < -2 || alter > 2) {
            Error(
                at,
                label + ": an alteration of " + Text(p.child("alter")) +
                    " semitones cannot be written; the program spells double flat to double sharp");
            return false;
        }
        n.alter = static_cast<int>(alter);
        // Positions count diatonic steps downward from middle C: C4 is 0, A4 is -5 and B3 is 1.
        n.pos = -((octave - 4) * 7 + static_cast<int>(kSteps.find(step[0])));
        static const char* const kAcc[5] = {"bb", "b", "", "#", "x"};
        n.text = step + kAcc[n.alter + 2] + octaveText;
        const CTransposition& tr = ps.transpose[staff - 1];
        // Only a real pitch is transposed; the display position of an unpitched note stays where
        // it is written. n.text still holds the written pitch here, which the error message needs,
        // and is then rebuilt from the sounding one.
        if (p && tr.Active()) {
            if (!tr.Sounding(n.pos, n.alter)) {
                Error(at, label + ": the written " + n.text + " sounds " + tr.Describe() +
                              ", which cannot be spelled on its letter");
                return false;
            }
            const int steps = -n.pos;  // diatonic steps above middle C
            // The remainder is made positive first, because in C++ it takes the sign of the
            // dividend. For B3 steps is -1, letter is 6, and the octave is 4 + (-1 - 6) / 7 = 3.
            const int letter = ((steps % 7) + 7) % 7;
            n.text = std::string(1, kSteps[letter]) + kAcc[n.alter + 2] +
                     std::to_string(4 + (steps - letter) / 7);
        }
    }

    if (pugi::xml_node t = node.child("type")) {
        n.value = MusicXmlTerms::ValueOfType(Text(t));
        if (n.value < 0) {
            Error(Where(t), label + ": a " + Text(t) +
                                " note is shorter than the 128th notes the program holds");
            return false;
        }
    }
    // A note nobody sees and whose value is not written (a playback note some programs
    // add): a gap of its voice.
    if (!n.rest && !node.child("type") &&
        std::string(node.attribute("print-object").as_string()) == "no") {
        n.hidden = true;
        Notice("invisible notes without a written value are", at, label);
    }
    for (pugi::xml_node d : node.children("dot")) {
        (void)d;
        ++n.dots;
    }
    if (n.dots > 3) {
        Error(at, label + ": a note with " + std::to_string(n.dots) +
                      " dots; the program writes at most 3");
        return false;
    }
    if (pugi::xml_node tm = node.child("time-modification")) {
        if (!WholeNumber(Text(tm.child("actual-notes")), 1, 1000, n.actual) ||
            !WholeNumber(Text(tm.child("normal-notes")), 1, 1000, n.normal)) {
            Error(Where(tm), label + ": a tuplet ratio that cannot be read");
            return false;
        }
        // A ratio such as 1 to 1 changes no duration and is no tuplet, so it is cleared.
        if (n.actual == n.normal) n.actual = n.normal = 0;
    }
    for (pugi::xml_node t : node.children("tie"))
        if (std::string(t.attribute("type").as_string()) == "start") n.tieStart = true;
    for (pugi::xml_node nt : node.children("notations"))
        for (pugi::xml_node c : nt.children()) {
            const std::string name = c.name();
            // A tie can be written as <tie>, as <tied>, or as both; a start in either one is
            // enough. The ends are not recorded.
            if (name == "tied") {
                if (std::string(c.attribute("type").as_string()) == "start") n.tieStart = true;
            } else if (name != "tuplet" && !name.empty()) {
                if (name == "fermata") n.fermata = true;
                Notice(name + " marks are", Where(c), label);
            }
        }
    if (n.rest) n.tieStart = false;
    // Teachers mark the notes an exercise gives by colouring them: a colour on the note or
    // on its notehead, other than black (#RRGGBB or #AARRGGBB).
    auto coloured = [](const pugi::xml_attribute& a) {
        const std::string c = a.as_string();
        // Only the last six digits count, so "#FF000000", black with an alpha value in front, is
        // not a colour, while "#C00000" is.
        return (c.size() == 7 || c.size() == 9) && c[0] == '#' &&
               c.substr(c.size() - 6) != "000000";
    };
    n.given = !n.rest && (coloured(node.attribute("color")) ||
                          coloured(node.child("notehead").attribute("color")));

    // A chord member starts with the note before it and does not move the cursor, so its own
    // length has no effect on what follows.
    if (chord) {
        n.start = lastStart;
    } else {
        n.start = cursor;
        lastStart = cursor;
        cursor += length;
    }
    for (pugi::xml_node ly : node.children("lyric")) {
        // Verses are told apart by name, else by number, else all count as "1". Together with the
        // part index this forms the key, so equal verse numbers in two parts stay separate. The
        // block stands after the start has been set because each syllable takes its time from it.
        std::string line = ly.attribute("name").as_string();
        if (line.empty()) line = ly.attribute("number").as_string();
        if (line.empty()) line = "1";
        XmlLyric lyric;
        lyric.at = Where(ly);
        lyric.measure = measureIndex;
        lyric.time = n.start;
        for (pugi::xml_node t : ly.children("text")) lyric.text += Text(t);
        const std::string syllabic = Text(ly.child("syllabic"));
        lyric.single = syllabic.empty() || syllabic == "single";
        if (!lyric.text.empty()) score.lyrics[{ps.index, line}].push_back(lyric);
    }
    m.notes.push_back(n);
    return true;
}

// Collects the words and the tempo of the whole direction and adds them at the end as at most one
// mark each, while rehearsal marks are added as they are met. `time` is a copy, so an offset moves
// the marks and not the cursor of the part.
void CMusicXmlReader::ReadDirection(const pugi::xml_node& node, PartState& ps, XmlMeasure& m,
                                    long long time, const std::string& label) {
    long long offset = 0;
    if (pugi::xml_node o = node.child("offset")) {
        double v = 0;
        if (Decimal(Text(o), v) && ps.divisions > 0 && std::fabs(v) < 1e9)
            offset = std::llround(v * static_cast<double>(kUnitsPerQuarter) / ps.divisions);
    }
    // An offset may point back before the measure; the marks are then held at its start.
    time = std::max(0LL, time + offset);
    std::string words;
    int tempo = 0;
    SourcePos tempoAt;
    for (pugi::xml_node dt : node.children("direction-type"))
        for (pugi::xml_node c : dt.children()) {
            const std::string name = c.name();
            if (name == "words") {
                const std::string w = Text(c);
                if (!w.empty()) words += (words.empty() ? "" : " ") + w;
            } else if (name == "rehearsal") {
                if (!Text(c).empty()) AddMark(m, Where(c), XmlMark::Rehearsal, time, Text(c));
            } else if (name == "metronome") {
                const int unit = ValueOfUnitName(Text(c.child("beat-unit")));
                int dots = 0;
                for (pugi::xml_node d : c.children("beat-unit-dot")) {
                    (void)d;
                    ++dots;
                }
                double perMinute = 0;
                const std::string pm = Text(c.child("per-minute"));
                const size_t digit = pm.find_first_of("0123456789");
                // Takes the first number out of a free text: "c. 120" and "120-132" both give 120.
                // If the digits run to the end of the text, the count passed to substr is larger
                // than what is left, and substr stops at the end.
                if (unit > 0 && dots <= 3 && digit != std::string::npos &&
                    Decimal(pm.substr(digit, pm.find_first_not_of("0123456789.", digit) - digit),
                            perMinute) &&
                    perMinute > 0 && perMinute < 100000) {
                    // Converts to quarter notes per minute: a dotted quarter at 80 is 80 * 720 /
                    // 480 = 120.
                    tempo = static_cast<int>(
                        std::lround(perMinute * static_cast<double>(ValueTicks(unit, dots)) / 480));
                    tempoAt = Where(c);
                } else {
                    Notice("metronome marks without a tempo are", Where(c), label);
                }
            } else if (!name.empty()) {
                Notice(name + " directions are", Where(c), label);
            }
        }
    // Read after the metronome marks so that a playback tempo replaces the one shown; tempoAt
    // moves with it, and a single tempo mark results.
    if (pugi::xml_node s = node.child("sound")) {
        double v = 0;
        if (Decimal(s.attribute("tempo").as_string(), v) && v > 0) {
            tempo = static_cast<int>(std::lround(std::min(v, 100000.0)));
            tempoAt = Where(s);
        }
    }
    if (!words.empty()) {
        AddMark(m, Where(node), XmlMark::Text, time, words);
    }
    if (tempo > 0) {
        AddMark(m, tempoAt, XmlMark::Tempo, time, "", tempo);
    }
}

// Takes a symbol from <function>, from <numeral>, or from a chord symbol with a hidden root, in
// that order. Other chord symbols are only counted as left out. Nothing here moves the cursor.
void CMusicXmlReader::ReadHarmony(const pugi::xml_node& node, PartState& ps, XmlMeasure& m,
                                  long long time, const std::string& label) {
    if (pugi::xml_node o = node.child("offset")) {
        double v = 0;
        if (Decimal(Text(o), v) && ps.divisions > 0 && std::fabs(v) < 1e9)
            time = std::max(
                0LL, time + std::llround(v * static_cast<double>(kUnitsPerQuarter) / ps.divisions));
    }
    std::string symbol;
    pugi::xml_node kind = node.child("kind");
    const std::string kindName = Text(kind);
    if (pugi::xml_node f = node.child("function")) {
        symbol = Text(f);
    } else if (pugi::xml_node num = node.child("numeral")) {
        // A numeral: its own text, or the degree in the case its chord's quality asks for.
        pugi::xml_node root = num.child("numeral-root");
        symbol = root.attribute("text").as_string();
        if (symbol.empty()) {
            int degree = 0;
            WholeNumber(Text(root), 1, 7, degree);
            const bool lower = kindName.rfind("minor", 0) == 0 ||
                               kindName.rfind("diminished", 0) == 0 ||
                               kindName == "half-diminished";
            symbol = MusicXmlTerms::RomanNumeral(degree, !lower);
            int alter = 0;
            if (num.child("numeral-alter") &&
                WholeNumber(Text(num.child("numeral-alter")), -2, 2, alter))
                symbol = std::string(alter < 0 ? "b" : alter > 0 ? "#" : "") + symbol;
            // Some kinds are seventh chords without saying so in their names, so they are listed.
            // The figures below depend on it: in first inversion a dominant gets "65" and a plain
            // major triad "6".
            const bool seventh = kindName.find("seventh") != std::string::npos ||
                                 kindName == "dominant" || kindName == "half-diminished";
            // The sign for the quality goes before the figures: a diminished seventh in root
            // position ends in "o7".
            if (kindName.rfind("diminished", 0) == 0) symbol += "o";
            if (kindName == "half-diminished") symbol += "\xC3\xB8";
            int inversion = 0;
            if (node.child("inversion"))
                WholeNumber(Text(node.child("inversion")), 0, 3, inversion);
            // Indexed by the inversion, which stays 0 if it is missing or outside 0 to 3. A triad
            // has no third inversion, so its last entry is empty.
            static const char* const kTriad[4] = {"", "6", "64", ""};
            static const char* const kSeventh[4] = {"7", "65", "43", "42"};
            symbol += seventh ? kSeventh[inversion] : kTriad[inversion];
        }
    } else if (node.child("root") &&
               std::string(node.child("root").child("root-step").attribute("text").as_string())
                   .empty() &&
               node.child("root").child("root-step").attribute("text") && kind.attribute("text")) {
        // A roman numeral written as a chord whose root is hidden and whose kind shows the numeral.
        symbol = kind.attribute("text").as_string();
    } else {
        Notice("chord symbols (not roman numerals) are", Where(node), label);
        return;
    }
    if (symbol.empty()) return;
    AddMark(m, Where(node), XmlMark::Symbol, time, symbol);
}

// Does two separate jobs: it notes in words why a section may end here, and it picks the barline
// drawn at the measure's end. Each part calls it for the same measure, so the results of several
// parts meet in `m`.
void CMusicXmlReader::ReadBarline(const pugi::xml_node& node, XmlMeasure& m,
                                  const std::string& label) {
    const std::string location = node.attribute("location").as_string();
    const std::string style = Text(node.child("bar-style"));
    const std::string repeat = node.child("repeat").attribute("direction").as_string();
    const std::string ending = node.child("ending").attribute("type").as_string();
    if (node.child("ending"))
        Warn(Where(node), label + ": the ending (volta bracket) is read as plain measures");
    // Sections end at repeats, endings and barlines other than a plain line; a written
    // measure may be divided there.
    std::string divider;
    // The first reason that applies is kept: a repeat goes before an ending, and an ending before
    // the style of the line. A plain line leaves the text empty, so it does not erase a divider
    // found by an earlier part.
    if (!repeat.empty())
        divider = "a repeat sign";
    else if (!ending.empty())
        divider = ending == "start" ? "the start of an ending" : "the end of an ending";
    else if (style == "light-light")
        divider = "a double bar";
    else if (style == "light-heavy" || style == "heavy-light" || style == "heavy-heavy" ||
             style == "heavy")
        divider = "a final bar";
    else if (style == "none")
        divider = "an invisible barline";
    else if (style == "dashed" || style == "dotted" || style == "tick" || style == "short")
        divider = "a " + style + " barline";
    // Everything not marked left counts as the end of the measure, including a barline without a
    // location.
    if (!divider.empty()) (location == "left" ? m.dividerBefore : m.dividerAfter) = divider;
    // A left barline can open a repeat but never sets the end barline, which belongs to the right
    // side.
    if (location == "left") {
        if (repeat == "forward") {
            m.startRepeat = true;
            Warn(Where(node), label + ": the repeat is drawn but played once");
        }
        return;
    }
    if (location == "middle") return;
    int code = Barline::Single;
    if (repeat == "backward") {
        code = Barline::EndRepeat;
        Warn(Where(node), label + ": the repeat is drawn but played once");
    } else if (style == "light-light") {
        code = Barline::Double;
    } else if (style == "light-heavy") {
        code = Barline::Final;
    } else if (style == "none") {
        code = Barline::None;
    }
    // endBarline is negative until the first barline is read. After that the higher code wins,
    // whatever the order of the parts, so the result depends on how the Barline constants are
    // numbered.
    if (m.endBarline < 0 || code > m.endBarline) {
        m.endBarline = code;
        m.barlineAt = Where(node);
    }
}
