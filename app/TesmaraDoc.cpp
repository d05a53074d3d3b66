// CTesmaraDoc: opening exercises, the answer score, evaluation, colours, the
// student's key and the harmony placeholders.
#include "app/TesmaraDoc.h"

#include <algorithm>
#include <filesystem>

#include "analysis/KeyTables.h"
#include "app/AnswerGrading.h"
#include "app/ExerciseLibrary.h"
#include "app/TesmaraApp.h"
#include "edit/EditCommand.h"
#include "evaluate/ExerciseFile.h"
#include "evaluate/ReducedOptions.h"
#include "evaluate/SummaryValues.h"
#include "import/ExerciseImporter.h"
#include "midi/EntrySound.h"
#include "notation/Dialogs.h"
#include "notation/EditAction.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/Staff.h"
#include "progress/ProgressReport.h"
#include "render/ExercisePlacement.h"
#include "render/FixedTextMeasure.h"
#include "render/HitTest.h"
#include "render/MarkDrawing.h"
#include "render/ScoreLayout.h"

namespace {
// Host() hands this out when no window is set, so callers use the host without a null check. The
// base class has no state, so all documents can share it.
CDocumentHost g_NoHost;

// The title the framework shows for a path: its file name without the extension.
std::string TitleOf(const std::string& path) {
    // Just the last extension goes: "a/Melody 3.b.lvz" gives "Melody 3.b".
    return std::filesystem::path(path).stem().string();
}

// The match is exact in case, so "x.LVZ" is opened as an exercise, not as a state. The length is
// tested first because the subtraction would wrap around on a shorter path.
bool EndsWithStateExtension(const std::string& path) {
    return path.size() >= kLibraryExtensionLength &&
           path.compare(path.size() - kLibraryExtensionLength, kLibraryExtensionLength,
                        kStateExtension) == 0;
}
}  // namespace

// Both scores exist from here on and are later emptied or replaced, not left null, so the other
// methods use them unchecked.
CTesmaraDoc::CTesmaraDoc(CTesmaraApp* app, CGlobalPlayer* player) : m_pApp(app), m_pPlayer(player) {
    m_pExercise = std::make_unique<CMusicDoc>(this, player);
    m_pAnswer = std::make_unique<CMusicDoc>(this, player);
    m_pAnswer->m_bAutoAddMeasure = 0;
    if (player) m_pEntrySound = std::make_unique<CEntrySound>(*player);
}

// The order matters: what refers to the scores goes before them, and the placeholder tracks were
// built on the exercise's measures.
CTesmaraDoc::~CTesmaraDoc() {
    m_pEntrySound.reset();
    // The answer's marks point into both scores; drop them before the scores go.
    m_Evaluator.Reset();
    m_Placeholders.clear();
    m_pAnswer.reset();
    m_pExercise.reset();
}

CDocumentHost& CTesmaraDoc::Host() {
    return m_pHost ? *m_pHost : g_NoHost;
}

void CTesmaraDoc::SetPathName(const std::string& path) {
    m_strPathName = path;
    m_strTitle = TitleOf(path);
}

// Empties the two existing score objects instead of making new ones. Playback stops and the
// evaluator's marks and the placeholders' tracks are dealt with around the clearing, before the
// views redraw.
bool CTesmaraDoc::OnNewDocument() {
    m_pExercise->Stop();
    m_pAnswer->Stop();
    m_Evaluator.Reset();
    m_pExercise->ClearAll();
    m_pAnswer->ClearAll();
    m_Placeholders.clear();
    m_bEvaluated = 0;
    m_bExerciseHidden = 0;
    m_bModified = false;
    m_nKeyIndex = CKeyTables::kNoKey;
    m_strPathName.clear();
    m_strTitle.clear();
    m_strExercisePath.clear();
    m_strStateFile.clear();
    Host().ShowUserPlayback(false);
    Host().CloseSummary();
    Host().UpdateAllViews();
    return true;
}

bool CTesmaraDoc::OnOpenDocument(const std::string& path) {
    return OpenFile(path, {});
}

bool CTesmaraDoc::OnOpenScoreWithAnalysis(const std::string& score, const std::string& analysis) {
    return OpenFile(score, analysis);
}

bool CTesmaraDoc::OpenFile(const std::string& path, const std::string& analysis) {
    m_nKeyIndex = CKeyTables::kNoKey;
    m_bExerciseHidden = 0;
    // A state names its own exercise, so LoadState takes over and the analysis argument is not
    // used on this path.
    if (EndsWithStateExtension(path)) return LoadState(path);
    if (!OpenExercise(path, true, nullptr, {}, analysis)) return false;
    // Set after success, so a refused file leaves the old path and title. OnEvaluate records
    // results under this path.
    SetPathName(path);
    return true;
}

