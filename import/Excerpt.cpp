// Cutting an imported score to an excerpt.
#include "import/Excerpt.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {
bool SameMeter(const SourceMeter& a, const SourceMeter& b) {
    return a.type == b.type && a.upper == b.upper && a.lower == b.lower && a.beats == b.beats;
}

// The last key a symbol names ("G:V", "ipD:IV" names D), or empty.
std::string LastKeyOf(const std::string& text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return {};
    size_t from = colon - 1;
    const char c = text[from];
    if ((c == '#' || c == 'b') && from > 0 &&
        std::string("ABCDEFGabcdefg").find(text[from - 1]) != std::string::npos &&
        (from - 1 == 0 || text[from - 2] == 'p'))
        --from;
    return text.substr(from, colon - from);
}

bool NamesKey(const std::string& text) { return text.find(':') != std::string::npos; }

// A chord reduced to one of its notes: the highest (smallest staff position) or the lowest.
void KeepOne(SourceChord& chord, bool highest) {
    if (chord.notes.size() < 2) return;
    auto pitchOf = [](const SourceNote& n) { return -n.pos * 3 + n.acc; };
    auto it = std::max_element(chord.notes.begin(), chord.notes.end(),
                               [&](const SourceNote& a, const SourceNote& b) {
                                   return highest ? pitchOf(a) < pitchOf(b)
                                                  : pitchOf(a) > pitchOf(b);
                               });
    SourceNote kept = *it;
    chord.notes = {kept};
}

bool HoldsNotes(const SourceVoice& v) {
    for (const SourceMeasure& m : v.measures)
        for (const SourceChord& c : m.chords)
            for (const SourceNote& n : c.notes)
                if (!n.rest) return true;
    return false;
}
}  // namespace

bool ParseExcerptVoices(const std::string& text, EExcerptVoices& voices) {
    static const std::pair<const char*, EExcerptVoices> kNames[] = {
        {"all", EExcerptVoices::All},
        {"melody", EExcerptVoices::Melody},
        {"bass", EExcerptVoices::Bass},
        {"outer", EExcerptVoices::Outer}};
    for (const auto& [name, v] : kNames)
        if (text == name) {
            voices = v;
            return true;
        }
    return false;
}

bool ParseExcerptMeasures(const std::string& text, ExcerptRequest& request) {
    const size_t dash = text.find('-');
    auto number = [](const std::string& s) {
        return !s.empty() && s.size() <= 6 &&
               std::all_of(s.begin(), s.end(), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) != 0;
               });
    };
    const std::string a = dash == std::string::npos ? text : text.substr(0, dash);
    const std::string b = dash == std::string::npos ? text : text.substr(dash + 1);
    if (!number(a) || !number(b)) return false;
    request.first = a;
    request.last = b;
    return true;
}

bool CExcerpt::FindMeasures(const ImportResult& score, const ExcerptRequest& request, int& first,
                            int& last, std::string& error) {
    const int count = static_cast<int>(score.measures.size());
    first = 0;
    last = count - 1;
    if (!request.first.empty()) {
        first = -1;
        for (int m = 0; m < count && first < 0; ++m)
            if (score.measures[m].number == request.first) first = m;
    }
    if (!request.last.empty()) {
        last = -1;
        for (int m = count - 1; m >= 0 && last < 0; --m)
            if (score.measures[m].number == request.last) last = m;
        // The rest of a divided measure belongs to it.
        while (last >= 0 && last + 1 < count && score.measures[last + 1].number.empty()) ++last;
    }
    if (first < 0 || last < 0) {
        error = "the score has no measure " + (first < 0 ? request.first : request.last);
        return false;
    }
    if (last < first) {
        error = "measure " + request.last + " comes before measure " + request.first;
        return false;
    }
    return true;
}

bool CExcerpt::Cut(ImportResult& score, const ExcerptRequest& request, std::string& error) {
    int first = 0, last = 0;
    if (!FindMeasures(score, request, first, last, error)) return false;
    return CutIndexes(score, first, last, request.voices, error);
}

