// Driving modal dialogs from a test: an action runs on the dialog once its own event loop
// has started, as a user acts on a dialog that has opened.
#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs act on the modal dialog that is open when the event loop next turns.
inline void WhenModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        EXPECT_NE(w, nullptr) << "no dialog is open";
        if (w) act(w);
    });
}

// The button of a dialog with the given text (mnemonic included), or null.
inline QAbstractButton* Button(QWidget* dialog, const QString& text) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Presses a key in a widget as the keyboard does.
inline void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, key, mods);
}
