// lorvane edit: the exercise document driven by a script of command ids, mouse
// actions, held MIDI keys and answers to the questions and dialogs, exactly as the
// window drives it; every message and question is printed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "app/ViewController.h"
#include "edit/EditCommand.h"
#include "evaluate/ExerciseFile.h"
#include "evaluate/SummaryValues.h"
#include "import/MusicXmlExerciseImporter.h"
#include "midi/GlobalPlayer.h"
#include "midi/ManualClock.h"
#include "notation/Dialogs.h"
#include "notation/FileIO.h"
#include "notation/Prompts.h"
#include "platform/RecordingPort.h"
#include "progress/ProgressReport.h"
#include "render/PageView.h"
#include "tools/Commands.h"
#include "tools/ScriptDialogs.h"
#include "tools/TerminalText.h"
#include "tools/ToolSupport.h"

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int EditSessionUsage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: lorvane edit FILE.lvq|FILE.lvz [--script SCRIPT] [--report FILE.lvr] [-o OUT.lvz]\n"
        "                    [--width PX]\n"
        "Runs the script (standard input when absent), one action per line:\n"
        "  ID                          a command id in decimal (6003, 32771, 8001, 57643 ...)\n"
        "                              or by its name in the command table (ID_VALUE_QUARTER);\n"
        "                              prints 'disabled ID' (in decimal) when the command is\n"
        "                              disabled\n"
        "                              (33000 ... 33006 enter C D E F G A B by letter name,\n"
        "                              33007/33008 an octave up/down, 33010 ... 33013 Home,\n"
        "                              End, Ctrl+Home, Ctrl+End)\n"
        "  click X Y | shift-click X Y the view's mouse clicks, in answer-score coordinates;\n"
        "                              with --width PX, in the window's coordinates when its\n"
        "                              measures wrap into systems PX pixels wide (actual size)\n"
        "  drag X1 Y1 X2 Y2            a rubber-band selection\n"
        "  ctrl-drag X1 Y1 X2 Y2       a Ctrl-drag, moving the note under the cursor\n"
        "  midi K1 K2 ...              MIDI keys held down for the next entries; release: none\n"
        "  answer yes|no|ok|cancel     the answer to the next question (else its default button);\n"
        "                              cancel answers No where a question has no Cancel\n"
        "  dialog VALUE...             what the next dialog returns (without it, it is "
        "cancelled):\n"
        "      Harmonic Analysis: the symbol text (the rest of the line)\n"
        "      Move Notes: up|down OCTAVES [INTERVAL] (interval 0 unison ... 6 seventh)\n"
        "      Set Tempo: where the slider ends (1 to 255; the tempo shown: OK unmoved)\n"
        "      Multiple Undo/Redo: the number of actions\n"
        "      Identify Key: major|minor TONIC (as listed: Cb, C, C#, ... or Ab, A, A# ...)\n"
        "      Choose Exercise State File / Choose Progress Report: the 1-based entry number\n"
        "      Progress Report Name: the name\n"
        "      Play Measure Range: FIRST LAST (measures from 1; kept within the score)\n"
        "      Evaluation Options: option names and values in pairs, as an exercise source\n"
        "      writes them (pitch no rhythm-level 0 voices[1] no); options not named stay\n"
        "      as they are\n"
        "      A value that does not fit the dialog that takes it is an error of the script.\n"
        "  status                      prints the five status panes, separated by tabs\n"
        "  state ID                    prints 'ID enabled|disabled checked|unchecked TEXT'\n"
        "  # comment; blank lines are ignored\n"
        "Messages print as 'message: TEXT', questions as 'question: TEXT -> ANSWER', the status\n"
        "bar's texts as 'status bar: TEXT', an import's warnings as 'warning: TEXT' (line breaks\n"
        "inside a text as \\n), the keys a playback command sounded as 'played: KEY ...' (it\n"
        "plays at once, on a silent recording output; so do entered notes once Play Notes While\n"
        "Entering (33009), off here, is turned on). Evaluate (9000) prints what 'lorvane\n"
        "evaluate' prints and, with --report, records the result in that report. -o writes the\n"
        "answer as a state file.\n"
        "A MusicXML score (.musicxml, .xml, .mxl) opens as a new exercise, as in the window.\n");
    return out == stderr ? 1 : 0;
}

