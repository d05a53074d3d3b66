// CSettingsCommands: the commands that open the settings, options and report windows:
// the two colour sets, the evaluation options, the progress report, the click track and
// the MIDI settings. Each dialog edits a copy; OK stores it where it belongs. The report
// window shows the coach's weak spots beneath its chart.
#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CTesmaraDoc;
class CTesmaraApp;
class CGlobalPlayer;

class CSettingsCommands {
  public:
    CSettingsCommands(CTesmaraDoc& doc, CTesmaraApp& app, CGlobalPlayer* player, QWidget* window);
    // Carries out one of these commands; false for any other id.
    bool Run(int id);
    // The coach's weak spots for the report window, one line a kind that has some.
    static QStringList WeakSpotLines(CTesmaraApp& app);

  private:
    void SetColors(bool source);
    void EvaluationOptions();
    void ShowReport();
    void ClickTrackSettings();
    void MidiSettings();

    CTesmaraDoc& m_Doc;
    CTesmaraApp& m_App;
    CGlobalPlayer* m_pPlayer;
    QPointer<QWidget> m_pWindow;
};
