// The exercise document's own commands: evaluation with its summary and report record,
// the question before closing, saving and restoring exercise states, the default tempo,
// and the enabled state of every command in the empty, open and evaluated document.
#include <filesystem>
#include <functional>
#include <regex>

#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "progress/ProgressReport.h"
#include "tests/app/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {
using NoteList = std::vector<std::string>;

// With analysis switched off, the only items scored are pitch and rhythm. The right answer for
// this source is C4 D4 E4 F4 as quarters and G4 as a whole note, which is what the staff positions
// in the tests below are measured against.
const char* kMelody =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "voices soprano\n"
    "option analysis no\n"
    "soprano: C4:4 D4 E4 F4 | G4:1 |.\n";

// Compared as one whole string with what the prompt received, so the line breaks count, and so
// does the space before the break after "Restore Exercise State".
const char* kSaveQuestion =
    "Saving the state of an exercise allows you to continue\n"
    "working on that exercise at another time.\n\n"
    "After you save the state of an exercise, you cannot evaluate it\n"
    "until you have used the command \"Restore Exercise State\" \n"
    "to restore the exercise. \n\n"
    "Are you sure you wish to continue?";
const char* kRestoreQuestion =
    "Restoring an exercise allows you to continue working\n"
    "on an exercise that you had saved previously.\n"
    "This action will close the current exercise\n"
    "without evaluating it (if it hasn't been evaluated yet.)\n\n"
    "Do you want to continue?";
// This is the closing message of a failed restore. Other texts may come between the restore
// question and this one, so the tests look for it at the back of the list.
const char* kRestoreFailed = "There was an error in attempting to restore the exercise.";

// Adds a student's report to the base fixture, kept in the same temporary user folder as the saved
// states. Every test starts with a new folder and an empty report.
class Document : public CDocTest {
  public:
    // The base constructor has run by now, so m_strFolder is set and its "user" folder exists.
    // ReportPath() depends on both.
    Document() {
        m_App.m_pProgressReport = std::make_unique<CProgressReport>();
        m_App.m_pProgressReport->AttachFile(ReportPath());
    }
    // Built from m_strFolder and not from m_App.m_strUserFolder, so the report stays where it is
    // when a test points the user folder elsewhere.
    std::string ReportPath() const { return m_strFolder + "/user/student.lvr"; }
    // The student's answer to kMelody with three wrong pitches (F4 and G4 for E4 and F4 in
    // measure 1, A4 for G4 in measure 2): pitch and rhythm of five notes are ten items, and
    // three errors give 70.00.
    void EnterAnswer() { Enter({{4, 0}, {4, -1}, {4, -3}, {4, -4}, {1, -5}}); }
    // Directory iteration has no fixed order, so the names are sorted before a test indexes them:
    // "Melody ..." comes before "Other ...". The extension is compared exactly, so a ".LVZ" file
    // would not be listed.
    std::vector<std::string> StateFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_App.m_strUserFolder))
            if (e.path().extension() == ".lvz") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Loads the file into a second report object. The result is therefore what has been saved, in
    // file order, and not what the program's own report holds in memory.
    std::vector<std::string> RecordsOnDisk() {
        CProgressReport report;
        report.AttachFile(ReportPath());
        std::vector<std::string> out;
        for (const auto& r : report.m_Records) out.push_back(r->m_Exercise);
        return out;
    }
};

