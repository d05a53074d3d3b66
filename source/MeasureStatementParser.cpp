// CMeasureStatementParser: the "measure N ..." statement, one reader per item kind.
#include "source/MeasureStatementParser.h"

#include "notation/Archive.h"
#include "notation/TextBlock.h"
#include "source/SourceWords.h"

// Turns the tokens of one measure statement into one SourceMeasureItem and adds it to the parser's
// source. Parse reads the head, looks up the item word in a table and calls the reader for that
// kind. The methods share m_Next, the index of the next unread token, and m_Item, which is filled
// step by step and stored only when the reader returns true. A failed check reports through
// m_Parser and returns false, which ends the statement. The parser and the token vector are held
// by reference and must outlive the object; m_Item is not reset, so one object serves one Parse
// call.
CMeasureStatementParser::CMeasureStatementParser(CSourceParser& parser,
                                                 const std::vector<CSourceParser::Token>& t)
    : m_Parser(parser), m_T(t) {}

// Needs at least one token, since m_T[0] is read before any size check.
void CMeasureStatementParser::Parse() {
    m_Item.at = m_T[0].at;
    if (!ParseHead()) return;
    static const struct {
        const char* what;
        bool (CMeasureStatementParser::*read)();
    } kItems[] = {
        {"meter", &CMeasureStatementParser::ParseMeter},
        {"key", &CMeasureStatementParser::ParseKey},
        {"clef", &CMeasureStatementParser::ParseClef},
        {"barline", &CMeasureStatementParser::ParseBarline},
        {"width", &CMeasureStatementParser::ParseWidth},
        {"tempo", &CMeasureStatementParser::ParseTempo},
        {"text", &CMeasureStatementParser::ParseText},
        {"midi", &CMeasureStatementParser::ParseMidi},
    };
    const std::string what = CSourceWords::Lower(m_T[m_Next].text);
    // ParseHead has made sure that a token is left here. m_What keeps the word as it was typed for
    // messages, while the lookup uses its lower-case copy.
    m_What = &m_T[m_Next];
    ++m_Next;
    for (const auto& item : kItems)
        if (what == item.what) {
            // A reader that returns false has already reported its error, so the item is dropped
            // here without a second message.
            if ((this->*item.read)()) m_Parser.m_Source.m_Items.push_back(m_Item);
            return;
        }
    m_Parser.Error(m_What->at,
                   "unknown measure item '" + m_What->text +
                       "'; expected meter, key, clef, barline, tempo, text, midi or width");
}

bool CMeasureStatementParser::ParseHead() {
    // Three tokens are the least that can work: 'measure', the number and the item word.
    if (m_T.size() < 3) {
        m_Parser.Error(m_T[0].at,
                       "'measure' expects: measure N [@TICKS] [staff S] "
                       "meter|key|clef|barline|tempo|text|midi|width ...");
        return false;
    }
    int n = 0;
    if (!m_Parser.ParseInt(m_T[1], n, "a measure number")) return false;
    if (n < 1) {
        m_Parser.Error(m_T[1].at, "measures are numbered from 1");
        return false;
    }
    // Measures count from 0 from here on: "measure 3" is stored as 2.
    m_Item.measure = n - 1;
    m_Next = 2;
    if (m_Next < m_T.size() && !m_T[m_Next].text.empty() && m_T[m_Next].text[0] == '@') {
        const Token& tok = m_T[m_Next];
        // The number is passed on without its '@' but with the position of the whole token, so
        // "@480" is read as 480 and an error still points at the '@'.
        Token tt{tok.text.substr(1), tok.at, false, {}};
        if (!m_Parser.ParseInt(tt, m_Item.time, "a time in ticks after '@' (quarter = 480)"))
            return false;
        if (m_Item.time < 0) {
            m_Parser.Error(tok.at, "a time in a measure is not negative");
            return false;
        }
        // Recorded apart from the value, so that NoTime can also refuse an explicit "@0".
        m_Item.timeGiven = true;
        ++m_Next;
    }
    // "staff" needs its number after it; a lone "staff" at the end is read as the item.
    if (m_Next + 1 < m_T.size() && CSourceWords::Lower(m_T[m_Next].text) == "staff") {
        int s = 0;
        if (!m_Parser.ParseInt(m_T[m_Next + 1], s, "a staff number")) return false;
        if (s < 1) {
            m_Parser.Error(m_T[m_Next + 1].at, "staffs are numbered from 1");
            return false;
        }
        // In "measure 3 staff 2 key G" this stores staff 1 and moves m_Next from 2 to 4, onto
        // 'key'.
        m_Item.staff = s - 1;
        m_Next += 2;
    }
    // The size check at the top cannot catch this case: "measure 3 staff 2" has four tokens but no
    // item word.
    if (m_Next >= m_T.size()) {
        m_Parser.Error(m_T.back().at,
                       "expected what the measure gets: meter, key, clef, barline, tempo, text, "
                       "midi or width");
        return false;
    }
    return true;
}

