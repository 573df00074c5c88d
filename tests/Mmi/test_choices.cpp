// The entries that choose: list fields, on/off masks, dynamic-list fields and the list box's
// layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/dynlist.h"
#include "Mmi/listedit.h"
#include "Mmi/mminames.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "tests/Mmi/edit_test.h"

namespace {

constexpr MMI_ID LIST_DEFROST = 7398;      // None Hot_Gas Time_off Air Electric
constexpr MMI_ID LIST_SUCTION_ID = 7394;   // 26 letters and a blank
constexpr MMI_ID LIST_NODE_TYPE_ABBREV = 7612;   // no entry that means nothing

class ChoiceTest : public FieldEditTest {
protected:
    SCREEN_FIELD& List_field(MMI_ID list, int32_t value, uint8_t width = 12)
    {
        SCREEN_FIELD& f = Field(FT_LI, width);
        f.phrase_id = list;
        Value_int(FV_INT, value);
        return f;
    }
    static int32_t Value() { return edit_value.mmi_fld_value.i; }
};

TEST_F(ChoiceTest, ListEntrySteps)
{
    const LIST_TABLE* t = List_table(LIST_SUCTION_ID);
    ASSERT_TRUE(t && t->count > 22);
    const int32_t first = t->first, last = t->first + t->count - 1;
    // A value outside the list starts on the first entry.
    List_field(LIST_SUCTION_ID, last + 5);
    Field_edit_key(KEY_TOGGLE);
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    EXPECT_EQ(Value(), first);
    EXPECT_EQ(Text(), std::string(List_entry_text(LIST_SUCTION_ID, first)));
    EXPECT_EQ(list_box.kind, LISTBOX_SCREEN);
    // Up on the first entry wraps to the last; Down then wraps to the first.
    Field_edit_key(KEY_UP);
    EXPECT_EQ(Value(), last);
    Field_edit_key(KEY_DOWN);
    EXPECT_EQ(Value(), first);
    // PgDn by the window lines, stopping on the last entry.
    Field_edit_key(KEY_PGDN);
    EXPECT_EQ(Value(), first + list_box.window_lines);
    Field_edit_key(KEY_PGDN);
    EXPECT_EQ(Value(), last);
    Field_edit_key(KEY_PGUP);
    EXPECT_EQ(Value(), last - list_box.window_lines);
    // +/- again ends the edit without storing.
    Field_edit_key(KEY_TOGGLE);
    EXPECT_EQ(edit_mode, EDIT_NONE);
}

TEST_F(ChoiceTest, ZeroStoresTheEntryThatMeansNothing)
{
    List_field(LIST_DEFROST, 2);
    key_pressed = 0;
    Field_edit_key(KEY_DIGIT_0);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(key_pressed, KEY_ENTER);
    EXPECT_EQ(field_value.mmi_fld_value.i, 0) << "stored at once";
    EXPECT_EQ(std::string(field_value.mmi_fld_text).substr(0, 4), Phrase_text(Phrase_id_of_name("None")));
    // A list without any entry that means nothing: nothing happens.
    List_field(LIST_NODE_TYPE_ABBREV, 3);
    key_pressed = 0;
    field_value.mmi_fld_value.i = 3;
    Field_edit_key(KEY_DELETE);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(key_pressed, 0);
    EXPECT_EQ(field_value.mmi_fld_value.i, 3);
}

TEST_F(ChoiceTest, SensorTypesOfferTheConversionsThatExist)
{
    Gl_putval(2, mis_conv_count);
    Gl_puts("Flow in", mis_conv_name, 1);
    SCREEN_FIELD& f = List_field(LIST_ANALOG_SENSOR, 64, 14);
    // The field shows the conversion's name, not the list's "Conv_1".
    EXPECT_EQ(std::string(field_value.mmi_fld_text), "Flow in");
    Field_edit_key(KEY_TOGGLE);
    EXPECT_EQ(Value(), 64);
    EXPECT_EQ(Text(), "Flow in");
    Field_edit_key(KEY_DOWN);
    Field_edit_key(KEY_DOWN);
    EXPECT_EQ(Value(), 1) << "values 1 to 65 with two conversions";
    Field_edit_key(KEY_UP);
    EXPECT_EQ(Value(), 65);
    EXPECT_TRUE(list_box.help_cb != nullptr) << "the sensor list explains its entries";
    (void)f;
}

TEST_F(ChoiceTest, ActionEffectOnTheMessageLineUntilTheEditEnds)
{
    if (List_table(LIST_DASH_X_D_N)->count < 3)
        GTEST_SKIP() << "the content has no entries of list 7515 yet";
    List_field(LIST_DASH_X_D_N, 2);
    Field_edit_key(KEY_TOGGLE);
    char want[64];
    std::snprintf(want, sizeof want, Phrase_text(Phrase_id_of_name("Action_effect_colon_PCTS")),
                  Phrase_text(Phrase_id_of_name("Day__store_open_")));
    EXPECT_EQ(std::string(msg_line.text).substr(0, std::strlen(want)), want);
    Field_edit_end();
    EXPECT_EQ(msg_line.text[0], '\0');
}

TEST_F(ChoiceTest, MaskTextsAndEntry)
{
    const struct {
        const char* labels;
        int32_t width, value;
        const char* want;
    } cases[] = {
        {"ABCD", 4, 5, "A-C-"},
        {"ABC", 4, 5, "1-3-"},
        {"ABCDE", 4, 5, "1-3-"},
        {"", 10, 0x3FF, "12345678"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32, -1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
    };
    for (const auto& c : cases) {
        FIELD_VALUE v{};
        v.mmi_fld_value.i = c.value;
        Format_onoff_mask(&v, c.width, c.labels);
        EXPECT_EQ(std::string(v.mmi_fld_text), c.want) << c.labels;
    }
    // The entry: +/- starts at the first position, Down switches it, Right moves on.
    Field(FT_ON, 4);
    Value_int(FV_INT, 5);
    Field_edit_key(KEY_TOGGLE);
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    Field_edit_key(KEY_DOWN);
    EXPECT_EQ(Value(), 4);
    Field_edit_key(KEY_RIGHT);
    Field_edit_key(KEY_UP);
    EXPECT_EQ(Value(), 6);
    EXPECT_EQ(Text(), "-23-");
    // A click on another position moves the cursor there.
    Click_at(3);
    EXPECT_EQ(edit_cursor.cursor, 3);
    // Digit labels stop at the eighth position.
    Field(FT_ON, 12);
    Value_int(FV_INT, 0);
    Field_edit_key(KEY_TOGGLE);
    for (int k = 0; k < 15; ++k)
        Field_edit_key(KEY_RIGHT);
    EXPECT_EQ(edit_cursor.cursor, 7);
}

// A dynamic list of five entries whose keys store at once.
int32_t cb_calls = 0;
void Five_entries(int32_t command)
{
    ++cb_calls;
    if (command == DYN_BUILD) {
        choice_count = 5;
        choice_index = 0;
        choice_width = 8;
    } else if (command == DYN_LINES) {
        edit_value.mmi_fld_value.i = choice_index * 10;
        for (int32_t j = 0; j < list_box.rows; ++j)
            std::snprintf(list_box.text[j], LISTBOX_LINE_SIZE, "item %d", static_cast<int>(list_box.item[j]));
        std::memcpy(edit_value.mmi_fld_text, list_box.text[list_box.selection], LISTBOX_LINE_SIZE);
    } else if (command == KEY_DIGIT_0 + 7) {
        edit_value.mmi_fld_value.i = 777;
        key_pressed = KEY_ENTER;
    }
}

TEST_F(ChoiceTest, DynamicListFields)
{
    // Without a callback the field takes no key.
    Field(FT_DY, 8);
    Value_int(FV_INT, 0);
    dynlist_cb = nullptr;
    dynlist_tkn = DYNLIST_TKN_DEFAULT;
    for (int32_t key : {int32_t{KEY_TOGGLE}, int32_t{KEY_DIGIT_0}, int32_t{KEY_DOWN}})
        Field_edit_key(key);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(list_box.kind, LISTBOX_NONE);

    // With token kind 6 it is an integer field.
    dynlist_tkn = FT_IN;
    Value_int(FV_INT, 0);
    Type("42");
    EXPECT_EQ(Value(), 42);
    Field_edit_end();

    // A callback that sets key_pressed to Enter stores the value.
    dynlist_tkn = DYNLIST_TKN_DEFAULT;
    dynlist_cb = Five_entries;
    Value_int(FV_INT, 0);
    Field_edit_key(KEY_TOGGLE);
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    Field_edit_key(KEY_DOWN);
    EXPECT_EQ(Value(), 10);
    EXPECT_EQ(Text(), "item 1");
    key_pressed = 0;
    Field_edit_key(KEY_DIGIT_0 + 7);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(field_value.mmi_fld_value.i, 777);
}

TEST_F(ChoiceTest, ListBoxLayout)
{
    LIST_BOX box{};
    Listbox_setup(&box, 10, 5, 12, 30, 10, nullptr);
    EXPECT_EQ(box.kind, LISTBOX_SCREEN);
    EXPECT_EQ(box.item[0], 6);
    EXPECT_EQ(box.item[box.rows - 1], 26);
    EXPECT_EQ(box.row + box.selection, 5) << "the current entry stays on the field's row";
    EXPECT_EQ(box.more_above, 1);
    EXPECT_EQ(box.more_below, 1);
    EXPECT_EQ(box.window_lines, 21);
    EXPECT_EQ(box.style, 3);
    Listbox_setup(&box, 35, 5, 10, 30, 10, nullptr);
    EXPECT_EQ(box.col, 30);
    Listbox_setup(&box, 35, 5, 2, 30, 10, nullptr);
    EXPECT_EQ(box.style, 0);
    Listbox_setup(&box, 10, 5, 12, 30, 10, Sensor_list_help);
    EXPECT_EQ(box.window_lines, 21) << "a help line takes the last row";
    // Impossible geometry empties the box.
    const struct {
        int32_t col, row, width, count, current;
    } bad[] = {{-1, 5, 10, 3, 0}, {40, 5, 10, 3, 0}, {0, 0, 10, 3, 0}, {0, 23, 10, 3, 0}, {0, 5, 0, 3, 0},
               {0, 5, 41, 3, 0},  {0, 5, 10, 0, 0}, {0, 5, 10, 3, 3},  {0, 5, 10, 3, -1}};
    for (const auto& b : bad) {
        Listbox_setup(&box, b.col, b.row, b.width, b.count, b.current, nullptr);
        EXPECT_EQ(box.kind, LISTBOX_NONE) << b.col << "," << b.row << "," << b.width;
    }
}

// A long list opened low on the screen, at the right edge too: the box's frame (one row above
// its first entry, one below its last) stays off the message line, the current entry on the
// field's row where the box can hold it there, and every entry shown lies in the list.
TEST_F(ChoiceTest, AListBoxLeavesTheMessageLineFree)
{
    constexpr int32_t MESSAGE_ROW = 23;
    const struct {
        int32_t col, row, width, count, current, entry_row;
    } cases[] = {
        {10, 20, 12, 30, 10, 20}, {35, 20, 5, 30, 29, 20}, {30, 21, 10, 30, 0, 21},
        {30, 22, 10, 30, 15, 21}, {0, 22, 8, 3, 2, 21},    {36, 12, 4, 40, 39, 12},
    };
    LIST_BOX box{};
    for (const auto& c : cases) {
        Listbox_setup(&box, c.col, c.row, c.width, c.count, c.current, nullptr);
        ASSERT_EQ(box.kind, LISTBOX_SCREEN) << c.col << "," << c.row;
        EXPECT_LT(box.row + box.rows, MESSAGE_ROW) << c.col << "," << c.row << ": the lower frame line";
        EXPECT_GE(box.row - 1, 0) << c.col << "," << c.row;
        EXPECT_LE(box.col + box.width, 40) << c.col << "," << c.row;
        EXPECT_EQ(box.row + box.selection, c.entry_row) << c.col << "," << c.row;
        EXPECT_EQ(box.item[box.selection], c.current) << c.col << "," << c.row;
        EXPECT_GE(box.item[0], 0);
        EXPECT_LT(box.item[box.rows - 1], c.count);
    }
}

TEST_F(ChoiceTest, PopUpSelectionDialogSizesItself)
{
    const struct {
        int32_t count, height;
    } cases[] = {{5, 8}, {19, 22}, {30, 22}};
    static int32_t entries;
    for (const auto& c : cases) {
        Field(FT_DY, 8);
        Value_int(FV_INT, 0);
        entries = c.count;
        dialog_screen = SCREEN_F5_SELECT;
        dynlist_tkn = DYNLIST_TKN_DEFAULT;
        dynlist_cb = [](int32_t command) {
            if (command == DYN_BUILD) {
                choice_count = entries;
                choice_index = 0;
                choice_width = 8;
            }
        };
        Field_edit_key(KEY_TOGGLE);
        EXPECT_EQ(dlg_h, c.height) << c.count;
        EXPECT_EQ(dlg_y, (24 - c.height) / 2) << c.count;
        EXPECT_EQ(list_box.kind, LISTBOX_DIALOG) << c.count;
        Field_edit_end();
    }
    dialog_screen = 0;
}

}  // namespace
