// The About box names the program and its version, and the licence the program is under:
// the same licence the LICENSE file, the Debian copyright file and the AppStream metadata
// name.
#include <gtest/gtest.h>

#include <QLabel>
#include <fstream>
#include <sstream>
#include <string>

#include "generated/LorvaneVersion.h"
#include "gui/AboutDialog.h"

namespace {

std::string SourceFile(const std::string& relative) {
    std::ifstream in(std::string(LORVANE_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AboutBox, NamesTheVersionAndTheLicenceTheSourceIsUnder) {
    CAboutDlg about;
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Lorvane Dictation 1.1")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QString("Version ") + LORVANE_VERSION))
        << texts.join('|').toStdString();
    const QString licence = about.findChild<QLabel*>("licence")->text();
    EXPECT_TRUE(
        licence.contains("GNU General Public License, version 3 or (at your option) any "
                         "later version"))
        << licence.toStdString();
    EXPECT_TRUE(licence.contains("SIL Open Font License 1.1")) << licence.toStdString();

    // The same licence everywhere the source states it.
    EXPECT_EQ(SourceFile("LICENSE").find("GNU GENERAL PUBLIC LICENSE\n                       "
                                         "Version 3, 29 June 2007"),
              20u);
    const std::string copyright = SourceFile("debian/copyright");
    EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 The Lorvane Dictation developers\n"
                             "License: GPL-3+\n"),
              std::string::npos);
    EXPECT_NE(copyright.find("Files: resources/fonts/bravura/*\n"), std::string::npos);
    EXPECT_NE(copyright.find("License: OFL-1.1\n"), std::string::npos);
    EXPECT_NE(SourceFile("resources/desktop/lorvane-dictation.metainfo.xml.in")
                  .find("<project_license>GPL-3.0-or-later</project_license>"),
              std::string::npos);
}

}  // namespace
