// The exercise document as a student drives it: exercises compiled from sources in a
// temporary folder, scripted message boxes and dialogs, held MIDI keys, and readable
// views of the answer score for the checks.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "app/ViewController.h"
#include "edit/EditCommand.h"
#include "evaluate/SummaryValues.h"
#include "notation/Dialogs.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "notation/ScoreDump.h"
#include "notation/Staff.h"
#include "render/PageView.h"
#include "source/ExerciseCompiler.h"

// Keys held on the MIDI keyboard, as note entry reads and empties them.
class CTestHeldKeys : public CHeldKeys {
  public:
    std::vector<uint8_t> Get() const override { return m_Keys; }
    void Clear() override { m_Keys.clear(); }
    std::vector<uint8_t> m_Keys;
};

// A window that remembers what the document asked of it.
class CTestHost : public CDocumentHost {
  public:
    void UpdateAllViews() override { ++m_nRedraws; }
    void ShowSummary(const CSummaryValues& values) override {
        m_Summaries.push_back(values);
        m_bSummaryOpen = true;
    }
    void CloseSummary() override { m_bSummaryOpen = false; }
    bool IsSummaryOpen() const override { return m_bSummaryOpen; }
    void ShowUserPlayback(bool show) override { m_bUserPlayback = show; }
    void SetStatusText(const std::string& text) override { m_StatusTexts.push_back(text); }

    int m_nRedraws = 0;
    std::vector<std::string> m_StatusTexts;
    std::vector<CSummaryValues> m_Summaries;
    bool m_bSummaryOpen = false;
    bool m_bUserPlayback = false;
};

// The question the document asks before it leaves an answer that was not evaluated.
inline constexpr const char* kEvaluateQuestion = "Do you wish to evaluate this exercise?";

// A note's name in plain ASCII: letter, accidental and octave from its staff position
// and accidental code ("F#4", "Bb3", "r" for a rest).
inline std::string AsciiPitchName(const CNote& n) {
    if (n.IsRest()) return "r";
    const int steps = -n.m_nPos;
    int octave = steps >= 0 ? steps / 7 : -((-steps + 6) / 7);
    const int letter = steps - 7 * octave;
    static const char* kAcc[] = {"?", "bb", "b", "", "#", "x"};
    return std::string(1, "CDEFGAB"[letter]) +
           (n.m_nAcc <= Accidental::DoubleSharp ? kAcc[n.m_nAcc] : "?") +
           std::to_string(4 + octave);
}

// The cursor-key commands, in the order of their ids.
inline constexpr std::array<int, 8> kCursorCommands = {
    ID_CURSOR_UP,         ID_CURSOR_DOWN,       ID_CURSOR_RIGHT,        ID_CURSOR_LEFT,
    ID_CURSOR_PREV_STAFF, ID_CURSOR_NEXT_STAFF, ID_CURSOR_NEXT_MEASURE, ID_CURSOR_PREV_MEASURE};

// The value commands from breve to 128th (index 0 to 8), then the rest commands (9 to 17).
inline int ValueOrRestCommand(int index) {
    return index < 9 ? kValueCommands[index] : kRestCommands[index - 9];
}

// The value code of a written duration (0 breve, 1 whole, 2 half, 4 quarter ... 128).
inline int ValueCode(int duration) {
    int code = duration == 0 ? 1 : 2;
    for (int d = 1; d < duration; d *= 2) ++code;
    return code;
}

// "TIME:NAME:DURATION" with the duration written as in exercise sources (0 breve, 1 whole,
// 2 half, 4 quarter, 8 ...), a '.' per dot, "~N" for a tie state N and '!' for a given note:
// "480:F#4:4." is a dotted quarter F sharp at 480.
inline std::string Describe(const CNote& n) {
    const int code = n.IsRest() ? n.m_nValue - 10 : n.m_nValue;
    const int duration = code <= 1 ? 0 : 1 << (code - 2);
    std::string s =
        std::to_string(n.m_nAbsTime) + ":" + AsciiPitchName(n) + ":" + std::to_string(duration);
    s += std::string(n.m_nDot, '.');
    if (n.m_nTie) s += "~" + std::to_string(n.m_nTie);
    if (n.m_bLocked) s += "!";
    return s;
}

// The dump of a score without the positions the drawing computes (note and symbol places,
// dot places), which are not part of what an edit changes or undo restores.
inline std::string ModelDump(const CMusicDoc& score) {
    std::string out;
    for (const std::string& line : DumpScore(score)) {
        if (line.find("m_Loc = ") != std::string::npos ||
            line.find("m_ptDot = ") != std::string::npos)
            continue;
        out += line;
        out += '\n';
    }
    return out;
}

