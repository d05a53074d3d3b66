// CAnswerBuilder: an answer source made into a state's score beside the exercise it answers.
#include "source/AnswerBuilder.h"

#include <algorithm>
#include <filesystem>

#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "source/SourceWords.h"

namespace fs = std::filesystem;

namespace {

// Answers name exercises that may be answers' sources in turn; deeper than this is a loop.
constexpr int kMaxAnswerDepth = 4;

// Whether a path ends in an extension, whatever its case (tail in lower case).
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction is unsigned: for a path shorter than the
    // tail it would wrap to a huge offset and substr would throw.
    return s.size() >= tail.size() && CSourceWords::Lower(s.substr(s.size() - tail.size())) == tail;
}

}  // namespace

// Only references to the source and the result are kept, so both must outlive the builder. m_Notes
// reports into the same result.errors that the phases test, so an error from either side stops the
// build.
CAnswerBuilder::CAnswerBuilder(CExerciseSource& src, CompileResult& result, int depth,
                               CompileExerciseFn compileExercise)
    : m_Src(src),
      m_Result(result),
      m_nDepth(depth),
      m_CompileExercise(std::move(compileExercise)),
      m_Notes(src, result.errors) {}

// The order is fixed: the exercise must be loaded before the answer score can be made from it, and
// the voices and symbols are laid into that score. On failure the unique_ptr frees the half-built
// answer.
std::unique_ptr<CMusicDoc> CAnswerBuilder::Build() {
    if (!CheckSource()) return nullptr;
    if (!LoadExercise()) return nullptr;
    std::unique_ptr<CMusicDoc> answer = m_Result.exercise->MakeAnswerScore(nullptr);
    if (!answer) {
        m_Notes.Error(m_Src.m_AnswerAt, "out of memory while building the answer");
        return nullptr;
    }
    AddVoices(*answer);
    AddSymbols(*answer);
    // Voices and symbols have both run by now, so one build reports the errors of both.
    if (!m_Result.errors.empty()) return nullptr;
    // A student may leave a tie open, as the program lets him; ties are not checked here.
    CNoteBuilder::Relayout(*answer);
    return answer;
}

bool CAnswerBuilder::CheckSource() {
    if (m_Src.m_bHasExerciseParts)
        m_Notes.Error(
            m_Src.m_FirstExercisePart,
            "an answer takes its staffs, meters, keys, measures and options from its exercise; "
            "it holds only voice lines, analysis lines, answer and exercise-path");
    // The list is shared, so errors already in it before Build also stop the answer here, before
    // any file is read.
    if (!m_Result.errors.empty()) return false;
    // Depths 0 to 3 go on and 4 is refused, which ends a chain of sources that name each other.
    if (m_nDepth >= kMaxAnswerDepth) {
        m_Notes.Error(m_Src.m_AnswerAt, "the exercise names answers in a loop");
        return false;
    }
    return true;
}

// An .lvq file is read straight into the result, while any other file is taken as source text and
// compiled through the callback. Either way the options come with the exercise, and a false return
// leaves an error behind.
bool CAnswerBuilder::LoadExercise() {
    fs::path exPath = fs::path(m_Src.m_strExercise);
    // A relative path is taken from m_strDir, not from the working directory: with "a/b",
    // "../x.lvq" becomes "a/x.lvq". The normalising works on the text alone and does not need the
    // file to exist.
    if (exPath.is_relative() && !m_Src.m_strDir.empty()) exPath = fs::path(m_Src.m_strDir) / exPath;
    const std::string exFile = exPath.lexically_normal().string();
    // Recorded before the file is opened, so an exercise that cannot be read is still listed among
    // the inputs.
    m_Result.inputs.push_back(exFile);
    if (EndsWithNoCase(exFile, ".lvq")) {
        m_Result.exercise = std::make_unique<CMusicDoc>();
        std::string error, detail;
        if (!ReadExerciseFile(exFile, *m_Result.exercise, m_Result.options, &error, &detail)) {
            m_Notes.Error(m_Src.m_AnswerAt, "cannot read the exercise " + exFile + ": " + error +
                                                (detail.empty() ? "" : " (" + detail + ")"));
            return false;
        }
    } else {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadWholeFile(exFile, bytes, &error)) {
            m_Notes.Error(m_Src.m_AnswerAt,
                          "cannot read the exercise source " + exFile + ": " + error);
            return false;
        }
        CompileResult ex = m_CompileExercise(std::string(bytes.begin(), bytes.end()), exFile);
        // The files the nested compile read are taken over before its outcome is looked at, so
        // they are listed even when it fails.
        m_Result.inputs.insert(m_Result.inputs.end(), ex.inputs.begin(), ex.inputs.end());
        // An answer is refused even if it compiled without errors. The nested errors are passed on
        // as they are, and the general message is kept for a failure that brought none, so the
        // caller is never left with a bare false.
        if (!ex.ok || ex.answer) {
            if (ex.answer)
                m_Notes.Error(m_Src.m_AnswerAt, exFile + " is an answer, not an exercise");
            for (SourceError& e : ex.errors) m_Result.errors.push_back(e);
            if (ex.errors.empty() && !ex.answer)
                m_Notes.Error(m_Src.m_AnswerAt, "the exercise does not compile");
            return false;
        }
        m_Result.exercise = std::move(ex.score);
        m_Result.options = ex.options;
    }
    RecordExercisePath(exFile);
    return true;
}

