// The Select Records dialog.
#include "gui/SelectRecordsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Two of the buttons accept the dialog and differ only in the flag they store; Cancel rejects it
// and leaves the flag alone. Since the flag is false both for all records and after Cancel, the
// result of exec() must be checked before FilteredSet() is read.
CSelectRecordsDlg::CSelectRecordsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Select Records");
    auto* all = new QPushButton("&All Records");
    auto* filtered = new QPushButton("&Filtered Set");
    auto* cancel = new QPushButton("Cancel");
    all->setDefault(true);
    connect(all, &QPushButton::clicked, this, [this] {
        // Stored before accept(), so that whatever reacts to the dialog's accepted signal already
        // sees the choice.
        m_bFiltered = false;
        accept();
    });
    connect(filtered, &QPushButton::clicked, this, [this] {
        m_bFiltered = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(filtered);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Which records would you like to print?"));
    layout->addLayout(row);
    all->setFocus();
}
