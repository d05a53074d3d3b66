// The New Practice Exercise dialog.
#include "gui/PracticeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "notation/Clef.h"

namespace {

// kKinds and kKindTexts run in parallel, and so do kClefs and the clef names added in the
// constructor. A combo box index is used directly as an array index, so an entry added to one list
// needs its partner at the same place, and the loop bounds 4 and 3 must follow.
constexpr EExerciseKind kKinds[] = {EExerciseKind::Rhythm, EExerciseKind::Melody,
                                    EExerciseKind::TwoPart, EExerciseKind::Chorale};
const char* const kKindTexts[] = {"Rhythm", "Melody", "Two-part", "Chorale"};
constexpr int kClefs[] = {Clef::Treble, Clef::Bass, Clef::Alto};
const char* const kKeys[] = {"C",  "G",  "D",  "A",  "E",  "B", "F#", "C#", "F",  "Bb",
                             "Eb", "Ab", "Db", "Gb", "Cb", "a", "e",  "b",  "f#", "c#",
                             "g#", "d#", "a#", "d",  "g",  "c", "f",  "bb", "eb", "ab"};

}  // namespace

CPracticeDlg::CPracticeDlg(const CGenerateSettings& start, QWidget* parent) : QDialog(parent) {
    setWindowTitle("New Practice Exercise");
    m_pKind = new QComboBox;
    for (const char* k : kKindTexts) m_pKind->addItem(k);
    for (int i = 0; i < 4; ++i)
        if (kKinds[i] == start.kind) m_pKind->setCurrentIndex(i);
    m_pLevel = new QSpinBox;
    m_pClef = new QComboBox;
    m_pClef->addItems({"Treble", "Bass", "Alto"});
    for (int i = 0; i < 3; ++i)
        if (kClefs[i] == start.clef) m_pClef->setCurrentIndex(i);
    m_pKey = new QComboBox;
    m_pKey->addItem("any");
    for (const char* k : kKeys) {
        // The case of the first letter tells the mode: "a" becomes "a minor" and "A" becomes "A
        // major". The bare name is kept as the item's data, which is what Settings reads back.
        const bool minor = k[0] >= 'a';
        m_pKey->addItem(QString("%1 %2").arg(k, minor ? "minor" : "major"), QString(k));
    }
    const int keyIndex = m_pKey->findData(QString::fromStdString(start.key));
    // A key that is not in the list selects "any", the first item.
    m_pKey->setCurrentIndex(keyIndex < 0 ? 0 : keyIndex);
    m_pMeasures = new QSpinBox;
    m_pMeasures->setRange(0, 32);
    // Qt shows this text in place of the minimum, so a length of 0 reads "usual".
    m_pMeasures->setSpecialValueText("usual");
    m_pMeasures->setValue(start.measures);
    m_pSeed = new QLineEdit(QString::number(start.seed));
    // Nineteen digits always fit an unsigned 64-bit number, so typed input cannot overflow. An
    // empty field can still be accepted with OK; Settings then returns false.
    m_pSeed->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{1,19}"), m_pSeed));
    connect(m_pKind, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    // Called by hand because the signal was connected after the kind was chosen. It has to wait
    // until the level, clef and key boxes exist, since it changes all three.
    KindChanged();
    m_pLevel->setValue(start.level);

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

void CPracticeDlg::KindChanged() {
    const EExerciseKind kind = kKinds[std::max(0, m_pKind->currentIndex())];
    // The spin box pulls its value into the new range, so changing to a kind with fewer levels
    // lowers a level that is too high.
    m_pLevel->setRange(1, MaxLevel(kind));
    m_pClef->setEnabled(kind == EExerciseKind::Melody);
    m_pKey->setEnabled(kind != EExerciseKind::Rhythm);
}

// The seed is read first, so a failure leaves out untouched. After that, out starts from defaults,
// and a clef or key that does not apply to the kind keeps its default even if its disabled box
// still shows a choice.
bool CPracticeDlg::Settings(CGenerateSettings& out) const {
    bool ok = false;
    const qulonglong seed = m_pSeed->text().toULongLong(&ok);
    if (!ok) return false;
    out = CGenerateSettings{};
    out.kind = kKinds[std::max(0, m_pKind->currentIndex())];
    out.level = m_pLevel->value();
    out.seed = seed;
    out.measures = m_pMeasures->value();
    if (out.kind == EExerciseKind::Melody) out.clef = kClefs[std::max(0, m_pClef->currentIndex())];
    // The "any" item carries no data and so gives an empty key.
    if (out.kind != EExerciseKind::Rhythm) out.key = m_pKey->currentData().toString().toStdString();
    return true;
}
