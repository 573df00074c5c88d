/*
 * Turns a key code or mouse click into an action on the current screen, dialog or field.
 * Mmi_key_remap converts a click at mmi_click_row and mmi_click_col into a key and leaves the
 * target in goto_location when focus has to move. Mmi_key_dispatch passes a key through stages
 * that may each consume it: message box, keypad test, refused entry, function keys, node request,
 * Esc and Home, field editing, the key function, then cursor and page movement. The order matters,
 * since each stage assumes that the earlier ones let the key through. The common end redraws when
 * a refresh is pending.
 */
#include "Mmi/keydisp.h"

#include <cstdio>
#include <cstring>

#include "Mmi/altview.h"
#include "Mmi/condfn.h"
#include "Mmi/fieldedit.h"
#include "Mmi/grid.h"
#include "Mmi/keyhook.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/mmiengine.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmisvc.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/mminames.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "host/host_console.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/lang.h"
#include "kernel/nodereq.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"

uint8_t key_pressed = 0;
// While 0, cursor and page keys do nothing here, and during a node read the focused menu entry can
// no longer be entered or left with Enter, Left or Right.
int32_t arrow_keys = 1;
// Lets keys through a busy node request that would otherwise block them. It is used up by the next
// key that passes that check.
uint8_t allow_page_down = 0;
uint8_t need_auth = 0;
uint8_t require_supervisor = 0;
uint8_t mmi_click_row = 0, mmi_click_col = 0;
// Nonzero keeps keys from an editable field as long as no dialog is open.
uint8_t mmi_comm_fld_char = 0;
// While 0 and without a dialog, Enter reaches Field_activate with 0 and sign keys do not act on a
// grid cell.
uint8_t mmi_comm_run_enter = 1;
int32_t mmi_ini_language = 0;