// Works in two phases. Until the answer score is made, everything read sits in locals and each
// failure returns false; after that the members are replaced and nothing returns false any more.
bool CTesmaraDoc::OpenExercise(const std::string& path, bool showWarnings,
                               const CMusicDoc* stateAnswer, const std::string& statePath,
                               const std::string& analysis) {
    // Read into new scores first, so a file that cannot be read leaves the open exercise as it was.
    auto exercise = std::make_unique<CMusicDoc>(this, m_pPlayer);
    // A scratch evaluator that receives the file's options, so a refused file does not touch those
    // of the open exercise.
    CEvaluator options;
    CUnreadable why;
    std::vector<std::string> warnings;
    // An imported score is turned into exercise bytes, which then pass through the same reader as
    // a file of the program's own.
    if (m_pImporter && m_pImporter->Handles(path)) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!m_pImporter->Import(path, analysis, bytes, warnings, error)) {
            Prompts().Message(error, EPromptIcon::Error);
            return false;
        }
        if (!ReadExerciseToGrade(path, &bytes, *exercise, options, why)) {
            Prompts().Message(UnreadableFileText(why.error, path, why.detail), EPromptIcon::Error);
            return false;
        }
    } else if (!ReadExerciseToGrade(path, nullptr, *exercise, options, why)) {
        Prompts().Message(
            UnreadableFileText(why.error.empty() ? kFailedToOpen : why.error, path, why.detail),
            EPromptIcon::Error);
        return false;
    }
    // Bytes after the end of the exercise are not read: said once, with the import's words.
    if (!why.warning.empty()) warnings.push_back(why.warning);
    // A saved answer that does not have this exercise's measures would be graded against
    // measures that are not there: it is refused before anything open is replaced.
    std::string misfit;
    if (stateAnswer && !AnswerFitsExercise(*exercise, *stateAnswer, &misfit)) {
        Prompts().Message(UnreadableFileText(kStateDoesNotFit, statePath, misfit),
                          EPromptIcon::Error);
        return false;
    }
    // The last step that can refuse the file, so it must stay ahead of the replacement below.
    std::unique_ptr<CMusicDoc> answer = exercise->MakeAnswerScore(this);
    if (!answer) return false;

    // Playback, marks and placeholders let go of the old scores while these still exist; the two
    // moves below destroy them.
    m_pExercise->Stop();
    m_pAnswer->Stop();
    m_Evaluator.Reset();
    m_Placeholders.clear();
    m_pExercise = std::move(exercise);
    m_pAnswer = std::move(answer);
    m_Evaluator.TakeOptionsOf(options);
    LayOutForGrading(*m_pAnswer);
    m_pExercise->m_Cursor.SetCursor(0, 0, 0);
    m_pAnswer->m_Cursor.SetCursor(0, 0, 0);
    // The answer is a new object, so the constructor's setting has to be made again.
    m_pAnswer->m_bAutoAddMeasure = 0;
    // The remembered entry is a place in the former answer. Resetting it gives measure -1, meaning
    // none, so the accidental and octave commands cannot take it for a place in the new one.
    m_LastEntry = {};
    PlaceCursorAtStart();
    m_bEvaluated = 0;
    m_bModified = false;
    // Unlinks the former answer's state file, so that evaluating this exercise does not delete it.
    m_strStateFile.clear();
    // Each score holds its own colour set, so the fresh scores need the application's colours
    // copied in.
    CopyColors();
    CopySourceColors();
    // Has to follow the replacement, since it reads measures from both m_pExercise and m_pAnswer.
    BuildPlaceholders();
    Host().CloseSummary();
    Host().ShowUserPlayback(false);
    Host().UpdateAllViews();
    if (showWarnings && !warnings.empty()) Host().ShowImportWarnings(TitleOf(path), warnings);
    return true;
}

// True lets the caller leave the exercise. After Yes the result stays on screen; a later call
// passes at once because m_bEvaluated is then set.
bool CTesmaraDoc::SaveModified() {
    if (m_bEvaluated || !m_bModified) return true;
    switch (Prompts().YesNoCancel("Do you wish to evaluate this exercise?")) {
        case EPromptAnswer::Yes:
            OnEvaluate();
            return false;
        case EPromptAnswer::No:
            // Left without a result, but not lost: the answer waits in a state file.
            return SaveStateForLeaving();
        default:
            return false;
    }
}

void CTesmaraDoc::CopyColors() {
    if (m_pApp) m_pAnswer->m_Colors = m_pApp->Colors(false);
}

void CTesmaraDoc::CopySourceColors() {
    if (m_pApp) m_pExercise->m_Colors = m_pApp->Colors(true);
}