// One line of a text, with its line breaks written as \n.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Carriage returns are dropped and line feeds spelled out, so a CRLF break gives a single
        // \n mark. A message thus takes one output line, however many lines its text has.
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// The words are the ones an 'answer' line accepts, so an answer seen in the output can be typed
// back into a script. Cancel is handled by the default branch.
const char* AnswerName(EPromptAnswer a) {
    switch (a) {
        case EPromptAnswer::Yes:
            return "yes";
        case EPromptAnswer::No:
            return "no";
        case EPromptAnswer::Ok:
            return "ok";
        default:
            return "cancel";
    }
}

// Questions answered from the script; unanswered ones take their default (first) button.
class CPrintedPrompts : public CPrompts {
  public:
    void Message(const std::string& text, EPromptIcon) override {
        if (m_bHold)
            m_Held.push_back(text);
        else
            std::printf("message: %s\n", OneLine(text).c_str());
    }
    // While a file of the session is opened, its messages are held: printed in the transcript
    // when it opens, else on standard error as the failure that ends the session.
    void Hold() {
        m_bHold = true;
        m_Held.clear();
    }
    bool Release(bool opened) {
        m_bHold = false;
        for (const std::string& text : m_Held) {
            if (opened)
                std::printf("message: %s\n", OneLine(text).c_str());
            else
                std::fprintf(stderr, "%s\n", EscapeLinesForTerminal(text).c_str());
        }
        const bool said = !m_Held.empty();
        m_Held.clear();
        return said;
    }
    EPromptAnswer YesNo(const std::string& text, EPromptIcon, const std::string&) override {
        return Ask(text, EPromptAnswer::Yes, true);
    }
    EPromptAnswer OkCancel(const std::string& text, EPromptIcon) override {
        return Ask(text, EPromptAnswer::Ok, false);
    }
    EPromptAnswer YesNoCancel(const std::string& text, EPromptIcon) override {
        return Ask(text, EPromptAnswer::Yes, true, true);
    }
    std::deque<EPromptAnswer> m_Answers;

  private:
    bool m_bHold = false;
    std::vector<std::string> m_Held;

    // Takes the oldest queued answer, or the fallback when the queue is empty, fits it to the
    // buttons the box has, prints it and returns it. yesNo tells a Yes/No box from an OK/Cancel
    // one; cancel says that a Yes/No box also has a Cancel button.
    EPromptAnswer Ask(const std::string& text, EPromptAnswer fallback, bool yesNo,
                      bool cancel = false) {
        EPromptAnswer a = fallback;
        if (!m_Answers.empty()) {
            a = m_Answers.front();
            m_Answers.pop_front();
            // "yes" answers an OK/Cancel box with OK, "ok" a Yes/No box with Yes, and so on.
            if (yesNo && a == EPromptAnswer::Ok) a = EPromptAnswer::Yes;
            // A plain Yes/No box has no Cancel to return: a queued "cancel" becomes No there, but
            // remains Cancel in a Yes/No/Cancel box. The printed line shows the answer after this
            // mapping, not the word from the script.
            if (yesNo && !cancel && a == EPromptAnswer::Cancel) a = EPromptAnswer::No;
            if (!yesNo && a == EPromptAnswer::Yes) a = EPromptAnswer::Ok;
            if (!yesNo && a == EPromptAnswer::No) a = EPromptAnswer::Cancel;
        }
        std::printf("question: %s -> %s\n", OneLine(text).c_str(), AnswerName(a));
        return a;
    }
};

// Stands in for a MIDI keyboard. A 'midi' line fills the set, and the keys stay down over the
// following lines until another 'midi' line, a 'release' or a call to Clear changes them.
class CScriptHeldKeys : public CHeldKeys {
  public:
    std::vector<uint8_t> Get() const override { return m_Keys; }
    void Clear() override { m_Keys.clear(); }
    std::vector<uint8_t> m_Keys;
};