namespace {

constexpr uint32_t VIEW_SERVICE = 1;
constexpr uint32_t VIEW_BLANK = 2;
constexpr MMI_ID SCREEN_INTERNET_CFG = 7192;
constexpr int32_t MSG_WORD_FKEYS_SHIFTED = 4;   // F5-F8 are the shifted F1-F4
constexpr MMI_ID PHRASE_DISPLAY = 1168;
constexpr MMI_ID LIST_LANGUAGE = 7617;
constexpr int32_t LANGUAGE_MESSAGE_SECONDS = 3;
constexpr uint8_t LANG_ENGLISH = 0;

// Previous key seen in the keypad test, kept to recognize two Esc presses in a row.
int32_t last_test_key = 0;
// 1 while the keys of an entry that the screen refused for the user's level still come: the first
// key opened the authorization dialog, and the rest of that entry, up to its Enter, is not a code.
uint8_t refused_entry = 0;

constexpr int32_t KEY_PRINTABLE_FIRST = 32, KEY_PRINTABLE_LAST = 126;

// The keys that type into a field (digits, letters, signs, Backspace, Del, Ins, a wide character).
bool Is_entry_key(int32_t key)
{
    if (key >= KEY_PRINTABLE_FIRST && key <= KEY_PRINTABLE_LAST)
        return true;
    return key == KEY_TOGGLE || key == KEY_BACKSPACE || key == KEY_DELETE || key == KEY_INSERT ||
           key == KEY_WIDE_CHAR;
}

bool Dialog_open_now() { return dialog_screen != 0; }
bool Editing() { return edit_mode != EDIT_NONE; }

SCREEN_FIELD* Focused()
{
    // Null when the location lies past the last field, which includes a screen without fields, so
    // callers test the result before use.
    return current_location < cur_screen_def.field_count ? &screen_fields[current_location] : nullptr;
}

bool Focus_is_menu_entry()
{
    const SCREEN_FIELD* f = Focused();
    return f && f->type == FT_ME;
}

// Clearing the bit maps a shifted code to its plain key: 129 becomes 1 (F1) and 150 becomes 22
// (Left). Plain codes below 128 are unchanged.
int32_t Unshifted(int32_t key) { return key & ~KEY_SHIFT_BIT; }

// Offers the key to the shown screen's key function, or to the routine its init put in its place.
bool Offer_to_screen_key_function(int32_t key)
{
    // A hook replaces the screen's key function entirely: when it declines the key, the screen's
    // own function is not asked.
    if (screen_key_hook)
        return screen_key_hook(key) != 0;
    const SCREEN_DEF* s = Shown_screen();
    return s && Call_key_fn(s->key_fn, key) != 0;
}

// Offers the key to the open dialog's key function, or without a dialog to the screen's.
bool Offer_to_key_function(int32_t key)
{
    if (!Dialog_open_now())
        return Offer_to_screen_key_function(key);
    MMI_ID fn = 0;
    if (const SCREEN_DEF* d = Screen_record(dialog_screen))
        fn = d->key_fn;
    return Call_key_fn(fn, key) != 0;
}

bool Screen_has_menu_entry()
{
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
        if (screen_fields[i].type == FT_ME)
            return true;
    return false;
}

// A node request is busy: only some keys pass.
bool Passes_node_request(int32_t key)
{
    if (node_req.busy == NODE_REQ_IDLE || Dialog_open_now())
        return true;
    // During a read the user may still leave or change screens, so menu entries and codes up to
    // PgDn pass, the shifted ones included. Other keys would act on values that are still being
    // fetched. While editing, or for another request purpose, allow_page_down decides.
    if (node_req.purpose == NODE_REQ_READ && !Editing()) {
        const bool nav = arrow_keys != 0;
        if ((key == KEY_ENTER || key == KEY_LEFT || key == KEY_RIGHT) && nav && Focus_is_menu_entry())
            return true;
        if (key == KEY_GOTO && !goto_popup_row && goto_location < cur_screen_def.field_count &&
            screen_fields[goto_location].type == FT_ME)
            return true;
        return Unshifted(key) <= KEY_PGDN;
    }
    return allow_page_down != 0;
}

// F11 with the Session console in use: the next language, or English and the settings file's
// language by turns.
void Switch_language()
{
    uint8_t lang;
    // Without a usable language from the settings file the key steps through the languages and
    // wraps after the last. With language 2 set, it alternates: from 2 to English, and from any
    // other language to 2.
    if (mmi_ini_language <= LANG_ENGLISH || mmi_ini_language >= LANG_COUNT)
        lang = static_cast<uint8_t>((mmi_lang + 1) % LANG_COUNT);
    else
        lang = mmi_lang == mmi_ini_language ? LANG_ENGLISH : static_cast<uint8_t>(mmi_ini_language);
    // Both copies are written before the phrases are fetched, so the confirmation is built with
    // the new language selected.
    mmi_lang = lang;
    sram.language = lang;
    if (mmi_services.dev_load_node_devices)
        mmi_services.dev_load_node_devices();
    char line[MSG_LINE_WIDTH * 2];
    std::snprintf(line, sizeof line, "%s: %s", Phrase_text(PHRASE_DISPLAY),
                  List_entry_text(LIST_LANGUAGE, lang));
    Show_message_line(line);
    Set_message_timeout(LANGUAGE_MESSAGE_SECONDS);
    Refresh_request(REFRESH_REDRAW);
}

// The F key whose label is under the click on the message line ("F3=..."), or 0.
int32_t Message_line_fkey()
{
    const char* text = msg_line.text;
    int32_t at = mmi_click_col;
    if (at >= MSG_LINE_WIDTH || text[0] == '\0')
        return 0;
    // Walks left to the start of the clicked word, so a click anywhere on "F3=Save" finds the F.
    while (at > 0 && text[at - 1] != ' ')
        --at;
    if (at + 2 >= MSG_LINE_WIDTH + 1)
        return 0;
    if (text[at] != 'F' || text[at + 1] < '1' || text[at + 1] > '8' || text[at + 2] != '=')
        return 0;
    const int32_t d = text[at + 1] - '0';
    // Labels 1 to 4 are already the key codes. The upper four map to shifted codes: F6 gives 129 +
    // 6 - 4 - 1 = 130, which is KEY_SHIFT_F2.
    return d <= MSG_WORD_FKEYS_SHIFTED ? d : KEY_SHIFT_F1 + d - MSG_WORD_FKEYS_SHIFTED - 1;
}

bool Field_covers(const SCREEN_FIELD& f, int32_t row, int32_t col)
{
    int32_t rows = 1;
    // A field is one row high unless its icon or its grid says otherwise, and a grid's row count
    // replaces the icon's height. An icon of height 0 still covers one row, so it can be clicked.
    if (f.type < FIELD_TYPE_COUNT && is_tkn_icon[f.type]) {
        if (const ICON_DEF* icon = Icon_record(f.phrase_id))
            rows = icon->height ? icon->height : 1;
    }
    if (const int32_t grid_rows = Grid_field_rows(f))
        rows = grid_rows;
    return row >= f.row && row < f.row + rows && col >= f.col && col < f.col + f.width;
}

bool Is_page_marker(MMI_ID phrase, int32_t* key)
{
    static const char* const down[] = {"PG_DN", "PG_DN_for_more"};
    // The key is written when a marker matches and is left alone otherwise. Phrase 0 matches no
    // marker.
    for (const char* name : down)
        if (phrase && phrase == Phrase_id_of_name(name)) {
            *key = KEY_PGDN;
            return true;
        }
    if (phrase && phrase == Phrase_id_of_name("PG_UP_for_previous")) {
        *key = KEY_PGUP;
        return true;
    }
    return false;
}

int32_t Remap_on_fields(int32_t key, int32_t row, int32_t col)
{
    const int32_t count = cur_screen_def.field_count;
    // With a dialog open its fields start at this offset, and the screen's fields below it cannot
    // be hit.
    const int32_t first = Dialog_open_now() ? dlg_v_fld_offset : 0;
    // A click beside an open grid-edit dialog closes it and then acts on the screen below.
    if (Grid_edit_dialog_open() && (key == KEY_CLICK || key == KEY_CLICK2) &&
        !(first < count && Field_covers(screen_fields[first], row, col))) {
        Send_key_msg(static_cast<uint8_t>(key));
        return KEY_ESC;
    }
    bool texts_only = false;
    for (int32_t i = first; i < count; ++i) {
        const SCREEN_FIELD& f = screen_fields[i];
        if (texts_only && f.type != FT_ST)
            continue;
        if (!Field_covers(f, row, col))
            continue;
        // Fields that cannot take focus can still act as buttons: a visible page marker text
        // returns its page key.
        if (!f.selectable) {
            int32_t page_key = 0;
            if (f.type == FT_ST && Is_page_marker(f.phrase_id, &page_key) && Condition_true(i))
                return page_key;
            // A click on a visible icon is handed to the text beside it: the column moves 3 to the
            // right, a click below the icon's top row moves up one row, and later matches are
            // limited to text fields. An icon at row 4, clicked at row 5, column 11, is searched
            // again at row 4, column 14.
            if (f.type < FIELD_TYPE_COUNT && is_tkn_icon[f.type] && Condition_true(i) && !texts_only) {
                if (row > f.row)
                    --row;
                col += 3;
                texts_only = true;
                // Steps back so that the loop's increment lands on the field before the icon, or
                // on the first one: at i = 7 the search resumes at 6. Since texts_only is now set,
                // this happens once per click and the loop ends.
                i = (i > first ? i - 1 : first) - 1;
            }
            continue;
        }
        if (!Condition_true(i))
            continue;
        // Returned unchanged, so a right click on a grid field is not turned into a focus move.
        if (key == KEY_CLICK2 && (f.state & FIELD_STATE_GRID))
            return key;
        // A left click on the field that already has focus acts as Enter; on another field it
        // moves the focus first, so activating that one takes a second click.
        if (i == current_location) {
            if (key == KEY_CLICK || key == KEY_SHIFT_CLICK) {
                screen_fields[i].state |= FIELD_STATE_CLICKED;
                return KEY_ENTER;
            }
            return key == KEY_SHIFT_CLICK2 ? KEY_EDIT_CLICK2 : key;
        }
        goto_location = static_cast<uint8_t>(i);
        goto_popup_row = 0;
        return KEY_GOTO;
    }
    // No field took the click; the caller goes on to texts, the page bar and the header.
    return -1;
}

// The first key of an entry on a screen that refuses changes at the user's level: the refusal is
// said on the message line and the authorization dialog opens empty for the code; the keys that
// follow in the same entry are dropped (Refused_entry_goes_on).
void Refuse_entry(uint16_t phrase)
{
    // Set around the F2 handling, which clears it again if it opens the dialog. The screen's key
    // function sees F2 first and may take it, so the dialog is checked before the entry is marked
    // as refused.
    need_auth = 1;
    Mmi_fkey(KEY_F2);
    if (dialog_screen != SCREEN_AUTH_DIALOG)
        return;
    refused_entry = 1;
    Show_message_phrase(phrase);
}

// Whether the key belongs to a refused entry and is dropped: the entry's keys and the Enter that
// ends it.  Any other key ends the refused entry and goes on as usual.
bool Refused_entry_goes_on(int32_t key)
{
    if (!refused_entry)
        return false;
    // Typing 7, 2, Enter on a refusing screen opens the dialog with 7, drops 2 here, and drops
    // Enter while ending the refused entry. The next digit typed is the first one of the code. A
    // closed dialog or a started edit also ends it.
    if (dialog_screen != SCREEN_AUTH_DIALOG || edit_mode != EDIT_NONE || !Is_entry_key(key)) {
        refused_entry = 0;
        return key == KEY_ENTER && dialog_screen == SCREEN_AUTH_DIALOG && edit_mode == EDIT_NONE;
    }
    return true;
}

}  // namespace

