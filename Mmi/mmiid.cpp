/*
 * Turns an MMI id into a table slot by subtracting the first id of its kind, after an inclusive
 * range check that gives an id of another kind a default result. Lookups read the generated tables
 * directly, while dispatchers call through mmi_fn, whose tables can be replaced one by one. The
 * dispatchers also keep shared globals around the call: a get leaves its result in field_value, a
 * put runs between audit capture and audit writing, and a set starts from cleared list and audit
 * settings. Point global_v_fld at the field before a get; a null pointer skips the field-specific
 * steps here.
 */
#include "Mmi/mmiid.h"

#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiengine.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/text.h"
#include "host/host_install.h"
#include "host/host_reset.h"

SCREEN_FIELD* global_v_fld = nullptr;
uint8_t audit_mode = AUDIT_NONE;
uint8_t reget_audit_val = 0;
uint8_t first_entry_into_page = 0;
DYNLIST_CB dynlist_cb = nullptr;
int32_t dynlist_tkn = DYNLIST_TKN_DEFAULT;
uint8_t special_push_stack = 0;
const SCREEN_DEF* current_screen = nullptr;
MMI_ID dialog_screen = 0;

// Indexed by field type: types 2 and 3 are marked, and Call_get_fn returns for them before the
// common formatting step.
const uint8_t is_tkn_icon[FIELD_TYPE_COUNT] = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {
const MMI_FUNCTION_TABLES builtin_tables{mmi_cond_table, mmi_get_table, mmi_put_table, mmi_set_table,
                                         mmi_init_table, mmi_key_table, mmi_button_table};
}
MMI_FUNCTION_TABLES mmi_fn = builtin_tables;

// Returns 1, the same answer Call_condition_fn gives for an id outside the condition range.
uint8_t Mmi_inert_cond() { return 1; }
void Mmi_inert_void() {}
uint8_t Mmi_inert_key(int32_t) { return 0; }

// A null member selects the built-in table, so installing a partial set also undoes earlier
// replacements of the members left null. The dispatchers index with id minus first and check
// nothing but the id range, so a replacement table needs a callable entry for every id of its
// kind.
void Mmi_install_function_tables(const MMI_FUNCTION_TABLES& t)
{
    mmi_fn.cond = t.cond ? t.cond : builtin_tables.cond;
    mmi_fn.get = t.get ? t.get : builtin_tables.get;
    mmi_fn.put = t.put ? t.put : builtin_tables.put;
    mmi_fn.set = t.set ? t.set : builtin_tables.set;
    mmi_fn.init = t.init ? t.init : builtin_tables.init;
    mmi_fn.key = t.key ? t.key : builtin_tables.key;
    mmi_fn.button = t.button ? t.button : builtin_tables.button;
}

namespace {

bool In(uint32_t id, MMI_ID first, MMI_ID last) { return id >= first && id <= last; }

// The shown screen's access level: the open dialog's when there is one.
uint8_t Shown_access_level()
{
    return cur_screen_def.access;
}

}  // namespace

const ICON_DEF* Icon_record(MMI_ID id)
{
    return In(id, MMI_ICON_FIRST, MMI_ICON_LAST) ? &mmi_icon_table[id - MMI_ICON_FIRST] : nullptr;
}

const SCREEN_DEF* Screen_record(MMI_ID id)
{
    return In(id, MMI_SCREEN_FIRST, MMI_SCREEN_LAST) ? &mmi_screen_table[id - MMI_SCREEN_FIRST]
                                                     : nullptr;
}

const LIST_TABLE* List_table(MMI_ID id)
{
    return In(id, MMI_LIST_FIRST, MMI_LIST_LAST) ? &mmi_list_table[id - MMI_LIST_FIRST] : nullptr;
}

MMI_ID List_entry_value(MMI_ID list, int32_t value)
{
    const LIST_TABLE* t = List_table(list);
    // Testing the lower bound first keeps the subtraction from going negative. With first 1 and
    // count 3, values 1 to 3 read slots 0 to 2, and value 4 fails because 3 >= 3.
    if (!t || value < t->first || value - t->first >= t->count)
        return 0;
    return t->phrase[value - t->first];
}

const char* List_entry_text(MMI_ID list, int32_t value)
{
    return Phrase_text(List_entry_value(list, value));
}

