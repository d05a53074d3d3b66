// CExerciseCompiler: from a parsed source to a score built with the model's own
// operations, checked, and written as an exercise or exercise state file.
#include "source/ExerciseCompiler.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "analysis/HarmonyParser.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "source/ExerciseBuilder.h"
#include "source/NoteBuilder.h"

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
    int32_t values[CEvaluator::kOptionCount];
    for (int i = 0; i < CEvaluator::kOptionCount; ++i) values[i] = *result.options.OptionSlot(i);
    for (const auto& [index, value] : src.m_Options)
        if (index >= 0 && index < CEvaluator::kOptionCount) values[index] = value.second;
    result.options.SetExerciseOptions(values);
    result.bytes = WriteExerciseBytes(*result.score, result.options);
    result.ok = true;
    return result;
}

std::unique_ptr<CMusicDoc> CExerciseCompiler::BuildExercise(CExerciseSource& src,
                                                            std::vector<SourceError>& errors) {
    return CExerciseBuilder(src, errors).Build();
}

std::unique_ptr<CMusicDoc> CExerciseCompiler::BuildAnswer(CExerciseSource& src,
                                                          CompileResult& result, int depth) {
    std::vector<SourceError>& errors = result.errors;
    CNoteBuilder b(src, errors);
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
                                              CNoteBuilder::Measures(v.measures.size()) +
                                              "; the exercise has " + std::to_string(count));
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
                b.Error(sm.at, CNoteBuilder::Where(m, v) + " holds " + std::to_string(ticks) +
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
                                              " in " + CNoteBuilder::Where(m, v));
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
                                std::to_string(g->m_nAbsTime) + " in " + CNoteBuilder::Where(m, v) +
                                "; write it with '!' where it stands");
                }
            track->RecalcLayout();
            for (const auto& [note, time] : added)
                if (note->m_nAbsTime != time) {
                    b.Error(b.PlaceOf(note), "this note would stand at tick " +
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
    CNoteBuilder::Relayout(*answer);
    return answer;
}
