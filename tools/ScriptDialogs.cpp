// The dialogs of `lorvane edit` and the check of the script's dialog lines.
#include "tools/ScriptDialogs.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "analysis/KeyTables.h"
#include "app/CommandTable.h"
#include "evaluate/Evaluator.h"
#include "source/ExerciseSource.h"

namespace {
// Turns the text of script dialog lines into the answers the editor's dialogs return, and gives a
// reason for a value that does not fit. CheckDialogValue holds the rules for each form, and two
// classes share it. CDialogLineCheck replays the script's dialog, command and click lines
// beforehand, pairing queued values with the dialogs that commands open, and stops where the
// script alone cannot tell. CScriptDialogs queues the values again for the run; its overrides draw
// them through Next, first in first out, so a value must be added before the dialog that needs it
// opens. Both keep only the first bad line.
std::vector<std::string> Words(const std::string& value) {
    std::istringstream in(value);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A whole number written in digits only, from lo to hi.
bool WholeNumber(const std::string& word, long long lo, long long hi, int& out) {
    // Ten digits are enough for INT_MAX and keep std::stoll from overflowing: 9999999999 still
    // parses and then fails the range test. Signs are refused, leading zeros count toward the ten,
    // and out stays untouched on failure.
    if (word.empty() || word.size() > 10 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long long n = std::stoll(word);
    if (n < lo || n > hi) return false;
    // The cast loses nothing as long as lo and hi lie within int, which holds for the callers
    // here.
    out = static_cast<int>(n);
    return true;
}

// The tonic names of a mode, as "C, C#, Db, ...".
std::string TonicList(int mode) {
    std::string list;
    for (const std::string& name : CKeyTables::TonicNames(mode))
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The key index of "major|minor TONIC"; -1 when the words name none.
int KeyIndexOf(const std::vector<std::string>& words) {
    if (words.size() != 2 || (words[0] != "major" && words[0] != "minor")) return -1;
    const int mode = words[0] == "minor" ? CKeyTables::kMinorMode : CKeyTables::kMajorMode;
    const std::vector<std::string> names = CKeyTables::TonicNames(mode);
    // The position in the tonic list is the entry number EntryToKeyIndex expects for the same
    // mode, so the list must come from that mode. Names are compared exactly, including case.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == words[1]) return CKeyTables::EntryToKeyIndex(static_cast<int>(i), mode);
    return -1;
}

constexpr int kMaxOctaves = 32676;
constexpr int kMaxInterval = 6;

// Reads "up|down OCTAVES [INTERVAL]"; false when the words are not that.
bool ReadMove(const std::vector<std::string>& words, CMoveAmount& move) {
    // The count is tested first because the words are indexed right after it.
    if (words.size() < 2 || words.size() > 3 || (words[0] != "up" && words[0] != "down"))
        return false;
    int octaves = 0, interval = 0;
    if (!WholeNumber(words[1], 0, kMaxOctaves, octaves)) return false;
    if (words.size() == 3 && !WholeNumber(words[2], 0, kMaxInterval, interval)) return false;
    move.bUp = words[0] == "up";
    // Seven scale steps make an octave, and a missing interval counts as 0: "up 2 3" gives 3 + 14
    // = 17 steps. The count is never negative; bUp alone carries the direction.
    move.nSteps = interval + 7 * octaves;
    return true;
}
}  // namespace

// The result is usable only when this returns true: a failure in a later pair leaves the earlier
// pairs in the vector, while an odd word count leaves it as it was. An option named twice is kept
// twice, in the order written.
bool ReadOptionPairs(const std::string& value, std::vector<std::pair<int, int>>& pairs,
                     std::string& why) {
    const std::vector<std::string> words = Words(value);
    const std::string shown = "'" + value + "'";
    if (words.empty() || words.size() % 2 != 0) {
        why = shown +
              " does not fit the Evaluation Options sheet, which takes option names and values "
              "in pairs (pitch no, rhythm-level 0, all-voices yes, voices[1] no ...)";
        return false;
    }
    pairs.clear();
    for (size_t i = 0; i < words.size(); i += 2) {
        const int index = CSourceParser::OptionIndex(words[i]);
        // The sheet never shows whether the student may open it.
        if (index < 0 || index == CEvaluator::kOptionCount - 1) {
            why = shown + ": the Evaluation Options sheet has no option '" + words[i] + "'";
            return false;
        }
        int v = 0;
        std::string problem;
        // The parser supplies the reason for a bad value; only the quoted input is put in front of
        // it.
        if (!CSourceParser::ParseOptionValue(index, words[i + 1], v, problem)) {
            why = shown + ": " + problem;
            return false;
        }
        pairs.emplace_back(index, v);
    }
    return true;
}

// Judges the value without the state of the document, so limits such as the number of undoable
// actions are left to the dialog methods. What is parsed here is thrown away and parsed again by
// the method that answers. The reason is written only on failure.
bool CheckDialogValue(EDialogForm form, const std::string& value, std::string& why) {
    const std::vector<std::string> words = Words(value);
    int n = 0;
    const std::string shown = "'" + value + "'";
    switch (form) {
        case EDialogForm::Text:
            return true;
        case EDialogForm::Move: {
            CMoveAmount move;
            if (ReadMove(words, move)) return true;
            why = shown +
                  " does not fit the Move Notes dialog, which takes up or down, the octaves "
                  "(0 to " +
                  std::to_string(kMaxOctaves) + ") and an interval (0 unison to 6 seventh)";
            return false;
        }
        case EDialogForm::Tempo:
            // Numbers outside 1 to 255 pass because SetTempo accepts the tempo the dialog opened
            // with, which is unknown here, and clamps other numbers: 300 normally becomes 255.
            if (words.size() == 1 && WholeNumber(words[0], 0, INT_MAX, n)) return true;
            why =
                shown + " does not fit the Set Tempo dialog, which takes a whole number (1 to 255)";
            return false;
        case EDialogForm::Count:
            // How many actions there are is known only during the run, so MultipleUndo makes that
            // comparison.
            if (words.size() == 1 && WholeNumber(words[0], 0, INT_MAX, n)) return true;
            why = shown +
                  " does not fit the Multiple Undo/Redo dialog, which takes a whole number of "
                  "actions";
            return false;
        case EDialogForm::Choice:
            if (words.size() == 1 && WholeNumber(words[0], 0, INT_MAX, n)) return true;
            why = shown + " does not fit the chooser, which takes the number of an entry (from 1)";
            return false;
        case EDialogForm::Range: {
            int last = 0;
            // The order of the tests matters: both numbers are parsed before they are compared. "5
            // 5" fits as a single measure, "5 3" does not.
            if (words.size() == 2 && WholeNumber(words[0], 1, INT_MAX, n) &&
                WholeNumber(words[1], 1, INT_MAX, last) && n <= last)
                return true;
            why = shown +
                  " does not fit the Play Measure Range dialog, which takes the first and the "
                  "last measure (from 1, the first not after the last)";
            return false;
        }
        case EDialogForm::Options: {
            std::vector<std::pair<int, int>> pairs;
            return ReadOptionPairs(value, pairs, why);
        }
        case EDialogForm::Key:
            if (KeyIndexOf(words) >= 0) return true;
            why = shown +
                  " does not fit the Identify Key dialog, which takes major or minor and a tonic "
                  "(major: " +
                  TonicList(CKeyTables::kMajorMode) +
                  "; minor: " + TonicList(CKeyTables::kMinorMode) + ")";
            return false;
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enumeration.
    return true;
}

// ---- the check before the script runs -------------------------------------------------

void CDialogLineCheck::OnDialog(int line, const std::string& value) {
    // Once the check has stopped, no command takes values any more, so queueing them would serve
    // nothing.
    if (!m_bStopped) m_Pending.push_back({line, value});
}

// Without a pending value the dialog will be cancelled during the run, which is no error here.
// After the first bad line nothing more is taken, so its number and reason stay as they are.
void CDialogLineCheck::Take(EDialogForm form) {
    if (m_Pending.empty() || m_nBadLine) return;
    const Pending p = m_Pending.front();
    m_Pending.pop_front();
    if (!CheckDialogValue(form, p.strValue, m_strWhy)) m_nBadLine = p.nLine;
    // A cancelled dialog returns above and leaves the key unknown, so a later tonic command takes
    // a key value again.
    if (form == EDialogForm::Key && !m_nBadLine) m_bKeyKnown = true;
}

// Maps each command to the form of the dialog it opens. A command that opens one but is absent
// here would leave its value in the queue, and the next command would check that value against the
// wrong form.
void CDialogLineCheck::OnCommand(int id) {
    if (m_bStopped) return;
    switch (id) {
        case ID_MOVE:
            Take(EDialogForm::Move);
            break;
        case ID_DEFAULT_TEMPO:
            Take(EDialogForm::Tempo);
            break;
        case ID_UNDO_MULTIPLE:
        case ID_REDO_MULTIPLE:
            Take(EDialogForm::Count);
            break;
        case ID_IDENTIFY_KEY:
            Take(EDialogForm::Key);
            break;
        case ID_PLAY_RANGE:
        case ID_PLAY_YOUR_RANGE:
            Take(EDialogForm::Range);
            break;
        case ID_PLAY_TONIC_TRIAD:
        case ID_PLAY_TONIC_PITCHES:
            // The key is asked for only while none has been identified.
            if (!m_bKeyKnown) Take(EDialogForm::Key);
            break;
        case ID_EDIT_ANALYSIS:
            Take(EDialogForm::Text);
            break;
        case ID_EVALUATION_OPTIONS:
            Take(EDialogForm::Options);
            break;
        // A single pending value can only go to the first dialog, so it is taken even with
        // continuous analysis on; two or more stop the check.
        case ID_ADD_ANALYSIS:
            // Continuous analysis asks again for each following chord without a symbol,
            // until a dialog is cancelled: how many values it takes, the score decides.
            if (m_bContinuous && m_Pending.size() > 1)
                m_bStopped = true;
            else
                Take(EDialogForm::Text);
            break;
        case ID_CONTINUOUS_ANALYSIS:
            // The command is a toggle, so the flag has to follow each use of it from its starting
            // value of true.
            m_bContinuous = !m_bContinuous;
            break;
        case ID_RESTORE_STATE:
            // The chooser opens only when there are several state files.
            if (!m_Pending.empty()) m_bStopped = true;
            break;
        default:
            break;
    }
}

// With nothing pending the click cannot use up a value, and the check goes on.
void CDialogLineCheck::OnClick() {
    // A click on an analysis placeholder opens the Harmonic Analysis dialog.
    if (!m_Pending.empty()) m_bStopped = true;
}

// ---- the dialogs while the script runs -------------------------------------------------

std::optional<std::string> CScriptDialogs::Next(EDialogForm form) {
    if (m_Lines.empty()) return std::nullopt;
    const Line line = m_Lines.front();
    // The line is removed before it is checked, so a value that does not fit is used up too and
    // the following dialog gets the following line.
    m_Lines.pop_front();
    std::string why;
    if (!CheckDialogValue(form, line.strValue, why)) {
        // Later misfits still cancel their dialogs but do not replace the first one reported.
        if (!m_nBadLine) {
            m_nBadLine = line.nLine;
            m_strWhy = why;
        }
        return std::nullopt;
    }
    return line.strValue;
}

// Next has already checked the words; they are read again here because it returns the text and not
// the parsed move.
std::optional<CMoveAmount> CScriptDialogs::MoveNotes() {
    std::optional<std::string> v = Next(EDialogForm::Move);
    CMoveAmount move;
    if (!v || !ReadMove(Words(*v), move)) return std::nullopt;
    return move;
}

std::optional<std::string> CScriptDialogs::AnalysisText(const std::string&) {
    return Next(EDialogForm::Text);
}

// The value is where the slider ends (1 ... 255); the tempo the dialog opened with stands
// for OK without moving it, and is kept even outside the slider's range.
std::optional<int> CScriptDialogs::SetTempo(int shown) {
    std::optional<std::string> v = Next(EDialogForm::Tempo);
    int n = 0;
    // Taking the first word without a count test relies on Next, which lets through only a value
    // of exactly one word for this form.
    if (!v || !WholeNumber(Words(*v)[0], 0, INT_MAX, n)) return std::nullopt;
    // This must come before the clamp: with 300 shown, "300" returns 300, whereas with 120 shown
    // it returns 255, and "0" returns 1.
    if (n == shown) return n;
    return std::clamp(n, 1, 255);
}

std::optional<int> CScriptDialogs::MultipleUndo(bool, const std::vector<std::string>& actions) {
    std::optional<std::string> v = Next(EDialogForm::Count);
    int n = 0;
    if (!v || !WholeNumber(Words(*v)[0], 0, INT_MAX, n)) return std::nullopt;
    // Asking for more actions than the list holds cancels the dialog: 5 with three actions undoes
    // none, not three.
    if (n > static_cast<int>(actions.size())) return std::nullopt;
    return n;
}

std::optional<CKeyChoice> CScriptDialogs::IdentifyKey(int) {
    std::optional<std::string> v = Next(EDialogForm::Key);
    if (!v) return std::nullopt;
    // The index cannot be -1 here, since Next refuses words that name no key.
    return CKeyChoice{KeyIndexOf(Words(*v))};
}

// The sliders keep to the score's measures: a measure past the last plays to the last.
std::optional<CPlayRange> CScriptDialogs::PlayRange(int lowest, int highest, int, int) {
    std::optional<std::string> v = Next(EDialogForm::Range);
    if (!v) return std::nullopt;
    const std::vector<std::string> words = Words(*v);
    int first = 0, last = 0;
    if (!WholeNumber(words[0], 1, INT_MAX, first) || !WholeNumber(words[1], 1, INT_MAX, last))
        return std::nullopt;
    // Both ends are clamped alike, so first stays at or before last. With measures 1 to 20, "18
    // 30" gives 18 to 20 and "25 30" gives 20 to 20. std::clamp needs lowest not above highest.
    return CPlayRange{std::clamp(first, lowest, highest), std::clamp(last, lowest, highest)};
}

std::optional<size_t> CScriptDialogs::Choice(size_t count) {
    std::optional<std::string> v = Next(EDialogForm::Choice);
    int n = 0;
    if (!v || !WholeNumber(Words(*v)[0], 0, INT_MAX, n)) return std::nullopt;
    // An entry number outside 1 to count cancels the chooser, so an empty list cancels it for
    // every number.
    if (n < 1 || static_cast<size_t>(n) > count) return std::nullopt;
    // Scripts count entries from 1 and callers index from 0: "1" returns 0.
    return static_cast<size_t>(n - 1);
}

std::optional<size_t> CScriptDialogs::ChooseStateFile(const std::vector<std::string>& names) {
    return Choice(names.size());
}

std::optional<size_t> CScriptDialogs::ChooseProgressReport(const std::vector<std::string>& names) {
    return Choice(names.size());
}

std::optional<std::string> CScriptDialogs::ProgressReportName(const std::string&) {
    return Next(EDialogForm::Text);
}

// Goes through the same queue as the document's dialogs, so the sheet takes its value in turn with
// them.
std::optional<std::vector<std::pair<int, int>>> CScriptDialogs::EvaluationOptions() {
    std::optional<std::string> v = Next(EDialogForm::Options);
    std::vector<std::pair<int, int>> pairs;
    std::string why;
    if (!v || !ReadOptionPairs(*v, pairs, why)) return std::nullopt;
    return pairs;
}
