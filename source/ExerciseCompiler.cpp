// CExerciseCompiler: from a parsed source to a score built with the model's own
// operations, checked, and written as an exercise or exercise state file.
#include "source/ExerciseCompiler.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "analysis/HarmonyParser.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

namespace fs = std::filesystem;

CompileResult::CompileResult() = default;
CompileResult::~CompileResult() = default;
CompileResult::CompileResult(CompileResult&&) noexcept = default;
CompileResult& CompileResult::operator=(CompileResult&&) noexcept = default;

namespace {
constexpr int kMaxAnswerDepth = 4;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

// "measure 3 of staff 1" or "measure 3 of staff 1, layer 2 (alto)".
std::string Where(int measure, const SourceVoice& v) {
    std::string s =
        "measure " + std::to_string(measure + 1) + " of staff " + std::to_string(v.staff + 1);
    if (v.layer == 1) s += ", layer 2";
    if (v.name.find('.') == std::string::npos) s += " (" + v.name + ")";
    return s;
}

// "1 measure", "3 measures".
std::string Measures(size_t n) {
    return std::to_string(n) + (n == 1 ? " measure" : " measures");
}

// The staff position of the middle line of a clef, where rests are written.
int MiddleLinePos(int clef) {
    return 4 - 2 * CClef::ClefOffset(clef);
}

struct Builder {
    CExerciseSource& src;
    std::vector<SourceError>& errors;
    std::map<const CNote*, SourcePos> notePlaces;

    void Error(SourcePos at, const std::string& message) {
        errors.push_back({src.m_strFile, at, message});
    }

    // A note of a chord built as note entry builds it: value, dots, tuplet, pitch from the key.
    CNote* AddNote(CNoteTrack* track, const SourceChord& c, const SourceNote& n, int key,
                   int clef) {
        const int value = n.rest ? c.value + 10 : c.value;
        auto* note =
            new CNote(track, c.time, value, n.rest ? MiddleLinePos(clef) : n.pos, c.tuplet);
        note->m_nDot = static_cast<uint8_t>(c.dots);
        note->ComputeDuration();
        note->m_nChromStat =
            static_cast<int16_t>(n.rest ? 0 : n.acc - CKey::SignatureAccidental(key, n.pos));
        note->RestorePitch(key);
        note->m_bLocked = n.locked ? 1 : 0;
        track->InsertSorted(note);
        // A chord member takes its rhythm from the chord, but its tie is its own.
        note->m_nTie = n.tie ? 1 : 0;
        notePlaces[note] = n.at;
        return note;
    }

    // Rejects a chord that names one pitch twice.
    bool CheckChord(const SourceChord& c) {
        for (size_t a = 0; a < c.notes.size(); ++a)
            for (size_t b = a + 1; b < c.notes.size(); ++b)
                if (c.notes[a].pos == c.notes[b].pos && c.notes[a].acc == c.notes[b].acc) {
                    Error(c.notes[b].at, "the chord holds " + c.notes[b].text + " twice");
                    return false;
                }
        return true;
    }