// Goes through the application first, since the copy methods read the set back from there, with
// its high bytes already cleared.
void CTesmaraDoc::ApplyColors(const CColorSet& colors, bool source) {
    if (!m_pApp) return;
    m_pApp->SetColors(colors, source);
    if (source)
        CopySourceColors();
    else
        CopyColors();
    Host().UpdateAllViews();
}

// ---- evaluation -----------------------------------------------------------------

void CTesmaraDoc::OnEvaluate() {
    // Leaving here keeps m_bEvaluated at its value and the state file in place, as nothing was
    // graded.
    if (m_pExercise->GetMeasureCount() == 0) {
        Prompts().Message(kNoMeasures);
        return;
    }
    m_pExercise->Stop();
    m_pAnswer->Stop();
    EvaluateAnswer(*m_pExercise, *m_pAnswer, m_Evaluator);
    m_bEvaluated = 1;
    // The evaluated page is whole before anything else shows: the summary and the report's
    // questions open over the exercise already beneath the answer with its marks.
    CFixedTextMeasure metrics;
    PlaceExerciseBelowAnswer(metrics, *m_pExercise, *m_pAnswer);
    Host().UpdateAllViews();
    Host().ShowSummary(CSummaryValues(m_Evaluator));
    Host().ShowUserPlayback(true);
    CProgressReport* report = m_pApp ? m_pApp->m_pProgressReport.get() : nullptr;
    if (report)
        report->AddResult(m_strPathName, m_Evaluator.m_dScore, RecordOptionsText(m_Evaluator));
    // The saved answer is given up after its result has been handed to the report.
    DiscardStateFile();
    Host().UpdateAllViews();
    // Saving comes last because it may ask questions; by then the result is recorded and the views
    // are up to date.
    if (report) report->Save();
}

// ---- key identification ---------------------------------------------------------

bool CTesmaraDoc::IdentifyKey() {
    // The dialog starts from the present key. Dismissing it, or an index outside the key tables,
    // leaves the key, tonic and name as they were.
    std::optional<CKeyChoice> choice = Dialogs().IdentifyKey(m_nKeyIndex);
    if (!choice || !CKeyTables::IsKeyIndex(choice->nKeyIndex)) return false;
    m_nKeyIndex = choice->nKeyIndex;
    CKeyTables::UpdateTonic(m_nKeyIndex, m_nTonicLetter, m_nTonicAccidental);
    m_strKeyName = CKeyTables::MakeKeyName(m_nKeyIndex);
    return true;
}

// ---- harmony placeholders -------------------------------------------------------