// Counts from m_Next, which already stands past the item word, so need covers the arguments only.
// With five tokens and m_Next at 4, a need of 1 passes and a need of 2 fails. m_What must be set
// before the call.
bool CMeasureStatementParser::Rest(size_t need, const char* form) {
    if (m_Next + need <= m_T.size()) return true;
    m_Parser.Error(m_What->at, std::string("'") + m_What->text + "' expects: " + form);
    return false;
}

// A staff read by ParseHead is 0 or more, so a negative number means that none was named.
bool CMeasureStatementParser::NoStaff() {
    if (m_Item.staff < 0) return true;
    m_Parser.Error(m_What->at,
                   "'" + m_What->text + "' belongs to the whole measure, not to one staff");
    return false;
}

bool CMeasureStatementParser::NoTime() {
    if (!m_Item.timeGiven) return true;
    m_Parser.Error(m_What->at,
                   "'" + m_What->text + "' applies to the whole measure and takes no @time");
    return false;
}

bool CMeasureStatementParser::Done() {
    // The error is placed on the first token left over, which is where a misspelled option word
    // ends up.
    if (m_Next < m_T.size()) {
        m_Parser.Error(m_T[m_Next].at, "unexpected '" + m_T[m_Next].text + "'");
        return false;
    }
    return true;
}

bool CMeasureStatementParser::ParseMeter() {
    m_Item.kind = SourceMeasureItem::Meter;
    m_Item.meter.at = m_What->at;
    // The meter reader takes every remaining token, so nothing can follow it.
    return NoStaff() && NoTime() && Rest(1, "meter UPPER/LOWER ...") &&
           m_Parser.ParseMeter(m_T, m_Next, m_Item.meter);
}

bool CMeasureStatementParser::ParseKey() {
    m_Item.kind = SourceMeasureItem::Key;
    size_t used = 0;
    // The staff is not checked, because a key may go to one staff or, with none named, to all of
    // them. The key reader reports through used how many tokens it took, as the mode word is
    // optional.
    if (!NoTime() || !Rest(1, "key NAME [major|minor]") ||
        !m_Parser.ParseKey(m_T, m_Next, m_Item.key, &used))
        return false;
    // Set after the key reader has run, so the stored place is that of the word 'key' whatever the
    // reader put in m_Item.key.
    m_Item.key.at = m_What->at;
    m_Next += used;
    return Done();
}

bool CMeasureStatementParser::ParseClef() {
    m_Item.kind = SourceMeasureItem::Clef;
    if (!Rest(1, "clef NAME")) return false;
    // Unlike a key, a clef cannot be given to all staffs at once. The time is left unchecked,
    // since a clef may change inside a measure.
    if (m_Item.staff < 0) {
        m_Parser.Error(m_What->at, "a clef change names its staff: measure N staff S clef NAME");
        return false;
    }
    m_Item.value = CSourceParser::ClefCode(m_T[m_Next].text);
    if (m_Item.value < 0) {
        m_Parser.Error(m_T[m_Next].at, "unknown clef '" + m_T[m_Next].text + "'");
        return false;
    }
    ++m_Next;
    return Done();
}