// The tool's window: the summary prints the evaluation as 'lorvane evaluate' does.
class CPrintingHost : public CDocumentHost {
  public:
    CPrintingHost(CTesmaraDoc& doc, CScriptDialogs& dialogs) : m_Doc(doc), m_Dialogs(dialogs) {}
    // The window's Evaluation Options sheet: the next dialog line sets options; without one
    // the sheet is cancelled and nothing changes.
    bool OnHostCommand(int id) override {
        if (id != ID_EVALUATION_OPTIONS) return false;
        if (const auto pairs = m_Dialogs.EvaluationOptions())
            for (const auto& [index, value] : *pairs) *m_Doc.m_Evaluator.OptionSlot(index) = value;
        return true;
    }
    void ShowSummary(const CSummaryValues&) override {
        PrintEvaluation(m_Doc.m_Evaluator);
        m_bSummaryOpen = true;
    }
    void CloseSummary() override { m_bSummaryOpen = false; }
    bool IsSummaryOpen() const override { return m_bSummaryOpen; }
    void SetStatusText(const std::string& text) override {
        if (m_pCapture) {
            *m_pCapture = OneLine(text);
            return;
        }
        std::printf("status bar: %s\n", OneLine(text).c_str());
    }
    // While set, the status bar's text is kept there instead of printed.
    std::string* m_pCapture = nullptr;
    void ShowImportWarnings(const std::string&, const std::vector<std::string>& warnings) override {
        for (const std::string& w : warnings) std::printf("warning: %s\n", OneLine(w).c_str());
    }

  private:
    CTesmaraDoc& m_Doc;
    CScriptDialogs& m_Dialogs;
    bool m_bSummaryOpen = false;
};

// The output the script's playback commands play on: a recording port on a clock that runs
// only when told, so a playback ends before the next line and sounds nothing.
class CScriptPlayback {
  public:
    // The port and the player take the addresses of members, so the declaration order below
    // matters: clock, port, player. It also means that the player is destroyed first, while the
    // clock and port it points to still exist.
    CScriptPlayback() : m_Midi(&m_Clock), m_Player(&m_Midi, &m_Clock) {
        m_Player.m_nOutputPort = 0;
        m_Player.m_bClickTrack = 0;
    }
    CGlobalPlayer& Player() { return m_Player; }
    // Runs what a command started to its end and prints the keys it sounded, if any.
    void Finish() {
        // The order counts: the clock is run until nothing is left to do and the feeder is joined
        // before the recording is copied, so the copy holds all that the command played.
        m_Clock.RunUntilIdle();
        m_Player.JoinFeeder();
        const std::vector<CRecordedMessage> messages = m_Midi.m_Recording.Messages();
        std::string keys;
        for (size_t i = m_nHeard; i < messages.size(); ++i) {
            const uint32_t m = messages[i].message;
            // A message packs the status in its low byte, then the key, then the velocity. A
            // status of 0x90 to 0x9F is a note-on for some channel, but with velocity 0 it means
            // note-off and is skipped. For example 0x643C90 is status 0x90, key 0x3C and velocity
            // 0x64, and adds " 60". The reset marker is an entry of the recording, not a note, so
            // it is excluded first.
            if (m != kResetMarker && (m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) > 0)
                keys += " " + std::to_string((m >> 8) & 0x7F);
        }
        // The recording keeps growing over the session, so the next call starts where this one
        // ended: after 6 messages, a command that brings the total to 10 has entries 6 to 9
        // examined.
        m_nHeard = messages.size();
        if (!keys.empty()) std::printf("played:%s\n", keys.c_str());
    }

  private:
    CManualClock m_Clock;
    CRecordingMidiSystem m_Midi;
    CGlobalPlayer m_Player;
    size_t m_nHeard = 0;
};

// One script line after checking. For a bare command id the verb is replaced by "id" and the id is
// numbers[0]; for the other verbs with numbers, the values are in the order typed and already
// within range.
struct CScriptLine {
    int nLine = 0;
    std::string strVerb;
    std::vector<long long> numbers;
    std::string strRest;  // the text after the verb
};

// Accepts the text only if all of it is one number from lo to hi. The limit of 12 characters stays
// far below what a long long holds. The output may be overwritten even when the result is false,
// so callers use it only after success.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || s.size() > 12) return false;
    size_t used = 0;
    try {
        // stoll stops at the first character that is not a digit and reports how many it used:
        // "12x" gives 12 with 2 of 3 characters used, which the last line rejects. Text with no
        // number at all throws, and the catch turns that into false.
        out = std::stoll(s, &used);
    } catch (...) {
        return false;
    }
    return used == s.size() && out >= lo && out <= hi;
}

