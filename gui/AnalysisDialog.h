// CAnalysisDlg: "Harmonic Analysis": the text of one analysis symbol. It opens where it
// hides as little of the score as it can (Placement).
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

// Where the student writes analysis, in screen coordinates: the band of the analysis line
// under the cursor's measure, and the top of that measure's staffs.
struct CAnalysisArea {
    bool bKnown = false;
    int nLineTop = 0;
    int nLineBottom = 0;
    int nScoreTop = 0;
};

class CAnalysisDlg : public QDialog {
  public:
    // place: the measure and beat the symbol is for ("Measure 3, beat 2"; may be empty).
    CAnalysisDlg(const QString& text, const QString& place = {}, QWidget* parent = nullptr);
    QString Text() const;
    // The line that says which chord the symbol is for, and the examples of the syntax.
    QString PlaceText() const;
    QString HintText() const;

    // The top-left corner of a dialog (frame size) over a main window (frame rectangle):
    // horizontally centred on the window with its bottom on the window's bottom, both kept
    // inside the work area; when it would then cover the analysis line, with its bottom
    // just above the score's staffs, or, without room there, just below the line.
    static QPoint Placement(const QSize& frame, const QRect& mainWindow, const QRect& workArea,
                            const CAnalysisArea& area);
    // Moves the dialog there, its frame as large as the main window's frame suggests.
    void PlaceOver(const QWidget& mainWindow, const CAnalysisArea& area);

    QLineEdit* m_pEdit;

  protected:
    // Once shown, the whole frame is kept on the screen's work area (a window manager may
    // have put it lower than asked).
    void showEvent(QShowEvent* event) override;

  private:
    void KeepOnScreen();
    QLabel* m_pPlace;
    QLabel* m_pHint;
};