bool CExcerpt::CutIndexes(ImportResult& score, int first, int last, EExcerptVoices voices,
                          std::string& error) {
    CExerciseSource& src = score.source;
    const int count = static_cast<int>(score.measures.size());
    if (first < 0 || last >= count || first > last) {
        error = "the excerpt's measures are not in the score";
        return false;
    }
    // What is in force at each measure: the meter, each staff's key and clef, the tempo.
    std::vector<SourceMeter> meters(static_cast<size_t>(count), src.m_Meter.value_or(SourceMeter{}));
    for (int m = 1; m < count; ++m) meters[m] = meters[m - 1];
    for (const SourceMeasureItem& it : src.m_Items)
        if (it.kind == SourceMeasureItem::Meter && it.measure >= 0 && it.measure < count)
            for (int m = it.measure; m < count; ++m) meters[m] = it.meter;
    std::map<int, SourceStaff> staffs = src.m_Staffs;
    std::optional<int> tempo = src.m_nDefaultTempo;
    std::vector<SourceMeasureItem> kept;
    for (const SourceMeasureItem& it : src.m_Items) {
        const bool atStart = it.measure < first || (it.measure == first && it.time == 0);
        if (it.kind == SourceMeasureItem::Meter) continue;  // rewritten below
        if (atStart && it.measure <= first) {
            if (it.kind == SourceMeasureItem::Key) {
                for (auto& [s, st] : staffs)
                    if (it.staff < 0 || it.staff == s) st.key = it.key;
                continue;
            }
            if (it.kind == SourceMeasureItem::Clef) {
                for (auto& [s, st] : staffs)
                    if (it.staff < 0 || it.staff == s) st.clef = it.value;
                continue;
            }
            if (it.kind == SourceMeasureItem::Tempo) {
                tempo = it.value;
                if (it.measure < first) continue;
            }
            if (it.measure < first) continue;
        }
        if (it.measure < first || it.measure > last) continue;
        SourceMeasureItem moved = it;
        moved.measure -= first;
        kept.push_back(moved);
    }
    // Meters: the one in force at A, then each change inside the excerpt.
    src.m_Meter = meters[first];
    for (int m = first + 1; m <= last; ++m)
        if (!SameMeter(meters[m], meters[m - 1])) {
            SourceMeasureItem it;
            it.kind = SourceMeasureItem::Meter;
            it.measure = m - first;
            it.meter = meters[m];
            kept.push_back(it);
        }
    // The excerpt ends with a final barline, whatever the score had there.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const SourceMeasureItem& it) {
                                  return it.kind == SourceMeasureItem::Barline &&
                                         it.measure == last - first;
                              }),
               kept.end());
    SourceMeasureItem end;
    end.kind = SourceMeasureItem::Barline;
    end.measure = last - first;
    end.value = 3;
    kept.push_back(end);
    src.m_Items = std::move(kept);
    src.m_Barlines.clear();
    src.m_nDefaultTempo = tempo;

    // The notes of those measures; a tie out of B ends there (a tie into A is gone with the
    // measure before it: its note is struck).
    for (SourceVoice& v : src.m_Voices) {
        std::vector<SourceMeasure> measures;
        for (int m = first; m <= last && m < static_cast<int>(v.measures.size()); ++m)
            measures.push_back(v.measures[m]);
        if (!measures.empty() && !measures.back().chords.empty())
            for (SourceNote& n : measures.back().chords.back().notes) n.tie = false;
        v.measures = std::move(measures);
    }

    // The analysis of those measures, the first symbol naming the key in force at A.
    std::string key;
    std::vector<SourceSymbol> symbols;
    for (const SourceSymbol& s : src.m_Symbols) {
        if (s.measure < first) {
            if (NamesKey(s.text)) key = LastKeyOf(s.text);
            continue;
        }
        if (s.measure > last) continue;
        SourceSymbol moved = s;
        moved.measure -= first;
        if (symbols.empty() && !NamesKey(moved.text) && !key.empty())
            moved.text = key + ":" + moved.text;
        symbols.push_back(moved);
    }
    src.m_Fields.clear();

    // The lines asked for.
    std::vector<SourceVoice> lines;
    int lastStaff = 0;
    for (const SourceVoice& v : src.m_Voices)
        if (HoldsNotes(v)) lastStaff = std::max(lastStaff, v.staff);
    auto line = [&](int staff, bool top) -> const SourceVoice* {
        const SourceVoice* best = nullptr;
        for (const SourceVoice& v : src.m_Voices)
            if (v.staff == staff && HoldsNotes(v) &&
                (!best || (top ? v.layer < best->layer : v.layer > best->layer)))
                best = &v;
        return best;
    };
    auto single = [&](const SourceVoice* v, bool top, int staff) {
        SourceVoice out = *v;
        for (SourceMeasure& m : out.measures)
            for (SourceChord& c : m.chords) KeepOne(c, top);
        out.staff = staff;
        out.layer = 0;
        return out;
    };
    std::map<int, SourceStaff> newStaffs;
    std::map<int, int> staffFrom;  // new staff -> old staff
    if (voices == EExcerptVoices::All) {
        for (const SourceVoice& v : src.m_Voices) lines.push_back(v);
        newStaffs = staffs;
        for (const auto& [s, st] : staffs) staffFrom[s] = s;
    } else {
        const SourceVoice* top = line(0, true);
        const SourceVoice* bottom = line(lastStaff, false);
        if (!top || !bottom) {
            error = "the excerpt has no notes";
            return false;
        }
        if (voices == EExcerptVoices::Melody || voices == EExcerptVoices::Outer) {
            lines.push_back(single(top, true, 0));
            staffFrom[0] = 0;
        }
        if (voices == EExcerptVoices::Bass || voices == EExcerptVoices::Outer) {
            const int to = voices == EExcerptVoices::Outer ? 1 : 0;
            lines.push_back(single(bottom, false, to));
            staffFrom[to] = lastStaff;
        }
        for (const auto& [to, from] : staffFrom) newStaffs[to] = staffs[from];
        // Staff statements of a key or clef name the new staffs.
        std::vector<SourceMeasureItem> items;
        for (const SourceMeasureItem& it : src.m_Items) {
            if (it.staff < 0) {
                items.push_back(it);
                continue;
            }
            for (const auto& [to, from] : staffFrom)
                if (it.staff == from) {
                    SourceMeasureItem moved = it;
                    moved.staff = to;
                    items.push_back(moved);
                }
        }
        src.m_Items = std::move(items);
    }
    if (lines.empty() || std::none_of(lines.begin(), lines.end(), HoldsNotes)) {
        error = "the excerpt has no notes";
        return false;
    }
    src.m_Voices = std::move(lines);
    src.m_Staffs = std::move(newStaffs);
    // A melody or a bass alone has no harmony to write.
    if (voices == EExcerptVoices::Melody || voices == EExcerptVoices::Bass) symbols.clear();
    src.m_Symbols = std::move(symbols);
    src.m_nAnalysisMeasures = src.m_Symbols.empty() ? 0 : src.m_Symbols.back().measure + 1;
    if (src.m_Symbols.empty())
        src.m_Options[1] = {{}, 0};
    else
        src.m_Options.erase(1);

    std::vector<ImportedMeasure> measures(score.measures.begin() + first,
                                          score.measures.begin() + last + 1);
    score.measures = std::move(measures);
    return true;
}
