// CSelectRecordsDlg: "Select Records": print all records or the filtered set.
#pragma once
#include <QDialog>

class CSelectRecordsDlg : public QDialog {
  public:
    explicit CSelectRecordsDlg(QWidget* parent = nullptr);
    // After OK: true for "&Filtered Set", false for "&All Records".
    bool FilteredSet() const { return m_bFiltered; }

  private:
    bool m_bFiltered = false;
};
