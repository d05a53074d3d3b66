// The Identify Key dialog.
#include "gui/IdentifyKeyDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/KeyTables.h"

// Lets the user choose a key as a tonic from a list plus major or minor. The constructor splits
// the given key index into a mode and a list entry, and Fill loads that mode's tonics. Clicking a
// mode button runs Fill again, which drops the tonic chosen before. KeyIndex joins the current
// entry with the mode of the last Fill, so the two must change together.
CIdentifyKeyDlg::CIdentifyKeyDlg(int keyIndex, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Identify Key");
    m_pTonic = new QComboBox;
    m_pMajor = new QRadioButton("&Major");
    m_pMinor = new QRadioButton("Mi&nor");
    const int mode = CKeyTables::ModeOf(keyIndex);
    (mode == CKeyTables::kMinorMode ? m_pMinor : m_pMajor)->setChecked(true);
    Fill(mode, CKeyTables::KeyIndexToEntry(
                   keyIndex == CKeyTables::kNoKey
                       ? CKeyTables::KeyIndex(KeySignature::None, CKeyTables::kMajorMode)
                       : keyIndex));
    // Changing the mode starts from its first key: C major or A minor.
    connect(m_pMajor, &QRadioButton::clicked, this, [this] { Fill(CKeyTables::kMajorMode, 1); });
    connect(m_pMinor, &QRadioButton::clicked, this, [this] { Fill(CKeyTables::kMinorMode, 1); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Help);
    // Replaces the platform's own caption so that the button has a fixed mnemonic.
    buttons->button(QDialogButtonBox::Help)->setText("&Help");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        QMessageBox::information(
            this, "Identify Key",
            "Choose the tonic of the key you hear and whether it is major or minor.\n"
            "The key is used to play the tonic triad and the tonic pitches; it is not evaluated.");
    });
    auto* modes = new QVBoxLayout;
    modes->addWidget(m_pMajor);
    modes->addWidget(m_pMinor);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pTonic);
    row->addLayout(modes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

// The mode is kept beside the list because the same entry number means a different key in the
// other mode. The entry is selected last, since clear() and addItem() move the current index.
void CIdentifyKeyDlg::Fill(int mode, int entry) {
    m_nMode = mode;
    m_pTonic->clear();
    for (const std::string& name : CKeyTables::TonicNames(mode))
        m_pTonic->addItem(QString::fromStdString(name));
    m_pTonic->setCurrentIndex(entry);
}

int CIdentifyKeyDlg::KeyIndex() const {
    return CKeyTables::EntryToKeyIndex(m_pTonic->currentIndex(), m_nMode);
}
