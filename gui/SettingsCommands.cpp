// The settings, options and report commands.
#include "gui/SettingsCommands.h"

#include "app/CommandTable.h"
#include "app/PracticeExercises.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "generate/ExerciseKinds.h"
#include "gui/CaptureNoteDialog.h"
#include "gui/ClickTrackDialog.h"
#include "gui/ColorsDialog.h"
#include "gui/EvaluationSheet.h"
#include "gui/MidiSettingsDialog.h"
#include "gui/ProgressReportDialog.h"
#include "midi/GlobalPlayer.h"
#include "notation/ColorSet.h"
#include "practice/Coach.h"
#include "progress/ProgressReport.h"

// Turns command ids into modal dialogs: Run picks the handler, which fills a dialog from the
// document, application or player and blocks in exec(). Edited values are stored after Accepted
// and dropped otherwise. The document and application are held by reference and the player by
// plain pointer, so they must outlive this object, while the QPointer to the window becomes null
// if the window is destroyed first.
CSettingsCommands::CSettingsCommands(CTesmaraDoc& doc, CTesmaraApp& app, CGlobalPlayer* player,
                                     QWidget* window)
    : m_Doc(doc), m_App(app), m_pPlayer(player), m_pWindow(window) {}

// True means the id belongs here, not that anything changed: a cancelled dialog, or a MIDI command
// without a player, still returns true.
bool CSettingsCommands::Run(int id) {
    switch (id) {
        case ID_NOTATION_COLORS:
            SetColors(false);
            return true;
        case ID_ANSWER_COLORS:
            SetColors(true);
            return true;
        case ID_EVALUATION_OPTIONS:
            EvaluationOptions();
            return true;
        case ID_SHOW_REPORT:
            ShowReport();
            return true;
        case ID_CLICK_TRACK_SETTINGS:
            ClickTrackSettings();
            return true;
        case ID_MIDI_SETTINGS:
            MidiSettings();
            return true;
        default:
            return false;
    }
}

// The same flag reads the set, titles the window and stores the result, so the set edited is the
// set replaced.
void CSettingsCommands::SetColors(bool source) {
    CColorsDlg dlg(m_App.Colors(source), m_pWindow, source ? "Answer Colors" : "Notation Colors");
    if (dlg.exec() != QDialog::Accepted) return;
    m_Doc.ApplyColors(dlg.Colors(), source);
}

void CSettingsCommands::EvaluationOptions() {
    CEvaluationSheet sheet(CEvaluationPageValues::From(m_Doc.m_Evaluator), m_pWindow);
    if (sheet.exec() != QDialog::Accepted) return;
    sheet.Values().StoreInto(m_Doc.m_Evaluator);
}

QStringList CSettingsCommands::WeakSpotLines(CTesmaraApp& app) {
    QStringList lines;
    std::string error, notice;
    CPracticeHistory* history =
        app.m_OpenPracticeHistory ? app.m_OpenPracticeHistory(error, notice) : nullptr;
    std::vector<CKindStatus> status;
    // The null test comes first so that *history is not reached without a history. A failed Status
    // also gives an empty list, and its error text is dropped.
    if (!history || !CCoach(*history, PracticeFolder(app.UserFolder())).Status(1, status, error))
        return lines;
    for (const CKindStatus& s : status) {
        if (s.weakSpots.empty()) continue;
        QStringList spots;
        for (const CWeakSpot& w : s.weakSpots) spots << QString::fromStdString(w.Text());
        // A kind titled T with spots a and b becomes "T: a; b"; the skip above avoids a title with
        // nothing after it.
        lines << QString(KindInfo(s.state.kind).title) + ": " + spots.join("; ");
    }
    return lines;
}

void CSettingsCommands::ShowReport() {
    if (!m_App.m_pProgressReport) return;
    CProgressReportDlg dlg(*m_App.m_pProgressReport, m_pWindow);
    // Must come before exec(), which blocks until the window closes.
    dlg.SetWeakSpots(WeakSpotLines(m_App));
    dlg.exec();
}

void CSettingsCommands::ClickTrackSettings() {
    if (!m_pPlayer) return;
    CClickTrackDlg dlg(CClickTrackValues::From(*m_pPlayer), m_pWindow);
    CGlobalPlayer* player = m_pPlayer;
    // Capturing dlg by reference holds because the closure is stored in dlg itself. A cancelled
    // capture returns 0.
    dlg.m_CaptureKey = [player, &dlg] {
        CCaptureNoteDlg capture(*player, &dlg);
        if (capture.exec() != QDialog::Accepted) return 0;
        return static_cast<int>(player->m_nCapturedKey.load());
    };
    if (dlg.exec() != QDialog::Accepted) return;
    dlg.Values().StoreInto(*m_pPlayer);
}

void CSettingsCommands::MidiSettings() {
    if (!m_pPlayer) return;
    QStringList outputs, inputs;
    // The names keep the order of the player's device lists.
    for (const auto& d : m_pPlayer->m_OutputDevices) outputs << QString::fromStdString(d.szPname);
    for (const auto& d : m_pPlayer->m_InputDevices) inputs << QString::fromStdString(d.szPname);
    CMidiSettingsDlg dlg(CMidiSettingsValues::From(*m_pPlayer), outputs, inputs,
                         m_pPlayer->m_bInputOpen != 0, m_pWindow);
    if (dlg.exec() != QDialog::Accepted) return;
    dlg.Values().StoreInto(*m_pPlayer);
}
