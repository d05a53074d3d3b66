// The evaluation summary window.
#include "gui/SummaryWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "evaluate/SummaryValues.h"

namespace {
constexpr const char* kFieldProperty = "lorvaneField";

// One label and its value field; the field is found again by its control number.
void AddRow(QGridLayout* grid, int row, const char* label, const CSummaryField& f) {
    auto* name = new QLabel(label);
    auto* value = new QLabel(QString::fromStdString(f.strText));
    value->setProperty(kFieldProperty, f.nFieldId);
    value->setFrameShape(QFrame::StyledPanel);
    value->setFrameShadow(QFrame::Sunken);
    value->setMinimumWidth(64);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setEnabled(f.bEnabled);
    value->setEnabled(f.bEnabled);
    grid->addWidget(name, row, 0);
    grid->addWidget(value, row, 1);
}
}  // namespace

CEvaluationSummary::CEvaluationSummary(const CSummaryValues& v, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Evaluation Summary");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* totals = new QGridLayout;
    AddRow(totals, 0, "Total Errors:", v.m_Total);
    AddRow(totals, 1, "%:", v.m_Percent);
    auto* kinds = new QGroupBox("Types of Errors");
    auto* grid = new QGridLayout(kinds);
    AddRow(grid, 0, "Pitch:", v.m_Pitch);
    AddRow(grid, 1, "Rhythm:", v.m_Rhythm);
    AddRow(grid, 2, "Root:", v.m_Root);
    AddRow(grid, 3, "Inversion:", v.m_Inversion);
    AddRow(grid, 4, "Key:", v.m_Key);
    auto* close = new QPushButton("&Close");
    close->setDefault(true);
    close->setAutoDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* left = new QVBoxLayout;
    left->addLayout(totals);
    left->addWidget(kinds);
    auto* right = new QVBoxLayout;
    right->addWidget(close);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
}

QLabel* CEvaluationSummary::Field(int fieldId) const {
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property(kFieldProperty).toInt() == fieldId) return l;
    return nullptr;
}

QString CEvaluationSummary::FieldText(int fieldId) const {
    QLabel* l = Field(fieldId);
    return l ? l->text() : QString();
}

bool CEvaluationSummary::FieldEnabled(int fieldId) const {
    QLabel* l = Field(fieldId);
    return l && l->isEnabled();
}
