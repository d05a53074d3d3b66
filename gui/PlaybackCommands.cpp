// Playback, tonic and tonic options commands.
#include "gui/PlaybackCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>
#include <new>

#include "app/CommandTable.h"
#include "notation/EditAction.h"
#include "midi/GlobalPlayer.h"
#include "notation/Measure.h"
#include "gui/PlayRangeDialog.h"
#include "notation/Prompts.h"
#include "midi/ScorePlay.h"
#include "notation/Staff.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/TonicOptionsSheet.h"
#include "midi/TonicPitchPlayer.h"
#include "gui/TonicPitchWindow.h"

namespace {
// Shows the wait cursor for a scope.
class CWaitCursor {
  public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The clef of the tonic pitches: the first clef of the answer's first staff (treble
// for none and for the percussion clef).
int TonicClef(const CMusicDoc& answer) {
    if (answer.GetMeasureCount() == 0) return Clef::Treble;
    const CMeasure* m = answer.GetMeasure(0);
    const CStaff* staff = m ? m->GetStaff(0) : nullptr;
    const CClef* clef = staff ? staff->m_ClefTrack.FirstClef() : nullptr;
    if (!clef || clef->m_nClef == Clef::Percussion) return Clef::Treble;
    return clef->m_nClef;
}
}  // namespace

CPlaybackCommands::CPlaybackCommands(CTesmaraDoc& doc, CTesmaraApp& app, CGlobalPlayer* player,
                                     QWidget* window)
    : m_Doc(doc), m_App(app), m_pPlayer(player), m_pWindow(window) {}

bool CPlaybackCommands::IsPlaying() const {
    return m_pPlayer && (m_pPlayer->m_bPlaying.load(std::memory_order_acquire) ||
                         m_pPlayer->m_bCountoffPlaying.load(std::memory_order_acquire));
}

void CPlaybackCommands::StopAll() {
    if (!m_pPlayer) return;
    m_Doc.m_pExercise->Stop();
    m_Doc.m_pAnswer->Stop();
}

bool CPlaybackCommands::Run(int id) {
    switch (id) {
        case ID_TONIC_OPTIONS:
            TonicOptions();
            return true;
        case ID_PLAY_DOCUMENT:
        case ID_PLAY_RANGE:
        case ID_PLAY_MEASURE:
        case ID_STOP:
        case ID_PLAY_YOUR_DOCUMENT:
        case ID_PLAY_YOUR_RANGE:
        case ID_PLAY_YOUR_MEASURE:
        case ID_PLAY_TONIC_TRIAD:
        case ID_PLAY_TONIC_PITCHES:
            break;
        default:
            return false;
    }
    if (!m_pPlayer) return true;
    // Opening the output waits while the built-in synthesizer still loads its sounds.
    CWaitCursor wait;
    CMusicDoc& exercise = *m_Doc.m_pExercise;
    CMusicDoc& answer = *m_Doc.m_pAnswer;
    switch (id) {
        case ID_PLAY_DOCUMENT:
            CScorePlay::Of(exercise, m_pPlayer).PlayScore(0, -1);
            break;
        case ID_PLAY_RANGE:
            PlayRange(false);
            break;
        case ID_PLAY_MEASURE:
            PlayMeasure(exercise);
            break;
        case ID_STOP:
            CScorePlay::Of(exercise, m_pPlayer).Stop();
            break;
        case ID_PLAY_YOUR_DOCUMENT:
            CScorePlay::Of(answer, m_pPlayer).PlayScore(0, -1);
            break;
        case ID_PLAY_YOUR_RANGE:
            PlayRange(true);
            break;
        case ID_PLAY_YOUR_MEASURE:
            PlayMeasure(answer);
            break;
        case ID_PLAY_TONIC_TRIAD:
            PlayTonicTriad();
            break;
        case ID_PLAY_TONIC_PITCHES:
            PlayTonicPitches();
            break;
        default:
            break;
    }
    return true;
}

void CPlaybackCommands::PlayRange(bool answer) {
    CMusicDoc& played = answer ? *m_Doc.m_pAnswer : *m_Doc.m_pExercise;
    // The score whose selection gives the first and last measure collects its targets once.
    CMusicDoc& source = (answer || !m_Doc.m_bEvaluated) ? *m_Doc.m_pAnswer : *m_Doc.m_pExercise;
    CEditCursor& c = source.m_Cursor;
    c.m_bTargetsValid = false;
    c.CollectTargets(kActDeleteNote);
    c.m_bTargetsValid = false;
    if (&source != &played) {
        played.m_Cursor.m_nFirstSel = c.m_nFirstSel;
        played.m_Cursor.m_nLastSel = c.m_nLastSel;
    }
    const int first = c.m_nFirstSel == -1 ? 1 : c.m_nFirstSel;
    CPlayRangeDlg dlg(1, played.GetMeasureCount(), first, c.m_nLastSel, m_pWindow);
    if (dlg.exec() != QDialog::Accepted) return;
    CScorePlay::Of(played, m_pPlayer).PlayScore(dlg.Start() - 1, dlg.End());
}

void CPlaybackCommands::PlayMeasure(CMusicDoc& score) {
    CMeasure* measure = score.m_Cursor.m_pMeasure;
    if (!measure) return;
    CMeasurePlay play(measure, &CScorePlay::Of(score, m_pPlayer));
    play.PlayMeasure();
}

void CPlaybackCommands::Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        const qint64 left = ms - clock.elapsed();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
    }
}

void CPlaybackCommands::PlayTonicTriad() {
    if (m_Doc.m_nKeyIndex == CKeyTables::kNoKey) return;
    ::PlayTonicTriad(*m_pPlayer, m_Doc.m_nKeyIndex, m_App.m_nTonicLength, &Wait);
}

void CPlaybackCommands::PlayTonicPitches() {
    if (m_Doc.m_nKeyIndex == CKeyTables::kNoKey) return;
    std::unique_ptr<CTonicPitchPlayer> player;
    try {
        player = std::make_unique<CTonicPitchPlayer>(
            m_Doc.m_nKeyIndex, m_Doc.m_nTonicLetter, m_Doc.m_nTonicAccidental, m_Doc.m_strKeyName,
            TonicClef(*m_Doc.m_pAnswer), m_App.m_nPitchSpeed);
    } catch (const std::bad_alloc&) {
        Prompts().Message(kTonicPitchesError);
        return;
    }
    CTonicPitchWnd window(*player, m_pWindow);
    if (m_pWindow) window.move(m_pWindow->geometry().center() - window.rect().center());
    window.show();
    player->Play(
        *m_pPlayer, [&window](int i) { window.Highlight(i); }, &Wait);
    window.hide();
}

void CPlaybackCommands::TonicOptions() {
    CTonicOptionsSheet sheet(m_App.m_nTonicLength, m_App.m_nPitchSpeed, m_pWindow);
    if (sheet.exec() != QDialog::Accepted) return;
    m_App.m_nTonicLength = sheet.TonicLength();
    m_App.m_nPitchSpeed = sheet.PitchSpeed();
}
