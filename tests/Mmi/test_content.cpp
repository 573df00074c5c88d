// The content as the engine alone shows it: every screen with content, shown by itself, binds what
// its fields need, and the texts that screen-logic functions show by name carry every line.  The
// walk through the content as a user meets it, with the members installed, is in the member suite.
#include <cstdio>
#include <string>

#include "Mmi/mminames.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/Mmi/content_checks.h"
#include "tests/Mmi/mmi_engine_test.h"

namespace {

class MmiContent : public MmiEngineTest {};

std::string Name(MMI_ID id)
{
    const SCREEN_DEF* s = Screen_record(id);
    char text[64];
    std::snprintf(text, sizeof text, "SCN_%02d_%04d (%d \"%s\")", s->group, s->number, id, s->title);
    return text;
}

// Each screen of the content, shown alone on the default database: its texts have text, its value
// fields their get, its editable fields their put and its list fields a list with entries.
TEST_F(MmiContent, EveryScreenShownAloneBindsWhatItsFieldsNeed)
{
    int32_t shown = 0;
    for (MMI_ID id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id) {
        const SCREEN_DEF* s = Screen_record(id);
        if (s->text_count + s->field_count == 0 || s->group == SCREEN_GROUP_DIALOG)
            continue;
        Screen_stack_reset();
        Screen_goto(id);
        Mmi_refresh_screen();
        if (current_screen_moi != id)
            continue;   // the screen hands over to another on entry
        ++shown;
        Check_content_bindings(Name(id));
    }
    EXPECT_GT(shown, 100);
}

// A new leak detector (type 0) once showed "?": the list named type 1 alone.
TEST_F(MmiContent, EachLeakDetectorTypeHasItsName)
{
    const char* names[] = {"Analog", "HGM", "IR F4 R", "Other"};
    const LIST_TABLE* t = List_table(LIS_LEAK_TYPE);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->first, 0);
    ASSERT_EQ(t->count, 4);
    for (int32_t type = 0; type < 4; ++type)
        EXPECT_STREQ(Phrase_text(t->phrase[type]), names[type]) << type;
}

// Texts that members show by name carry every line and every letter they are shown with: the
// confirmations were once cut to their first line, the holiday mask spelt its own name.
TEST_F(MmiContent, TextsShownByNameCarryEveryLine)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Please_confirm_delete_rack_ETC",
         "Please confirm request to\ndelete all information\nconfigured for this rack.\n"
         "Press key 1 to CONFIRM\nPress key 2 to CANCEL"},
        {"This_operation_will_exceed_ETC",
         "This operation will exceed\nthe maximum allowed concurrent\nelectric defrosts!\n"
         "Press (1) to continue\nPress (2) to cancel"},
        {"ON_OFF_DAYS", "SMTWRFA"},
        {"ON_OFF_HOLIDAYS", "12345678"},
        {"Manual_Defrost", "Manual Defrost"},
    };
    for (const auto& c : cases) {
        const MMI_ID id = Phrase_id_of_name(c.name);
        ASSERT_NE(id, 0) << c.name;
        EXPECT_STREQ(Phrase_text(id), c.text) << c.name;
    }
}

}  // namespace
