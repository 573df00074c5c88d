// The MMI id dispatch and the lookups by id.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Mmi/mminames.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "tests/Mmi/mmi_test.h"

namespace {

constexpr MMI_ID RUN_ALWAYS_AAA = 6077;     // a put function that does nothing
constexpr MMI_ID AUDIT_NOTHING = 7794;
constexpr MMI_ID AUDIT_CHANGES = 7795;
constexpr MMI_ID CLOSED_OPEN = 7375;
constexpr MMI_ID AUTH = 7500;
constexpr MMI_ID GET_MMI_FLD = 5480;
constexpr MMI_ID PHRASE_BLANK = 4;

}  // namespace

// The range runs from 4230 to 5479, so 4229 and 5480 are its neighbours on either side. Id 4231 is
// a condition that does not hold here, which shows that ids inside the range really reach their
// function.
TEST_F(MmiTest, ConditionIdsOutsideTheirRangeCountAsTrue)
{
    const struct {
        MMI_ID id;
        uint8_t result;
    } cases[] = {{0, 1}, {4229, 1}, {5480, 1}, {0xFFFF, 1}, {4230, 1}, {4231, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Call_condition_fn(c.id), c.result) << c.id;
}

TEST_F(MmiTest, GetDispatchResetsTheValueAndShowsTheTextFieldsPhrase)
{
    SCREEN_FIELD f = screen_field_template;
    f.type = FT_ST;
    f.phrase_id = PHRASE_BLANK;
    // The dispatcher finds the field through this pointer, so type, phrase and justification can
    // be changed in f between the calls.
    global_v_fld = &f;
    // Leftovers of an earlier field, so that the reset can be seen.
    field_value.mmi_fld_value.i = 99;
    field_value.mmi_fld_flag = 5;
    // Id 0 has no get function and answers 0, yet the value is reset and the phrase filled in all
    // the same.
    EXPECT_EQ(Call_get_fn(0), 0);
    EXPECT_STREQ(field_value.mmi_fld_text, Phrase_text(PHRASE_BLANK));
    EXPECT_EQ(field_value.mmi_fld_value.i, 0);
    EXPECT_EQ(field_value.mmi_fld_flag, FV_NO_MIN);
    EXPECT_EQ(field_value.mmi_fld_max, FV_NO_MAX);
    EXPECT_EQ(field_value.mmi_fld_kind, FV_TEXT);

    // Icon and menu-entry fields are formatted by their get function: kind 0x300, no phrase.
    f.type = FT_ME;
    EXPECT_EQ(Call_get_fn(0), 0);
    EXPECT_EQ(field_value.mmi_fld_kind, FV_FORMATTED);
    EXPECT_STREQ(field_value.mmi_fld_text, "");

    // A boxed field asks for the box; a get id answers 1.
    f.type = FT_IN;
    f.justify = JUSTIFY_BOX;
    // Cleared first, so that the box can only come from the call below: the field's justification
    // is handed on as the artwork.
    text_artwork = 0;
    EXPECT_EQ(Call_get_fn(GET_MMI_FLD), 1);
    EXPECT_EQ(text_artwork, JUSTIFY_BOX);
}

TEST_F(MmiTest, PutDispatchShowsTheSystemLimitBoxOnceAndClearsTheError)
{
    // Ids without a put function, 0 and an icon's id, answer 0; a real one answers 1 even when it
    // does nothing.
    EXPECT_EQ(Call_put_fn(0), 0);
    EXPECT_EQ(Call_put_fn(6530), 0);
    EXPECT_EQ(Call_put_fn(RUN_ALWAYS_AAA), 1);
    EXPECT_EQ(draw_messagebox, 0);
    // After a put the audit value has to be fetched again.
    EXPECT_EQ(reget_audit_val, 1);

    // The number left in erro_bp_alloc chooses the text: 3 gives the analog limit, 10003 the
    // digital and 20001 the external one, while 30000 and 65000 give no box.
    const struct {
        int32_t error;
        MMI_ID phrase;   // 0: no box
    } cases[] = {{3, PHRASE_SYSTEM_LIMIT_ANALOG},
                 {10003, PHRASE_SYSTEM_LIMIT_DIGITAL},
                 {20001, PHRASE_SYSTEM_LIMIT_EXTERNAL},
                 {30000, 0},
                 {65000, 0}};
    for (const auto& c : cases) {
        // Takes away the box of the case before; otherwise draw_messagebox would still be 1 from
        // it.
        Mmi_engine_reset();
        ASSERT_EQ(Db_putval(c.error, erro_bp_alloc), DB_AOK);
        EXPECT_EQ(Call_put_fn(RUN_ALWAYS_AAA), 1);
        // The error is cleared even when its number has no box, as with 30000.
        EXPECT_EQ(Db_getval(erro_bp_alloc), 0) << c.error;
        if (c.phrase == 0) {
            EXPECT_EQ(draw_messagebox, 0) << c.error;
            continue;
        }
        EXPECT_EQ(draw_messagebox, 1);
        // Shown and drawn at once; a kind below 0 never counts down to its end.
        EXPECT_LT(messagebox_kind, 0);
        EXPECT_STREQ(messagebox_text, Phrase_text(c.phrase));
        EXPECT_STREQ(messagebox_caption, "");
        // Every key but 5 leaves the box standing and is used up.
        EXPECT_EQ(messagebox_key_cb(21), 0);
        EXPECT_EQ(erase_messagebox, 0);
        EXPECT_EQ(messagebox_key_cb(KEY_DIGIT_5), 0);
        EXPECT_EQ(erase_messagebox, 1);
        // A second put shows no second box.
        Mmi_engine_reset();
        // The reset has removed the box but not touched the error, which the first put had already
        // set to 0; that is why nothing is shown now.
        Call_put_fn(RUN_ALWAYS_AAA);
        EXPECT_EQ(draw_messagebox, 0);
    }
    // The wording tells the user to press key 5, so it has to agree with the key the callback
    // accepts above.
    EXPECT_NE(std::strstr(Phrase_text(PHRASE_SYSTEM_LIMIT_DIGITAL), "The system limit of Digital Points"),
              nullptr);
    EXPECT_NE(std::strstr(Phrase_text(PHRASE_SYSTEM_LIMIT_DIGITAL),
                          "Press key 5 to verify that you\nhave read this message."),
              nullptr);
}

// Each call starts from AUDIT_PREPARED. A screen with an access level of its own ends at
// AUDIT_CHANGE, even with id 0, unless the set function asks for no auditing; an open screen ends
// at AUDIT_NONE even when the function asks for it.
TEST_F(MmiTest, SetDispatchResetsTheListHookAndNeverTurnsAuditingOnOnAnOpenScreen)
{
    struct Case {
        uint8_t access;
        MMI_ID id;
        uint8_t result;
        uint8_t audit_after;
    } cases[] = {
        {SCREEN_ACCESS_OPEN, AUDIT_CHANGES, 1, AUDIT_NONE},
        {SCREEN_ACCESS_SETTINGS, AUDIT_CHANGES, 1, AUDIT_CHANGE},
        {SCREEN_ACCESS_CONFIG, AUDIT_NOTHING, 1, AUDIT_NONE},
        {SCREEN_ACCESS_CONFIG, 0, 0, AUDIT_CHANGE},
        {SCREEN_ACCESS_OPEN, 0, 0, AUDIT_NONE},
    };
    for (const Case& c : cases) {
        cur_screen_def.access = c.access;
        // The hook, its token and the push flag get values unlike their defaults, so that the
        // checks below see the reset. It happens for id 0 too, although that answers 0.
        dynlist_cb = [](int32_t) {};
        dynlist_tkn = 9;
        special_push_stack = 1;
        audit_mode = AUDIT_PREPARED;
        EXPECT_EQ(Call_set_fn(c.id), c.result);
        EXPECT_EQ(audit_mode, c.audit_after) << c.id << " at level " << int(c.access);
        EXPECT_EQ(dynlist_cb, nullptr);
        EXPECT_EQ(dynlist_tkn, DYNLIST_TKN_DEFAULT);
        EXPECT_EQ(special_push_stack, 0);
    }
}

// The steps build on each other: an init function that has run takes the flag to 0 and a button
// function brings it back to 1, while an init id of 0 and the key dispatcher leave it alone.
// Changing the order changes what the checks see.
TEST_F(MmiTest, InitButtonAndKeyDispatchKeepTheFirstEntryFlag)
{
    EXPECT_EQ(Call_button_fn(0), 0);
    EXPECT_EQ(first_entry_into_page, 1);
    EXPECT_EQ(Call_init_fn(0), 0);
    EXPECT_EQ(first_entry_into_page, 1);
    EXPECT_EQ(Call_init_fn(MMI_INIT_FIRST), 1);
    EXPECT_EQ(first_entry_into_page, 0);
    EXPECT_EQ(Call_button_fn(MMI_BUTTON_LAST), 1);
    EXPECT_EQ(first_entry_into_page, 1);
    EXPECT_EQ(Call_key_fn(0, 21), 0);
    // The key dispatcher does not take a button's id, although it is a valid id elsewhere.
    EXPECT_EQ(Call_key_fn(MMI_BUTTON_FIRST, 21), 0);
    EXPECT_EQ(Call_key_fn(MMI_KEY_FIRST, 21), 0);   // not handled until written
    EXPECT_EQ(first_entry_into_page, 1);
}

TEST_F(MmiTest, FindScreenFindsEveryKeyAndComplementsTheNextOne)
{
    // A key that is not there gives -1 minus the id of the next record: before the first screen,
    // 6632, that is -6633. Past the last screen, 7374, it counts from 7375 and gives -7376.
    EXPECT_EQ(Find_screen(-5), -6633);
    EXPECT_EQ(Find_screen(0), -6633);
    EXPECT_EQ(Find_screen(99 * 10000 + 9999), -7376);
    // Below the smallest possible key, so that the first record passes the order check as well.
    int32_t previous = -1;
    for (MMI_ID id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id) {
        const int32_t key = Screen_key(*Screen_record(id));
        // Strictly rising keys also rule out two records with the same group and number, for which
        // the lookup could not return both ids.
        ASSERT_GT(key, previous) << "records out of key order at " << id;
        EXPECT_EQ(Find_screen(key), id);
        // Without a gap, key - 1 belongs to the record before and would be found, so the
        // complement is checked just where a key is free.
        if (key > previous + 1) {
            EXPECT_EQ(Find_screen(key - 1), -1 - id);
        }
        previous = key;
    }
}

TEST_F(MmiTest, ListLookups)
{
    // Looked up by name, so that the test does not depend on the phrases' numbers.
    const MMI_ID open = Phrase_id_of_name("Open");
    const MMI_ID closed = Phrase_id_of_name("Closed");
    ASSERT_NE(open, 0);
    const LIST_TABLE* t = List_table(CLOSED_OPEN);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 2);
    EXPECT_EQ(t->first, 0);
    EXPECT_EQ(List_entry_value(CLOSED_OPEN, 1), open);
    EXPECT_EQ(List_entry_value(CLOSED_OPEN, 0), closed);
    EXPECT_STREQ(List_entry_text(CLOSED_OPEN, 2), "?");
    EXPECT_STREQ(List_entry_text(CLOSED_OPEN, -1), "?");
    // 7374 is a screen's id, just below the first list. The value lookup answers 0 for it, where
    // the text lookup shows "?" for a value outside a list.
    EXPECT_EQ(List_entry_value(7374, 0), 0);
    EXPECT_EQ(List_table(7703), nullptr);
    // Not found is -1, because 0 is a proper value, here that of Closed. Phrase 0 is never found,
    // even though List_entry_value answers 0 for a missing entry.
    const struct {
        MMI_ID list, phrase;
        int32_t value;
    } finds[] = {{CLOSED_OPEN, 0, -1}, {CLOSED_OPEN, open, 1}, {CLOSED_OPEN, 4230, -1},
                 {CLOSED_OPEN, PHRASE_BLANK, -1}, {7374, open, -1}};
    for (const auto& c : finds)
        EXPECT_EQ(List_find_value(c.list, c.phrase), c.value);

    const char* levels[] = {"Supervisor", "Complete Sys.", "Refrig All", "Refrig Set",
                            "HVAC All", "HVAC Set", "Alarms", "View Only"};
    for (int v = 0; v < 8; ++v)
        EXPECT_STREQ(List_entry_text(AUTH, v), levels[v]);

    // List_text_to_field takes the value from field_value and writes its text back there. For a
    // value outside the list it answers 0 and leaves the text as it was, which "kept" makes
    // visible.
    field_value.mmi_fld_value.i = 1;
    EXPECT_EQ(List_text_to_field(CLOSED_OPEN), 1);
    EXPECT_STREQ(field_value.mmi_fld_text, "Open");
    field_value.mmi_fld_value.i = 2;
    std::strcpy(field_value.mmi_fld_text, "kept");
    EXPECT_EQ(List_text_to_field(CLOSED_OPEN), 0);
    EXPECT_STREQ(field_value.mmi_fld_text, "kept");
    // The same list in German, and a language out of range as English.
    EXPECT_STREQ(List_entry_text_lang(CLOSED_OPEN, 0, LANG_GERMAN), "Geschlossen");
    EXPECT_STREQ(List_entry_text_lang(CLOSED_OPEN, 0, 9), "Closed");
}