TEST_F(Document, EvaluateShowsTheSummaryRecordsTheResultAndStopsEditing) {
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    EXPECT_EQ(Doc().GetTitle(), "Melody");
    EXPECT_FALSE(Enabled(ID_EVALUATE));  // nothing written yet
    EnterAnswer();
    ASSERT_TRUE(Enabled(ID_EVALUATE));
    // Read before the evaluation, because evaluating moves the exercise; the comparison further
    // down needs the old height.
    const int exerciseY = Exercise().GetMeasure(0)->m_nLoc[0].y;
    ASSERT_TRUE(Run(ID_EVALUATE));

    EXPECT_TRUE(Doc().m_bEvaluated);
    ASSERT_EQ(m_Host.m_Summaries.size(), 1u);
    // This reference points into the host's vector. Showing the summary again appends to that
    // vector and may move its elements, so the second summary below is reached by index and this
    // reference is no longer used.
    const CSummaryValues& s = m_Host.m_Summaries[0];
    EXPECT_EQ(s.m_Total.strText, "3");
    EXPECT_EQ(s.m_Percent.strText, "70.00");
    EXPECT_EQ(s.m_Pitch.strText, "3");
    EXPECT_EQ(s.m_Rhythm.strText, "0");
    EXPECT_TRUE(s.m_Pitch.bEnabled && s.m_Rhythm.bEnabled);
    // The exercise has analysis switched off, so these three fields are disabled and blank. A "0"
    // here would read as analysis that was scored and had no errors.
    for (const CSummaryField* f : {&s.m_Root, &s.m_Inversion, &s.m_Key}) {
        EXPECT_FALSE(f->bEnabled);
        EXPECT_EQ(f->strText, "");
    }
    EXPECT_DOUBLE_EQ(Doc().m_Evaluator.m_dItems, 10.0);
    EXPECT_TRUE(m_Host.m_bUserPlayback);
    // The exercise now lies below the answer.
    EXPECT_GT(Exercise().GetMeasure(0)->m_nLoc[0].y, exerciseY);

    const auto& records = m_App.m_pProgressReport->m_Records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->m_Exercise, path);
    EXPECT_DOUBLE_EQ(records[0]->m_dScore, 70.0);
    // The record carries the options the score was reached with, as the evaluator worded them.
    EXPECT_EQ(records[0]->m_Options, Doc().m_Evaluator.m_OptionsText);
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{path});  // saved at once

    // Edits are refused from now on; the summary can be shown again once closed.
    const std::string dump = ModelDump(Answer());
    // Run returns false for a disabled command. The unchanged dump after the two calls shows that
    // the refusal also left the notes alone.
    EXPECT_FALSE(Run(ID_VALUE_QUARTER));
    EXPECT_FALSE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(ModelDump(Answer()), dump);
    // The summary from the evaluation still counts as open, and the command is disabled for as
    // long as that is so. Closing it in the host just clears the flag; the summaries collected so
    // far stay in the list.
    EXPECT_FALSE(Enabled(ID_SHOW_SUMMARY));
    m_Host.CloseSummary();
    ASSERT_TRUE(Run(ID_SHOW_SUMMARY));
    ASSERT_EQ(m_Host.m_Summaries.size(), 2u);
    EXPECT_EQ(m_Host.m_Summaries[1].m_Percent.strText, "70.00");
    // No text was shown during the whole test: a first result for an exercise is recorded without
    // a question.
    EXPECT_TRUE(TakeTexts().empty());
}

TEST_F(Document, APerfectAnswerAndASecondEvaluationOfTheSameExercise) {
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    // Positions count staff steps from C4 and go down as the pitch goes up: 0 is C4, -1 D4, -2 E4,
    // -3 F4 and -4 G4. The last pair is a whole note, duration 1.
    Enter({{4, 0}, {4, -1}, {4, -2}, {4, -3}, {1, -4}});
    ASSERT_TRUE(Run(ID_EVALUATE));
    EXPECT_EQ(m_Host.m_Summaries.back().m_Total.strText, "0");
    EXPECT_EQ(m_Host.m_Summaries.back().m_Percent.strText, "100.00");
    // The same exercise again: the report asks about the duplicate.
    for (EPromptAnswer replace : {EPromptAnswer::Yes, EPromptAnswer::No}) {
        // Opening the path again replaces the evaluated document with an editable one and closes
        // its summary, so the same exercise can be answered afresh.
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        EXPECT_FALSE(m_Host.m_bSummaryOpen);
        EnterAnswer();
        // The answer has to be queued first, because the duplicate question comes up while
        // ID_EVALUATE is running.
        m_Prompts.m_Answers = {replace};
        ASSERT_TRUE(Run(ID_EVALUATE));
        // The captions are not emptied between rounds, so they add up: one after the Yes round,
        // two after the No round. This also shows that the first, perfect evaluation asked
        // nothing.
        ASSERT_EQ(m_Prompts.m_Captions.size(), replace == EPromptAnswer::Yes ? 1u : 2u);
        EXPECT_EQ(m_Prompts.m_Captions.back(), "Duplicate Score");
    }
    const auto& records = m_App.m_pProgressReport->m_Records;
    // The scores go from 100 to 70 when Yes replaces the record, then to 70 and 70 when No adds
    // another beside it. Had Yes added a record too, there would be three.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(records[0]->m_dScore, 70.0);
    EXPECT_DOUBLE_EQ(records[1]->m_dScore, 70.0);
}