int32_t Mmi_key_remap(int32_t key)
{
    // Keyboard keys pass through unchanged; the rest of the function deals with clicks.
    if (key != KEY_CLICK && key != KEY_CLICK2 && key != KEY_SHIFT_CLICK && key != KEY_SHIFT_CLICK2)
        return key;
    const int32_t row = mmi_click_row, col = mmi_click_col;
    if (row >= MMI_ROWS || col >= MMI_COLUMNS)
        return 0;   // a click outside the grid
    if (Listbox_shown() && row >= list_box.row - 1 && row <= list_box.row + list_box.rows &&
        col >= list_box.col && col < list_box.col + list_box.width) {
        if (list_box.kind == LISTBOX_CHAR_AID)
            return 0;
        const int32_t line = row - list_box.row;
        if (line == list_box.selection) {
            // A left click on the selected line accepts it, except on the last column of a marked
            // line, where it acts as Right. The bounds on line come before the mark lookup because
            // the row above the box gives -1.
            if (key == KEY_CLICK || key == KEY_SHIFT_CLICK)
                return col == list_box.col + list_box.width - 1 && line >= 0 && line < LISTBOX_LINES &&
                               list_box.mark[line]
                           ? KEY_RIGHT
                           : KEY_ENTER;
            return key == KEY_CLICK2 ? KEY_EDIT_CLICK : KEY_EDIT_CLICK2;
        }
        if (row == list_box.row - 1)
            return KEY_PGUP;
        if (row == list_box.row + list_box.rows)
            return KEY_PGDN;
        goto_location = static_cast<uint8_t>(line);
        // Tells the receiver of KEY_GOTO that goto_location is a list line, not a screen field.
        goto_popup_row = 1;
        return KEY_GOTO;
    }
    if (row == MSG_LINE_ROW) {
        if (const int32_t fkey = Message_line_fkey())
            return fkey;
    }
    // With an edit or list in progress, a left click anywhere else accepts it as Enter does, while
    // a right click outside the focused field abandons it with Esc.
    if (Listbox_shown() || Editing()) {
        SCREEN_FIELD* f = Focused();
        if (key == KEY_CLICK || key == KEY_SHIFT_CLICK) {
            if (f)
                f->state |= FIELD_STATE_CLICKED;
            return KEY_ENTER;
        }
        if (!f || !Field_covers(*f, row, col))
            return KEY_ESC;
        return key == KEY_CLICK2 ? KEY_EDIT_CLICK : KEY_EDIT_CLICK2;
    }
    const int32_t mapped = Remap_on_fields(key, row, col);
    if (mapped >= 0)
        return mapped;
    // Page markers may also be plain screen texts, which the field search does not see.
    for (int32_t i = 0; i < cur_screen_def.text_count; ++i) {
        const SCREEN_TEXT& t = screen_texts[i];
        int32_t page_key = 0;
        if (t.row == row && col >= t.col && col < t.col + t.width && Is_page_marker(t.phrase, &page_key))
            return page_key;
    }
    if (pbar_process_keys && row == page_bar.row) {
        Field_edit_end();
        return key;
    }
    // The header works as a back button: it closes a dialog, pages back from page 2 on, and leaves
    // the screen from page 1.
    if (row == MMI_HEADER_ROW) {
        if (Dialog_open_now())
            return KEY_ESC;
        return page_num > 1 ? KEY_PGUP : KEY_ESC;
    }
    return key == KEY_CLICK2 || key == KEY_SHIFT_CLICK2 ? KEY_ESC : 0;
}

