// CAnalysisDlg: "Harmonic Analysis": the text of one analysis symbol. It opens where it
// hides as little of the score as it can (Placement).
#pragma once
#include <QDialog>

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
    CAnalysisDlg(const QString& text, QWidget* parent = nullptr);
    QString Text() const;

    // The top-left corner of a dialog (frame size) over a main window (frame rectangle):
    // horizontally centred on the window with its bottom on the window's bottom, both kept
    // inside the work area; when it would then cover the analysis line, with its bottom
    // just above the score's staffs, or, without room there, just below the line.
    static QPoint Placement(const QSize& frame, const QRect& mainWindow, const QRect& workArea,
                            const CAnalysisArea& area);
    // Moves the dialog there, its frame as large as the main window's frame suggests.
    void PlaceOver(const QWidget& mainWindow, const CAnalysisArea& area);

    QLineEdit* m_pEdit;
};