TEST_F(MmiTest, TheDatabaseReadsPhrasesAndListTextsThroughTheMmi)
{
    // Installed when the tables are built: the database's phrases in the MMI's language, and the
    // text of a list value (none outside the list), which the database's trace shows.
    EXPECT_STREQ(Db_phrase_text(PHR_Supervisor, LANG_ENGLISH), "Supervisor");
    EXPECT_STREQ(Db_phrase_text_of_name("Supervisor", LANG_ENGLISH), "Supervisor");
    // A missing phrase or list text is a null pointer on the database's side, not the "?" of the
    // MMI's own lookup, so a caller must test for it.
    EXPECT_EQ(Db_phrase_text_of_name("No_such_phrase_name", LANG_ENGLISH), nullptr);
    EXPECT_STREQ(Db_list_value_text(CLOSED_OPEN, 1, LANG_ENGLISH), "Open");
    EXPECT_STREQ(Db_list_value_text(CLOSED_OPEN, 0, LANG_GERMAN), "Geschlossen");
    EXPECT_EQ(Db_list_value_text(CLOSED_OPEN, 2, LANG_ENGLISH), nullptr);
    EXPECT_EQ(Db_list_value_text(7374, 0, LANG_ENGLISH), nullptr);
    EXPECT_EQ(Db_list_value_text(-1, 0, LANG_ENGLISH), nullptr);
}