// The rows differ in whether the answer was changed and whether it was evaluated beforehand. The
// scripted answer matters just for the two middle rows, where the question is expected.
TEST_F(Document, SaveModifiedAsksOnlyForAModifiedUnevaluatedExercise) {
    struct Case {
        const char* name;
        bool edit;
        bool evaluateFirst;
        EPromptAnswer answer;
        bool asked;
        bool allowClose;
        size_t records;
    };
    // In the third row Yes evaluates the answer but SaveModified still returns false, so the close
    // is called off and the document stays with its result. The fourth row has its record from the
    // evaluation made before closing.
    const std::vector<Case> cases = {
        {"unchanged", false, false, EPromptAnswer::Yes, false, true, 0},
        {"changed, No", true, false, EPromptAnswer::No, true, true, 0},
        {"changed, Yes evaluates and stays", true, false, EPromptAnswer::Yes, true, false, 1},
        {"evaluated", true, true, EPromptAnswer::Yes, false, true, 1},
    };
    const std::string path = Compile(kMelody);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list in memory so that a row counts its own records. Without this the last
        // row would begin with the record left by the row before it.
        m_App.m_pProgressReport->m_Records.clear();
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        if (c.edit) EnterAnswer();
        if (c.evaluateFirst) {
            ASSERT_TRUE(Run(ID_EVALUATE));
        }
        // Drops whatever was shown while opening and evaluating, so the next TakeTexts holds just
        // what SaveModified asked.
        TakeTexts();
        m_Prompts.m_Answers = {c.answer};
        EXPECT_EQ(Doc().SaveModified(), c.allowClose);
        EXPECT_EQ(TakeTexts(), c.asked ? std::vector<std::string>{kEvaluateQuestion}
                                       : std::vector<std::string>{});
        EXPECT_EQ(m_App.m_pProgressReport->m_Records.size(), c.records);
        // Rows that expect no question leave their answer unused. Left in the queue, it would
        // answer a question in the next row.
        m_Prompts.m_Answers.clear();
    }
}

TEST_F(Document, SavingAStateHidesTheExerciseAndStopsEditing) {
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    EXPECT_FALSE(Enabled(ID_SAVE_STATE));  // not modified
    EnterAnswer();
    ASSERT_TRUE(Enabled(ID_SAVE_STATE));

    // Answering No still makes Run return true, since the command was enabled and did run. The
    // refusal shows in the missing file and the unset flag.
    m_Prompts.m_Answers = {EPromptAnswer::No};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{kSaveQuestion});
    EXPECT_TRUE(StateFiles().empty());
    EXPECT_FALSE(Doc().m_bEvaluated);

    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{kSaveQuestion});
    const std::vector<std::string> files = StateFiles();
    ASSERT_EQ(files.size(), 1u);
    // The name is the exercise's title, two groups of six digits and AM or PM, for example "Melody
    // 010203 040506PM.lvz".
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(Melody \d{6} \d{6}(AM|PM)\.lvz)")))
        << files[0];
    // The evaluated flag is set although nothing was scored; the report stays empty, as checked
    // below. A set flag therefore means that the answer is closed to editing, not that a result
    // exists.
    EXPECT_TRUE(Doc().m_bEvaluated);
    EXPECT_TRUE(Doc().m_bExerciseHidden);
    EXPECT_TRUE(m_App.m_bStateFilesExist);
    for (int id : std::vector<int>{ID_EVALUATE, ID_SAVE_STATE, ID_ADD_NOTE, ID_VALUE_QUARTER,
                                   ID_EDIT_UNDO, ID_LAYER_2})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_RESTORE_STATE));
    EXPECT_TRUE(m_App.m_pProgressReport->m_Records.empty());
    // Closing asks nothing: the answer is kept in the state.
    EXPECT_TRUE(Doc().SaveModified());
    EXPECT_TRUE(TakeTexts().empty());

    // The file holds the exercise's path and the answer.
    std::string exercisePath;
    CMusicDoc saved;
    ASSERT_TRUE(
        ReadStateFile(m_App.m_strUserFolder + "/" + files[0], exercisePath, saved, nullptr));
    EXPECT_EQ(exercisePath, path);
    // ModelDump leaves out the positions that drawing computes. A score just read from a file has
    // not been drawn, so a full dump could differ even when the music is the same.
    EXPECT_EQ(ModelDump(saved), ModelDump(Answer()));
}

TEST_F(Document, AStateThatCannotBeWrittenLeavesTheExerciseOpenForWork) {
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    EnterAnswer();
    // The user's folder lies under a plain file: nothing can be written there.
    std::ofstream(m_strFolder + "/plain") << "x";
    m_App.m_strUserFolder = m_strFolder + "/plain/user";
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    // The command counts as run even though the write fails. The failure reaches the student as a
    // second text after the question.
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    const std::vector<std::string> texts = TakeTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], kSaveQuestion);
    // A failed write must leave these flags unset. Otherwise the student would be locked out of an
    // answer that had not been stored anywhere.
    EXPECT_FALSE(Doc().m_bEvaluated);
    EXPECT_FALSE(Doc().m_bExerciseHidden);
    EXPECT_FALSE(m_App.m_bStateFilesExist);
    EXPECT_TRUE(Enabled(ID_EVALUATE));
    EXPECT_TRUE(Enabled(ID_SAVE_STATE));
}