bool CMeasureStatementParser::ParseBarline() {
    m_Item.kind = SourceMeasureItem::Barline;
    if (!NoStaff() || !NoTime() ||
        !Rest(1, "barline none|single|double|final|repeat|start-repeat|end-repeat|both-repeat"))
        return false;
    m_Item.value = CSourceParser::BarlineCode(m_T[m_Next].text);
    // A negative code is the lookup's sign for an unknown name, so the test must come before the
    // value is used as a barline.
    if (m_Item.value < 0) {
        m_Parser.Error(m_T[m_Next].at, "unknown barline '" + m_T[m_Next].text +
                                           "'; expected none, single, double, final, repeat, "
                                           "start-repeat, end-repeat, both-repeat or a code 0 "
                                           "to 7");
        return false;
    }
    ++m_Next;
    return Done();
}

bool CMeasureStatementParser::ParseWidth() {
    m_Item.kind = SourceMeasureItem::Width;
    if (!NoStaff() || !NoTime() || !Rest(1, "width UNITS") ||
        !m_Parser.ParseInt(m_T[m_Next], m_Item.value, "a width"))
        return false;
    if (m_Item.value < 40 || m_Item.value > 5000) {
        m_Parser.Error(m_T[m_Next].at, "a measure width is 40 to 5000 units");
        return false;
    }
    ++m_Next;
    return Done();
}

bool CMeasureStatementParser::ParseTempo() {
    m_Item.kind = SourceMeasureItem::Tempo;
    // NoTime is not called here, because a tempo may start inside the measure.
    if (!NoStaff() || !Rest(1, "tempo BPM [value DURATION]") ||
        !m_Parser.ParseInt(m_T[m_Next], m_Item.value, "a tempo"))
        return false;
    if (m_Item.value < 1 || m_Item.value > 1000) {
        m_Parser.Error(m_T[m_Next].at, "a tempo is 1 to 1000 beats per minute");
        return false;
    }
    ++m_Next;
    // The beat the tempo counts, as a plain note value (a quarter unless given).
    if (m_Next < m_T.size() && CSourceWords::Lower(m_T[m_Next].text) == "value") {
        int dots = 0;
        // The size test comes first, so the token after 'value' is read only if it exists. Dots
        // are refused because only the plain note value is stored: "value 4." is an error.
        if (m_Next + 1 >= m_T.size() ||
            !CSourceParser::ParseDuration(m_T[m_Next + 1].text, m_Item.noteValue, dots) || dots) {
            m_Parser.Error(m_T[m_Next].at,
                           "'value' is followed by the beat's note value: 1, 2, 4, 8, 16 ...");
            return false;
        }
        m_Next += 2;
    }
    return Done();
}

bool CMeasureStatementParser::ParseText() {
    m_Item.kind = SourceMeasureItem::Text;
    if (!NoStaff() || !Rest(1, "text \"TEXT\" [box|shadow|shaded] [size W H] [at X Y]"))
        return false;
    // Requiring quotes keeps an option word from being taken as the text, as in "text box".
    if (!m_T[m_Next].quoted) {
        m_Parser.Error(m_T[m_Next].at, "the text of a text block is written in double quotes");
        return false;
    }
    // The score keeps text in the program's code page; the source is UTF-8.
    m_Item.text = Utf8ToAnsi(m_T[m_Next].text);
    // The options may come in any order, and a repeated one replaces the earlier setting. The loop
    // ends only at the last token or with an error, so Done is not needed.
    for (++m_Next; m_Next < m_T.size(); ++m_Next) {
        const Token& tok = m_T[m_Next];
        const std::string w = CSourceWords::Lower(tok.text);
        if (w == "box") {
            m_Item.encl = TextBox::Box;
        } else if (w == "shadow") {
            m_Item.encl = TextBox::ShadowBox;
        } else if (w == "shaded") {
            m_Item.encl = TextBox::Shaded;
        } else if (w == "plain") {
            m_Item.encl = TextBox::None;
        } else if (w == "size") {
            // ParseInt reports a bad number itself, so the inner test adds a message only when an
            // argument is missing. With 'size' at index 4, the list must hold at least seven
            // tokens.
            if (m_Next + 2 >= m_T.size() ||
                !m_Parser.ParseInt(m_T[m_Next + 1], m_Item.rect[2], "a width") ||
                !m_Parser.ParseInt(m_T[m_Next + 2], m_Item.rect[3], "a height")) {
                if (m_Next + 2 >= m_T.size())
                    m_Parser.Error(tok.at, "'size' needs a width and a height");
                return false;
            }
            m_Item.autoSize = false;
            // Leaves m_Next on the second number; the loop's own increment then steps to the next
            // option.
            m_Next += 2;
        } else if (w == "at") {
            if (m_Next + 2 >= m_T.size() ||
                !m_Parser.ParseInt(m_T[m_Next + 1], m_Item.loc[0], "an x") ||
                !m_Parser.ParseInt(m_T[m_Next + 2], m_Item.loc[1], "a y")) {
                if (m_Next + 2 >= m_T.size()) m_Parser.Error(tok.at, "'at' needs an x and a y");
                return false;
            }
            m_Item.autoLoc = false;
            m_Next += 2;
        } else {
            m_Parser.Error(tok.at, "unexpected '" + tok.text +
                                       "'; a text block takes box, shadow, shaded, plain, size W "
                                       "H and at X Y");
            return false;
        }
    }
    return true;
}

