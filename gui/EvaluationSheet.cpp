// The evaluation options sheet.
#include "gui/EvaluationSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Builds a tabbed dialog over a private copy of the option values and hands back an edited copy.
// Each page builder creates its controls from m_Values, UpdateEnabling greys out the controls that
// depend on another one, and Values reads the controls back. The constants here number the pages
// in the order the constructor adds their tabs, and they index m_bShown, which decides page by
// page whether Values reads the controls or keeps the copy. A new page therefore needs its
// constant, its tab position and its m_bShown slot to agree.
enum { kPitchPage, kRhythmPage, kVoicesPage, kSolosPage, kAnalysisPage };

// Any nonzero value checks the box, and Checked gives back only 0 or 1, so a stored 5 would be
// read back as 1.
QCheckBox* Box(const char* text, int value) {
    auto* box = new QCheckBox(text);
    box->setChecked(value != 0);
    return box;
}

// The count must equal the length of the items array, since the loop trusts it. The stored value
// passes through ComboIndex, with the same count, before it selects a row.
QComboBox* Combo(const char* const* items, int count, int value) {
    auto* combo = new QComboBox;
    for (int i = 0; i < count; ++i) combo->addItem(items[i]);
    combo->setCurrentIndex(CEvaluationPageValues::ComboIndex(value, count));
    return combo;
}

int Checked(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}
}  // namespace

CEvaluationSheet::CEvaluationSheet(const CEvaluationPageValues& values, QWidget* parent)
    : QDialog(parent), m_Values(values) {
    setWindowTitle("Evaluation Options");
    m_pTabs = new QTabWidget;
    // The tab order has to match the page constants, because the tab index is what marks a page as
    // shown.
    m_pTabs->addTab(MakePitchPage(), "Pitch");
    m_pTabs->addTab(MakeRhythmPage(), "Rhythm");
    m_pTabs->addTab(MakeVoicesPage(), "Voices");
    m_pTabs->addTab(MakeSolosPage(), "Solo Voices");
    m_pTabs->addTab(MakeAnalysisPage(), "Analysis");
    // The first tab became current before the handler below is connected, so no signal will mark
    // the Pitch page.
    m_bShown[0] = true;
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int page) {
        // Qt reports -1 when no tab is current; the range test keeps that out of the array.
        if (page >= 0 && page < 5) m_bShown[page] = true;
    });
    // This must run after all five pages are built, as it touches controls on each of them.
    UpdateEnabling();

    // Every page's tab in sight: the sheet is as wide as its tabs.
    m_pTabs->tabBar()->setUsesScrollButtons(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);
}

QWidget* CEvaluationSheet::MakePitchPage() {
    auto* page = new QWidget;
    m_pPitch = Box("&Evaluate pitch", m_Values.nPitch);
    m_pIgnoreEnharmonic = Box("&Ignore enharmonic differences", m_Values.nIgnoreEnharmonic);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_pPitch);
    layout->addWidget(m_pIgnoreEnharmonic);
    layout->addStretch();
    // The clicked signal comes from the user only, not from setChecked, so code that sets the box
    // must call UpdateEnabling itself.
    connect(m_pPitch, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    return page;
}

QWidget* CEvaluationSheet::MakeRhythmPage() {
    auto* page = new QWidget;
    m_pRhythm = Box("&Evaluate rhythm", m_Values.nRhythm);
    // The row index is itself the stored level, so reordering kRhythmLevels would change what
    // saved values mean.
    m_pRhythmLevel = Combo(kRhythmLevels, 3, m_Values.nRhythmLevel);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_pRhythm);
    layout->addWidget(m_pRhythmLevel);
    layout->addStretch();
    connect(m_pRhythm, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    return page;
}

