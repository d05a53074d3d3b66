// CNotice and CNoticeBar: what the program could not set up (no sound, no MIDI keyboard,
// settings that cannot be written), said in a line above the window's panes, with the
// system's own words behind a "Details" link. A bar the student closed stays closed for
// the same notices, also in later runs, until the situation changes.
#pragma once
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;

struct CNotice {
    QString strText;     // what it means for the student, in a musician's words
    QString strDetails;  // the system's own text (may be empty)
    // The notice's identity for remembering that it was closed.
    QString Key() const { return strText + '\n' + strDetails; }
    bool operator==(const CNotice& o) const {
        return strText == o.strText && strDetails == o.strDetails;
    }
};

class CNoticeBar : public QFrame {
  public:
    explicit CNoticeBar(QWidget* parent = nullptr);
    // Shows the notices that were not closed before; hides the bar when none is left.
    void Show(const QList<CNotice>& notices);
    // The notices closed by the student (their keys), as kept in the settings.
    void SetClosed(const QStringList& keys) { m_Closed = keys; }
    const QStringList& Closed() const { return m_Closed; }
    // A notice whose cause went away: when it comes again, it is shown again.
    void Resolved(const CNotice& notice) { m_Closed.removeAll(notice.Key()); }
    // Called when the student closes the bar (to keep the closed keys).
    std::function<void()> m_ClosedChanged;

    QLabel* TextLabel() const { return m_pText; }
    QLabel* DetailsLabel() const { return m_pDetails; }

  private:
    void Close();
    QLabel* m_pText;
    QLabel* m_pDetails;
    QList<CNotice> m_Shown;
    QStringList m_Closed;
};