// A path given in the source is stored exactly as written. Otherwise the stored path is absolute:
// a source "chorale.txt" in /work is stored as "/work/chorale.lvq".
void CAnswerBuilder::RecordExercisePath(const std::string& exFile) {
    if (m_Src.m_strExercisePath) {
        m_Result.exercisePath = *m_Src.m_strExercisePath;
        return;
    }
    fs::path stored = fs::absolute(exFile).lexically_normal();
    // The test ignores case, so "A.LVQ" keeps its spelling. Only the last extension is replaced:
    // "song.v2.txt" becomes "song.v2.lvq".
    if (!EndsWithNoCase(exFile, ".lvq")) stored.replace_extension(".lvq");
    m_Result.exercisePath = stored.string();
}

// AddMeasure fetches its measure and staff without testing them, so both limits are checked here
// first. A voice may have fewer measures than the exercise; those it does not reach are not
// visited, so given notes there need no '!'.
void CAnswerBuilder::AddVoices(CMusicDoc& answer) {
    const int count = answer.GetMeasureCount();
    // The first measure's staff count stands for the whole score. With no measures it is 0, and
    // each voice is refused.
    const int staffCount = count ? answer.GetMeasure(0)->GetSize() : 0;
    for (const SourceVoice& v : m_Src.m_Voices) {
        if (v.staff >= staffCount) {
            m_Notes.Error(v.at, "voice " + v.name + " writes on staff " +
                                    std::to_string(v.staff + 1) + "; the exercise has " +
                                    std::to_string(staffCount) + " staffs");
            continue;
        }
        // More than count measures means that index count exists, so the error can point at the
        // first measure too many.
        if (static_cast<int>(v.measures.size()) > count) {
            m_Notes.Error(v.measures[count].at, "voice " + v.name + " has " +
                                                    CNoteBuilder::Measures(v.measures.size()) +
                                                    "; the exercise has " + std::to_string(count));
            continue;
        }
        for (int m = 0; m < static_cast<int>(v.measures.size()); ++m) AddMeasure(answer, m, v);
    }
}

// A match needs the same tick, value, dots and tuplet and, for a note, the same pitch and
// spelling.
CNote* CAnswerBuilder::FindGiven(const std::vector<CNote*>& given,
                                 const std::vector<CNote*>& matched, const SourceChord& c,
                                 const SourceNote& n) const {
    // The model stores a rest's value raised by 10, so a rest of value 2 is looked for as 12.
    const int value = n.rest ? c.value + 10 : c.value;
    for (CNote* g : given) {
        // Each given note answers for one '!' note only; two equal given notes need two of them.
        if (std::find(matched.begin(), matched.end(), g) != matched.end()) continue;
        // For a note both the staff position and the sounding pitch must agree, so C sharp does
        // not match a given D flat. A rest's position is not compared.
        if (g->m_nAbsTime == c.time && g->m_nValue == value && g->m_nDot == c.dots &&
            g->m_nTuplet == c.tuplet &&
            (n.rest || (g->m_nPos == n.pos && g->m_nMidiVal == CNote::NaturalPitch(n.pos) + n.acc)))
            return g;
    }
    return nullptr;
}