void Mmi_fkey(int32_t key)
{
    // The screen's key function is asked first even while a dialog is open, so it can override F2
    // and F11.
    const bool taken = Offer_to_screen_key_function(key);
    if (!taken) {
        if (key == KEY_F2 && current_screen_moi != SCREEN_VIEW_PORTAL) {
            Field_edit_end();
            Mmi_dialog_timer_stop();
            // F2 toggles the authorization dialog. When closing, it returns to the dialog that was
            // open before, unless that was the local menu or the authorization dialog itself.
            if (dialog_screen == SCREEN_AUTH_DIALOG) {
                if (prev_dialog_screen && prev_dialog_screen != SCREEN_AUTH_DIALOG &&
                    prev_dialog_screen != SCREEN_LOCAL_MENU)
                    Dialog_close_to_previous();
                else
                    Dialog_dismiss();
            } else {
                Dialog_open_over(SCREEN_AUTH_DIALOG, 0);
            }
            need_auth = 0;
        } else if (key == KEY_F11 && useSession) {
            Switch_language();
        }
    }
    if (refresh_mode)
        Mmi_refresh_screen();
    // Consumed here so that the message appears once per request, after any pending redraw.
    if (require_supervisor) {
        require_supervisor = 0;
        Show_message_phrase(PHRASE_REQUIRES_SUPERVISOR);
    }
}

