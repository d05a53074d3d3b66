// CPlaybackCommands: the playback commands the window carries out for the document:
// the exercise and the student's own score (all, a range, one measure), stop, the
// tonic triad and the tonic pitches with their window, and the tonic options.
#pragma once
#include <QPointer>
#include <QWidget>

class CTesmaraDoc;
class CTesmaraApp;
class CGlobalPlayer;
class CMusicDoc;

class CPlaybackCommands {
  public:
    CPlaybackCommands(CTesmaraDoc& doc, CTesmaraApp& app, CGlobalPlayer* player, QWidget* window);
    // Carries out a playback command; false for any other id.
    bool Run(int id);
    // Stops whatever plays.
    void StopAll();
    // True while a playback runs.
    bool IsPlaying() const;

  private:
    void PlayRange(bool answer);
    void PlayMeasure(CMusicDoc& score);
    void PlayTonicTriad();
    void PlayTonicPitches();
    void TonicOptions();
    // A blocking wait that keeps the window painted but takes no input.
    static void Wait(int ms);

    CTesmaraDoc& m_Doc;
    CTesmaraApp& m_App;
    CGlobalPlayer* m_pPlayer;
    QPointer<QWidget> m_pWindow;
};
