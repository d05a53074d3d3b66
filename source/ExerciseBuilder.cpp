// CExerciseBuilder: an exercise source made into a score with the model's own operations.
#include "source/ExerciseBuilder.h"

#include <algorithm>

#include "notation/Barline.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

namespace {
// Ticks in a measure of the meter.
int MeterLength(const SourceMeter& meter) {
    // Each entry of beats is one beat's length in ticks, so unequal beats need no special case: 36
    // and 24 make a measure of 60.
    int sum = 0;
    for (int v : meter.beats) sum += v;
    return sum;
}
}  // namespace

// The builder and m_Notes write to one error list, owned by the caller, which must outlive the
// builder along with the source.
CExerciseBuilder::CExerciseBuilder(CExerciseSource& src, std::vector<SourceError>& errors)
    : m_Src(src), m_Errors(errors), m_Notes(src, errors) {}

// The early phases return at once on errors because the later ones index staffs, measures and the
// meter without testing them. The plan is settled completely before the first model object is
// made, and harmony fields come after the symbols they change.
std::unique_ptr<CMusicDoc> CExerciseBuilder::Build() {
    if (!CheckDeclarations()) return nullptr;
    if (!CheckMeasureCount()) return nullptr;
    // This phase returns nothing; its errors stop the build at the next line, since
    // ResolveBarlines judges by the whole error list.
    PlanMeasures();
    if (!ResolveBarlines()) return nullptr;
    PlaceStaffs();
    BuildMeasures();
    // Notes, symbols and fields all run before the errors are looked at, so one build reports the
    // problems of all three.
    AddNotes();
    AddSymbols();
    ApplyHarmonyFields();
    if (!m_Errors.empty()) return nullptr;
    // Ties are checked on the laid-out score: a tie may end in the next measure.
    CNoteBuilder::Relayout(*m_Score);
    m_Notes.CheckTies(*m_Score);
    if (!m_Errors.empty()) return nullptr;
    return std::move(m_Score);
}

// All the tests run before the result is given, so several missing declarations are reported
// together. What is missing has no place in the source, so its error points at the very start.
// Staffs count from 0 here and from 1 in the messages.
bool CExerciseBuilder::CheckDeclarations() {
    const SourcePos top{1, 1};
    if (!m_Src.m_Meter)
        m_Notes.Error(top, "the exercise needs its meter: meter 4/4 (or 3/4, 6/8, ...)");
    if (m_Src.m_Staffs.empty())
        m_Notes.Error(top, "the exercise needs at least one staff: staff 1 clef treble");
    if (m_Src.m_Voices.empty())
        m_Notes.Error(
            top, "the exercise has no notes: write a voice line such as soprano: C4:4 D4 E4 F4 |");
    // The staffs run from 1 to the highest one declared; a staff map entry may exist
    // undeclared when only its key or placement was given.
    m_nStaffCount = m_Src.m_Staffs.empty() ? 0 : m_Src.m_Staffs.rbegin()->first + 1;
    // With only staff 3 declared the count is 3, and staffs 1 and 2 are reported. count() is asked
    // before the brackets are used because [] would insert an entry for a staff the source never
    // mentions.
    for (int s = 0; s < m_nStaffCount; ++s)
        if (!m_Src.m_Staffs.count(s) || !m_Src.m_Staffs[s].declared) {
            SourcePos at = m_Src.m_Staffs.count(s) ? m_Src.m_Staffs[s].at : top;
            m_Notes.Error(at, "staff " + std::to_string(s + 1) +
                                  " is not declared; staffs are numbered 1, 2, ... without gaps");
        }
    for (const SourceVoice& v : m_Src.m_Voices)
        if (v.staff >= m_nStaffCount)
            m_Notes.Error(v.at, "voice " + v.name + " writes on staff " +
                                    std::to_string(v.staff + 1) +
                                    ", which is not declared (staff " +
                                    std::to_string(v.staff + 1) + " clef ...)");
    // The whole list decides, so errors that were there before Build stop it here too.
    return m_Errors.empty();
}