TEST_F(Document, RestoringAStateReopensItsExerciseWithTheAnswer) {
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    EnterAnswer();
    // Taken before saving, as the reference for what the restore has to bring back.
    const std::string answer = ModelDump(Answer());
    Doc().m_Evaluator.m_bPitch = 0;  // changed in the options sheet; not kept in the state
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    // Looked up while there is a single state in the folder. A second one appears later, when the
    // changed exercise is closed by the restore.
    const std::string state = m_App.m_strUserFolder + "/" + StateFiles().at(0);

    // Another exercise is open, changed, when the student restores.
    Open(kThreeMeasures, "Other");
    // One note is enough to make this exercise modified, and so to give it a state of its own when
    // the restore closes it.
    Enter({{4, 0}});
    TakeTexts();
    m_Prompts.m_Answers = {EPromptAnswer::No};
    ASSERT_TRUE(Run(ID_RESTORE_STATE));
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{kRestoreQuestion});
    EXPECT_EQ(Doc().GetTitle(), "Other");  // No: nothing happened
    EXPECT_FALSE(Doc().m_bEvaluated);

    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_RESTORE_STATE));
    // Only the restore question: the closing exercise is not offered for evaluation, and
    // with a single state there is no chooser.
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{kRestoreQuestion});
    // The scripted dialogs keep a list for each time the chooser is shown, so an empty collection
    // means that it did not open.
    EXPECT_TRUE(m_Dialogs.m_StateLists.empty());
    EXPECT_EQ(Doc().GetPathName(), path);
    EXPECT_EQ(Doc().GetTitle(), "Melody");
    EXPECT_EQ(DumpDiff(answer, ModelDump(Answer())), "");
    // The state stays until its answer is evaluated; the changed exercise that was closed
    // waits in a state of its own.
    EXPECT_TRUE(fs::exists(state));
    EXPECT_TRUE(m_App.m_bStateFilesExist);
    // Sorted by name, the restored "Melody" state is first and the new "Other" state second. The
    // rfind call with position 0 tests whether the name begins with "Other ".
    ASSERT_EQ(StateFiles().size(), 2u);
    EXPECT_EQ(StateFiles()[1].rfind("Other ", 0), 0u);
    EXPECT_FALSE(Doc().m_bEvaluated);
    EXPECT_FALSE(Doc().m_bExerciseHidden);
    EXPECT_EQ(Doc().m_Evaluator.m_bPitch, 1);  // the exercise file's options
    EXPECT_TRUE(Enabled(ID_EVALUATE));
    EXPECT_TRUE(Enabled(ID_ADD_NOTE));
    EXPECT_TRUE(m_App.m_pProgressReport->m_Records.empty());

    // Evaluating records the exercise, not the state file, which goes.
    ASSERT_TRUE(Run(ID_EVALUATE));
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{path});
    // The three errors are wrong pitches, so 70.00 also confirms that pitch was scored again,
    // despite the option having been switched off before saving.
    EXPECT_EQ(m_Host.m_Summaries.back().m_Percent.strText, "70.00");
    // The restored state goes once its answer has a result, while the state of the other exercise
    // must survive the evaluation.
    EXPECT_FALSE(fs::exists(state));
    ASSERT_EQ(StateFiles().size(), 1u);
    EXPECT_EQ(StateFiles()[0].rfind("Other ", 0), 0u);
}