// "" when two dumps are equal, else the first lines where they part (a short failure text).
inline std::string DumpDiff(const std::string& expected, const std::string& actual) {
    if (expected == actual) return "";
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    auto excerpt = [&](const std::string& s) {
        size_t end = from;
        for (int lines = 0; lines < 6 && end < s.size(); ++lines) {
            const size_t nl = s.find('\n', end);
            end = nl == std::string::npos ? s.size() : nl + 1;
        }
        return s.substr(from, end - from);
    };
    return "expected:\n" + excerpt(expected) + "actual:\n" + excerpt(actual);
}

class CDocTest : public testing::Test {
  public:
    CDocTest() : m_PromptsScope(&m_Prompts), m_DialogsScope(&m_Dialogs) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lorvane-doc-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) m_strFolder = buf.data();
        m_App.m_strUserFolder = m_strFolder + "/user";
        std::filesystem::create_directories(m_App.m_strUserFolder);
        SetHeldKeys(&m_Keys);
        m_pDoc->m_pHost = &m_Host;
    }
    ~CDocTest() override {
        m_pDoc.reset();
        SetHeldKeys(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_strFolder, ec);
    }

    // Compiles an exercise source into the temporary folder; returns the ".lvq" path.
    std::string Compile(const std::string& source, const std::string& name = "Exercise") {
        return WriteCompiled(
            CExerciseCompiler::CompileText(source, m_strFolder + "/" + name + ".lvs"), name);
    }
    // Compiles a source of the bundled library (its path below exercises/library/) into the
    // temporary folder; returns the ".lvq" path.
    std::string CompileLibrary(const std::string& source, const std::string& name) {
        return WriteCompiled(CExerciseCompiler::CompileFile(std::string(LORVANE_SOURCE_DIR) +
                                                            "/exercises/library/" + source),
                             name);
    }
    std::string WriteCompiled(const CompileResult& r, const std::string& name) {
        std::string errors;
        for (const SourceError& e : r.errors) errors += e.Text() + "\n";
        EXPECT_TRUE(r.ok) << errors;
        const std::string path = m_strFolder + "/" + name + ".lvq";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r.bytes.data()),
                  static_cast<std::streamsize>(r.bytes.size()));
        return path;
    }
    // Compiles an exercise source and opens it in the document.
    void Open(const std::string& source, const std::string& name = "Exercise") {
        const std::string path = Compile(source, name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        m_Prompts.m_Texts.clear();
    }

    CTesmaraDoc& Doc() { return *m_pDoc; }
    CMusicDoc& Answer() { return *m_pDoc->m_pAnswer; }
    CMusicDoc& Exercise() { return *m_pDoc->m_pExercise; }
    CEditCursor& Cursor() { return m_pDoc->m_pAnswer->m_Cursor; }
    CEditCursor& ExerciseCursor() { return m_pDoc->m_pExercise->m_Cursor; }

    // Runs commands in order as menu choices; false when one of them was disabled.
    bool Run(std::initializer_list<int> ids) {
        for (int id : ids)
            if (!Doc().OnCommand(id)) return false;
        return true;
    }
    bool Run(int id) { return Doc().OnCommand(id); }
    bool Enabled(int id) { return Doc().GetCommandState(id).bEnabled; }
    bool Checked(int id) { return Doc().GetCommandState(id).bChecked; }
    std::string Text(int id) { return Doc().GetCommandState(id).strText; }

    // The notes of one layer of one staff of a measure of the answer (indexes from 0).
    std::vector<std::string> Notes(int measure, int staff = 0, int layer = 0) {
        std::vector<std::string> out;
        const CMeasure* m = Answer().GetMeasure(measure);
        if (!m || staff >= m->GetSize()) return out;
        const CNoteTrack* t = m->GetStaff(staff)->GetLayer(layer);
        if (!t) return out;
        for (const CNote* n : t->ElementsAs<CNote>()) out.push_back(Describe(*n));
        return out;
    }
    // The MIDI values of the same notes.
    std::vector<int> Midi(int measure, int staff = 0, int layer = 0) {
        std::vector<int> out;
        const CMeasure* m = Answer().GetMeasure(measure);
        if (!m || staff >= m->GetSize()) return out;
        for (const CNote* n : m->GetStaff(staff)->GetLayer(layer)->ElementsAs<CNote>())
            out.push_back(n->m_nMidiVal);
        return out;
    }
    CNote* NoteOf(int measure, int index, int staff = 0, int layer = 0) {
        const CMeasure* m = Answer().GetMeasure(measure);
        if (!m || staff >= m->GetSize()) return nullptr;
        auto notes = m->GetStaff(staff)->GetLayer(layer)->ElementsAs<CNote>();
        return index < static_cast<int>(notes.size()) ? notes[index] : nullptr;
    }
    // Where the answer's cursor stands: "measure/staff/time/pos", measure and staff from 1.
    std::string Where() {
        const CEditCursor& c = Cursor();
        return std::to_string(c.MeasureIndex() + 1) + "/" + std::to_string(c.StaffIndex() + 1) +
               "/" + std::to_string(c.m_nTime) + "/" + std::to_string(c.m_nPos);
    }
    std::string ExerciseWhere() {
        const CEditCursor& c = ExerciseCursor();
        return std::to_string(c.MeasureIndex() + 1) + "/" + std::to_string(c.StaffIndex() + 1) +
               "/" + std::to_string(c.m_nTime) + "/" + std::to_string(c.m_nPos);
    }
    // Puts the answer's cursor (and the exercise's) on a measure, staff, time and position.
    void Place(int measure, int staff, int time, int pos) {
        Cursor().m_nPos = static_cast<int16_t>(pos);
        ExerciseCursor().m_nPos = static_cast<int16_t>(pos);
        Cursor().SetCursor(measure, staff, time);
        Doc().SyncExerciseCursor();
    }
    // Enters notes with the value key, the cursor's position set before each:
    // {duration as in sources (2 half, 4 quarter ...), position}.
    void Enter(std::initializer_list<std::pair<int, int>> notes) {
        const int32_t autoEntry = Doc().m_bAutoEntry;
        Doc().m_bAutoEntry = 0;
        for (auto [duration, pos] : notes) {
            const int value = ValueCode(duration);
            Cursor().m_nPos = static_cast<int16_t>(pos);
            Cursor().SetCursor(Cursor().MeasureIndex(), Cursor().StaffIndex(), Cursor().m_nTime);
            ASSERT_TRUE(Run(CommandOfValue(value)));
            ASSERT_TRUE(Run(ID_ADD_NOTE));
        }
        Doc().m_bAutoEntry = autoEntry;
    }
    size_t UndoCount() { return Cursor().m_Undo.m_Undo.GetCount(); }
    size_t RedoCount() { return Cursor().m_Undo.m_Redo.GetCount(); }

    // The page as the view shows it on one line, built from the document as it stands: the
    // positions clicks hit.
    void BuildLinePage() {
        CPageOptions options;
        options.bWrap = false;
        BuildPage(m_Page, Doc(), options);
    }
    // A plain click and a rubber band in answer-score coordinates, as the view passes them on.
    void Click(CPoint p, bool shift = false) {
        BuildLinePage();
        m_View.LButtonDown(p, false, shift);
        m_View.LButtonUp(p);
    }
    void Drag(CPoint a, CPoint b) {
        BuildLinePage();
        m_View.LButtonDown(a, false, false);
        m_View.MouseMove(b);
        m_View.LButtonUp(b);
    }
    // A point relative to the top-left of a staff of a measure of the answer (slot 0).
    CPoint StaffPoint(int measure, int staff, int dx, int dy) {
        const CMeasure* m = Answer().GetMeasure(measure);
        return CPoint{m->m_nLoc[0].x + dx, m->m_nLoc[0].y + m->GetStaff(staff)->m_nTop[0] + dy};
    }
    // The point of a note's head in answer-score coordinates (after a drawing).
    CPoint HeadPoint(int measure, int index, int staff = 0, int layer = 0) {
        BuildLinePage();
        const CNote* n = NoteOf(measure, index, staff, layer);
        const CMeasure* m = Answer().GetMeasure(measure);
        return CPoint{m->m_nLoc[0].x + n->m_Loc.x,
                      m->m_nLoc[0].y + m->GetStaff(staff)->m_nTop[0] + n->m_Loc.y};
    }

    // The texts shown since the last call, emptied.
    std::vector<std::string> TakeTexts() {
        std::vector<std::string> t = std::move(m_Prompts.m_Texts);
        m_Prompts.m_Texts.clear();
        return t;
    }

    std::string m_strFolder;
    CScriptedPrompts m_Prompts;
    CPromptsScope m_PromptsScope;
    CScriptedDialogs m_Dialogs;
    CDialogsScope m_DialogsScope;
    CTestHeldKeys m_Keys;
    CTestHost m_Host;
    CTesmaraApp m_App;
    std::unique_ptr<CTesmaraDoc> m_pDoc = std::make_unique<CTesmaraDoc>(&m_App);
    CViewController m_View{*m_pDoc};
    CPageView m_Page;
};

// A three-measure melody exercise in 4/4 on a treble staff, nothing given.
inline const char* kThreeMeasures =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "voices soprano\n"
    "soprano: C4:4 D4 E4 F4 | G4:1 | C5:1 |.\n";

// A two-measure melody exercise in 4/4, analysis not evaluated, nothing given.
inline const char* kTwoMeasureMelody =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "voices soprano\n"
    "option analysis no\n"
    "soprano: C4:4 D4 E4 F4 | G4:1 |.\n";