// Once this returns true, each voice has exactly m_nCount measures. PlaceStaffs, MeasureWidth and
// AddNotes rely on that when they read v.measures[m] without a bounds test.
bool CExerciseBuilder::CheckMeasureCount() {
    // The longest voice sets the count; a shorter one is an error, not padding, so a
    // forgotten barline or measure shows where it happened.
    m_nCount = 0;
    for (const SourceVoice& v : m_Src.m_Voices)
        m_nCount = std::max(m_nCount, static_cast<int>(v.measures.size()));
    for (const SourceVoice& v : m_Src.m_Voices)
        if (static_cast<int>(v.measures.size()) != m_nCount)
            m_Notes.Error(v.at, "voice " + v.name + " has " +
                                    CNoteBuilder::Measures(v.measures.size()) + "; the score has " +
                                    std::to_string(m_nCount) +
                                    " (write '_' for a measure the voice leaves empty)");
    // The analysis may be shorter than the voices but not longer; AddSymbols fetches a symbol's
    // measure without a test of its own.
    if (m_Src.m_nAnalysisMeasures > m_nCount)
        m_Notes.Error(m_Src.m_AnalysisAt, "the analysis has " +
                                              CNoteBuilder::Measures(m_Src.m_nAnalysisMeasures) +
                                              "; the score has " + std::to_string(m_nCount));
    // Later phases use an item's staff as an index, so one that is too high must stop here. A
    // negative staff passes: on a key it means all the staffs.
    for (const SourceMeasureItem& it : m_Src.m_Items) {
        if (it.measure >= m_nCount)
            m_Notes.Error(it.at, "measure " + std::to_string(it.measure + 1) +
                                     " is beyond the last measure (" + std::to_string(m_nCount) +
                                     ")");
        if (it.staff >= m_nStaffCount)
            m_Notes.Error(it.at, "staff " + std::to_string(it.staff + 1) + " is not declared");
    }
    // A start repeat after the last barline would belong to a measure that does not exist. An end
    // barline recorded that far out is no error; ResolveBarlines passes over it.
    for (const SourceBarline& bl : m_Src.m_Barlines)
        if (bl.measure >= m_nCount && bl.start)
            m_Notes.Error(bl.at, "a start repeat needs a measure after it");
    return m_Errors.empty();
}

// Meter, keys and clefs are running values: each measure changes them where it has items and then
// stores a copy. A key set in measure 3 therefore stands in the plans of measures 4, 5 and so on
// until another replaces it.
void CExerciseBuilder::PlanMeasures() {
    m_Plan.assign(m_nCount, MeasurePlan{});
    // What the first measure starts with: the first meter, each staff's key (its own, or
    // the exercise's) and its declared clef.
    SourceMeter meter = *m_Src.m_Meter;
    std::vector<SourceKey> key(m_nStaffCount);
    std::vector<int> clef(m_nStaffCount);
    for (int s = 0; s < m_nStaffCount; ++s) {
        const SourceStaff& st = m_Src.m_Staffs[s];
        key[s] = st.key ? *st.key : (m_Src.m_Key ? *m_Src.m_Key : SourceKey{});
        clef[s] = st.clef;
    }
    std::set<int> meterSeen;
    for (int m = 0; m < m_nCount; ++m) {
        TakeMeasureItems(m, meter, key, meterSeen);
        // The meter must be in the plan before TakeClefs runs, because that takes the measure's
        // length from plan.meter.
        m_Plan[m].meter = meter;
        m_Plan[m].keys = key;
        TakeClefs(m, clef);
        // Items inside the measure must lie before its end, which the meter just set.
        const int length = MeterLength(m_Plan[m].meter);
        // Clefs are left out of this test because TakeClefs checks their ticks itself.
        for (const SourceMeasureItem& it : m_Src.m_Items) {
            if (it.measure != m) continue;
            if ((it.kind == SourceMeasureItem::Tempo || it.kind == SourceMeasureItem::Text ||
                 it.kind == SourceMeasureItem::Midi) &&
                it.time >= length)
                m_Notes.Error(
                    it.at, "tick " + std::to_string(it.time) + " lies beyond the end of measure " +
                               std::to_string(m + 1) + " (" + std::to_string(length) + " ticks)");
        }
    }
}

