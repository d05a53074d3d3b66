// The command table: the value, rest and tuplet commands and the codes they set, both ways,
// including the ids and codes at the edges of their ranges that stand for nothing, and the
// names a script may write for the ids.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "app/CommandTable.h"
#include "notation/Note.h"

TEST(CommandTable, ValueAndRestCommandsSetTheirValueCodes) {
    struct Case {
        int id, value;
    };
    const Case cases[] = {
        {ID_VALUE_BREVE, NoteValue::Breve},
        {ID_VALUE_QUARTER, NoteValue::Quarter},
        {ID_VALUE_128TH, NoteValue::HundredTwentyEighth},
        {ID_REST_BREVE, NoteValue::Rest(NoteValue::Breve)},
        {ID_REST_QUARTER, NoteValue::Rest(NoteValue::Quarter)},
        {ID_REST_128TH, NoteValue::Rest(NoteValue::HundredTwentyEighth)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueOfCommand(c.id), c.value) << c.id;
        EXPECT_EQ(CommandOfValue(c.value), c.id) << c.value;
    }
    // The menu and toolbar lists run from breve to 128th, each a command of the table.
    for (int i = 0; i < NoteValue::Count; ++i) {
        EXPECT_EQ(ValueOfCommand(kValueCommands[i]), NoteValue::Breve + i);
        EXPECT_EQ(ValueOfCommand(kRestCommands[i]), NoteValue::Rest(NoteValue::Breve + i));
        EXPECT_NE(FindCommand(kValueCommands[i]), nullptr);
        EXPECT_NE(FindCommand(kRestCommands[i]), nullptr);
    }
    for (int id : std::initializer_list<int>{0, ID_SET_VALUE, ID_VALUE_BREVE - 1, ID_REST_128TH + 1,
                                             ID_TUPLET_NONE})
        EXPECT_EQ(ValueOfCommand(id), 0) << id;
    for (int value : {-1, 0, NoteValue::RestOffset, NoteValue::Rest(NoteValue::Breve) + 9})
        EXPECT_EQ(CommandOfValue(value), 0) << value;
}

TEST(CommandTable, TupletCommandsSetTheirTupletCodes) {
    struct Case {
        int id, tuplet;
    };
    const Case cases[] = {
        {ID_TUPLET_NONE, Tuplet::None},
        {ID_TUPLET_2, 2},
        {ID_TUPLET_3, 3},
        {ID_TUPLET_7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TupletOfCommand(c.id), c.tuplet) << c.id;
        EXPECT_EQ(CommandOfTuplet(c.tuplet), c.id) << c.tuplet;
    }
    for (size_t i = 0; i < kTupletCommands.size(); ++i) {
        EXPECT_EQ(CommandOfTuplet(TupletOfCommand(kTupletCommands[i])), kTupletCommands[i]);
        EXPECT_NE(FindCommand(kTupletCommands[i]), nullptr);
    }
    // The id between the placeholders command and the first tuplet command is no tuplet.
    for (int id : std::initializer_list<int>{0, ID_SHOW_PLACEHOLDERS, ID_TUPLET_NONE - 1,
                                             ID_TUPLET_7 + 1, ID_VALUE_QUARTER})
        EXPECT_EQ(TupletOfCommand(id), -1) << id;
    for (int tuplet : {-1, 1, 8}) EXPECT_EQ(CommandOfTuplet(tuplet), 0) << tuplet;
}

// Every row names its id as the enumeration does, once, so a script may write the name.
TEST(CommandTable, EveryRowIsFoundByItsName) {
    std::set<std::string> names;
    for (const CCommandInfo& row : CommandTable()) {
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(std::string(row.pszName).rfind("ID_", 0), 0u);
        EXPECT_TRUE(names.insert(row.pszName).second) << "named twice";
        const CCommandInfo* found = FindCommandByName(row.pszName);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->nId, row.nId);
    }
    EXPECT_EQ(FindCommandByName("ID_VALUE_QUARTER")->nId, ID_VALUE_QUARTER);
    EXPECT_EQ(FindCommandByName("ID_EDIT_UNDO")->nId, ID_EDIT_UNDO);
    EXPECT_EQ(FindCommandByName("ID_NO_SUCH_COMMAND"), nullptr);
    EXPECT_EQ(FindCommandByName("id_value_quarter"), nullptr);
    EXPECT_EQ(FindCommandByName(""), nullptr);
}