// A command id as a script writes it: in decimal, or by its name in the command table
// ("ID_VALUE_QUARTER"); false with the reason for a name the table does not have.
bool CommandId(const std::string& word, long long& id, std::string& why) {
    if (!word.starts_with("ID_")) return ParseInt(word, 0, 65535, id);
    const CCommandInfo* command = FindCommandByName(word);
    if (!command) {
        why = "unknown command '" + word + "'";
        return false;
    }
    id = command->nId;
    return true;
}

// Checks one line; false with the reason when it is not understood.
bool ParseLine(const std::string& raw, CScriptLine& line, std::string& why) {
    std::istringstream in(raw);
    in >> line.strVerb;
    std::string rest;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(" \t");
    line.strRest = start == std::string::npos ? "" : rest.substr(start);
    while (!line.strRest.empty() && (line.strRest.back() == ' ' || line.strRest.back() == '\t' ||
                                     line.strRest.back() == '\r'))
        line.strRest.pop_back();
    std::istringstream args(line.strRest);
    std::vector<std::string> words;
    for (std::string w; args >> w;) words.push_back(w);
    const std::string& v = line.strVerb;
    long long n = 0;
    auto numbers = [&](size_t count, long long lo, long long hi) {
        if (words.size() != count) {
            why = "'" + v + "' takes " + std::to_string(count) + " numbers";
            return false;
        }
        for (const std::string& w : words) {
            if (!ParseInt(w, lo, hi, n)) {
                why = "not a number in range: " + w;
                return false;
            }
            line.numbers.push_back(n);
        }
        return true;
    };
    if (ParseInt(v, 0, 65535, n) || v.starts_with("ID_")) {
        if (!CommandId(v, n, why)) return false;
        if (!words.empty()) {
            why = "a command id stands alone on its line";
            return false;
        }
        line.numbers.push_back(n);
        line.strVerb = "id";
        return true;
    }
    constexpr long long kCoord = 1 << 24;
    if (v == "click" || v == "shift-click") return numbers(2, -kCoord, kCoord);
    if (v == "drag" || v == "ctrl-drag") return numbers(4, -kCoord, kCoord);
    if (v == "midi") {
        if (words.empty()) {
            why = "'midi' needs at least one key";
            return false;
        }
        return numbers(words.size(), 0, 127);
    }
    if (v == "release" || v == "status") {
        if (!words.empty()) why = "'" + v + "' takes nothing";
        return words.empty();
    }
    if (v == "state") {
        if (words.size() == 1 && words[0].starts_with("ID_")) {
            if (!CommandId(words[0], n, why)) return false;
            line.numbers.push_back(n);
            return true;
        }
        return numbers(1, 0, 65535);
    }
    if (v == "answer") {
        if (words.size() == 1 &&
            (words[0] == "yes" || words[0] == "no" || words[0] == "ok" || words[0] == "cancel"))
            return true;
        why = "'answer' takes yes, no, ok or cancel";
        return false;
    }
    if (v == "dialog") {
        if (line.strRest.empty()) why = "'dialog' needs a value";
        return !line.strRest.empty();
    }
    why = "unknown action '" + v + "'";
    return false;
}

// Reads and checks the whole script before anything runs: every line, and the values of
// the dialog lines against the dialogs that will take them.
bool ReadScript(std::istream& in, const std::string& name, std::vector<CScriptLine>& lines) {
    std::string raw;
    CDialogLineCheck dialogs;
    for (int number = 1; std::getline(in, raw); ++number) {
        const size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#') continue;
        CScriptLine line;
        line.nLine = number;
        std::string why;
        if (!ParseLine(raw.substr(first), line, why)) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), number, why.c_str());
            return false;
        }
        // The checker must see dialog values, commands and clicks in script order, as it matches a
        // value with what comes after it. The search for "click" catches both 'click' and
        // 'shift-click'; the other verbs are not reported to it.
        if (line.strVerb == "dialog")
            dialogs.OnDialog(number, line.strRest);
        else if (line.strVerb == "id")
            dialogs.OnCommand(static_cast<int>(line.numbers[0]));
        else if (line.strVerb.find("click") != std::string::npos)
            dialogs.OnClick();
        lines.push_back(std::move(line));
    }
    // Judged after the last line has been read. Line numbers start at 1, so 0 from BadLine means
    // that no value was refused.
    if (dialogs.BadLine()) {
        std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), dialogs.BadLine(), dialogs.Why().c_str());
        return false;
    }
    return true;
}

