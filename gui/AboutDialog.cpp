// The About box.
#include "gui/AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "generated/LorvaneVersion.h"
#include "gui/Icons.h"

// Lays out the About box once, in the constructor: the icon at the left, the name, version and
// licence in a column that takes the spare width, OK at the right. The licence text must stay
// UTF-8, since it is decoded as such.
const char* const kAboutLicence =
    "Copyright \u00a9 2026 The Lorvane Dictation developers.\n"
    "Lorvane Dictation is free software: you can redistribute it and/or modify it under the "
    "terms of the GNU General Public License, version 3 or (at your option) any later version. "
    "It comes with no warranty.\n"
    "The music font Bravura is \u00a9 Steinberg Media Technologies GmbH, under the SIL Open "
    "Font License 1.1.";

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Lorvane Dictation");
    auto* icon = new QLabel;
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* text = new QLabel("Lorvane Dictation 1.1");
    auto* version = new QLabel(QString("Version ") + LORVANE_VERSION);
    auto* licence = new QLabel(QString::fromUtf8(kAboutLicence));
    licence->setObjectName("licence");
    licence->setWordWrap(true);
    // Lets the reader select and copy the licence lines, which a label does not allow by default.
    licence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wide enough for the licence lines to wrap into a few readable lines.
    licence->setMinimumWidth(licence->fontMetrics().averageCharWidth() * 60);
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* column = new QVBoxLayout;
    column->addWidget(text);
    column->addWidget(version);
    column->addSpacing(6);
    column->addWidget(licence);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(column, 1);
    row->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    // The labels, the button and the inner layouts have no parent until here: adding the row to
    // the dialog's own layout hands them to the dialog, which then deletes them.
    layout->addLayout(row);
}