bool CMeasureStatementParser::ParseMidi() {
    m_Item.kind = SourceMeasureItem::Midi;
    if (!NoStaff() || !Rest(2, "midi CONTROLLER VALUE [channel N]")) return false;
    static const std::pair<const char*, int> kControllers[] = {
        {"volume", 7},  {"balance", 8},     {"pan", 10},       {"pedal", 64},
        {"damper", 64}, {"portamento", 65}, {"sostenuto", 66}, {"soft", 67}};
    const Token& ctl = m_T[m_Next];
    int controller = -1;
    // 'pedal' and 'damper' are two names for controller 64. If no name matches, controller stays
    // -1 and the word is tried as a number.
    for (const auto& [name, num] : kControllers)
        if (CSourceWords::Lower(ctl.text) == name) controller = num;
    if (controller < 0) {
        if (!CSourceWords::IsInt(ctl.text)) {
            m_Parser.Error(ctl.at, "unknown controller '" + ctl.text +
                                       "'; expected volume, balance, pan, pedal, portamento, "
                                       "sostenuto, soft or a number 0 to 127");
            return false;
        }
        // IsInt accepts a sign, so "-5" gets this far and fails the range check below. ToInt holds
        // huge numbers within the int range, so they fail there too.
        controller = CSourceWords::ToInt(ctl.text.c_str());
    }
    int value = 0;
    if (!m_Parser.ParseInt(m_T[m_Next + 1], value, "a controller value")) return false;
    if (controller < 0 || controller > 127 || value < 0 || value > 127) {
        m_Parser.Error(ctl.at, "a controller number and its value are 0 to 127");
        return false;
    }
    // Channels are written 1 to 16 but stored as 0 to 15 in the low four bits of the status byte:
    // "midi pan 64 channel 10" gives 0xB9, 10, 64. Without the option, channel 1 is used.
    int channel = 1;
    m_Next += 2;
    if (m_Next < m_T.size() && CSourceWords::Lower(m_T[m_Next].text) == "channel") {
        if (m_Next + 1 >= m_T.size() || !m_Parser.ParseInt(m_T[m_Next + 1], channel, "a channel")) {
            if (m_Next + 1 >= m_T.size())
                m_Parser.Error(m_T[m_Next].at, "'channel' needs a number 1 to 16");
            return false;
        }
        if (channel < 1 || channel > 16) {
            m_Parser.Error(m_T[m_Next + 1].at, "a MIDI channel is 1 to 16");
            return false;
        }
        m_Next += 2;
    }
    if (!Done()) return false;
    // A control change on the channel: status byte, controller, value.
    m_Item.midi = {0xB0 + channel - 1, controller, value, 0};
    return true;
}