TEST_F(MmiTest, EngineScreensAndDialogsKeepTheirIds)
{
    // Every pinned screen of the content's name list holds its id, key and title.
    std::ifstream in(std::string(MMI_CONTENT_DIR) + "/names/screen.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int32_t pins = 0;
    while (std::getline(in, line)) {
        // Blank lines and those starting with '#' or '-' hold no pinned screen.
        if (line.empty() || line[0] == '#' || line[0] == '-')
            continue;
        int32_t id = 0, group = 0, number = 0;
        char title[64] = {};
        // A line such as 6632 0_1 "Main Menu" gives 6632, 0, 1 and the title. The width of 63
        // leaves room for the terminator in title. The title may be absent or empty; the count is
        // then 3.
        const int n = std::sscanf(line.c_str(), "%d %d_%d \"%63[^\"]\"", &id, &group, &number, title);
        ASSERT_GE(n, 3) << line;
        const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(id));
        ASSERT_NE(s, nullptr) << line;
        EXPECT_EQ(s->group, group) << line;
        EXPECT_EQ(s->number, number) << line;
        // The title is compared only when the line has one and the record has texts or fields; an
        // empty record is held to its id and key alone.
        if (n == 4 && s->text_count + s->field_count > 0) {
            EXPECT_STREQ(s->title, title) << line;
        }
        ++pins;
    }
    // Keeps the loop from passing on a list that is empty or has hardly been read.
    EXPECT_GT(pins, 300);
    // Screens the engine and the members name by id.
    const struct {
        MMI_ID id;
        int group, number;
        const char* title;
    } fixed[] = {
        {6632, 0, 1, "Main Menu"},          {6634, 0, 3, "View Access Portal"},
        {6640, 1, 1, "Refrigeration Menu"}, {6641, 1, 2, "Rack Menu"},
        {6659, 1, 201, "EVAPS_SCRN"},       {6753, 1, 801, "Rack Overview 1"},
        {6872, 2, 1, ""},                   {7085, 4, 1000, "Alarm Log"},
        {7203, 9, 102, "RACK_CNFG_SCRN"},   {7346, 99, 0, "Local Menu"},
        {7348, 99, 2, "F2 Authorization Dialog"}, {7351, 99, 5, "F5 Select Dialog"},
        {7366, 99, 1000, "Grid Edit List"}, {7374, 99, 1008, "Grid Edit OnOff"},
    };
    for (const auto& p : fixed) {
        const SCREEN_DEF* s = Screen_record(p.id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->group, p.group) << p.id;
        EXPECT_EQ(s->number, p.number) << p.id;
        // An empty title in the table, as for 6872, means that the title is not checked.
        if (p.title[0]) {
            EXPECT_STREQ(s->title, p.title) << p.id;
        }
    }
    // The main menu's first entry opens the refrigeration menu through Check_4_no_refrig.
    const SCREEN_DEF* menu = Screen_record(6632);
    // Unpacks into the shared screen_fields, which the checks below read; the return value is the
    // number of fields.
    ASSERT_EQ(Unpack_screen_fields(screen_fields, SCREEN_FIELDS_MAX, menu), menu->field_count);
    EXPECT_EQ(screen_fields[0].type, FT_ME);
    EXPECT_EQ(screen_fields[0].target_id, 6640);
    EXPECT_EQ(screen_fields[0].put_id, 6148);   // Check_4_no_refrig
    // The keypad test screen draws its picture through its get function.
    const int32_t keypad = Find_screen(70900);
    ASSERT_GT(keypad, 0);
    EXPECT_STREQ(Screen_record(static_cast<MMI_ID>(keypad))->title, "Keypad Test");
}