// The word must have passed ParseLine, because anything unknown comes out as Cancel.
EPromptAnswer ToAnswer(const std::string& word) {
    if (word == "yes") return EPromptAnswer::Yes;
    if (word == "no") return EPromptAnswer::No;
    if (word == "ok") return EPromptAnswer::Ok;
    return EPromptAnswer::Cancel;
}

// Walks the panes by consecutive id, so the ids from the note pane to the layer pane must stay
// without gaps and in display order. Tabs go between panes and not after the last, whose trailing
// spaces are trimmed as well.
std::string StatusLine(const CTesmaraDoc& doc) {
    std::string out;
    for (int pane = ID_PANE_NOTE; pane <= ID_PANE_LAYER; ++pane) {
        std::string text = doc.PaneText(pane);
        if (pane == ID_PANE_LAYER)
            while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text;
        if (pane != ID_PANE_LAYER) out += '\t';
    }
    return out;
}
}  // namespace

int RunEdit(const CommandArgs& args) {
    if (AsksForHelp(args)) return EditSessionUsage(stdout);
    std::string file, scriptPath, reportPath, outPath, widthText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || !into.empty()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--script") {
            if (!value(scriptPath)) return EditSessionUsage();
        } else if (a == "--report") {
            if (!value(reportPath)) return EditSessionUsage();
        } else if (a == "-o") {
            if (!value(outPath)) return EditSessionUsage();
            if (!AcceptsOutputName("edit", outPath)) return 1;
        } else if (a == "--width") {
            if (!value(widthText)) return EditSessionUsage();
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return EditSessionUsage();
        }
    }
    if (file.empty()) return EditSessionUsage();
    int wrapWidth = 0;
    if (!widthText.empty()) {
        unsigned long long w = 0;
        if (!ReadWholeNumber(widthText, 64, 100000, w)) {
            std::fprintf(stderr, "lorvane: --width takes a number of pixels from 64 to 100000\n");
            return 1;
        }
        wrapWidth = static_cast<int>(w);
    }
    // The answer and the report are written; neither may replace what the command reads.
    if (WritesOverInput("edit", outPath, {file, scriptPath, reportPath}) ||
        WritesOverInput("edit", reportPath, {file, scriptPath}))
        return 1;

    std::vector<CScriptLine> lines;
    const std::string scriptName = scriptPath.empty() ? "<stdin>" : scriptPath;
    if (!scriptPath.empty()) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadWholeFile(scriptPath, bytes, &error)) return ReportUnreadable(error, "");
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        if (!ReadScript(in, scriptName, lines)) return 1;
    } else if (!ReadScript(std::cin, scriptName, lines)) {
        return 1;
    }

    CPrintedPrompts prompts;
    CPromptsScope promptsScope(&prompts);
    CScriptDialogs dialogs;
    CDialogsScope dialogsScope(&dialogs);
    CScriptHeldKeys keys;
    SetHeldKeys(&keys);

    CTesmaraApp app;
    app.UpdateStateFilesExist();
    // Entered notes sound only when the script turns Play Notes While Entering on, so
    // that a script's output stays what it was without it.
    app.m_bPlayNotesWhileEntering = false;
    CScriptPlayback playback;
    CTesmaraDoc doc(&app, &playback.Player());
    CPrintingHost host(doc, dialogs);
    doc.m_pHost = &host;
    CMusicXmlExerciseImporter importer;
    doc.m_pImporter = &importer;
    CViewController view(doc);
    // The page the clicks are given on, as the window builds it at actual size: the single
    // line, or the systems of --width. It is built from the document as the click finds it.
    CPageView page;
    CPageOptions pageOptions;
    pageOptions.bWrap = wrapWidth > 0;
    pageOptions.nWidth = wrapWidth;
    auto toScore = [&](CPoint p) {
        BuildPage(page, doc, pageOptions);
        return page.ToLine(p);
    };
    // A file that does not open ends the session with its message on standard error, as
    // every command says its failures.
    auto failed = [&](const std::string& what) {
        std::fflush(stdout);
        if (!prompts.Release(false))
            std::fprintf(stderr, "lorvane edit: %s\n", EscapeLinesForTerminal(what).c_str());
        SetHeldKeys(nullptr);
        return 2;
    };
    prompts.Hold();
    if (!doc.OnOpenDocument(file)) return failed(file + ": could not be opened");
    prompts.Release(true);
    // A state file names its exercise, which is read too.
    if (WritesOverInput("edit", outPath, {doc.GetPathName()}) ||
        WritesOverInput("edit", reportPath, {doc.GetPathName()})) {
        SetHeldKeys(nullptr);
        return 1;
    }
    // The report is read once the files it must not replace are known: reading a file that
    // is not a report sets it aside.
    if (!reportPath.empty()) {
        app.m_pProgressReport = std::make_unique<CProgressReport>();
        prompts.Hold();
        if (!app.m_pProgressReport->AttachFile(reportPath))
            return failed(reportPath + ": the report could not be read");
        prompts.Release(true);
    }

    for (const CScriptLine& line : lines) {
        const std::string& v = line.strVerb;
        if (v == "id") {
            const int id = static_cast<int>(line.numbers[0]);
            if (const CCommandState s = doc.GetCommandState(id); !s.bEnabled) {
                // The reason the window's status bar would give: the command's own, or the
                // one the document says when the command is tried.
                std::string why = OneLine(s.strWhyDisabled);
                if (why.empty()) {
                    host.m_pCapture = &why;
                    doc.OnCommand(id);
                    host.m_pCapture = nullptr;
                }
                if (why.empty())
                    std::printf("disabled %d\n", id);
                else
                    std::printf("disabled %d: %s\n", id, why.c_str());
            } else
                doc.OnCommand(id);
            playback.Finish();
        } else if (v == "click" || v == "shift-click") {
            const CPoint p = toScore(
                CPoint{static_cast<int>(line.numbers[0]), static_cast<int>(line.numbers[1])});
            view.LButtonDown(p, false, v == "shift-click");
            view.LButtonUp(p);
        } else if (v == "drag" || v == "ctrl-drag") {
            const CPoint pa{static_cast<int>(line.numbers[0]), static_cast<int>(line.numbers[1])};
            const CPoint pb{static_cast<int>(line.numbers[2]), static_cast<int>(line.numbers[3])};
            const CPoint a = toScore(pa);
            const CPoint b = toScore(pb);
            const bool ctrl = v == "ctrl-drag";
            view.LButtonDown(a, ctrl, false);
            if (ctrl) {
                // The mouse reports every pixel of the way.
                const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
                for (int s = 1; s <= steps && steps <= 100000; ++s)
                    view.MouseMove(
                        CPoint{a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps});
            } else {
                view.MouseMove(b);
            }
            view.LButtonUp(b);
        } else if (v == "midi") {
            keys.m_Keys.clear();
            for (long long k : line.numbers) keys.m_Keys.push_back(static_cast<uint8_t>(k));
        } else if (v == "release") {
            keys.m_Keys.clear();
        } else if (v == "answer") {
            prompts.m_Answers.push_back(ToAnswer(line.strRest));
        } else if (v == "dialog") {
            dialogs.Add(line.nLine, line.strRest);
        } else if (v == "status") {
            std::printf("%s\n", StatusLine(doc).c_str());
        } else if (v == "state") {
            const int id = static_cast<int>(line.numbers[0]);
            const CCommandState s = doc.GetCommandState(id);
            std::printf("%d %s %s %s\n", id, s.bEnabled ? "enabled" : "disabled",
                        s.bChecked ? "checked" : "unchecked", s.strText.c_str());
        }
        std::fflush(stdout);
        // A value that the script's check could not place and that did not fit the dialog
        // that took it ends the script; the answer is not written.
        if (dialogs.BadLine()) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName.c_str(), dialogs.BadLine(),
                         dialogs.Why().c_str());
            SetHeldKeys(nullptr);
            return 1;
        }
    }

    int rc = 0;
    if (!outPath.empty()) {
        std::string error;
        const std::vector<uint8_t> bytes = WriteStateBytes(doc.GetPathName(), *doc.m_pAnswer);
        // -o names the file: it is replaced when it is a saved state, never anything else.
        if (!MayWriteOver("edit", outPath, bytes, true, IsStateFile, "a saved state")) {
            SetHeldKeys(nullptr);
            return 1;
        }
        if (!WriteFileAtomic(outPath, bytes, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            rc = 2;
        }
    }
    SetHeldKeys(nullptr);
    return rc;
}