    // Every started tie must end on the same pitch in the next chord of its layer.
    void CheckTies(const CMusicDoc& score) {
        for (int m = 0; m < score.GetMeasureCount(); ++m) {
            CMeasure* meas = score.GetMeasure(m);
            for (int s = 0; s < meas->GetSize(); ++s) {
                CStaff* st = meas->GetStaff(s);
                for (int l = 0; l < 2; ++l) {
                    CNoteTrack* tr = st->GetLayer(l);
                    if (!tr) continue;
                    std::vector<CNote*> notes = tr->ElementsAs<CNote>();
                    for (CNote* n : notes) {
                        if (n->m_nTie != 1 && n->m_nTie != 2) continue;
                        auto place = notePlaces.find(n);
                        if (place == notePlaces.end()) continue;  // a given note of an answer
                        // The next chord: later in this track, or the first chord of the next
                        // measure.
                        std::vector<CNote*> next;
                        int nextTime = -1;
                        for (CNote* o : notes)
                            if (o->m_nAbsTime > n->m_nAbsTime &&
                                (nextTime < 0 || o->m_nAbsTime == nextTime)) {
                                nextTime = o->m_nAbsTime;
                                next.push_back(o);
                            }
                        if (nextTime < 0 && m + 1 < score.GetMeasureCount()) {
                            CMeasure* nm = score.GetMeasure(m + 1);
                            if (s < nm->GetSize())
                                if (CNoteTrack* nt = nm->GetStaff(s)->GetLayer(l))
                                    for (CNote* o : nt->ElementsAs<CNote>())
                                        if (o->m_nAbsTime == 0) next.push_back(o);
                        }
                        const CNote* target = nullptr;
                        for (CNote* o : next)
                            if (o->m_nPos == n->m_nPos) {
                                target = o;
                                break;
                            }
                        if (!target || target->IsRest()) {
                            Error(place->second,
                                  "the tie has no note on the same line or space in the next chord "
                                  "to end on");
                        } else if (target->m_nMidiVal != n->m_nMidiVal) {
                            Error(place->second,
                                  "a tie joins notes of the same pitch; the next note is spelled "
                                  "differently");
                        }
                    }
                }
            }
        }
    }
};

// Runs the model's re-layout the way reading a file does.
void Relayout(CMusicDoc& score) {
    score.LinkChildren();
    score.RecalcLayoutAll();
}

void InstallParser() {
    if (!CHarmony::Parser()) InstallHarmonyParser();
}
}  // namespace

std::string CExerciseCompiler::DefaultOutputPath(const std::string& source, bool answer) {
    fs::path p(source);
    p.replace_extension(answer ? ".lvz" : ".lvq");
    return p.string();
}

CompileResult CExerciseCompiler::CompileFile(const std::string& path,
                                             const std::string& exercisePath) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, &error)) {
        CompileResult r;
        r.unreadable = true;
        r.errors.push_back({path, {0, 0}, error});
        return r;
    }
    return CompileText(std::string(bytes.begin(), bytes.end()), path, exercisePath);
}

CompileResult CExerciseCompiler::CompileText(const std::string& text, const std::string& file,
                                             const std::string& exercisePath) {
    CompileResult r = Compile(text, file, 0, exercisePath);
    return r;
}

CompileResult CExerciseCompiler::Compile(const std::string& text, const std::string& file,
                                         int depth, const std::string& exercisePath) {
    InstallParser();
    CompileResult result;
    CExerciseSource src;
    src.m_strFile = file;
    src.m_strDir = fs::path(file).parent_path().string();
    CSourceParser parser(src, result.errors);
    parser.Parse(text);
    result.answer = src.m_bAnswer;
    if (!result.errors.empty()) return result;

    if (!exercisePath.empty()) src.m_strExercisePath = exercisePath;
    if (src.m_bAnswer) {
        result.score = BuildAnswer(src, result, depth);
        if (!result.errors.empty() || !result.score) {
            result.score.reset();
            return result;
        }
        result.bytes = WriteStateBytes(result.exercisePath, *result.score);
    } else {
        return CompileExercise(src);
    }
    result.ok = true;
    return result;
}

CompileResult CExerciseCompiler::CompileExercise(CExerciseSource& src) {
    InstallParser();
    CompileResult result;
    result.score = BuildExercise(src, result.errors);
    if (!result.errors.empty() || !result.score) {
        result.score.reset();
        return result;
    }
    for (const auto& [index, value] : src.m_Options)
        *result.options.OptionSlot(index) = value.second;
    result.bytes = WriteExerciseBytes(*result.score, result.options);
    result.ok = true;
    return result;
}