TEST_F(MmiTest, CodeMapNamesGlyphsAndIcons)
{
    int32_t distinct = 0;
    for (int i = 0; i < SB_GLYPH_COUNT; ++i) {
        EXPECT_EQ(mmicode_map[sb_glyph_codes[i]], i);
        // Counts the codes greater than the one before, the first included. Reaching
        // SB_GLYPH_COUNT therefore proves that the table is in rising order without duplicates.
        distinct += i == 0 || sb_glyph_codes[i] > sb_glyph_codes[i - 1];
    }
    EXPECT_EQ(distinct, SB_GLYPH_COUNT);
    EXPECT_EQ(mmicode_map['A'], 'A' - 32);
    // A code without a glyph maps to 0, which is also the index of the first glyph.
    EXPECT_EQ(mmicode_map[247], 0);
    EXPECT_EQ(Icon_record(6529), nullptr);
    EXPECT_EQ(Icon_record(6632), nullptr);
    // Icon codes follow each other without gaps, one per frame: an icon with three frames at
    // 0x2001 puts the next one at 0x2004. Each of those codes must lead back to the icon's id,
    // whatever the frame.
    uint16_t code = 0x2001;
    for (MMI_ID id = MMI_ICON_FIRST; id <= MMI_ICON_LAST; ++id) {
        const ICON_DEF* icon = Icon_record(id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->base, code);
        EXPECT_GE(icon->frames, 1);
        for (int k = 0; k < icon->frames; ++k)
            EXPECT_EQ(mmicode_map[icon->base + k], id);
        code = static_cast<uint16_t>(code + icon->frames);
    }
}

