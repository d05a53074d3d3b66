// Every text of the main window can be drawn in the face it is shown in: none holds a
// character the interface face lacks, which a machine with only the Liberation fonts (the
// package's) shows as an empty box. ctest runs it also under a fontconfig that sees only them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QRawFont>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include "gui/NoticeBar.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

class InterfaceFaceTest : public CWindowTest {
  protected:
    // Notes each character of the text that the font's own face lacks (whatever another
    // installed face would stand in for it).
    void Check(const QFont& font, QString text, const char* where) {
        if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
        const QRawFont face = QRawFont::fromFont(font);
        for (const QChar c : text)
            if (!c.isSpace() && c != '&' && !face.supportsCharacter(c))
                m_Missing << QString("%1 U+%2 in \"%3\" (%4)")
                                 .arg(where)
                                 .arg(c.unicode(), 4, 16, QChar('0'))
                                 .arg(text, QFontInfo(font).family());
    }
    void CheckMenu(const QMenu& menu) {
        for (const QAction* a : menu.actions()) {
            Check(menu.font(), a->text(), "menu item");
            if (a->menu()) CheckMenu(*a->menu());
        }
    }
    QStringList m_Missing;
};

TEST_F(InterfaceFaceTest, EveryTextOfTheWindowIsInTheFaceItIsShownIn) {
    Start();
    OpenFromBrowser(kStepwisePath);
    Frame().ShowNotices({CNotice{"No sound: the MIDI output cannot be opened.", "details"}});
    QApplication::processEvents();
    for (const QLabel* label : Frame().findChildren<QLabel*>())
        Check(label->font(), label->text(), "label");
    for (const QAbstractButton* button : Frame().findChildren<QAbstractButton*>()) {
        const auto* tool = qobject_cast<const QToolButton*>(button);
        if (tool && !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;  // drawn as its icon
        Check(button->font(), button->text(), "button");
    }
    for (const QAction* a : Frame().menuBar()->actions()) {
        Check(Frame().menuBar()->font(), a->text(), "menu");
        if (a->menu()) CheckMenu(*a->menu());
    }
    const QTreeWidget& tree = *Frame().Browser();
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
        Check(tree.font(), (*it)->text(0), "browser");
    EXPECT_TRUE(m_Missing.isEmpty()) << m_Missing.join('\n').toStdString();
}

}  // namespace
