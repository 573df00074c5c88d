/*
 * Serves the screen members with row arithmetic on the focused field, a two-key confirmation box
 * and calls into the installed function tables by id. Confirm_box stores a pair of actions in
 * file-level state and Confirm_box_key later runs one of them, so only one question can be pending
 * and a second Confirm_box replaces the first one's actions. Members_reset drops that pair and the
 * shared selection state.
 */
#include "screens/common/members.h"

#include <cstring>

#include "Mmi/mmitables.h"
#include "Mmi/msgbox.h"
#include "Mmi/refresh.h"
#include "host/host_reset.h"

int32_t group_selection = 0;
uint8_t init_check_flag = 0;

namespace {

constexpr int32_t KEY_CONFIRM = '1';
constexpr int32_t KEY_CANCEL = '2';

CONFIRM_ACTION confirm_action = nullptr;
CONFIRM_ACTION cancel_action = nullptr;

bool In(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

}  // namespace

int32_t Row_ordinal() { return global_v_fld ? global_v_fld->ordinal : 0; }

int32_t Row_entry() { return global_v_fld ? Field_row_entry(global_v_fld) : 0; }

int32_t List_entry() { return Mmi_page_index() * flds_per_page + Row_ordinal(); }

int32_t List_row0() { return List_entry() - 1; }

int32_t Page_slot() { return page_num - page_offset; }

// Counts from page_num, whose first page is 1, and not from the page index: page 3 with 10 rows
// and ordinal 4 gives 2 x 10 + 4 - 1 = 23.
int32_t Evaporator_row() { return (page_num - 1) * flds_per_page + Row_ordinal() - 1; }

int32_t Screen_list_rows(int32_t fallback)
{
    int32_t fields = dialog_screen != 0 ? dlg_v_fld_offset : cur_screen_def.field_count;
    // The count is capped so that the loop stays inside screen_fields.
    if (fields > SCREEN_FIELDS_MAX)
        fields = SCREEN_FIELDS_MAX;
    int32_t rows = 0;
    for (int32_t i = 0; i < fields; ++i)
        if (screen_fields[i].ordinal > rows)
            rows = screen_fields[i].ordinal;
    return rows > 0 ? rows : fallback;
}

MMI_ID Target() { return global_v_fld ? global_v_fld->target_id : 0; }

void Set_target(MMI_ID screen)
{
    if (global_v_fld)
        global_v_fld->target_id = screen;
}

void Cancel_without_audit() { audit_mode = AUDIT_NONE; }

void Confirm_box(const char* text, CONFIRM_ACTION on_confirm, CONFIRM_ACTION on_cancel, const char* caption)
{
    confirm_action = on_confirm;
    cancel_action = on_cancel ? on_cancel : Cancel_without_audit;
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Confirm_box_key, text, caption ? caption : "");
}

int32_t Confirm_box_key(int32_t key)
{
    if (key == KEY_CONFIRM || key == KEY_CANCEL) {
        // The pair is copied out and cleared before the action runs, so that a Confirm_box called
        // inside the action keeps the actions it stores.
        const CONFIRM_ACTION action = key == KEY_CONFIRM ? confirm_action : cancel_action;
        confirm_action = cancel_action = nullptr;
        // Answered: the box takes no more keys (those typed before it is gone go to the screen),
        // and it goes at the end of this key.  An action may open a box of its own.
        messagebox_key_cb = nullptr;
        if (action)
            action();
        erase_messagebox = 1;
        Refresh_request(REFRESH_REDRAW);
    }
    return 0;
}

void Run_put_member(MMI_ID id)
{
    // The check keeps the table index within the put range: MMI_PUT_FIRST itself becomes entry 0.
    if (In(id, MMI_PUT_FIRST, MMI_PUT_LAST))
        mmi_fn.put[id - MMI_PUT_FIRST]();
}

void Run_get_member(MMI_ID id)
{
    if (In(id, MMI_GET_FIRST, MMI_GET_LAST))
        mmi_fn.get[id - MMI_GET_FIRST]();
}

void Run_button_member(MMI_ID id)
{
    if (In(id, MMI_BUTTON_FIRST, MMI_BUTTON_LAST))
        mmi_fn.button[id - MMI_BUTTON_FIRST]();
}

bool Condition(MMI_ID id) { return Call_condition_fn(id) != 0; }

void Members_reset()
{
    group_selection = 0;
    init_check_flag = 0;
    confirm_action = cancel_action = nullptr;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/common/members", Members_reset};
}