TEST_F(Document, TheChooserListsTheStatesWhenThereAreSeveral) {
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    Enter({{4, 0}});
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    const std::string first = StateFiles().at(0);
    // A second state of the same exercise, saved another day.
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    // A half note G4, unlike the quarter C4 of the first state, so the two answers can be told
    // apart after the restore.
    Enter({{2, -4}});
    const std::string second = ModelDump(Answer());
    // Written directly under a fixed name, which keeps it apart from the state saved a moment ago
    // and lets the test recognise it in the list.
    ASSERT_TRUE(WriteFileAtomic(m_App.m_strUserFolder + "/Melody 010203 040506PM.lvz",
                                WriteStateBytes(path, Answer()), nullptr));
    ASSERT_EQ(StateFiles().size(), 2u);

    // Dismissing the chooser restores nothing and leaves the exercise editable.
    const std::string before = ModelDump(Answer());
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    // An empty choice stands for a dismissed chooser.
    m_Dialogs.m_StateChoices = {std::nullopt};
    ASSERT_TRUE(Run(ID_RESTORE_STATE));
    EXPECT_EQ(ModelDump(Answer()), before);
    EXPECT_FALSE(Doc().m_bEvaluated);
    // The open answer has been changed, yet there is no third file: it is put away as a state only
    // once a state has been chosen.
    EXPECT_EQ(StateFiles().size(), 2u);

    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    m_Dialogs.m_StateChoices = {size_t{0}};
    ASSERT_TRUE(Run(ID_RESTORE_STATE));
    // One list from the dismissed chooser and one from this one.
    ASSERT_EQ(m_Dialogs.m_StateLists.size(), 2u);
    std::vector<std::string> listed = m_Dialogs.m_StateLists.back();
    std::sort(listed.begin(), listed.end());
    // The chooser shows names without the extension, so the four characters of ".lvz" are cut off.
    // A sorted copy is compared because the order shown is not part of what is tested.
    EXPECT_EQ(listed, (std::vector<std::string>{"Melody 010203 040506PM",
                                                first.substr(0, first.size() - 4)}));
    // The choice is an index into the list as it was shown, so the name is taken from that list
    // and not from the sorted copy.
    const std::string chosen = m_Dialogs.m_StateLists.back()[0] + ".lvz";
    // Both states stay, with a third: the changed answer that was closed.
    EXPECT_EQ(StateFiles().size(), 3u);
    EXPECT_TRUE(fs::exists(m_App.m_strUserFolder + "/" + chosen));
    EXPECT_TRUE(m_App.m_bStateFilesExist);
    if (chosen == "Melody 010203 040506PM.lvz") {
        EXPECT_EQ(DumpDiff(second, ModelDump(Answer())), "");
    } else {
        // The other possible choice is the first state, with its single quarter C4 at time 0.
        EXPECT_EQ(Notes(0), NoteList{"0:C4:4"});
    }
}

