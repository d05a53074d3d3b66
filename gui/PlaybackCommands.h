// CPlaybackCommands: the window's side of the playback commands the document carries out:
// the wait cursor while the output opens, the blocking wait that keeps the window painted,
// the tonic pitches' window, and the tonic options dialog.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class CTesmaraDoc;
class CTesmaraApp;
class CGlobalPlayer;
class CTonicPitchPlayer;
class CTonicPitchWnd;

class CPlaybackCommands {
  public:
    CPlaybackCommands(CTesmaraDoc& doc, CTesmaraApp& app, CGlobalPlayer* player, QWidget* window);
    ~CPlaybackCommands();
    // Carries out the window's playback command (the tonic options); false for any other id.
    bool Run(int id);
    // Stops whatever plays.
    void StopAll();
    // True while a playback runs.
    bool IsPlaying() const;

    // Runs a playback command under the wait cursor.
    static void RunWaiting(const std::function<void()>& play);
    // A blocking wait that keeps the window painted but takes no input.
    static void Wait(int ms);
    // The tonic pitches' window: shown centred on the main window, one pitch highlighted,
    // hidden.
    void ShowTonicPitches(const CTonicPitchPlayer& pitches);
    void HighlightTonicPitch(int index);
    void HideTonicPitches();

  private:
    void TonicOptions();

    CTesmaraDoc& m_Doc;
    CTesmaraApp& m_App;
    QPointer<QWidget> m_pWindow;
    std::unique_ptr<CTonicPitchWnd> m_pTonicWindow;
};