// The meter and keys are changed through references, so they stay in force for later measures.
// Width and barline go into this measure's plan only.
void CExerciseBuilder::TakeMeasureItems(int m, SourceMeter& meter, std::vector<SourceKey>& key,
                                        std::set<int>& meterSeen) {
    MeasurePlan& plan = m_Plan[m];
    for (const SourceMeasureItem& it : m_Src.m_Items) {
        if (it.measure != m) continue;
        if (it.kind == SourceMeasureItem::Meter) {
            // insert reports false when the measure is already in the set, so a second meter is an
            // error even if it equals the first.
            if (!meterSeen.insert(m).second)
                m_Notes.Error(it.at, "measure " + std::to_string(m + 1) + " has two meters");
            meter = it.meter;
        } else if (it.kind == SourceMeasureItem::Key && it.staff < 0) {
            for (SourceKey& k : key) k = it.key;
        } else if (it.kind == SourceMeasureItem::Width) {
            plan.width = it.value;
        } else if (it.kind == SourceMeasureItem::Barline) {
            // A negative code means that no barline was set yet. Writing the same barline twice is
            // accepted; only a different one is an error.
            if (plan.code >= 0 && plan.code != it.value)
                m_Notes.Error(it.at,
                              "measure " + std::to_string(m + 1) + " already has another barline");
            plan.code = it.value;
            plan.codeAt = it.at;
        }
    }
    // A staff's own key change wins over a key change of every staff in the same measure,
    // whatever order they were written in.
    for (const SourceMeasureItem& it : m_Src.m_Items)
        if (it.measure == m && it.kind == SourceMeasureItem::Key && it.staff >= 0)
            key[it.staff] = it.key;
}

// Two passes keep the result independent of the order in the source. If a clef at tick 48 is
// written before one at tick 0, the measure still starts with the tick 0 clef and the other one
// carries into the next measure.
void CExerciseBuilder::TakeClefs(int m, std::vector<int>& clef) {
    MeasurePlan& plan = m_Plan[m];
    const int length = MeterLength(plan.meter);
    // A clef at tick 0 is the staff's clef in this measure; later ones are changes inside it,
    // and the last of them carries into the next measure.
    for (const SourceMeasureItem& it : m_Src.m_Items) {
        if (it.measure != m || it.kind != SourceMeasureItem::Clef) continue;
        if (it.time == 0) {
            clef[it.staff] = it.value;
        }
    }
    // The copy is taken between the two passes, so a change inside the measure alters what the
    // next measure starts with but not this one's opening clef.
    plan.clefs = clef;
    plan.extraClefs.assign(m_nStaffCount, {});
    for (const SourceMeasureItem& it : m_Src.m_Items) {
        if (it.measure != m || it.kind != SourceMeasureItem::Clef || it.time == 0) continue;
        if (it.time >= length) {
            m_Notes.Error(it.at, "a clef at tick " + std::to_string(it.time) +
                                     " lies beyond the end of measure " + std::to_string(m + 1) +
                                     " (" + std::to_string(length) + " ticks)");
            // A refused clef is not carried into the next measure either.
            continue;
        }
        plan.extraClefs[it.staff].push_back({it.time, it.value});
        clef[it.staff] = it.value;
    }
}

// First the barlines of all voices are gathered into the plan, then each measure gets one code
// from its start, its end and its barline item. The result also covers errors left by
// PlanMeasures.
bool CExerciseBuilder::ResolveBarlines() {
    // The voices' barlines: all voices that end a measure with a barline must agree.
    for (const SourceBarline& bl : m_Src.m_Barlines) {
        // Start repeats out here were refused by CheckMeasureCount, so only end barlines are
        // passed over.
        if (bl.measure >= m_nCount) continue;
        MeasurePlan& plan = m_Plan[bl.measure];
        if (bl.start) plan.start = 1;
        // A voice that wrote no special end leaves plan.end alone, so the voices have to agree
        // only where two of them wrote one.
        if (bl.end > 0) {
            if (plan.end > 0 && plan.end != bl.end)
                m_Notes.Error(bl.at, "the voices end measure " + std::to_string(bl.measure + 1) +
                                         " with different barlines");
            plan.end = bl.end;
            plan.endAt = bl.at;
        }
    }
    // A measure has one barline code for both its ends: a start repeat combines only with a
    // plain end (start-repeat) or an end repeat (both-repeat). A "barline" item decides, but
    // must not contradict what the voice lines wrote.
    for (int m = 0; m < m_nCount; ++m) {
        MeasurePlan& plan = m_Plan[m];
        // The voice lines alone decide this code at first, so that a barline item can be compared
        // with it below.
        int code = Barline::Single;
        if (plan.start && plan.end == Barline::EndRepeat)
            code = Barline::BothRepeat;
        else if (plan.start && plan.end < 0)
            code = Barline::StartRepeat;
        else if (plan.start)
            m_Notes.Error(plan.endAt, "measure " + std::to_string(m + 1) +
                                          " starts a repeat; it can end only with a single "
                                          "barline or an end repeat");
        else if (plan.end > 0)
            code = plan.end;
        if (plan.code >= 0) {
            // An item is free to choose only if the voice lines wrote neither a start nor an end.
            // After a start repeat and an end repeat the code is BothRepeat, and an item asking
            // for EndRepeat is refused.
            if ((plan.start || plan.end > 0) && plan.code != code)
                m_Notes.Error(plan.codeAt, "measure " + std::to_string(m + 1) +
                                               " gets another barline in the voice lines");
            code = plan.code;
        }
        plan.barline = code;
    }
    return m_Errors.empty();
}

