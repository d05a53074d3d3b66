// CSettingsCommands: the commands that open the settings, options and report windows:
// the two colour sets, the evaluation options, the progress report, the click track and
// the MIDI settings. Each dialog edits a copy; OK stores it where it belongs.
#pragma once
#include <QPointer>
#include <QWidget>

class CTesmaraDoc;
class CTesmaraApp;
class CGlobalPlayer;

class CSettingsCommands {
  public:
    CSettingsCommands(CTesmaraDoc& doc, CTesmaraApp& app, CGlobalPlayer* player, QWidget* window);
    // Carries out one of these commands; false for any other id.
    bool Run(int id);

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