TEST_F(MmiTest, EveryIdOfEveryFunctionRangeResolvesToAFunction)
{
    // The counts are written out, so a function added to or taken from a range shows up here; it
    // would move the ids behind it.
    const struct {
        MMI_ID first, last;
        int count;
    } ranges[] = {{MMI_COND_FIRST, MMI_COND_LAST, 1250}, {MMI_GET_FIRST, MMI_GET_LAST, 591},
                  {MMI_PUT_FIRST, MMI_PUT_LAST, 459},    {MMI_SET_FIRST, MMI_SET_LAST, 151},
                  {MMI_INIT_FIRST, MMI_INIT_LAST, 323},  {MMI_KEY_FIRST, MMI_KEY_LAST, 49},
                  {MMI_BUTTON_FIRST, MMI_BUTTON_LAST, 24}};
    for (const auto& r : ranges)
        EXPECT_EQ(r.last - r.first + 1, r.count);
    for (int k = 0; k < MMI_COND_COUNT; ++k)
        ASSERT_NE(mmi_cond_table[k], nullptr);
    // Only the first entry of these tables is looked at here; the others are reached through the
    // dispatchers below.
    for (const MMI_VOID_FN* table : {mmi_get_table, mmi_put_table, mmi_set_table, mmi_init_table,
                                     mmi_button_table})
        ASSERT_NE(table[0], nullptr);
    // Every function runs through its dispatcher; those not written yet do what an id without a
    // function does (a condition holds, a key is not handled).
    SCREEN_FIELD f = screen_field_template;
    // The get dispatcher reads the current field, so there must be one before the loops start.
    global_v_fld = &f;
    // Conditions depend on the state, so they are counted instead of checked one by one. More than
    // 1200 of the 1250 must hold, and 4231 is known not to.
    int32_t true_conditions = 0;
    for (MMI_ID id = MMI_COND_FIRST; id <= MMI_COND_LAST; ++id)
        true_conditions += Call_condition_fn(id) != 0;
    EXPECT_GT(true_conditions, 1200);
    EXPECT_EQ(Call_condition_fn(4231), 0);
    // For get, put, set, init and button functions 1 means that the id was dispatched; it says
    // nothing about what the function did.
    for (MMI_ID id = MMI_GET_FIRST; id <= MMI_GET_LAST; ++id)
        EXPECT_EQ(Call_get_fn(id), 1);
    for (MMI_ID id = MMI_PUT_FIRST; id <= MMI_PUT_LAST; ++id)
        EXPECT_EQ(Call_put_fn(id), 1);
    for (MMI_ID id = MMI_SET_FIRST; id <= MMI_SET_LAST; ++id)
        EXPECT_EQ(Call_set_fn(id), 1);
    for (MMI_ID id = MMI_INIT_FIRST; id <= MMI_INIT_LAST; ++id)
        EXPECT_EQ(Call_init_fn(id), 1);
    // Here the answer is the function's own: 0 means that the key was not handled.
    for (MMI_ID id = MMI_KEY_FIRST; id <= MMI_KEY_LAST; ++id)
        EXPECT_EQ(Call_key_fn(id, 21), 0);
    for (MMI_ID id = MMI_BUTTON_FIRST; id <= MMI_BUTTON_LAST; ++id)
        EXPECT_EQ(Call_button_fn(id), 1);
}