// First the vertical reach of each staff's notes is found over the whole piece, then the staffs
// are stacked downwards. Smaller y is higher, and a staff's reach starts as its own lines, so one
// without notes still keeps that room.
void CExerciseBuilder::PlaceStaffs() {
    // A staff stands below the one above it far enough that the notes of both (with their
    // stems and ledger lines) keep apart; "top" and "height" override it.
    m_Tops.assign(m_nStaffCount, 0);
    m_Heights.assign(m_nStaffCount, 0);
    std::vector<int> highest(m_nStaffCount, 0),
        lowest(m_nStaffCount, 32);  // y of notes, staff lines 0..32
    for (const SourceVoice& v : m_Src.m_Voices)
        for (int m = 0; m < m_nCount; ++m)
            for (const SourceChord& c : v.measures[m].chords)
                for (const SourceNote& n : c.notes) {
                    // Rests do not push the staffs apart.
                    if (n.rest) continue;
                    // One step of position is 4 units, half the distance between two staff lines,
                    // after the shift for the clef the measure starts with. A shifted position of
                    // 5 gives y 20, which reaches from -8 to 48 with the 28 units added on both
                    // sides.
                    const int y = (n.pos + 2 * CClef::ClefOffset(m_Plan[m].clefs[v.staff])) * 4;
                    highest[v.staff] = std::min(highest[v.staff], y - 28);
                    lowest[v.staff] = std::max(lowest[v.staff], y + 28);
                }
    int top = 0;
    for (int s = 0; s < m_nStaffCount; ++s) {
        const SourceStaff& decl = m_Src.m_Staffs[s];
        // A declared top replaces the running one, and the staffs after it are stacked from there.
        m_Tops[s] = decl.top.value_or(top);
        int height = 72;
        // If this staff reaches down to 60 and the next one up to -20, the height is 60 + 20 + 8 =
        // 88. The next staff's highest reach then lies at 68, which is 8 units clear. The last
        // staff has nothing below it and keeps 72.
        if (s + 1 < m_nStaffCount) height = std::max(72, lowest[s] - highest[s + 1] + 8);
        m_Heights[s] = decl.height.value_or(height);
        top = m_Tops[s] + m_Heights[s];
    }
}

// Needs the finished plan and the staff places. Each measure is complete with staffs, clefs,
// tempos and texts before the next is begun; notes and symbols follow in later phases, which fetch
// the measures from the score again.
void CExerciseBuilder::BuildMeasures() {
    // Built as the model builds a score, so the file matches one saved by the program.
    m_Score = std::make_unique<CMusicDoc>();
    if (m_Src.m_nDefaultTempo) m_Score->m_nDefaultTempo = *m_Src.m_nDefaultTempo;
    for (int m = 0; m < m_nCount; ++m) {
        auto* meas = new CMeasure(m_Score.get());
        meas->m_nNum = m;
        m_Score->InsertChild(meas);
        const SourceMeter& mt = m_Plan[m].meter;
        CMeter& meter = meas->m_Meter;
        meter.m_nMeterType = mt.type;
        meter.m_nUpper = mt.upper;
        meter.m_nLower = mt.lower;
        // Unused places are set to 0, and the whole array must be filled before ComputeBeatStarts
        // works from it.
        for (int i = 0; i < CMeter::kMaxBeats; ++i)
            meter.m_nBeatValue[i] = i < static_cast<int>(mt.beats.size()) ? mt.beats[i] : 0;
        meter.ComputeBeatStarts();
        meter.m_strGrouping = mt.grouping;
        meter.m_bShowGrouping = mt.type == 2 && !mt.grouping.empty();
        meas->m_Barline.m_nBarline = m_Plan[m].barline;
        const int width = MeasureWidth(m);
        // The source knows only one width, so each slot of the measure gets the same.
        for (int slot = 0; slot < CMeasure::kSlots; ++slot) meas->m_nWidth[slot] = width;
        BuildStaffs(meas, m);
        AddMeasureItems(meas, m);
    }
}