// Works in four steps: the length is checked, each source note is matched or added, given notes
// left unmatched are reported, and the new layout is compared with the ticks the source meant.
void CAnswerBuilder::AddMeasure(CMusicDoc& answer, int m, const SourceVoice& v) {
    const SourceMeasure& sm = v.measures[m];
    CMeasure* meas = answer.GetMeasure(m);
    CStaff* st = meas->GetStaff(v.staff);
    CNoteTrack* track = st->GetLayer(v.layer);
    if (!track) return;
    const int length = meas->Length();
    // The length is summed in 1/5040 tick beside the rounded ticks, which serve only the message.
    // Three notes sharing 16 ticks count 26880 each and give 80640, exactly 16 * 5040, where three
    // rounded 5s would give 15.
    long long exact = 0;
    int ticks = 0;
    for (const SourceChord& c : sm.chords) {
        exact += c.exact;
        ticks += c.duration;
    }
    // Only an overfull measure is an error; a student may leave one partly filled.
    if (exact > static_cast<long long>(length) * 5040) {
        m_Notes.Error(sm.at, CNoteBuilder::Where(m, v) + " holds " + std::to_string(ticks) +
                                 " ticks; the meter allows " + std::to_string(length));
        return;
    }
    // The given notes of this layer, to be written with '!' where they stand.
    const std::vector<CNote*> given = track->ElementsAs<CNote>();
    // The given list was copied before anything is added, so a '!' note cannot match a note this
    // same source has just written.
    std::vector<CNote*> matched;
    std::vector<std::pair<CNote*, int>> added;  // note and the time it should get
    for (const SourceChord& c : sm.chords) {
        // A chord skipped here matches nothing, so a given note it marks is also reported as
        // missing further down.
        if (!m_Notes.CheckChord(c)) continue;
        for (const SourceNote& n : c.notes) {
            // A '!' note is only ticked off, never added: the answer score already holds it.
            if (n.locked) {
                if (CNote* hit = FindGiven(given, matched, c, n))
                    matched.push_back(hit);
                else
                    m_Notes.Error(n.at, "the exercise gives no " + n.text +
                                            " of this value at tick " + std::to_string(c.time) +
                                            " in " + CNoteBuilder::Where(m, v));
                continue;
            }
            CNote* note = m_Notes.AddNote(track, c, n, st->m_Key.m_nKey,
                                          st->m_ClefTrack.FirstClef()->m_nClef);
            added.push_back({note, c.time});
        }
    }
    // Given notes cannot be left out silently. An empty measure has no chord to point at, so the
    // error then points at the measure itself.
    for (CNote* g : given)
        if (std::find(matched.begin(), matched.end(), g) == matched.end()) {
            const std::string what = g->IsRest() ? "a rest" : "a given note";
            m_Notes.Error(sm.chords.empty() ? sm.at : sm.chords.front().at,
                          "the exercise gives " + what + " at tick " +
                              std::to_string(g->m_nAbsTime) + " in " + CNoteBuilder::Where(m, v) +
                              "; write it with '!' where it stands");
        }
    // The layer must be laid out before the comparison below, which reads the tick each new note
    // really got.
    track->RecalcLayout();
    for (const auto& [note, time] : added)
        if (note->m_nAbsTime != time) {
            m_Notes.Error(m_Notes.PlaceOf(note), "this note would stand at tick " +
                                                     std::to_string(note->m_nAbsTime) + ", not " +
                                                     std::to_string(time) +
                                                     ": notes follow each other without gaps");
            // One misplaced note shifts those after it, so only the first is reported.
            break;
        }
}

void CAnswerBuilder::AddSymbols(CMusicDoc& answer) {
    const int count = answer.GetMeasureCount();
    for (const SourceSymbol& sym : m_Src.m_Symbols) {
        if (sym.measure >= count) {
            m_Notes.Error(sym.at, "the symbol '" + sym.text + "' lies in measure " +
                                      std::to_string(sym.measure + 1) + "; the exercise has " +
                                      std::to_string(count));
            continue;
        }
        CMeasure* meas = answer.GetMeasure(sym.measure);
        // A symbol must start inside the measure: with a length of 96, tick 95 is accepted and 96
        // is refused.
        if (sym.time >= meas->Length()) {
            m_Notes.Error(sym.at, "the symbol '" + sym.text + "' lies at tick " +
                                      std::to_string(sym.time) + ", beyond the end of measure " +
                                      std::to_string(sym.measure + 1));
            continue;
        }
        auto* h = new CHarmony(sym.text);
        h->m_pOwner = meas->m_pHarmonyTrack.get();
        // The time must be set before InsertByTime, which uses it to find the symbol's place in
        // the track.
        h->m_nAbsTime = sym.time;
        meas->m_pHarmonyTrack->InsertByTime(h);
    }
}
