// The screen stack and navigation: where each screen was left, the home screen, paging, focus
// moves between fields and Enter on the focused field.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"

constexpr int32_t SCREEN_STACK_SIZE = 225;
constexpr uint16_t NO_RETURN_LOCATION = 0xFFFF;

// A selection returned by a screen that was opened to choose something.
using SCREEN_RETURN_CB = void (*)(int32_t value);

struct SCREEN_STACK_ENTRY {
    MMI_ID screen;
    uint8_t location;
    uint8_t page;
    SCREEN_RETURN_CB return_cb;
    uint16_t return_location;
    uint8_t edit_flag;       // 1: a numeric edit was under way when the screen was left
    uint8_t spare;
    int32_t edit_value;
};

extern SCREEN_STACK_ENTRY screen_stack[SCREEN_STACK_SIZE];
extern int32_t scr_depth;
extern MMI_ID current_screen_moi;
extern MMI_ID main_screen_moi;
extern const SCREEN_DEF* start_screen;
extern uint8_t put_screen_on_stack;
extern SCREEN_RETURN_CB active_return_cb;
extern uint8_t goto_location;
extern uint8_t goto_popup_row;
// 1: with arrow navigation, Down on a set-up page's last row and Up on a later page's first row
// turn the page.  The move after an entry clears it for its Down, which never leaves the page.
extern uint8_t arrows_turn_pages;

// Screen ids the navigation knows.
constexpr MMI_ID SCREEN_MAIN_MENU = 6632;
constexpr MMI_ID SCREEN_VIEW_PORTAL = 6634;

// Push modes.
constexpr int32_t PUSH_NORMAL = 1;
constexpr int32_t PUSH_PAGE = 2;
// Page directions.
constexpr int32_t PAGE_PREVIOUS = 1;
constexpr int32_t PAGE_NEXT = 3;
// Focus directions (the neighbour order of a field).
constexpr int32_t DIR_LEFT = 0;
constexpr int32_t DIR_UP = 1;
constexpr int32_t DIR_RIGHT = 2;
constexpr int32_t DIR_DOWN = 3;

void Screen_push(int32_t mode);
void Screen_pop(int32_t n);
void Screen_exit();
void Screen_pop_to(MMI_ID id);
uint8_t Screen_on_stack(MMI_ID id);
uint8_t Screen_set_return_callback(SCREEN_RETURN_CB cb);
void Screen_stack_reset();
void Goto_start_screen();
void Screen_select(MMI_ID id);
void Screen_goto(MMI_ID id);
void Screen_page_step(int32_t direction);
void Field_cursor_move(int32_t direction);
// The move after an entry with Enter moving on, where the field below is not the next one typed:
// to the next field in reading order (the rest of the row, then the rows below) when it belongs
// to a list of one parameter laid out in columns that Down would cut across (times in columns), or
// on a screen that asks for it (entry_moves_along_rows).  False otherwise (and when a grid has the
// keys): the move is then a Down.
bool Field_enter_next();
void Field_activate(uint8_t activate);
// The field's action is refused to this user: the field jumps nowhere (its target becomes 0, when
// there is a field), the message line says "Access Denied! Improper authorization.", and key F2
// is posted, which opens the authorization dialog.
void Access_denied_prompt(SCREEN_FIELD* field);
void Field_goto_location();
void Icon_field_help();
// Shows text on the message line as a hint of the focused field (where its Enter leads, why what
// was typed there was refused): like a menu icon's help it goes when the focus moves to another
// field.  Focus_hint_clear takes it (or the help) off the line at once, when the line still shows
// it.
void Show_focus_hint(const char* text);
void Focus_hint_clear();
void Mmi_reset_to_start();

// Makes id the shown screen without the main-menu toggle.
void Screen_show(MMI_ID id);
// The shown screen's record (null when none).
const SCREEN_DEF* Shown_screen();

// The screen stack's state with the refresh and edit modes: the depth within the stack (a full
// stack refuses pushes), a known refresh level (REFRESH_NONE to REFRESH_ENTER) and a known edit
// mode (EDIT_NONE, EDIT_RUNNING, EDIT_STORING).  Asserted (host/host_assert.h)
// after every push, pop and refresh.
bool Mmi_screen_sane();

void Scrstack_reset();