// A width set for the measure wins over the source's general width, and 0 counts as not given.
// Otherwise the voice with the most chords decides: 5 chords come to 210 and are raised to 250,
// while 8 come to 288, or 338 if the measure shows a meter, key or clef.
int CExerciseBuilder::MeasureWidth(int m) const {
    const MeasurePlan& plan = m_Plan[m];
    int width = plan.width ? plan.width : m_Src.m_nWidth.value_or(0);
    if (width) return width;
    size_t chords = 0;
    for (const SourceVoice& v : m_Src.m_Voices)
        chords = std::max(chords, v.measures[m].chords.size());
    width = std::max(250, 80 + 26 * static_cast<int>(chords));
    // A measure that shows a meter, key or clef needs room for it.
    bool shows = m == 0 || plan.meter.upper != m_Plan[m - 1].meter.upper ||
                 plan.meter.lower != m_Plan[m - 1].meter.lower;
    // For the first measure shows is already true, so the loop does not run and m_Plan[m - 1] is
    // not read with an index below zero.
    for (int s = 0; s < m_nStaffCount && !shows; ++s)
        shows = plan.keys[s].code != m_Plan[m - 1].keys[s].code ||
                plan.clefs[s] != m_Plan[m - 1].clefs[s];
    if (shows) width += 50;
    return width;
}

// Each measure stores its key and opening clef in full, even where nothing changes, because the
// plan holds the values in force and not the changes.
void CExerciseBuilder::BuildStaffs(CMeasure* meas, int m) {
    const MeasurePlan& plan = m_Plan[m];
    for (int s = 0; s < m_nStaffCount; ++s) {
        const SourceStaff& decl = m_Src.m_Staffs[s];
        auto* st = new CStaff(meas);
        st->m_nNum = s;
        meas->InsertChild(st);
        // As with the width, each slot gets the same place and height.
        for (int slot = 0; slot < CStaff::kSlots; ++slot) {
            st->m_nTop[slot] = m_Tops[s];
            st->m_nHeight[slot] = m_Heights[s];
        }
        for (int i = 0; i < 5; ++i) st->m_bLines[i] = decl.lines[i];
        st->m_Key.m_nKey = plan.keys[s].code;
        st->m_Key.m_nMode = plan.keys[s].mode;
        // The new staff's track already has its first clef, so that one is altered in place, and
        // only the changes inside the measure are inserted as new objects.
        st->m_ClefTrack.FirstClef()->m_nClef = plan.clefs[s];
        for (const auto& [time, clef] : plan.extraClefs[s])
            st->m_ClefTrack.InsertByTime(new CClef(&st->m_ClefTrack, CPoint{}, time, clef));
    }
}

// Places only tempos, MIDI events and texts. Meter, key, clef, width and barline items have
// already gone into the plan, and PlanMeasures has checked that the ticks used here lie inside the
// measure.
void CExerciseBuilder::AddMeasureItems(CMeasure* meas, int m) {
    for (const SourceMeasureItem& it : m_Src.m_Items) {
        if (it.measure != m) continue;
        if (it.kind == SourceMeasureItem::Tempo) {
            meas->m_pTempoTrack->InsertByTime(
                new CTempo(meas->m_pTempoTrack.get(), CPoint{}, it.time, it.value, it.noteValue));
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
            // The location is set only when the text is not placed automatically; otherwise the
            // block keeps the one it was constructed with.
            if (!it.autoLoc) tb->m_Loc = CPoint{it.loc[0], it.loc[1]};
            meas->m_pTextTrack->InsertByTime(tb);
        }
    }
}

