// The Multiple Undo dialog: the list, the count of chosen lines, and the line that says how
// far back a shortened history reaches.
#include <QLabel>
#include <QListWidget>

#include "gui/MultipleUndoDialog.h"
#include "tests/dialogs/GuiTestSupport.h"

TEST(MultipleUndoDialog, TheReachLineShowsOnlyForAShortenedHistory) {
    const std::vector<std::string> actions = {"Add note", "Sharp note", "Add note"};
    {
        CMultipleUndoDlg whole(false, actions);
        whole.show();
        EXPECT_EQ(whole.m_pList->count(), 3);
        EXPECT_FALSE(whole.m_pReach->isVisible());
    }
    const std::string reach =
        "Undo reaches back 3 actions; older actions were let go to save memory.";
    CMultipleUndoDlg shortened(false, actions, reach);
    shortened.show();
    EXPECT_TRUE(shortened.m_pReach->isVisible());
    EXPECT_EQ(shortened.m_pReach->text().toStdString(), reach);
    // Choosing the second line takes the top two.
    shortened.m_pList->setCurrentRow(1);
    EXPECT_EQ(shortened.Count(), 2);
    EXPECT_EQ(shortened.m_pCount->text(), "2 Actions");
}