std::unique_ptr<CMusicDoc> CExerciseCompiler::BuildExercise(CExerciseSource& src,
                                                            std::vector<SourceError>& errors) {
    Builder b{src, errors, {}};
    const SourcePos top{1, 1};
    if (!src.m_Meter) b.Error(top, "the exercise needs its meter: meter 4/4 (or 3/4, 6/8, ...)");
    if (src.m_Staffs.empty())
        b.Error(top, "the exercise needs at least one staff: staff 1 clef treble");
    if (src.m_Voices.empty())
        b.Error(top,
                "the exercise has no notes: write a voice line such as soprano: C4:4 D4 E4 F4 |");
    const int staffCount = src.m_Staffs.empty() ? 0 : src.m_Staffs.rbegin()->first + 1;
    for (int s = 0; s < staffCount; ++s)
        if (!src.m_Staffs.count(s) || !src.m_Staffs[s].declared) {
            SourcePos at = src.m_Staffs.count(s) ? src.m_Staffs[s].at : top;
            b.Error(at, "staff " + std::to_string(s + 1) +
                            " is not declared; staffs are numbered 1, 2, ... without gaps");
        }
    for (const SourceVoice& v : src.m_Voices)
        if (v.staff >= staffCount)
            b.Error(v.at, "voice " + v.name + " writes on staff " + std::to_string(v.staff + 1) +
                              ", which is not declared (staff " + std::to_string(v.staff + 1) +
                              " clef ...)");
    if (!errors.empty()) return nullptr;

    int count = 0;
    for (const SourceVoice& v : src.m_Voices)
        count = std::max(count, static_cast<int>(v.measures.size()));
    for (const SourceVoice& v : src.m_Voices)
        if (static_cast<int>(v.measures.size()) != count)
            b.Error(v.at, "voice " + v.name + " has " + Measures(v.measures.size()) +
                              "; the score has " + std::to_string(count) +
                              " (write '_' for a measure the voice leaves empty)");
    if (src.m_nAnalysisMeasures > count)
        b.Error(src.m_AnalysisAt, "the analysis has " + Measures(src.m_nAnalysisMeasures) +
                                      "; the score has " + std::to_string(count));
    for (const SourceMeasureItem& it : src.m_Items) {
        if (it.measure >= count)
            b.Error(it.at, "measure " + std::to_string(it.measure + 1) +
                               " is beyond the last measure (" + std::to_string(count) + ")");
        if (it.staff >= staffCount)
            b.Error(it.at, "staff " + std::to_string(it.staff + 1) + " is not declared");
    }
    for (const SourceBarline& bl : src.m_Barlines)
        if (bl.measure >= count && bl.start)
            b.Error(bl.at, "a start repeat needs a measure after it");
    if (!errors.empty()) return nullptr;

    // Meters, keys, clefs, barlines and widths of every measure.
    std::vector<SourceMeter> meters(count, *src.m_Meter);
    std::vector<std::vector<SourceKey>> keys(count, std::vector<SourceKey>(staffCount));
    std::vector<std::vector<int>> clefs(count, std::vector<int>(staffCount));
    std::vector<std::vector<std::pair<int, int>>> extraClefs(count * staffCount);  // (time, clef)
    std::vector<int> starts(count, 0), ends(count, -1), codes(count, -1), widths(count, 0);
    std::vector<SourcePos> endAt(count), codeAt(count);
    {
        SourceMeter meter = *src.m_Meter;
        std::vector<SourceKey> key(staffCount);
        std::vector<int> clef(staffCount);
        for (int s = 0; s < staffCount; ++s) {
            const SourceStaff& st = src.m_Staffs[s];
            key[s] = st.key ? *st.key : (src.m_Key ? *src.m_Key : SourceKey{});
            clef[s] = st.clef;
        }
        std::set<int> meterSeen;
        for (int m = 0; m < count; ++m) {
            for (const SourceMeasureItem& it : src.m_Items) {
                if (it.measure != m) continue;
                if (it.kind == SourceMeasureItem::Meter) {
                    if (!meterSeen.insert(m).second)
                        b.Error(it.at, "measure " + std::to_string(m + 1) + " has two meters");
                    meter = it.meter;
                } else if (it.kind == SourceMeasureItem::Key && it.staff < 0) {
                    for (SourceKey& k : key) k = it.key;
                } else if (it.kind == SourceMeasureItem::Width) {
                    widths[m] = it.value;
                } else if (it.kind == SourceMeasureItem::Barline) {
                    if (codes[m] >= 0 && codes[m] != it.value)
                        b.Error(it.at, "measure " + std::to_string(m + 1) +
                                           " already has another barline");
                    codes[m] = it.value;
                    codeAt[m] = it.at;
                }
            }
            for (const SourceMeasureItem& it : src.m_Items)
                if (it.measure == m && it.kind == SourceMeasureItem::Key && it.staff >= 0)
                    key[it.staff] = it.key;
            meters[m] = meter;
            keys[m] = key;
            const int length = [&] {
                int sum = 0;
                for (int v : meter.beats) sum += v;
                return sum;
            }();
            for (const SourceMeasureItem& it : src.m_Items) {
                if (it.measure != m || it.kind != SourceMeasureItem::Clef) continue;
                if (it.time == 0) {
                    clef[it.staff] = it.value;
                }
            }
            for (int s = 0; s < staffCount; ++s) clefs[m][s] = clef[s];
            for (const SourceMeasureItem& it : src.m_Items) {
                if (it.measure != m || it.kind != SourceMeasureItem::Clef || it.time == 0) continue;
                if (it.time >= length) {
                    b.Error(it.at, "a clef at tick " + std::to_string(it.time) +
                                       " lies beyond the end of measure " + std::to_string(m + 1) +
                                       " (" + std::to_string(length) + " ticks)");
                    continue;
                }
                extraClefs[m * staffCount + it.staff].push_back({it.time, it.value});
                clef[it.staff] = it.value;
            }
            for (const SourceMeasureItem& it : src.m_Items) {
                if (it.measure != m) continue;
                if ((it.kind == SourceMeasureItem::Tempo || it.kind == SourceMeasureItem::Text ||
                     it.kind == SourceMeasureItem::Midi) &&
                    it.time >= length)
                    b.Error(it.at, "tick " + std::to_string(it.time) +
                                       " lies beyond the end of measure " + std::to_string(m + 1) +
                                       " (" + std::to_string(length) + " ticks)");
            }
        }
    }
    for (const SourceBarline& bl : src.m_Barlines) {
        if (bl.measure >= count) continue;
        if (bl.start) starts[bl.measure] = 1;
        if (bl.end > 0) {
            if (ends[bl.measure] > 0 && ends[bl.measure] != bl.end)
                b.Error(bl.at, "the voices end measure " + std::to_string(bl.measure + 1) +
                                   " with different barlines");
            ends[bl.measure] = bl.end;
            endAt[bl.measure] = bl.at;
        }
    }
    std::vector<int> barlines(count, 1);
    for (int m = 0; m < count; ++m) {
        int code = 1;
        if (starts[m] && ends[m] == 6)
            code = 7;
        else if (starts[m] && ends[m] < 0)
            code = 5;
        else if (starts[m])
            b.Error(endAt[m],
                    "measure " + std::to_string(m + 1) +
                        " starts a repeat; it can end only with a single barline or an end repeat");
        else if (ends[m] > 0)
            code = ends[m];
        if (codes[m] >= 0) {
            if ((starts[m] || ends[m] > 0) && codes[m] != code)
                b.Error(codeAt[m], "measure " + std::to_string(m + 1) +
                                       " gets another barline in the voice lines");
            code = codes[m];
        }
        barlines[m] = code;
    }
    if (!errors.empty()) return nullptr;

    // Staff placement: a staff stands below the one above it far enough that the notes of
    // both (with their stems and ledger lines) keep apart; "top" and "height" override it.
    std::vector<int> tops(staffCount), heights(staffCount);
    {
        std::vector<int> highest(staffCount, 0),
            lowest(staffCount, 32);  // y of notes, staff lines 0..32
        for (const SourceVoice& v : src.m_Voices)
            for (int m = 0; m < count; ++m)
                for (const SourceChord& c : v.measures[m].chords)
                    for (const SourceNote& n : c.notes) {
                        if (n.rest) continue;
                        const int y = (n.pos + 2 * CClef::ClefOffset(clefs[m][v.staff])) * 4;
                        highest[v.staff] = std::min(highest[v.staff], y - 28);
                        lowest[v.staff] = std::max(lowest[v.staff], y + 28);
                    }
        int top = 0;
        for (int s = 0; s < staffCount; ++s) {
            const SourceStaff& decl = src.m_Staffs[s];
            tops[s] = decl.top.value_or(top);
            int height = 72;
            if (s + 1 < staffCount) height = std::max(72, lowest[s] - highest[s + 1] + 8);
            heights[s] = decl.height.value_or(height);
            top = tops[s] + heights[s];
        }
    }

    // Build the score as the model builds one.
    auto score = std::make_unique<CMusicDoc>();
    if (src.m_nDefaultTempo) score->m_nDefaultTempo = *src.m_nDefaultTempo;
    for (int m = 0; m < count; ++m) {
        auto* meas = new CMeasure(score.get());
        meas->m_nNum = m;
        score->InsertChild(meas);
        const SourceMeter& mt = meters[m];
        CMeter& meter = meas->m_Meter;
        meter.m_nMeterType = mt.type;
        meter.m_nUpper = mt.upper;
        meter.m_nLower = mt.lower;
        for (int i = 0; i < CMeter::kMaxBeats; ++i)
            meter.m_nBeatValue[i] = i < static_cast<int>(mt.beats.size()) ? mt.beats[i] : 0;
        meter.ComputeBeatStarts();
        meter.m_strGrouping = mt.grouping;
        meter.m_bShowGrouping = mt.type == 2 && !mt.grouping.empty();
        meas->m_Barline.m_nBarline = barlines[m];

        // Width: given, or wide enough for the busiest layer (and the signatures it shows).
        int width = widths[m] ? widths[m] : src.m_nWidth.value_or(0);
        if (!width) {
            size_t chords = 0;
            for (const SourceVoice& v : src.m_Voices)
                chords = std::max(chords, v.measures[m].chords.size());
            width = std::max(250, 80 + 26 * static_cast<int>(chords));
            bool shows = m == 0 || meters[m].upper != meters[m - 1].upper ||
                         meters[m].lower != meters[m - 1].lower;
            for (int s = 0; s < staffCount && !shows; ++s)
                shows = keys[m][s].code != keys[m - 1][s].code || clefs[m][s] != clefs[m - 1][s];
            if (shows) width += 50;
        }
        for (int slot = 0; slot < CMeasure::kSlots; ++slot) meas->m_nWidth[slot] = width;

        for (int s = 0; s < staffCount; ++s) {
            const SourceStaff& decl = src.m_Staffs[s];
            auto* st = new CStaff(meas);
            st->m_nNum = s;
            meas->InsertChild(st);
            for (int slot = 0; slot < CStaff::kSlots; ++slot) {
                st->m_nTop[slot] = tops[s];
                st->m_nHeight[slot] = heights[s];
            }
            for (int i = 0; i < 5; ++i) st->m_bLines[i] = decl.lines[i];
            st->m_Key.m_nKey = keys[m][s].code;
            st->m_Key.m_nMode = keys[m][s].mode;
            st->m_ClefTrack.FirstClef()->m_nClef = clefs[m][s];
            for (const auto& [time, clef] : extraClefs[m * staffCount + s])
                st->m_ClefTrack.InsertByTime(new CClef(&st->m_ClefTrack, CPoint{}, time, clef));
        }
        for (const SourceMeasureItem& it : src.m_Items) {
            if (it.measure != m) continue;
            if (it.kind == SourceMeasureItem::Tempo) {
                meas->m_pTempoTrack->InsertByTime(new CTempo(meas->m_pTempoTrack.get(), CPoint{},
                                                             it.time, it.value, it.noteValue));
            } else if (it.kind == SourceMeasureItem::Midi) {
                meas->m_pMidiTrack->InsertByTime(new CMidiEvent(
                    meas->m_pMidiTrack.get(), CPoint{}, it.time, static_cast<uint8_t>(it.midi[0]),
                    static_cast<uint8_t>(it.midi[1]), static_cast<uint8_t>(it.midi[2]), 0));
            } else if (it.kind == SourceMeasureItem::Text) {
                auto* tb = new CTextBlock(meas->m_pTextTrack.get(), it.time, it.text);
                tb->m_nEncl = it.encl;
                tb->m_bAutoSize = it.autoSize ? 1 : 0;
                tb->m_bAutoLoc = it.autoLoc ? 1 : 0;
                tb->m_Rect = CRect{it.rect[0], it.rect[1], it.rect[2], it.rect[3]};
                if (!it.autoLoc) tb->m_Loc = CPoint{it.loc[0], it.loc[1]};
                meas->m_pTextTrack->InsertByTime(tb);
            }
        }
    }

    // Notes, with the measure rules of an exercise.
    for (const SourceVoice& v : src.m_Voices) {
        for (int m = 0; m < count; ++m) {
            const SourceMeasure& sm = v.measures[m];
            CMeasure* meas = score->GetMeasure(m);
            CStaff* st = meas->GetStaff(v.staff);
            CNoteTrack* track = st->GetLayer(v.layer);
            const int length = meas->Length();
            if (!sm.chords.empty()) {
                long long exact = 0;
                int ticks = 0;
                for (const SourceChord& c : sm.chords) {
                    exact += c.exact;
                    ticks += c.duration;
                }
                if (exact != static_cast<long long>(length) * 5040) {
                    b.Error(
                        sm.at,
                        Where(m, v) + " holds " + std::to_string(ticks) + " ticks; the meter " +
                            (exact > static_cast<long long>(length) * 5040 ? "allows " : "needs ") +
                            std::to_string(length));
                }
            }
            bool unlockedSeen = false;
            for (const SourceChord& c : sm.chords) {
                bool locked = false;
                for (const SourceNote& n : c.notes) locked = locked || n.locked;
                if (locked && unlockedSeen)
                    b.Error(c.at,
                            "a given note (!) must come before the notes the student writes in " +
                                Where(m, v) + "; the answer would move it to the front");
                if (!locked) unlockedSeen = true;
                if (!b.CheckChord(c)) continue;
                for (const SourceNote& n : c.notes)
                    b.AddNote(track, c, n, st->m_Key.m_nKey, st->m_ClefTrack.FirstClef()->m_nClef);
            }
        }
    }

    // Harmony symbols.
    for (const SourceSymbol& sym : src.m_Symbols) {
        CMeasure* meas = score->GetMeasure(sym.measure);
        if (sym.time >= meas->Length()) {
            b.Error(sym.at, "the symbol '" + sym.text + "' lies at tick " +
                                std::to_string(sym.time) + ", beyond the end of measure " +
                                std::to_string(sym.measure + 1) + " (" +
                                std::to_string(meas->Length()) + " ticks)");
            continue;
        }
        auto* h = new CHarmony(sym.text);
        h->m_pOwner = meas->m_pHarmonyTrack.get();
        h->m_nAbsTime = sym.time;
        meas->m_pHarmonyTrack->InsertByTime(h);
    }
    for (const SourceHarmonyFields& f : src.m_Fields) {
        CHarmony* target = nullptr;
        if (f.measure >= 0 && f.measure < count) {
            POSITION pos = nullptr;
            target = static_cast<CHarmony*>(
                score->GetMeasure(f.measure)->m_pHarmonyTrack->FindAtTime(f.time, pos));
        }
        if (!target) {
            b.Error(f.at, "there is no analysis symbol in measure " +
                              std::to_string(f.measure + 1) + " at tick " + std::to_string(f.time));
            continue;
        }
        for (int c = 0; c < 2; ++c) {
            HARMONYCHORD& ch = target->m_Chord[c];
            ch.nKey = static_cast<int8_t>(f.chord[c * 5 + 0]);
            ch.nRoot = static_cast<int8_t>(f.chord[c * 5 + 1]);
            ch.nRootAcc = static_cast<int8_t>(f.chord[c * 5 + 2]);
            ch.nApplied = static_cast<int8_t>(f.chord[c * 5 + 3]);
            ch.nAppliedAcc = static_cast<int8_t>(f.chord[c * 5 + 4]);
            for (int k = 0; k < 3; ++k)
                target->m_nFigures[c][k] = static_cast<int8_t>(f.figures[c * 3 + k]);
        }
    }
    if (!errors.empty()) return nullptr;

    Relayout(*score);
    b.CheckTies(*score);
    if (!errors.empty()) return nullptr;
    return score;
}

