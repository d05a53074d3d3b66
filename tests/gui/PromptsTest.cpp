// The window's message boxes: the question before leaving an answer has Yes, No and Cancel,
// Escape answers Cancel; every box is wide enough for the program's whole name as title.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/QtPrompts.h"

namespace {

// Runs `act` on the box once it is up (the box is modal: it runs its own loop).
void WhenBoxShows(std::function<void(QMessageBox&)> act) {
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

TEST(QtPrompts, TheLeavingQuestionHasThreeButtonsAndEscapeCancels) {
    CQtPrompts prompts;
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> press;
        EPromptAnswer answer;
    };
    const Case cases[] = {
        {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); },
         EPromptAnswer::Cancel},
        {"Enter takes Yes", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); },
         EPromptAnswer::Yes},
        {"No", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }, EPromptAnswer::No},
        {"Cancel", [](QMessageBox& b) { b.button(QMessageBox::Cancel)->click(); },
         EPromptAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList buttons;
        WhenBoxShows([&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons()) buttons << b->text().remove('&');
            c.press(box);
        });
        EXPECT_EQ(
            prompts.YesNoCancel("Do you wish to evaluate this exercise?", EPromptIcon::Question),
            c.answer);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancel", "No", "Yes"}));
    }
}

TEST(QtPrompts, EveryBoxIsWideEnoughForTheWholeTitle) {
    CQtPrompts prompts;
    const std::function<void()> boxes[] = {
        [&] { prompts.Message("Unexpected file format.", EPromptIcon::Error); },
        [&] { prompts.YesNo("OK?", EPromptIcon::Question); },
        [&] {
            prompts.YesNoCancel("Do you wish to evaluate this exercise?", EPromptIcon::Question);
        },
    };
    for (const auto& show : boxes) {
        int width = 0, title = 0;
        QString caption;
        WhenBoxShows([&](QMessageBox& box) {
            caption = box.windowTitle();
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            title = QFontMetrics(font).horizontalAdvance(caption);
            width = box.width();
            box.done(0);
        });
        show();
        EXPECT_EQ(caption, "Lorvane Dictation");
        // The title bar also holds the program's icon and the window's buttons.
        EXPECT_GE(width, title + 100) << caption.toStdString();
    }
}

}  // namespace