const char* List_entry_text_lang(MMI_ID list, int32_t value, int32_t lang)
{
    return Phrase_text_lang(List_entry_value(list, value), lang);
}

int32_t List_find_value(MMI_ID list, MMI_ID phrase)
{
    const LIST_TABLE* t = List_table(list);
    if (!t || phrase == 0 || phrase > MMI_MESSAGE_LAST)
        return -1;
    // When a phrase occurs twice in the list, the lowest value is returned.
    for (int32_t k = 0; k < t->count; ++k) {
        if (t->phrase[k] == phrase)
            return t->first + k;
    }
    return -1;
}

int32_t List_text_to_field(MMI_ID list)
{
    const LIST_TABLE* t = List_table(list);
    const int32_t value = field_value.mmi_fld_value.i;
    // On failure the field text stays as it was, so the caller has to look at the return value.
    if (!t || value < t->first || value - t->first >= t->count)
        return 0;
    Str_copy_dbcs(field_value.mmi_fld_text, Phrase_text(t->phrase[value - t->first]),
                  FV_TEXT_SIZE - 1);
    return 1;
}

int32_t Find_screen(int32_t key)
{
    // The records are sorted by key: the first whose key is not below the one sought.
    int32_t lo = 0, hi = MMI_SCREEN_COUNT;
    // With keys 100, 200, 300 and 250 sought, mid 1 moves lo to 2, then mid 2 moves hi to 2. The
    // loop ends at slot 2, the place where 250 would be inserted.
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (Screen_key(mmi_screen_table[mid]) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int32_t id = MMI_SCREEN_FIRST + lo;
    if (lo < MMI_SCREEN_COUNT && Screen_key(mmi_screen_table[lo]) == key)
        return id;
    // Negative for every slot, so it can't be mistaken for an id; the caller gets the neighbouring
    // id back as -1 - result.
    return -1 - id;
}

uint8_t Call_condition_fn(MMI_ID id)
{
    if (!In(id, MMI_COND_FIRST, MMI_COND_LAST))
        return 1;
    return mmi_fn.cond[id - MMI_COND_FIRST]();
}

uint8_t Call_get_fn(MMI_ID id)
{
    const bool is_get = In(id, MMI_GET_FIRST, MMI_GET_LAST);
    SCREEN_FIELD* f = global_v_fld;
    // Starting from an empty text value keeps the previous field's result from showing when no get
    // function runs.
    Field_value_reset(FV_TEXT);
    if (f && f->type < FIELD_TYPE_COUNT && is_tkn_icon[f->type]) {
        // Set before the get function runs, so that the function can still choose another kind.
        field_value.mmi_fld_kind = FV_FORMATTED;
        if (is_get)
            mmi_fn.get[id - MMI_GET_FIRST]();
        return is_get ? 1 : 0;
    }
    if (f && (f->justify == JUSTIFY_BOX || f->justify == JUSTIFY_FRAME))
        text_artwork = f->justify;
    // A get function takes precedence over the field's own phrase, which serves static-text fields
    // without one.
    if (is_get)
        mmi_fn.get[id - MMI_GET_FIRST]();
    else if (f && f->type == FT_ST && f->phrase_id != 0)
        Str_copy_dbcs(field_value.mmi_fld_text, Phrase_text(f->phrase_id), FV_TEXT_SIZE - 1);
    Field_format_value(f);
    return is_get ? 1 : 0;
}

int32_t System_limit_box_key(int32_t key)
{
    // Kind 0 erases the box. The result is 0 for other keys too, and those leave the box standing.
    if (key == KEY_DIGIT_5)
        Messagebox_show(0, System_limit_box_key, nullptr, nullptr);
    return 0;
}

uint8_t Call_put_fn(MMI_ID id)
{
    if (!In(id, MMI_PUT_FIRST, MMI_PUT_LAST))
        return 0;
    // The capture has to come before the put, which may change the value being audited.
    if (In(dialog_screen, GRID_EDIT_DIALOG_FIRST, GRID_EDIT_DIALOG_LAST))
        Audit_capture_dialog();
    else
        Audit_capture_field();
    reget_audit_val = 1;
    mmi_fn.put[id - MMI_PUT_FIRST]();
    // A box that waits for a key writes the audit entry when the key erases it.
    if (!Messagebox_waits_for_key())
        Audit_write();
    const int32_t error = Db_getval(erro_bp_alloc);
    if (error != 0) {
        static const MMI_ID box_phrase[] = {PHRASE_SYSTEM_LIMIT_ANALOG, PHRASE_SYSTEM_LIMIT_DIGITAL,
                                            PHRASE_SYSTEM_LIMIT_EXTERNAL};
        // The quotient picks the phrase: 10012 / 10000 is 1, the digital limit. A quotient of 3 or
        // more has no phrase and shows no box, but the parameter is still cleared.
        const int32_t kind = error / BP_ALLOC_KIND_DIVISOR;
        if (kind >= 0 && kind < static_cast<int32_t>(sizeof box_phrase / sizeof box_phrase[0]))
            Messagebox_show(MSGBOX_UNTIL_CLOSED, System_limit_box_key, Phrase_text(box_phrase[kind]),
                            "");
        // Cleared so that the next put doesn't report the same error again.
        Db_putval(0, erro_bp_alloc);
    }
    return 1;
}

uint8_t Call_set_fn(MMI_ID id)
{
    // These resets come before the range check, so even a field without a set function drops the
    // list callback of the field before it.
    dynlist_cb = nullptr;
    dynlist_tkn = DYNLIST_TKN_DEFAULT;
    special_push_stack = 0;
    const bool open = Shown_access_level() == SCREEN_ACCESS_OPEN;
    audit_mode = open ? AUDIT_NONE : AUDIT_CHANGE;
    if (!In(id, MMI_SET_FIRST, MMI_SET_LAST))
        return 0;
    mmi_fn.set[id - MMI_SET_FIRST]();
    // A set function may switch auditing off on a protected screen, never on on an open one.
    if (open)
        audit_mode = AUDIT_NONE;
    return 1;
}

uint8_t Call_init_fn(MMI_ID id)
{
    if (!In(id, MMI_INIT_FIRST, MMI_INIT_LAST))
        return 0;
    // The flag is cleared after the call, so the init function can still see that a button led
    // here. An id outside the range leaves the flag set.
    mmi_fn.init[id - MMI_INIT_FIRST]();
    first_entry_into_page = 0;
    return 1;
}

uint8_t Call_key_fn(MMI_ID id, int32_t key)
{
    if (!In(id, MMI_KEY_FIRST, MMI_KEY_LAST))
        return 0;
    return mmi_fn.key[id - MMI_KEY_FIRST](key);
}

uint8_t Call_button_fn(MMI_ID id)
{
    // Set ahead of the range check, so a button without a function of its own marks the entry as
    // well.
    first_entry_into_page = 1;
    if (!In(id, MMI_BUTTON_FIRST, MMI_BUTTON_LAST))
        return 0;
    mmi_fn.button[id - MMI_BUTTON_FIRST]();
    return 1;
}

void Mmi_id_reset()
{
    global_v_fld = nullptr;
    audit_mode = AUDIT_NONE;
    reget_audit_val = 0;
    first_entry_into_page = 0;
    dynlist_cb = nullptr;
    dynlist_tkn = DYNLIST_TKN_DEFAULT;
    special_push_stack = 0;
    text_artwork = 0;
    current_screen = nullptr;
    dialog_screen = 0;
    mmi_fn = builtin_tables;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmiid", Mmi_id_reset};

// The screen whose colour swatches the LCD layer paints straight into the frame.
constexpr const char* KEYPAD_TEST_TITLE = "Keypad Test";

// What the LCD layer asks of the engine: the icon records and whether the keypad test shows.
void Mmi_lcd_services_install()
{
    lcd_services.icon_record = [](int32_t id) -> const ICON_DEF* {
        // The check comes before the cast because a larger number would wrap to 16 bits and could
        // name a real icon.
        return id >= 0 && id <= UINT16_MAX ? Icon_record(static_cast<MMI_ID>(id)) : nullptr;
    };
    lcd_services.keypad_test_shown = [] {
        return current_screen && current_screen->title &&
               std::strcmp(current_screen->title, KEYPAD_TEST_TITLE) == 0;
    };
}
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "Mmi/mmiid", Mmi_lcd_services_install};
}