// Checks each measure's length and the order of its given notes, then adds the notes to their
// layer. Adding goes on after an error so that more of them are found; Build then returns no
// score.
void CExerciseBuilder::AddNotes() {
    for (const SourceVoice& v : m_Src.m_Voices) {
        for (int m = 0; m < m_nCount; ++m) {
            const SourceMeasure& sm = v.measures[m];
            CMeasure* meas = m_Score->GetMeasure(m);
            CStaff* st = meas->GetStaff(v.staff);
            CNoteTrack* track = st->GetLayer(v.layer);
            const int length = meas->Length();
            // A measure with notes is filled exactly; the sum is kept in 1/5040 tick so that
            // tuplets of 3, 5 and 7 do not round their way to a false match.
            if (!sm.chords.empty()) {
                long long exact = 0;
                // The rounded sum serves only the message; the comparison uses the exact one.
                int ticks = 0;
                for (const SourceChord& c : sm.chords) {
                    exact += c.exact;
                    ticks += c.duration;
                }
                // Unlike an answer, an exercise must not fall short either: a measure with any
                // chord has to be full. One left empty is not tested.
                if (exact != static_cast<long long>(length) * 5040) {
                    m_Notes.Error(
                        sm.at,
                        CNoteBuilder::Where(m, v) + " holds " + std::to_string(ticks) +
                            " ticks; the meter " +
                            (exact > static_cast<long long>(length) * 5040 ? "allows " : "needs ") +
                            std::to_string(length));
                }
            }
            // Given notes lead the layer: the answer score keeps them and the student
            // writes on after them.
            bool unlockedSeen = false;
            // The order is judged within one measure and layer, and the flag starts afresh in each
            // measure. Two given chords followed by a free one are accepted; a given chord after a
            // free one is an error.
            for (const SourceChord& c : sm.chords) {
                bool locked = false;
                // One note with '!' makes the whole chord count as given here, though each note
                // keeps its own mark.
                for (const SourceNote& n : c.notes) locked = locked || n.locked;
                if (locked && unlockedSeen)
                    m_Notes.Error(
                        c.at, "a given note (!) must come before the notes the student writes in " +
                                  CNoteBuilder::Where(m, v) +
                                  "; the answer would move it to the front");
                // Set before CheckChord can skip the chord, so a faulty free chord still counts in
                // the order.
                if (!locked) unlockedSeen = true;
                if (!m_Notes.CheckChord(c)) continue;
                for (const SourceNote& n : c.notes)
                    m_Notes.AddNote(track, c, n, st->m_Key.m_nKey,
                                    st->m_ClefTrack.FirstClef()->m_nClef);
            }
        }
    }
}

// The notes need not be there yet, because a symbol's tick is compared with the measure's length
// and not with the chords.
void CExerciseBuilder::AddSymbols() {
    for (const SourceSymbol& sym : m_Src.m_Symbols) {
        CMeasure* meas = m_Score->GetMeasure(sym.measure);
        // The end itself is already outside: in a measure of 72 ticks the last possible place is
        // tick 71.
        if (sym.time >= meas->Length()) {
            m_Notes.Error(sym.at, "the symbol '" + sym.text + "' lies at tick " +
                                      std::to_string(sym.time) + ", beyond the end of measure " +
                                      std::to_string(sym.measure + 1) + " (" +
                                      std::to_string(meas->Length()) + " ticks)");
            continue;
        }
        auto* h = new CHarmony(sym.text);
        h->m_pOwner = meas->m_pHarmonyTrack.get();
        // InsertByTime orders the track by this tick, and ApplyHarmonyFields later finds the
        // symbol by it.
        h->m_nAbsTime = sym.time;
        meas->m_pHarmonyTrack->InsertByTime(h);
    }
}

// Runs after AddSymbols because it changes symbols that already stand in the tracks. It creates
// none: fields without a symbol at their tick are an error.
void CExerciseBuilder::ApplyHarmonyFields() {
    // Fields given by hand replace what the symbol's text parsed to.
    for (const SourceHarmonyFields& f : m_Src.m_Fields) {
        CHarmony* target = nullptr;
        // The measure of a field is not checked in any earlier phase, so it is tested here before
        // the lookup. One out of range leaves target null and gets the same error as a tick
        // without a symbol.
        if (f.measure >= 0 && f.measure < m_nCount) {
            POSITION pos = nullptr;
            target = static_cast<CHarmony*>(
                m_Score->GetMeasure(f.measure)->m_pHarmonyTrack->FindAtTime(f.time, pos));
        }
        // The symbol is looked up by its tick, so the source must name the tick where it was
        // placed, not merely one that lies under it.
        if (!target) {
            m_Notes.Error(f.at, "there is no analysis symbol in measure " +
                                    std::to_string(f.measure + 1) + " at tick " +
                                    std::to_string(f.time));
            continue;
        }
        // The values lie flat, five for each chord and three figures for each chord. The second
        // chord therefore takes chord[5] to chord[9] and figures[3] to figures[5]. All of them are
        // written, so nothing parsed from the text remains in these members.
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
}
