// The file chooser as the mouse drives it: OK follows whether the last click hit an item,
// and a double click on an item chooses it.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "gui/ChooserDialog.h"

namespace {

TEST(Chooser, OkFollowsTheLastClickAndADoubleClickChooses) {
    CChooserDlg dlg("Choose Exercise State File", "The following exercise state files...",
                    {"Melody", "Chorale", "Rhythm"});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QListWidget& list = *dlg.m_pList;
    auto centre = [&list](int row) { return list.visualItemRect(list.item(row)).center(); };
    // Below the last item: no item there.
    const QPoint empty(centre(2).x(), list.visualItemRect(list.item(2)).bottom() + 20);
    ASSERT_LT(empty.y(), list.viewport()->height());
    ASSERT_EQ(list.itemAt(empty), nullptr);

    EXPECT_FALSE(dlg.m_pOk->isEnabled());
    EXPECT_EQ(dlg.Chosen(), -1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(1));
    EXPECT_TRUE(dlg.m_pOk->isEnabled());
    EXPECT_EQ(dlg.Chosen(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, empty);
    EXPECT_FALSE(dlg.m_pOk->isEnabled());
    EXPECT_EQ(dlg.Chosen(), -1);

    // A double click is a click, then a second press on the same item.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(2));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Chosen(), 2);
}

}  // namespace
