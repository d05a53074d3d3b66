// CCaptureNoteDlg: the note-capture dialog of the "Listen..." buttons: while it is open a
// key played on the MIDI keyboard (a note on of the first channel) is captured; after it
// ends the player's m_nCapturedKey holds the key, or 0.
#pragma once
#include <QDialog>

#include "midi/NoteCapture.h"

class QLabel;

class CCaptureNoteDlg : public QDialog {
  public:
    CCaptureNoteDlg(CGlobalPlayer& player, QWidget* parent = nullptr);
    ~CCaptureNoteDlg() override;

    QLabel* m_pText;

  protected:
    void done(int result) override;

  private:
    CNoteCapture m_Capture;
};
