// Help > About the Music: the Help menu holds it, and it shows the credits the library's build
// wrote beside the library, or says that a library without real music has none.
#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "app/CommandTable.h"
#include "gui/AboutMusicDialog.h"

TEST(AboutMusic, ShowsTheLibrarysCreditsOrSaysThereAreNone) {
    const QString library = QString(LORVANE_BIN_DIR) + "/../exercises/library";
    CAboutMusicDlg about(library);
    auto* text = about.findChild<QPlainTextEdit*>("credits");
    ASSERT_NE(text, nullptr);
    const QString shown = text->toPlainText();
    EXPECT_TRUE(shown.startsWith("About the music")) << shown.left(80).toStdString();
    EXPECT_TRUE(shown.contains("OpenScore Lieder"));
    EXPECT_TRUE(shown.contains("Schubert"));
    EXPECT_EQ(about.windowTitle(), "About the Music");

    QTemporaryDir empty;
    EXPECT_EQ(CAboutMusicDlg::CreditsText(empty.path()),
              "This exercise library holds no real music.");
    const CCommandInfo* command = FindCommand(ID_ABOUT_MUSIC);
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->pszMenuText, "About the &Music...");
    EXPECT_STREQ(command->pszName, "ID_ABOUT_MUSIC");
}
