// The window's side of the playback commands, and the tonic options command.
#include "gui/PlaybackCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/PlayRangeDialog.h"
#include "gui/TonicOptionsSheet.h"
#include "gui/TonicPitchWindow.h"
#include "midi/GlobalPlayer.h"
#include "midi/ScorePlay.h"
#include "midi/TonicPitchPlayer.h"
#include "notation/EditAction.h"
#include "notation/Measure.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"

namespace {
// Shows the wait cursor for a scope.
class CWaitCursor {
  public:
    // The override cursors form a stack, so the push here and the pop in the destructor must pair
    // up. That lets two waits nest, and it brings the old cursor back even when the command run
    // under it throws.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

// The document plays on the player it was given; the window's side needs none of its own.
CPlaybackCommands::CPlaybackCommands(CTesmaraDoc& doc, CTesmaraApp& app, CGlobalPlayer*,
                                     QWidget* window)
    : m_Doc(doc), m_App(app), m_pWindow(window) {}

// Defined here, where CTonicPitchWnd is a complete type; the header only declares it, and a
// unique_ptr cannot delete an incomplete type.
CPlaybackCommands::~CPlaybackCommands() = default;

bool CPlaybackCommands::IsPlaying() const {
    return m_Doc.Playback().IsPlaying();
}

void CPlaybackCommands::StopAll() {
    m_Doc.Playback().StopAll();
}

bool CPlaybackCommands::Run(int id) {
    if (id != ID_TONIC_OPTIONS) return false;
    TonicOptions();
    return true;
}

void CPlaybackCommands::RunWaiting(const std::function<void()>& play) {
    CWaitCursor wait;
    play();
}

// Zero or a negative time returns at once without handling events. Keys and clicks made during the
// wait are not thrown away: Qt holds them back and delivers them once events are processed without
// the exclusion.
void CPlaybackCommands::Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        const qint64 left = ms - clock.elapsed();
        // Event processing returns early when nothing is pending, so a short sleep keeps the loop
        // from spinning. With 3 ms left it sleeps 3, not 10, which keeps the overrun small.
        if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
    }
}

void CPlaybackCommands::ShowTonicPitches(const CTonicPitchPlayer& pitches) {
    m_pTonicWindow = std::make_unique<CTonicPitchWnd>(pitches, m_pWindow);
    // The QPointer turns null once the main window is destroyed; the pitch window then stays where
    // the system puts it.
    if (m_pWindow)
        m_pTonicWindow->move(m_pWindow->geometry().center() - m_pTonicWindow->rect().center());
    m_pTonicWindow->show();
}

void CPlaybackCommands::HighlightTonicPitch(int index) {
    // Does nothing before the pitches are shown or after they are hidden.
    if (m_pTonicWindow) m_pTonicWindow->Highlight(index);
}

void CPlaybackCommands::HideTonicPitches() {
    if (m_pTonicWindow) m_pTonicWindow->hide();
    m_pTonicWindow.reset();
}

void CPlaybackCommands::TonicOptions() {
    // The sheet works on the values passed in, so a cancelled dialog leaves both application
    // settings as they were.
    CTonicOptionsSheet sheet(m_App.m_nTonicLength, m_App.m_nPitchSpeed, m_pWindow);
    if (sheet.exec() != QDialog::Accepted) return;
    m_App.m_nTonicLength = sheet.TonicLength();
    m_App.m_nPitchSpeed = sheet.PitchSpeed();
}
