// The New Practice Exercise dialog follows the table of kinds: the kinds it lists, the levels
// of the chosen kind, the clefs only where a kind takes them, and only the keys of the modes
// the chosen level writes in.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <cctype>
#include <string>
#include <vector>

#include "generate/ExerciseKinds.h"
#include "gui/PracticeDialog.h"
#include "notation/Clef.h"

namespace {

// The keys the dialog offers, without "any".
std::vector<std::string> KeysOffered(const CPracticeDlg& dialog) {
    std::vector<std::string> keys;
    for (int i = 1; i < dialog.m_pKey->count(); ++i)
        keys.push_back(dialog.m_pKey->itemData(i).toString().toStdString());
    return keys;
}

}  // namespace

TEST(PracticeDialog, KindsLevelsClefsAndKeysFollowTheTable) {
    CGenerateSettings start;
    start.kind = EExerciseKind::Melody;
    start.level = 6;  // minor keys only
    start.key = "f#";
    start.clef = Clef::Alto;
    CPracticeDlg dialog(start);
    ASSERT_EQ(dialog.m_pKind->count(), static_cast<int>(ExerciseKinds().size()));
    EXPECT_EQ(dialog.m_pKind->currentText(), "Melody");
    EXPECT_EQ(dialog.m_pLevel->maximum(), MaxLevel(EExerciseKind::Melody));
    EXPECT_EQ(dialog.m_pKey->currentData().toString(), "f#");
    for (const std::string& k : KeysOffered(dialog)) EXPECT_TRUE(std::islower(k[0])) << k;

    // Level 1 takes major keys only: the minor key gives way to "any".
    dialog.m_pLevel->setValue(1);
    EXPECT_EQ(dialog.m_pKey->currentIndex(), 0);
    const std::vector<std::string> major = KeysOffered(dialog);
    EXPECT_EQ(major.size(), 15u);
    for (const std::string& k : major) EXPECT_TRUE(std::isupper(k[0])) << k;
    dialog.m_pKey->setCurrentIndex(dialog.m_pKey->findData("Bb"));
    CGenerateSettings s;
    ASSERT_TRUE(dialog.Settings(s));
    EXPECT_EQ(s.kind, EExerciseKind::Melody);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.key, "Bb");
    EXPECT_EQ(s.clef, Clef::Alto);

    // A chorale takes no clef, up to level 10, and minor keys alone at level 8.
    dialog.m_pKind->setCurrentIndex(dialog.m_pKind->findText("Chorale"));
    EXPECT_FALSE(dialog.m_pClef->isEnabled());
    EXPECT_EQ(dialog.m_pLevel->maximum(), 10);
    dialog.m_pLevel->setValue(8);
    for (const std::string& k : KeysOffered(dialog)) EXPECT_TRUE(std::islower(k[0])) << k;
    dialog.m_pLevel->setValue(9);
    EXPECT_EQ(KeysOffered(dialog).size(), 30u);
    ASSERT_TRUE(dialog.Settings(s));
    EXPECT_EQ(s.clef, -1);

    // A rhythm takes neither key nor clef.
    dialog.m_pKind->setCurrentIndex(dialog.m_pKind->findText("Rhythm"));
    EXPECT_FALSE(dialog.m_pKey->isEnabled());
    ASSERT_TRUE(dialog.Settings(s));
    EXPECT_TRUE(s.key.empty());
    EXPECT_EQ(s.clef, -1);
}