TEST_F(Document, AStateThatCannotBeRestoredChangesNothing) {
    const std::string path = Compile(kMelody, "Melody");
    struct Case {
        const char* name;
        // A function and not ready-made bytes, because some rows build their state from the answer
        // that is entered afresh in the loop.
        std::function<std::vector<uint8_t>(CTesmaraDoc&)> bytes;
    };
    const std::vector<Case> cases = {
        {"damaged bytes", [](CTesmaraDoc&) { return std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}; }},
        {"empty file", [](CTesmaraDoc&) { return std::vector<uint8_t>{}; }},
        {"truncated state",
         [&](CTesmaraDoc& d) {
             // Starts from a valid state and keeps the first half, so the data begins well and
             // then breaks off.
             std::vector<uint8_t> b = WriteStateBytes(path, *d.m_pAnswer);
             b.resize(b.size() / 2);
             return b;
         }},
        {"its exercise is gone",
         [&](CTesmaraDoc& d) { return WriteStateBytes(path + ".moved", *d.m_pAnswer); }},
        {"no exercise path", [&](CTesmaraDoc& d) { return WriteStateBytes("", *d.m_pAnswer); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        EnterAnswer();
        const std::string state = m_App.m_strUserFolder + "/Melody 010203 040506PM.lvz";
        {
            // The inner block closes the stream at its end, so the bytes are on disk before the
            // restore reads the file.
            std::vector<uint8_t> bytes = c.bytes(Doc());
            std::ofstream out(state, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        // The file was put there without the save command, so the program has to look again.
        // Restore is disabled while it believes that there are no states.
        m_App.UpdateStateFilesExist();
        const std::string before = ModelDump(Answer());
        const std::string exercise = ModelDump(Exercise());
        TakeTexts();
        m_Prompts.m_Answers = {EPromptAnswer::Yes};
        ASSERT_TRUE(Run(ID_RESTORE_STATE));
        const std::vector<std::string> texts = TakeTexts();
        // Some failures may add a text of their own, so just the first and the last are fixed: the
        // question and the general failure message.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts.front(), kRestoreQuestion);
        EXPECT_EQ(texts.back(), kRestoreFailed);
        EXPECT_EQ(DumpDiff(before, ModelDump(Answer())), "");
        EXPECT_EQ(DumpDiff(exercise, ModelDump(Exercise())), "");
        EXPECT_EQ(Doc().GetPathName(), path);
        EXPECT_FALSE(Doc().m_bEvaluated);
        // The answer still counts as modified, so a later close would ask about it as usual.
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_TRUE(Enabled(ID_ADD_NOTE));
        EXPECT_TRUE(fs::exists(state));  // kept for another try
        // The changed answer was saved as a state before the restore was tried.
        EXPECT_EQ(StateFiles().size(), 2u);
        // Removes the bad state and the one saved from the open answer, so the next row again
        // finds two files and not four. StateFiles returns a finished list, so deleting does not
        // disturb a directory walk.
        for (const std::string& f : StateFiles()) fs::remove(m_App.m_strUserFolder + "/" + f);
    }
}

TEST_F(Document, RestoreWhenTheStatesHaveGone) {
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    EnterAnswer();
    // Setting the flag by hand keeps the command enabled over an empty folder, so the restore
    // itself has to notice that nothing is there.
    m_App.m_bStateFilesExist = true;  // deleted since they were counted
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    const std::string before = ModelDump(Answer());
    ASSERT_TRUE(Run(ID_RESTORE_STATE));
    const std::vector<std::string> texts = TakeTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], kRestoreQuestion);
    EXPECT_EQ(texts[1], "There is no saved exercise state available.");
    EXPECT_EQ(texts.back(), kRestoreFailed);
    EXPECT_EQ(ModelDump(Answer()), before);
    EXPECT_FALSE(Doc().m_bEvaluated);
    // With nothing to list, the chooser is not opened at all.
    EXPECT_TRUE(m_Dialogs.m_StateLists.empty());
}

TEST_F(Document, OnlyTheLowerCaseExtensionMakesAStateFile) {
    const std::string path = Compile(kMelody, "Melody");
    // An exercise file named with the upper-case extension opens as an exercise.
    const std::string upper = m_strFolder + "/Melody copy.LVZ";
    // The content is a valid exercise; the name is the one thing changed. That it opens shows that
    // ".LVZ" is not taken for a state.
    fs::copy_file(path, upper);
    ASSERT_TRUE(Doc().OnOpenDocument(upper));
    EXPECT_EQ(Doc().GetPathName(), upper);
    EXPECT_EQ(Exercise().GetMeasureCount(), 2);
    // A state file so named is no exercise: refused, the open exercise stays.
    EnterAnswer();
    const std::string state = m_strFolder + "/State.LVZ";
    ASSERT_TRUE(WriteFileAtomic(state, WriteStateBytes(path, Answer()), nullptr));
    const std::string before = ModelDump(Answer());
    // Here the content decides: read as an exercise, the state's bytes are rejected. The new file
    // must be read successfully before the open exercise is given up, or the student's notes would
    // be lost.
    EXPECT_FALSE(Doc().OnOpenDocument(state));
    EXPECT_FALSE(TakeTexts().empty());
    EXPECT_EQ(ModelDump(Answer()), before);
    EXPECT_EQ(Doc().GetPathName(), upper);
}

TEST_F(Document, DefaultTempo) {
    struct Case {
        const char* name;
        int exerciseTempo;
        // Empty for Cancel, otherwise the tempo the dialog returns on OK.
        std::optional<int> dialog;
        int result;
        size_t records;
    };
    // The slider runs from 1 to 255, so 300 and 0 are stored tempos that it cannot show. They must
    // survive an OK without a move, and change just when the slider was moved.
    const std::vector<Case> cases = {
        {"moved to 120", 72, 120, 120, 1},
        {"OK without a change records it again", 72, 72, 72, 1},
        {"Cancel", 72, std::nullopt, 72, 0},
        {"300 kept when the slider was not moved", 300, 300, 300, 1},
        {"moved from 300 to the slider's end", 300, 255, 255, 1},
        {"0 kept: nothing is recorded", 0, 0, 0, 0},
        {"moved from 0 to the slider's start", 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exercise file with the default tempo as stored, whatever the source allows.
        const std::string source = Compile(kMelody);
        CMusicDoc score;
        CEvaluator options;
        // Reads the compiled file back so that the tempo can be changed in the score and the
        // options written out again as they were.
        ASSERT_TRUE(ReadExerciseFile(source, score, options, nullptr));
        score.m_nDefaultTempo = c.exerciseTempo;
        const std::string path = m_strFolder + "/Tempo.lvq";
        ASSERT_TRUE(WriteFileAtomic(path, WriteExerciseBytes(score, options), nullptr));
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        // Puts exactly one record on the answer's undo stack, which the counts below rely on.
        Enter({{4, 0}});

        m_Dialogs.m_Tempos = {c.dialog};
        ASSERT_TRUE(Enabled(ID_DEFAULT_TEMPO));
        ASSERT_TRUE(Run(ID_DEFAULT_TEMPO));
        // The dialog is given the stored tempo as it is, even 300 or 0, and not a value cut to the
        // slider's range.
        EXPECT_EQ(m_Dialogs.m_TemposShown.back(), c.exerciseTempo);
        EXPECT_EQ(Exercise().m_nDefaultTempo, c.result);
        if (c.dialog) {
            EXPECT_EQ(Answer().m_nDefaultTempo, c.result);
        }
        // A tempo change is recorded on the exercise's own stack, while Undo works on the
        // answer's. That is why the undo below removes the note and leaves the tempo.
        EXPECT_EQ(ExerciseCursor().m_Undo.m_Undo.GetCount(), c.records);
        EXPECT_EQ(UndoCount(), 1u);  // the answer's stack holds only the note
        // Undo takes back the note, not the tempo.
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        EXPECT_EQ(Exercise().m_nDefaultTempo, c.result);
        EXPECT_TRUE(Notes(0).empty());
    }
    // After an evaluation the tempo can still be set; without an exercise it cannot.
    Enter({{4, 0}});
    // The last round undid its note, and evaluation is disabled for an empty answer, so one note
    // had to be entered again.
    ASSERT_TRUE(Run(ID_EVALUATE));
    EXPECT_TRUE(Enabled(ID_DEFAULT_TEMPO));
    ASSERT_TRUE(Doc().OnNewDocument());
    EXPECT_FALSE(Enabled(ID_DEFAULT_TEMPO));
}

TEST_F(Document, EveryCommandsEnabledStateInTheEmptyOpenAndEvaluatedDocument) {
    // Expected enabled state: empty document, exercise just opened, exercise evaluated (with
    // its summary window open).
    struct Row {
        // Commands that share the same three results are grouped in one row.
        std::vector<int> ids;
        bool empty, open, evaluated;
    };
    std::vector<int> values;
    // Indexes 0 to 8 give the nine note values and 9 to 17 the nine rests.
    for (int i = 0; i < 18; ++i) values.push_back(ValueOrRestCommand(i));
    const std::vector<int> tuplets(kTupletCommands.begin(), kTupletCommands.end());
    // Rows that are false throughout still test something: Evaluate has nothing written in the
    // open exercise, Show Summary is off while its window is open, and Undo is off after
    // evaluation although notes were entered.
    const std::vector<Row> rows = {
        {{ID_EVALUATE}, false, false, false},
        {{ID_SHOW_SUMMARY}, false, false, false},
        {{ID_SHOW_REPORT}, true, true, true},
        {{ID_SAVE_STATE}, false, false, false},
        {{ID_RESTORE_STATE}, false, false, false},
        {{ID_EDIT_UNDO, ID_UNDO_MULTIPLE, ID_EDIT_REDO, ID_REDO_MULTIPLE, ID_CLEAR_UNDO},
         false,
         false,
         false},
        {{ID_EDIT_CUT, ID_EDIT_COPY}, false, false, false},
        {{ID_LAYER_1, ID_LAYER_2, ID_SHOW_PIVOTS, ID_SHOW_PLACEHOLDERS}, true, true, false},
        {{ID_NOTATION_COLORS, ID_ANSWER_COLORS, ID_CLICK_TRACK_SETTINGS, ID_MIDI_SETTINGS},
         true,
         true,
         true},
        {{ID_ADD_NOTE}, false, true, false},
        {{ID_ADD_CHORD_NOTE, ID_INSERT_NOTE}, false, false, false},
        {{ID_DELETE_NOTE, ID_SHARP, ID_FLAT, ID_DOT_UP, ID_DOT_DOWN, ID_TIE, ID_UNTIE, ID_MOVE,
          ID_MOVE_UP, ID_MOVE_DOWN, ID_SET_VALUE},
         false,
         false,
         false},
        {values, false, true, false},
        {tuplets, false, true, false},
        {{ID_JUMP_NEXT_MEASURE, ID_AUTO_ENTRY, ID_CONTINUOUS_ANALYSIS}, true, true, true},
        {{ID_ADD_ANALYSIS}, false, true, false},
        {{ID_EDIT_ANALYSIS, ID_DELETE_ANALYSIS}, false, false, false},
        {{ID_DEFAULT_TEMPO, ID_PLAY_DOCUMENT, ID_PLAY_RANGE, ID_PLAY_MEASURE}, false, true, true},
        {{ID_STOP}, false, false, false},
        {{ID_PLAY_YOUR_DOCUMENT, ID_PLAY_YOUR_RANGE, ID_PLAY_YOUR_MEASURE}, false, false, true},
        {{ID_PLAY_TONIC_TRIAD, ID_PLAY_TONIC_PITCHES, ID_IDENTIFY_KEY}, true, true, true},
        {{ID_CURSOR_UP, ID_CURSOR_DOWN, ID_CURSOR_RIGHT, ID_CURSOR_LEFT, ID_CURSOR_PREV_STAFF,
          ID_CURSOR_NEXT_STAFF, ID_CURSOR_NEXT_MEASURE, ID_CURSOR_PREV_MEASURE},
         true,
         true,
         true},
    };
    // State 0 picks the empty column, 1 the open one and 2 the evaluated one. A failure names the
    // command id and the state, since one call checks the whole table.
    auto check = [&](int state) {
        for (const Row& r : rows)
            for (int id : r.ids) {
                const bool expected = state == 0 ? r.empty : state == 1 ? r.open : r.evaluated;
                EXPECT_EQ(Enabled(id), expected) << "command " << id << " in state " << state;
            }
    };
    check(0);
    Open(kThreeMeasures);
    check(1);
    // Kept out of the table because it depends on the exercise as well; the end of the test opens
    // one that turns it off.
    EXPECT_TRUE(Enabled(ID_EVALUATION_OPTIONS));
    EXPECT_TRUE(Checked(ID_LAYER_1));
    EXPECT_TRUE(Checked(ID_SHOW_PIVOTS));
    EXPECT_TRUE(Checked(ID_SHOW_PLACEHOLDERS));
    EXPECT_TRUE(Checked(ID_AUTO_ENTRY));
    EXPECT_TRUE(Checked(ID_JUMP_NEXT_MEASURE));
    EXPECT_TRUE(Checked(ID_VALUE_QUARTER));
    Enter({{4, 0}, {4, -1}});
    // Puts both cursors on the first note, C4 at time 0. Delete or Sharp would have a note to act
    // on there, so their refusal comes from the evaluation and not from an empty place.
    Place(0, 0, 0, 0);
    ASSERT_TRUE(Run(ID_EVALUATE));
    check(2);
    EXPECT_FALSE(Checked(ID_SHOW_PIVOTS));  // unchecked while evaluated
    EXPECT_FALSE(Checked(ID_SHOW_PLACEHOLDERS));
    // The table was checked with the summary open; closing it is what makes this command
    // available.
    m_Host.CloseSummary();
    EXPECT_TRUE(Enabled(ID_SHOW_SUMMARY));
    // The evaluated document refuses every edit even when asked directly.
    const std::string dump = ModelDump(Answer());
    for (int id :
         std::vector<int>{ID_ADD_NOTE, ID_DELETE_NOTE, ID_SHARP, ID_VALUE_QUARTER, ID_LAYER_2,
                          ID_ADD_ANALYSIS, ID_EDIT_UNDO, ID_SAVE_STATE, ID_EVALUATE})
        EXPECT_FALSE(Run(id)) << id;
    EXPECT_EQ(ModelDump(Answer()), dump);
    // Confirms that the refused ID_LAYER_2 did not switch the layer either.
    EXPECT_EQ(Answer().m_nCurrentLayer, 0);
    // An exercise that does not let the student change its options.
    Open(std::string(kMelody) + "option editable no\n");
    EXPECT_FALSE(Enabled(ID_EVALUATION_OPTIONS));
}
}  // namespace

// The student's report is open in the program while the tool (or a second window) records
// results in the same file: the next evaluation keeps them and adds its own.
TEST_F(Document, ResultsRecordedByAnotherWriterWhileTheExerciseIsOpenAreKept) {
    // The program's report was attached by the fixture before the other writer adds anything, so
    // its list in memory knows nothing of the two records that follow.
    const std::string path = Compile(kMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    EnterAnswer();
    {
        // What "lorvane evaluate --report" and "lorvane grade --reports" do.
        CProgressReport tool;
        ASSERT_TRUE(tool.AttachFile(ReportPath()));
        tool.AppendRecord(std::make_unique<CProgressNode>("/lib/a.lvq", 50, 1000, "pitch"));
        tool.AppendRecord(std::make_unique<CProgressNode>("/lib/b.lvq", 60, 1001, "pitch"));
        ASSERT_TRUE(tool.Save());
        // From here this object no longer names the report file, and it is gone before the
        // evaluation starts.
        tool.m_FilePath.clear();
    }
    ASSERT_TRUE(Run(ID_EVALUATE));
    // The two foreign records keep their order and the new one comes last. Saving just the list
    // held in memory would have left the path alone in the file.
    EXPECT_EQ(RecordsOnDisk(), (std::vector<std::string>{"/lib/a.lvq", "/lib/b.lvq", path}));
    // The program's own list has taken in the foreign records too, so memory and file agree.
    EXPECT_EQ(m_App.m_pProgressReport->m_Records.size(), 3u);
    // The three paths differ, so there is no duplicate to ask about.
    EXPECT_TRUE(TakeTexts().empty());
}