void Mmi_key_dispatch(int32_t key)
{
    if (lcd.view == VIEW_SERVICE) {
        Svc_key(key);
        return;
    }
    if (lcd.view == VIEW_BLANK)
        return;
    key_pressed = static_cast<uint8_t>(key);
    if (Messagebox_waits_for_key()) {
        // With key_idx_alt set, the key is dropped and the box stays open.
        if (key_idx_alt != 0)
            return;
        // The callback may substitute another key, which then runs through the stages below; 0
        // goes straight to the common end.
        key = messagebox_key_cb(key) & 0xFF;
        key_pressed = static_cast<uint8_t>(key);
        // The box is gone or goes at the next redraw (a callback may have redrawn already): the
        // entry of the put that opened it is written now.
        if (erase_messagebox || !draw_messagebox)
            Audit_write();
    }
    SCREEN_FIELD* f = Focused();
    global_v_fld = f;
    if (test_process_keys) {
        // Two Esc presses in a row bypass the test handler, which gives the user a way out even
        // when the test consumes every other key.
        const bool second_esc = key == KEY_ESC && last_test_key == KEY_ESC;
        last_test_key = key;
        if (!second_esc && Keypad_test_key(key)) {
            if (refresh_mode)
                Mmi_refresh_screen();
            return;
        }
    }
    if (key == KEY_NONE)
        goto finish;
    if (Refused_entry_goes_on(key))
        goto finish;
    if (key == KEY_SHIFT || key == KEY_SHIFT_TIMEOUT || key == KEY_REDRAW) {
        Mmi_draw_message_line();
        Refresh_request(REFRESH_PERIODIC);
    }
    // While an edit is open, function keys are left to the field. Mmi_fkey does its own redraw, so
    // this path returns without the common end.
    if (!Editing() && key != KEY_SHIFT && key != KEY_SHIFT_TIMEOUT && Unshifted(key) >= 1 &&
        Unshifted(key) <= KEY_FKEY_LAST) {
        Mmi_fkey(key);
        return;
    }
    if (!Passes_node_request(key))
        return;
    allow_page_down = 0;
    // Esc and Home finish before the stage that stops the key injection: a Down injected after an
    // entry would otherwise land on the screen they lead to.
    if ((key == KEY_ESC || (key == KEY_HOME && !Editing())) && dialog_screen != SCREEN_AUTH_DIALOG)
        Mmi_inject_timer_stop();
    if (key == KEY_ESC) {
        // Esc backs out one level at a time: the open edit first, then whatever the key function
        // handles, then the dialog, and finally the screen.
        if (Editing()) {
            Field_edit_end();
            Refresh_request(REFRESH_VALUES);
            goto finish;
        }
        if (Offer_to_key_function(key))
            goto finish;
        Mmi_dialog_timer_stop();
        if (Dialog_open_now()) {
            Field_edit_end();
            Dialog_close_to_previous();
        } else {
            Screen_exit();
            if (refresh_mode)
                Field_edit_end();
        }
        goto finish;
    }
    if (key == KEY_HOME && !Editing()) {
        if (current_screen_moi == SCREEN_VIEW_PORTAL)
            return;
        if (!Offer_to_key_function(key)) {
            // Read before the edit ends and the dialog goes, so the decision uses the focus at the
            // time Home was pressed. The stack is reset from a menu entry or from a screen without
            // one; elsewhere the first press stays on the screen.
            const bool menu_focus = Focus_is_menu_entry();
            Field_edit_end();
            dlg_save_location = -1;
            Dialog_dismiss();
            if (menu_focus || !Screen_has_menu_entry())
                Screen_stack_reset();
            Refresh_request(REFRESH_ENTER);
        }
        goto finish;
    }
    {
        // Declared inside a block because C++ does not allow the earlier jumps to finish to skip
        // over initialized variables in the same scope.
        uint8_t activate = 0;
        uint16_t edit_result = 0;
        if (f && f->editable == 1) {
            if (!(mmi_comm_fld_char && !Dialog_open_now()))
                edit_result = Field_edit_key(key);
        } else {
            activate = !Dialog_open_now() && !mmi_comm_run_enter ? 0 : 1;
                const bool sign_key = key == KEY_TOGGLE || key == KEY_MINUS || key == KEY_PLUS;
            // On a field that refuses changes, a sign key counts as an attempt to enter a value
            // and opens the authorization dialog, whereas Enter shows the message alone. The
            // silent phrase suppresses both.
            if (activate && (sign_key || key == KEY_ENTER) && edit_denied_phrase != 0) {
                if (key != KEY_ENTER && edit_denied_phrase != EDIT_DENIED_SILENT) {
                    Refuse_entry(edit_denied_phrase);
                } else if (edit_denied_phrase != EDIT_DENIED_SILENT) {
                    Show_message_phrase(edit_denied_phrase);
                }
            } else if (activate && sign_key) {
                Grid_cell_key(-1);
            }
        }
        // The authorization dialog keeps its timers running while the user types the code;
        // elsewhere a key that gets this far stops them.
        if (dialog_screen != SCREEN_AUTH_DIALOG) {
            Mmi_dialog_timer_stop();
            Mmi_inject_timer_stop();
        }
        // A nonzero result from the field is the screen to open, and no further handling of the
        // key follows.
        if (edit_result != 0) {
            Screen_goto(edit_result);
            Field_edit_end();
            goto finish;
        }
        // Tested after the field has seen the key: if the key started an edit, the key function
        // must not act on it as well.
        if (!Editing() && Offer_to_key_function(key))
            goto finish;
        const bool nav = arrow_keys != 0;
        switch (key) {
        case KEY_ENTER:
            Field_activate(activate);
            break;
        case KEY_GOTO:
            if (!goto_popup_row) {
                Field_goto_location();
                Field_edit_end();
            }
            break;
        case KEY_PGUP:
        case KEY_PGDN:
            if (nav && !Dialog_open_now()) {
                if (key == KEY_PGDN && current_screen_moi == SCREEN_INTERNET_CFG)
                    Gl_putval(1, ethe_cfg_scrn2);
                Screen_page_step(key == KEY_PGUP ? PAGE_PREVIOUS : PAGE_NEXT);
                if (refresh_mode)
                    Field_edit_end();
            }
            break;
        case KEY_LEFT:
        case KEY_UP:
        case KEY_RIGHT:
        case KEY_DOWN:
            if (nav) {
                // The pending grid value is stored before the edit is ended, so moving off the
                // cell keeps what was typed.
                Grid_store_pending_edit();
                Field_edit_end();
                // The difference gives the direction: 0 left, 1 up, 2 right, 3 down. The shifted
                // keys below pass their full codes instead, 150 and 152, so the two ranges do not
                // overlap.
                Field_cursor_move(key - KEY_LEFT);
            }
            break;
        case KEY_SHIFT_LEFT:
        case KEY_SHIFT_RIGHT:
            if (nav) {
                Field_edit_end();
                Field_cursor_move(key);
            }
            break;
        case KEY_SHIFT:
            break;
        default:
            // A key with no other use on a refusing screen leads to authorization: an entry key
            // starts the refused entry, another key behaves like F2.
            if (nav && edit_denied_phrase != 0 && edit_denied_phrase != EDIT_DENIED_SILENT &&
                !(f && f->editable == 1)) {
                if (Is_entry_key(key) && !Dialog_open_now())
                    Refuse_entry(edit_denied_phrase);
                else
                    Mmi_fkey(KEY_F2);
            }
            break;
        }
        // Remembers the focus outside dialogs. Enter is left out because it may just have acted on
        // the field.
        if (!Dialog_open_now() && key != KEY_ENTER)
            dlg_save_location = current_location;
    }
finish:
    // This dialog lasts for one key: it closes here unless the key left an edit open.
    if (dialog_screen == SCREEN_F5_SELECT && !Editing())
        Dialog_dismiss();
    if (refresh_mode)
        Mmi_refresh_screen();
}

void Keydisp_reset()
{
    // Restores the values the variables start with; arrow_keys and mmi_comm_run_enter start at 1,
    // so clearing everything to 0 would disable navigation and Enter. A variable added above needs
    // its line here too.
    key_pressed = 0;
    arrow_keys = 1;
    allow_page_down = 0;
    need_auth = 0;
    require_supervisor = 0;
    mmi_click_row = mmi_click_col = 0;
    mmi_comm_fld_char = 0;
    mmi_comm_run_enter = 1;
    last_test_key = 0;
    refused_entry = 0;
    mmi_ini_language = 0;
}

namespace {
// Passes Keydisp_reset to the host's reset mechanism when this static object is constructed, with
// a rank that groups it with the subsystems.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/keydisp", Keydisp_reset};
}
