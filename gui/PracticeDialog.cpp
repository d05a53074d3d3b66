// The New Practice Exercise dialog.
#include "gui/PracticeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "generate/ExerciseKinds.h"
#include "generate/GeneratedSource.h"

namespace {

// Lets the student set up a generated exercise, with the table of kinds deciding which levels,
// clefs and keys are on offer. A change of kind runs KindChanged(), which sets the level range and
// then has FillKeys() rebuild the key list; a change of level rebuilds the key list alone.
// Settings() reads the widgets back and leaves out what the chosen kind does not take. In the key
// table the case of the first letter carries the mode: capitals are major, small letters minor.
const char* const kKeys[] = {"C",  "G",  "D",  "A",  "E",  "B", "F#", "C#", "F",  "Bb",
                             "Eb", "Ab", "Db", "Gb", "Cb", "a", "e",  "b",  "f#", "c#",
                             "g#", "d#", "a#", "d",  "g",  "c", "f",  "bb", "eb", "ab"};

// Every clef some kind lets a student choose, in the table's order.
std::vector<int> ChoosableClefs() {
    std::vector<int> clefs;
    // Kinds may share a clef, so each is added only at its first appearance.
    for (const CExerciseKindInfo& kind : ExerciseKinds())
        for (int clef : kind.clefs)
            if (std::find(clefs.begin(), clefs.end(), clef) == clefs.end()) clefs.push_back(clef);
    return clefs;
}

}  // namespace

CPracticeDlg::CPracticeDlg(const CGenerateSettings& start, QWidget* parent) : QDialog(parent) {
    setWindowTitle("New Practice Exercise");
    m_pKind = new QComboBox;
    for (const CExerciseKindInfo& kind : ExerciseKinds()) {
        m_pKind->addItem(kind.title, static_cast<int>(kind.kind));
        // The row just added is the last one, count() - 1. Without a match the combo box stays on
        // its first row.
        if (kind.kind == start.kind) m_pKind->setCurrentIndex(m_pKind->count() - 1);
    }
    m_pLevel = new QSpinBox;
    m_pClef = new QComboBox;
    for (int clef : ChoosableClefs()) {
        QString title = ClefWord(clef);
        title[0] = title[0].toUpper();
        m_pClef->addItem(title, clef);
        if (clef == start.clef) m_pClef->setCurrentIndex(m_pClef->count() - 1);
    }
    m_pKey = new QComboBox;
    m_pMeasures = new QSpinBox;
    m_pMeasures->setRange(0, 32);
    // Shown in place of the minimum, so "usual" stands for a measure count of 0, and 0 is what
    // Settings() passes on.
    m_pMeasures->setSpecialValueText("usual");
    m_pMeasures->setValue(start.measures);
    m_pSeed = new QLineEdit(QString::number(start.seed));
    // Nineteen digits at most always fit the 64-bit seed: 9999999999999999999 is below
    // 18446744073709551615, while twenty digits could overflow.
    m_pSeed->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{1,19}"), m_pSeed));
    // Connected only now: filling the kinds above changes the index too, and KindChanged() needs
    // the level, clef and key widgets to exist.
    connect(m_pKind, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    KindChanged();
    // The level waits for KindChanged(), which sets the range; the spin box limits the value to
    // the range it has at that moment.
    m_pLevel->setValue(start.level);
    // The level's signal is not connected yet, so the keys for the starting level are filled by
    // hand before the starting key is looked up.
    FillKeys();
    const int keyIndex = m_pKey->findData(QString::fromStdString(start.key));
    m_pKey->setCurrentIndex(keyIndex < 0 ? 0 : keyIndex);
    connect(m_pLevel, &QSpinBox::valueChanged, this, [this] { FillKeys(); });

    auto* form = new QFormLayout;
    form->addRow("&Kind:", m_pKind);
    form->addRow("&Level:", m_pLevel);
    form->addRow("&Clef:", m_pClef);
    form->addRow("K&ey:", m_pKey);
    form->addRow("&Measures:", m_pMeasures);
    form->addRow("&Seed:", m_pSeed);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

EExerciseKind CPracticeDlg::Kind() const {
    return static_cast<EExerciseKind>(m_pKind->currentData().toInt());
}

void CPracticeDlg::KindChanged() {
    const CExerciseKindInfo& kind = KindInfo(Kind());
    // The new range may lower the level, so it is set before FillKeys() reads the level.
    m_pLevel->setRange(1, kind.maxLevel);
    m_pClef->setEnabled(!kind.clefs.empty());
    m_pKey->setEnabled(kind.pitched);
    FillKeys();
}

void CPracticeDlg::FillKeys() {
    // The keys of the modes the level writes in; the key chosen stays when the level takes it.
    const CExerciseKindInfo& kind = KindInfo(Kind());
    // Saved before clear() empties the list. "any" carries no data, so an invalid value here means
    // that "any" was chosen or the list was still empty.
    const QVariant chosen = m_pKey->currentData();
    m_pKey->clear();
    m_pKey->addItem("any");
    if (!kind.pitched) return;
    const CLevelKeys keys = kind.levelKeys(std::clamp(m_pLevel->value(), 1, kind.maxLevel));
    for (const char* k : kKeys) {
        // Small letters sort after capitals in ASCII: "bb" gives B flat minor and "Bb" B flat
        // major.
        const bool minor = k[0] >= 'a';
        if (minor ? !keys.minor : !keys.major) continue;
        m_pKey->addItem(QString("%1 %2").arg(k, minor ? "minor" : "major"), QString(k));
    }
    const int index = chosen.isValid() ? m_pKey->findData(chosen) : 0;
    // A key the level no longer offers falls back to "any": with "a" chosen, a move to a level
    // with major keys only gives -1 and so row 0.
    m_pKey->setCurrentIndex(index < 0 ? 0 : index);
}

// The seed is read first, so a failure leaves the caller's settings untouched.
bool CPracticeDlg::Settings(CGenerateSettings& out) const {
    bool ok = false;
    const qulonglong seed = m_pSeed->text().toULongLong(&ok);
    if (!ok) return false;
    out = CGenerateSettings{};
    out.kind = Kind();
    const CExerciseKindInfo& kind = KindInfo(out.kind);
    out.level = m_pLevel->value();
    out.seed = seed;
    out.measures = m_pMeasures->value();
    const int clef = m_pClef->currentData().toInt();
    // The clef list is the same for all kinds and keeps its choice even when disabled, so a clef
    // this kind does not take is dropped here and the default stays.
    if (KindTakesClef(out.kind, clef)) out.clef = clef;
    if (kind.pitched) out.key = m_pKey->currentData().toString().toStdString();
    return true;
}
