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

bool NamesKey(const std::string& text) {
    return text.find(':') != std::string::npos;
}

// A chord reduced to one of its notes: the highest (smallest staff position) or the lowest.
void KeepOne(SourceChord& chord, bool highest) {
    if (chord.notes.size() < 2) return;
    auto pitchOf = [](const SourceNote& n) { return -n.pos * 3 + n.acc; };
    auto it = std::max_element(
        chord.notes.begin(), chord.notes.end(), [&](const SourceNote& a, const SourceNote& b) {
            return highest ? pitchOf(a) < pitchOf(b) : pitchOf(a) > pitchOf(b);
        });
    SourceNote kept = *it;
    chord.notes = {kept};
}

// A tie kept from a chord reduced to one note ends where the next chord holds no note on
// its line or space.
void EndBrokenTies(SourceVoice& v) {
    SourceNote* open = nullptr;
    for (SourceMeasure& m : v.measures)
        for (SourceChord& c : m.chords) {
            if (open) {
                const bool reaches =
                    std::any_of(c.notes.begin(), c.notes.end(),
                                [&](const SourceNote& n) { return !n.rest && n.pos == open->pos; });
                if (!reaches) open->tie = false;
            }
            open = nullptr;
            for (SourceNote& n : c.notes)
                if (n.tie) open = &n;
        }
    if (open) open->tie = false;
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
        {"all", EExcerptVoices::All},     {"melody", EExcerptVoices::Melody},
        {"bass", EExcerptVoices::Bass},   {"outer", EExcerptVoices::Outer},
        {"piano", EExcerptVoices::Piano}, {"choir", EExcerptVoices::Choir}};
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
        return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](char c) {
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

bool CExcerpt::Make(const ImportResult& score, int first, int last, EExcerptVoices voices,
                    ImportResult& excerpt, std::string& error) {
    const int count = static_cast<int>(score.measures.size());
    if (first < 0 || last >= count || first > last) {
        error = "the excerpt's measures are not in the score";
        return false;
    }
    const CExerciseSource& from = score.source;
    excerpt = ImportResult{};
    excerpt.ok = score.ok;
    excerpt.measures = score.measures;
    CExerciseSource& to = excerpt.source;
    to.m_strFile = from.m_strFile;
    to.m_strDir = from.m_strDir;
    to.m_nDefaultTempo = from.m_nDefaultTempo;
    to.m_Meter = from.m_Meter;
    to.m_Key = from.m_Key;
    to.m_nWidth = from.m_nWidth;
    to.m_Staffs = from.m_Staffs;
    to.m_Options = from.m_Options;
    to.m_Items = from.m_Items;
    to.m_Symbols = from.m_Symbols;
    to.m_nAnalysisMeasures = from.m_nAnalysisMeasures;
    // The voices' measures outside the excerpt stay empty: only their places are needed.
    for (const SourceVoice& v : from.m_Voices) {
        SourceVoice copy;
        copy.at = v.at;
        copy.name = v.name;
        copy.staff = v.staff;
        copy.layer = v.layer;
        copy.measures.resize(v.measures.size());
        for (int m = first; m <= last && m < static_cast<int>(v.measures.size()); ++m)
            copy.measures[m] = v.measures[m];
        to.m_Voices.push_back(std::move(copy));
    }
    return CutIndexes(excerpt, first, last, voices, error);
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
    std::vector<SourceMeter> meters(static_cast<size_t>(count),
                                    src.m_Meter.value_or(SourceMeter{}));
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
    // The bass is the last staff's, whether or not it sounds in these measures: the line is
    // the same in every excerpt of the piece.
    int lastStaff = 0;
    for (const SourceVoice& v : src.m_Voices) lastStaff = std::max(lastStaff, v.staff);
    // A line of one staff, measure by measure: the melody is the upper layer where it has
    // notes, the bass the lower one; the notes of a chord reduced to the top or bottom one.
    auto layerOf = [&](int staff, int layer) -> const SourceVoice* {
        for (const SourceVoice& v : src.m_Voices)
            if (v.staff == staff && v.layer == layer) return &v;
        return nullptr;
    };
    auto measureHasNotes = [](const SourceVoice* v, size_t m) {
        if (!v || m >= v->measures.size()) return false;
        for (const SourceChord& c : v->measures[m].chords)
            for (const SourceNote& n : c.notes)
                if (!n.rest) return true;
        return false;
    };
    auto single = [&](int staff, bool top, int to, SourceVoice& out) {
        const SourceVoice* first = layerOf(staff, top ? 0 : 1);
        const SourceVoice* second = layerOf(staff, top ? 1 : 0);
        const SourceVoice* base = first ? first : second;
        if (!base) return false;
        out = SourceVoice{};
        out.at = base->at;
        out.staff = to;
        out.layer = 0;
        bool any = false;
        std::vector<int> from;  // the layer each measure was taken from
        for (size_t m = 0; m < base->measures.size(); ++m) {
            const SourceVoice* pick = measureHasNotes(first, m)    ? first
                                      : measureHasNotes(second, m) ? second
                                                                   : base;
            any = any || measureHasNotes(pick, m);
            out.measures.push_back(m < pick->measures.size() ? pick->measures[m] : SourceMeasure{});
            from.push_back(pick->layer);
            for (SourceChord& c : out.measures.back().chords) KeepOne(c, top);
        }
        // A tie into a measure taken from the other layer has no note to end on.
        for (size_t m = 0; m + 1 < out.measures.size(); ++m)
            if (from[m] != from[m + 1] && !out.measures[m].chords.empty())
                for (SourceNote& n : out.measures[m].chords.back().notes) n.tie = false;
        EndBrokenTies(out);
        return any;
    };
    std::map<int, SourceStaff> newStaffs;
    std::map<int, int> staffFrom;  // new staff -> old staff
    if (voices == EExcerptVoices::All) {
        for (const SourceVoice& v : src.m_Voices) lines.push_back(v);
        newStaffs = staffs;
        for (const auto& [s, st] : staffs) staffFrom[s] = s;
    } else if (voices == EExcerptVoices::Choir) {
        // Soprano and alto in the layers of the upper staff, tenor and bass of the lower one;
        // a voice divided into two layers in these measures is more than a chorale holds.
        if (staffs.size() != 4) {
            error = "the score is not four voices on four staffs";
            return false;
        }
        if (std::any_of(src.m_Voices.begin(), src.m_Voices.end(),
                        [](const SourceVoice& v) { return v.layer != 0 && HoldsNotes(v); })) {
            error = "a voice is divided in these measures";
            return false;
        }
        newStaffs[0] = staffs[0];
        newStaffs[1] = staffs[3];
        staffFrom[0] = 0;
        staffFrom[1] = 3;
        for (const SourceVoice& v : src.m_Voices) {
            if (v.layer != 0) continue;
            lines.push_back(v);
            lines.back().staff = v.staff / 2;
            lines.back().layer = v.staff % 2;
        }
    } else if (voices == EExcerptVoices::Piano) {
        if (staffs.size() < 2) {
            error = "the score has no staffs below the first";
            return false;
        }
        for (const auto& [s, st] : staffs)
            if (s > 0) {
                newStaffs[s - 1] = st;
                staffFrom[s - 1] = s;
            }
        for (const SourceVoice& v : src.m_Voices)
            if (v.staff > 0) {
                lines.push_back(v);
                lines.back().staff = v.staff - 1;
            }
    } else {
        if (voices == EExcerptVoices::Melody || voices == EExcerptVoices::Outer) {
            SourceVoice melody;
            if (!single(0, true, 0, melody)) {
                error = "the melody has no notes in these measures";
                return false;
            }
            lines.push_back(std::move(melody));
            staffFrom[0] = 0;
        }
        if (voices == EExcerptVoices::Bass || voices == EExcerptVoices::Outer) {
            const int to = voices == EExcerptVoices::Outer ? 1 : 0;
            SourceVoice bass;
            if (!single(lastStaff, false, to, bass)) {
                error = "the bass has no notes in these measures";
                return false;
            }
            lines.push_back(std::move(bass));
            staffFrom[to] = lastStaff;
        }
        for (const auto& [to, from] : staffFrom) newStaffs[to] = staffs[from];
    }
    if (voices != EExcerptVoices::All) {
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