std::unique_ptr<CMusicDoc> CExerciseCompiler::BuildAnswer(CExerciseSource& src,
                                                          CompileResult& result, int depth) {
    std::vector<SourceError>& errors = result.errors;
    Builder b{src, errors, {}};
    if (src.m_bHasExerciseParts)
        b.Error(src.m_FirstExercisePart,
                "an answer takes its staffs, meters, keys, measures and options from its exercise; "
                "it holds only voice lines, analysis lines, answer and exercise-path");
    if (!errors.empty()) return nullptr;
    if (depth >= kMaxAnswerDepth) {
        b.Error(src.m_AnswerAt, "the exercise names answers in a loop");
        return nullptr;
    }

    // The exercise: an .lvq file, or a source compiled on the way.
    fs::path exPath = fs::path(src.m_strExercise);
    if (exPath.is_relative() && !src.m_strDir.empty()) exPath = fs::path(src.m_strDir) / exPath;
    const std::string exFile = exPath.lexically_normal().string();
    result.inputs.push_back(exFile);
    if (EndsWithNoCase(exFile, ".lvq")) {
        result.exercise = std::make_unique<CMusicDoc>();
        std::string error, detail;
        if (!ReadExerciseFile(exFile, *result.exercise, result.options, &error, &detail)) {
            b.Error(src.m_AnswerAt, "cannot read the exercise " + exFile + ": " + error +
                                        (detail.empty() ? "" : " (" + detail + ")"));
            return nullptr;
        }
    } else {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadWholeFile(exFile, bytes, &error)) {
            b.Error(src.m_AnswerAt, "cannot read the exercise source " + exFile + ": " + error);
            return nullptr;
        }
        CompileResult ex = Compile(std::string(bytes.begin(), bytes.end()), exFile, depth + 1, {});
        result.inputs.insert(result.inputs.end(), ex.inputs.begin(), ex.inputs.end());
        if (!ex.ok || ex.answer) {
            if (ex.answer) b.Error(src.m_AnswerAt, exFile + " is an answer, not an exercise");
            for (SourceError& e : ex.errors) errors.push_back(e);
            if (ex.errors.empty() && !ex.answer)
                b.Error(src.m_AnswerAt, "the exercise does not compile");
            return nullptr;
        }
        result.exercise = std::move(ex.score);
        result.options = ex.options;
    }
    if (src.m_strExercisePath) {
        result.exercisePath = *src.m_strExercisePath;
    } else {
        fs::path stored = fs::absolute(exFile).lexically_normal();
        if (!EndsWithNoCase(exFile, ".lvq")) stored.replace_extension(".lvq");
        result.exercisePath = stored.string();
    }

    CMusicDoc& exercise = *result.exercise;
    std::unique_ptr<CMusicDoc> answer = exercise.MakeAnswerScore(nullptr);
    if (!answer) {
        b.Error(src.m_AnswerAt, "out of memory while building the answer");
        return nullptr;
    }
    const int count = answer->GetMeasureCount();
    const int staffCount = count ? answer->GetMeasure(0)->GetSize() : 0;
    for (const SourceVoice& v : src.m_Voices) {
        if (v.staff >= staffCount) {
            b.Error(v.at, "voice " + v.name + " writes on staff " + std::to_string(v.staff + 1) +
                              "; the exercise has " + std::to_string(staffCount) + " staffs");
            continue;
        }
        if (static_cast<int>(v.measures.size()) > count) {
            b.Error(v.measures[count].at, "voice " + v.name + " has " +
                                              Measures(v.measures.size()) + "; the exercise has " +
                                              std::to_string(count));
            continue;
        }
        for (int m = 0; m < static_cast<int>(v.measures.size()); ++m) {
            const SourceMeasure& sm = v.measures[m];
            CMeasure* meas = answer->GetMeasure(m);
            CStaff* st = meas->GetStaff(v.staff);
            CNoteTrack* track = st->GetLayer(v.layer);
            if (!track) continue;
            const int length = meas->Length();
            long long exact = 0;
            int ticks = 0;
            for (const SourceChord& c : sm.chords) {
                exact += c.exact;
                ticks += c.duration;
            }
            if (exact > static_cast<long long>(length) * 5040) {
                b.Error(sm.at, Where(m, v) + " holds " + std::to_string(ticks) +
                                   " ticks; the meter allows " + std::to_string(length));
                continue;
            }
            // The given notes of this layer, to be written with '!' where they stand.
            std::vector<CNote*> given = track->ElementsAs<CNote>();
            std::set<CNote*> matched;
            std::vector<std::pair<CNote*, int>> added;  // note and the time it should get
            for (const SourceChord& c : sm.chords) {
                if (!b.CheckChord(c)) continue;
                for (const SourceNote& n : c.notes) {
                    if (n.locked) {
                        CNote* hit = nullptr;
                        const int value = n.rest ? c.value + 10 : c.value;
                        for (CNote* g : given)
                            if (!matched.count(g) && g->m_nAbsTime == c.time &&
                                g->m_nValue == value && g->m_nDot == c.dots &&
                                g->m_nTuplet == c.tuplet &&
                                (n.rest || (g->m_nPos == n.pos &&
                                            g->m_nMidiVal == CNote::NaturalPitch(n.pos) + n.acc))) {
                                hit = g;
                                break;
                            }
                        if (!hit)
                            b.Error(n.at, "the exercise gives no " + n.text +
                                              " of this value at tick " + std::to_string(c.time) +
                                              " in " + Where(m, v));
                        else
                            matched.insert(hit);
                        continue;
                    }
                    CNote* note = b.AddNote(track, c, n, st->m_Key.m_nKey,
                                            st->m_ClefTrack.FirstClef()->m_nClef);
                    added.push_back({note, c.time});
                }
            }
            for (CNote* g : given)
                if (!matched.count(g)) {
                    const std::string what = g->IsRest() ? "a rest" : "a given note";
                    b.Error(sm.chords.empty() ? sm.at : sm.chords.front().at,
                            "the exercise gives " + what + " at tick " +
                                std::to_string(g->m_nAbsTime) + " in " + Where(m, v) +
                                "; write it with '!' where it stands");
                }
            track->RecalcLayout();
            for (const auto& [note, time] : added)
                if (note->m_nAbsTime != time) {
                    b.Error(b.notePlaces[note], "this note would stand at tick " +
                                                    std::to_string(note->m_nAbsTime) + ", not " +
                                                    std::to_string(time) +
                                                    ": notes follow each other without gaps");
                    break;
                }
        }
    }
    for (const SourceSymbol& sym : src.m_Symbols) {
        if (sym.measure >= count) {
            b.Error(sym.at, "the symbol '" + sym.text + "' lies in measure " +
                                std::to_string(sym.measure + 1) + "; the exercise has " +
                                std::to_string(count));
            continue;
        }
        CMeasure* meas = answer->GetMeasure(sym.measure);
        if (sym.time >= meas->Length()) {
            b.Error(sym.at, "the symbol '" + sym.text + "' lies at tick " +
                                std::to_string(sym.time) + ", beyond the end of measure " +
                                std::to_string(sym.measure + 1));
            continue;
        }
        auto* h = new CHarmony(sym.text);
        h->m_pOwner = meas->m_pHarmonyTrack.get();
        h->m_nAbsTime = sym.time;
        meas->m_pHarmonyTrack->InsertByTime(h);
    }
    if (!errors.empty()) return nullptr;
    // A student may leave a tie open, as the program lets him; ties are not checked here.
    Relayout(*answer);
    return answer;
}
