// The exercise browser over a small library made on disk: what it lists, in which order
// and with which pictures, and that every exercise it lists opens the file it stands for,
// whatever the case of its extension.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include "gui/DriveView.h"
#include "progress/BestGrades.h"

namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// One line per item, indented by level: picture number and text; each folder and set is
// opened first, as the student opens it, which reads it.
void Outline(QTreeWidget& tree, QTreeWidgetItem* item, int depth, QStringList& lines) {
    lines << QString(depth * 2, ' ') + QString::number(CDriveView::ImageOf(item)) + " " +
                 item->text(0);
    tree.expandItem(item);
    for (int i = 0; i < item->childCount(); ++i) Outline(tree, item->child(i), depth + 1, lines);
}

class BrowserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_Program.isValid());
        ASSERT_TRUE(m_Library.isValid());
        QFile root(QDir(m_Program.path()).filePath("DefaultPath.txt"));
        ASSERT_TRUE(root.open(QIODevice::WriteOnly | QIODevice::Text));
        root.write((m_Library.path() + "\n").toUtf8());
    }

    QString InLibrary(const QString& relative) const {
        return QDir(m_Library.path()).filePath(relative);
    }

    QTemporaryDir m_Program;  // the program's folder, with DefaultPath.txt
    QTemporaryDir m_Library;
};

TEST_F(BrowserTest, ListsFoldersSetsAndExercisesInOrderAndOpensTheFileOnDisk) {
    Touch(InLibrary("Set1.lvq/Ex1.lvq"));
    Touch(InLibrary("Set1.lvq/notes.txt"));
    Touch(InLibrary("EX2.LVQ"));
    Touch(InLibrary("beta/Gamma.Lvq"));
    Touch(InLibrary("Alpha.lvq"));
    Touch(InLibrary("readme.txt"));
    QDir().mkpath(InLibrary("Upper.LVQ"));  // a folder ending in ".LVQ" is no set

    CDriveView tree(m_Program.path());
    EXPECT_EQ(tree.m_Root, m_Library.path());
    // Only the top is read at first; a folder shows it can be opened before it is read.
    ASSERT_EQ(tree.topLevelItemCount(), 5);
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 0);
    EXPECT_EQ(tree.topLevelItem(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        Outline(tree, tree.topLevelItem(i), 0, lines);
    const QStringList expected = {"2 Alpha", "0 beta",  "  2 Gamma",  "2 EX2",
                                  "1 Set1",  "  2 Ex1", "0 Upper.LVQ"};
    EXPECT_EQ(lines, expected);

    // Every exercise opens its own file, found on a file system that tells cases apart.
    QStringList opened;
    tree.m_OpenFile = [&opened](const QString& path) { opened << path; };
    const struct {
        QTreeWidgetItem* item;
        const char* file;
    } cases[] = {
        {tree.topLevelItem(0), "Alpha.lvq"},
        {tree.topLevelItem(1)->child(0), "beta/Gamma.Lvq"},
        {tree.topLevelItem(2), "EX2.LVQ"},
        {tree.topLevelItem(3)->child(0), "Set1.lvq/Ex1.lvq"},
    };
    for (const auto& c : cases) {
        tree.setCurrentItem(c.item);
        opened.clear();
        EXPECT_TRUE(tree.OpenSelected()) << c.file;
        ASSERT_EQ(opened.size(), 1) << c.file;
        EXPECT_EQ(QFileInfo(opened.front()).canonicalFilePath(),
                  QFileInfo(InLibrary(c.file)).canonicalFilePath())
            << opened.front().toStdString();
        EXPECT_TRUE(QFileInfo::exists(opened.front())) << opened.front().toStdString();
    }
    // A folder or a set opens nothing.
    for (QTreeWidgetItem* item : {tree.topLevelItem(1), tree.topLevelItem(3)}) {
        tree.setCurrentItem(item);
        opened.clear();
        EXPECT_FALSE(tree.OpenSelected());
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(tree.SelectedExercisePath().isEmpty());
    }
}

TEST_F(BrowserTest, WithoutAReadableDefaultPathTheCurrentDirectoryIsTheRoot) {
    // A small current directory: the tree reads all of it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_Library.path()));
    Touch(InLibrary("Here.lvq"));
    QFile::remove(QDir(m_Program.path()).filePath("DefaultPath.txt"));
    CDriveView missing(m_Program.path());
    EXPECT_EQ(missing.m_Root, QDir::currentPath());
    ASSERT_EQ(missing.topLevelItemCount(), 1);
    EXPECT_EQ(missing.topLevelItem(0)->text(0), "Here");

    QFile empty(QDir(m_Program.path()).filePath("DefaultPath.txt"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    CDriveView blank(m_Program.path());
    EXPECT_EQ(blank.m_Root, QDir::currentPath());
    QDir::setCurrent(before);
}

}  // namespace

TEST_F(BrowserTest, AFolderIsReadWhenOpenedOrLookedUpAndItsExercisesShowTheirGrades) {
    Touch(InLibrary("Level 1/Set.lvq/One.lvq"));
    Touch(InLibrary("Level 1/Set.lvq/Two.lvq"));
    Touch(InLibrary("Level 2/Three.lvq"));
    CDriveView tree(m_Program.path());
    // The grades are known before the folders are read, and shown when they are.
    CBestGrade gradeTwo, gradeThree;
    gradeTwo.full = 87.5;
    gradeThree.full = 40.0;
    tree.SetBestGrades({{InLibrary("Level 1/Set.lvq/Two.lvq"), gradeTwo},
                        {InLibrary("Level 2/Three.lvq"), gradeThree}});
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(tree.topLevelItem(i)->childCount(), 0);

    // Looking a path up reads the folders on its way, and only those.
    QTreeWidgetItem* two = tree.FindItem("Level 1/Set.lvq/Two.lvq");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(CDriveView::GradeText(two), "88%");
    EXPECT_EQ(CDriveView::GradeText(two->parent()->child(0)), "");
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 0);
    EXPECT_EQ(tree.FindItem("Level 1/Set.lvq/Missing.lvq"), nullptr);
    EXPECT_EQ(tree.FindItem("Level 1/Set"), nullptr);

    // Opening a folder reads it once, however often it is opened.
    QTreeWidgetItem* level2 = tree.topLevelItem(1);
    tree.expandItem(level2);
    ASSERT_EQ(level2->childCount(), 1);
    EXPECT_EQ(CDriveView::GradeText(level2->child(0)), "40%");
    tree.collapseItem(level2);
    tree.expandItem(level2);
    EXPECT_EQ(level2->childCount(), 1);
    // A folder opened to be empty no longer shows that it can be opened.
    QDir().mkpath(InLibrary("Empty"));
    CDriveView again(m_Program.path());
    QTreeWidgetItem* empty = again.FindItem("Empty");
    ASSERT_NE(empty, nullptr);
    again.expandItem(empty);
    EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
}