void CTesmaraDoc::BuildPlaceholders() {
    m_Placeholders.clear();
    // The slot indexes each measure's m_nLoc, so it is held within the array: -1 would be read as
    // 0.
    const int slot = std::clamp<int>(m_pExercise->m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    const bool built = TryAllocate([&] {
        // Each measure gets a track, even one without symbols, so that an index into
        // m_Placeholders is also the measure index. ClickPlaceholder depends on this.
        for (int i = 0; i < m_pExercise->GetMeasureCount(); ++i) {
            CMeasure* m = m_pExercise->GetMeasure(i);
            auto track = std::make_unique<CPlaceholderTrack>(m);
            // The answer's measure at the same index, or null when the answer is shorter.
            const CMeasure* twin =
                i < m_pAnswer->GetMeasureCount() ? m_pAnswer->GetMeasure(i) : nullptr;
            for (const CHarmony* h : m->m_pHarmonyTrack->ElementsAs<CHarmony>()) {
                auto p = std::make_unique<CHarmonyPlaceholder>();
                p->m_pOwner = track.get();
                p->m_Loc = PlaceholderLoc(*h, *m, twin, slot);
                p->m_nAbsTime = h->m_nAbsTime;
                // The pointer is released after AddTail has returned, so an exception in AddTail
                // still frees the placeholder; from then on the track holds it.
                track->AddTail(p.get());
                p.release();
            }
            m_Placeholders.push_back(std::move(track));
        }
    });
    if (!built) {
        Prompts().Message("There has been an error creating list of harmony placeholders.",
                          EPromptIcon::Error);
        // A list that broke off halfway is dropped whole, so measures near the end do not silently
        // lack placeholders.
        m_Placeholders.clear();
    }
    // Runs after a failure too, so the answer does not keep places from an earlier list.
    UpdateAnalysisPlaces();
}

// Gives the answer one ascending list of times per measure, empty for a measure without symbols;
// places at 480 and 0 become 0, 480. While placeholders are hidden there are no lists at all.
void CTesmaraDoc::UpdateAnalysisPlaces() {
    std::vector<std::vector<int32_t>>& places = m_pAnswer->m_AnalysisPlaces;
    places.clear();
    if (!m_bShowPlaceholders) return;
    for (const auto& track : m_Placeholders) {
        std::vector<int32_t> times;
        for (const auto* p : track->ElementsAs<CHarmonyPlaceholder>())
            times.push_back(p->m_nAbsTime);
        std::sort(times.begin(), times.end());
        places.push_back(std::move(times));
    }
}

// Turns a click on a placeholder into an analysis command on the answer at the same measure and
// time. False means no placeholder was hit; true means the command was run, whatever came of it.
bool CTesmaraDoc::ClickPlaceholder(CPoint point) {
    const int index = HitMeasure(*m_pExercise, point);
    // The second test also covers a list that is empty because building it failed.
    if (index < 0 || index >= static_cast<int>(m_Placeholders.size())) return false;
    const int slot = std::clamp<int>(m_pExercise->m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    const CMeasure* measure = m_pExercise->GetMeasure(index);
    const CPoint origin = measure->m_nLoc[slot];
    // The placeholders stand where they were last drawn: the symbols' places of the layout
    // in force now (the page's systems), not of the one made when the exercise was opened.
    {
        const CMeasure* twin =
            index < m_pAnswer->GetMeasureCount() ? m_pAnswer->GetMeasure(index) : nullptr;
        const std::vector<CHarmony*> symbols = measure->m_pHarmonyTrack->ElementsAs<CHarmony>();
        std::vector<CHarmonyPlaceholder*> marks =
            m_Placeholders[index]->ElementsAs<CHarmonyPlaceholder>();
        // Marks and symbols are paired by position, which works because BuildPlaceholders adds one
        // mark per symbol in track order. The loop stops at the shorter list if the two differ.
        for (size_t i = 0; i < marks.size() && i < symbols.size(); ++i)
            marks[i]->m_Loc = PlaceholderLoc(*symbols[i], *measure, twin, slot);
    }
    const CHarmonyPlaceholder* hit = nullptr;
    // Where placeholders overlap, the first in track order takes the click.
    for (const auto* p : m_Placeholders[index]->ElementsAs<CHarmonyPlaceholder>())
        if (p->HitTest(point, origin)) {
            hit = p;
            break;
        }
    if (!hit || index >= m_pAnswer->GetMeasureCount()) return false;

    CMusicDoc& answer = *m_pAnswer;
    CEditCursor& cursor = answer.m_Cursor;
    // Continuous analysis is suspended for this one command and the student's setting is put back
    // afterwards.
    const int32_t continuous = answer.m_bContinuousAnalysis;
    answer.m_bContinuousAnalysis = 0;
    // The click chooses measure and time; the cursor stays on the staff it was on.
    const int staff = cursor.StaffIndex();
    cursor.SetCursor(index, staff, hit->m_nAbsTime);
    POSITION pos = nullptr;
    // A symbol already at exactly this time is edited; otherwise a new one is added.
    auto* existing = static_cast<CHarmony*>(
        answer.GetMeasure(index)->m_pHarmonyTrack->FindAtTime(hit->m_nAbsTime, pos));
    if (existing) {
        CHarmony* old = cursor.m_pHarmony;
        cursor.m_pHarmony = existing;
        ExecuteCommand(cursor, kActSetAnalysis);
        // The cursor's former symbol comes back only if the command left the pointer alone. If the
        // command set another one, that one stays.
        if (cursor.m_pHarmony == existing) cursor.m_pHarmony = old;
    } else {
        ExecuteCommand(cursor, kActAddAnalysis);
    }
    // The cursor stays on the place clicked: the symbol written there is the cursor's.
    cursor.SetCursor(index, staff, hit->m_nAbsTime);
    answer.m_bContinuousAnalysis = continuous;
    SyncExerciseCursor();
    Host().UpdateAllViews();
    return true;
}

// ---- cursors and selection ------------------------------------------------------

void CTesmaraDoc::SetSelection(const CRect& rc) {
    m_pAnswer->m_Cursor.SetSelection(rc);
    m_pExercise->m_Cursor.SetSelection(rc);
}

void CTesmaraDoc::SyncExerciseCursor() {
    const CEditCursor& a = m_pAnswer->m_Cursor;
    // The exercise's current layer is the answer's: a layer drawn in the inactive colours
    // (grey) is then the same layer in both, also when the exercise shows under the answer.
    m_pExercise->m_nCurrentLayer = m_pAnswer->m_nCurrentLayer;
    // The layer above is copied even then, but a cursor without a measure has no place to pass on.
    if (!a.m_pMeasure) return;
    m_pExercise->m_Cursor.SetCursor(a.MeasureIndex(), a.StaffIndex(), a.m_nTime);
}