QWidget* CEvaluationSheet::MakeVoicesPage() {
    auto* page = new QWidget;
    m_pAllVoices = new QRadioButton("&Evaluate all voices");
    // The two buttons exclude each other once the layout puts them on the same page. A radio value
    // other than 0 selects this one and is read back as 1.
    m_pOnlyVoices = new QRadioButton("Evaluate &only these voices:");
    (m_Values.nVoicesRadio == 0 ? m_pAllVoices : m_pOnlyVoices)->setChecked(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_pAllVoices);
    layout->addWidget(m_pOnlyVoices);
    auto* voices = new QVBoxLayout;
    voices->setContentsMargins(24, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        m_pVoices[i] = Box(kVoiceBoxes[i], m_Values.nVoices[i]);
        voices->addWidget(m_pVoices[i]);
    }
    // The inner layout belongs to no widget until now; adding it to the page's layout gives the
    // voice boxes their parent.
    layout->addLayout(voices);
    layout->addStretch();
    connect(m_pAllVoices, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    // Either button can change the choice, and only the clicked one sends the signal, so both are
    // connected.
    connect(m_pOnlyVoices, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    return page;
}

QWidget* CEvaluationSheet::MakeSolosPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 7; ++i) {
        m_pSoloClefs[i] = Box(kSoloClefBoxes[i], m_Values.nSoloClefs[i]);
        m_pSoloVoices[i] = Combo(kVoiceNames, 4, m_Values.nSoloVoices[i]);
        grid->addWidget(m_pSoloClefs[i], i, 0);
        grid->addWidget(m_pSoloVoices[i], i, 1);
        connect(m_pSoloClefs[i], &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    }
    // The clefs fill rows 0 to 6; the empty row 7 takes the spare height and keeps them together
    // at the top.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* CEvaluationSheet::MakeAnalysisPage() {
    auto* page = new QWidget;
    m_pAnalysis = Box("&Evaluate harmonic analysis", m_Values.nAnalysis);
    m_pCadential64 = Box("&Allow cadential 64 as I64", m_Values.nCadential64);
    m_pRootCase = Box("&Require identical case for roots", m_Values.nRootCase);
    m_pCheckKeys = Box("Check &keys", m_Values.nCheckKeys);
    m_pPivots = Box("Require identical &pivot chords", m_Values.nPivots);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_pAnalysis);
    auto* dependent = new QVBoxLayout;
    dependent->setContentsMargins(24, 0, 0, 0);
    for (QCheckBox* box : {m_pCadential64, m_pRootCase, m_pCheckKeys, m_pPivots})
        dependent->addWidget(box);
    layout->addLayout(dependent);
    layout->addStretch();
    connect(m_pAnalysis, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    return page;
}

// Works out every enabled state from the present marks alone, so it can be called at any time and
// repeated without effect. It changes no mark or selection.
void CEvaluationSheet::UpdateEnabling() {
    m_pIgnoreEnharmonic->setEnabled(m_pPitch->isChecked());
    m_pRhythmLevel->setEnabled(m_pRhythm->isChecked());
    // The voice boxes keep their marks while disabled.
    for (QCheckBox* box : m_pVoices) box->setEnabled(m_pOnlyVoices->isChecked());
    for (int i = 0; i < 7; ++i) m_pSoloVoices[i]->setEnabled(m_pSoloClefs[i]->isChecked());
    for (QCheckBox* box : {m_pCadential64, m_pRootCase, m_pCheckKeys, m_pPivots})
        box->setEnabled(m_pAnalysis->isChecked());
}

CEvaluationPageValues CEvaluationSheet::Values() const {
    // Starting from the copy leaves the pages that were never shown exactly as given, even where a
    // control would have altered the value.
    CEvaluationPageValues v = m_Values;
    if (m_bShown[kPitchPage]) {
        v.nPitch = Checked(m_pPitch);
        v.nIgnoreEnharmonic = Checked(m_pIgnoreEnharmonic);
    }
    if (m_bShown[kRhythmPage]) {
        v.nRhythm = Checked(m_pRhythm);
        v.nRhythmLevel = m_pRhythmLevel->currentIndex();
    }
    if (m_bShown[kVoicesPage]) {
        v.nVoicesRadio = m_pAllVoices->isChecked() ? 0 : 1;
        // The marks are read even when all voices are evaluated, so the choice of single voices
        // survives for the next time.
        for (int i = 0; i < 4; ++i) v.nVoices[i] = Checked(m_pVoices[i]);
    }
    if (m_bShown[kSolosPage])
        for (int i = 0; i < 7; ++i) {
            v.nSoloClefs[i] = Checked(m_pSoloClefs[i]);
            v.nSoloVoices[i] = m_pSoloVoices[i]->currentIndex();
        }
    if (m_bShown[kAnalysisPage]) {
        v.nAnalysis = Checked(m_pAnalysis);
        v.nCadential64 = Checked(m_pCadential64);
        v.nRootCase = Checked(m_pRootCase);
        v.nCheckKeys = Checked(m_pCheckKeys);
        v.nPivots = Checked(m_pPivots);
    }
    return v;
}
