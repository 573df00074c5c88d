// The thirteen service screens of the alternative view: the menu, the parameter browser and the
// watch page with their lists, the screen browser and its list, the header option, the character
// set, the Clear and Commands pages, the Reset unit page and the View Output page.  Their engine
// is Mmi/altview.h.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"

// Service screen numbers.
enum SVC_PAGE : int32_t {
    SVC_PAGE_MENU = 1, SVC_PAGE_BROWSE = 2, SVC_PAGE_BROWSE_LIST = 3, SVC_PAGE_WATCH = 4,
    SVC_PAGE_WATCH_LIST = 5, SVC_PAGE_SCREENS = 6, SVC_PAGE_SCREEN_LIST = 7, SVC_PAGE_OPTION = 8,
    SVC_PAGE_CHARSET = 9, SVC_PAGE_CLEAR = 10, SVC_PAGE_RESET = 11, SVC_PAGE_OUTPUT = 12,
    SVC_PAGE_COMMANDS = 13,
};

// The page states of the Clear and Commands pages go back to idle (the view was reset).
void Svc_pages_clear_pending();

// The screen browser, for the host's field-reference link: the screen shown (0 when the browser
// is not shown or a number is being typed; negative when the number is no screen), the browsed
// item ('s' the screen, 'v' a field, 'f' a fixed text, with its index), and opening the browser
// on a screen's field or fixed text.
// The browser's row of the screen number.
constexpr int32_t alt_browse_snum_row = 0;
int32_t Svc_browse_screen_id();
int32_t Svc_browse_item(char* kind);
void Svc_browse_goto(MMI_ID screen, char kind, int32_t index);

// The screen list: from one screen (its key group x 10000 + number) or all (-1), at most
// max_lines lines and out_size bytes.
void Svc_screen_dump(char* out, int32_t focus, int32_t number, int32_t max_lines, int32_t out_size);

// The authorization codes of the Clear page's database item and of the Commands page.
constexpr int32_t SVC_CLEAR_DB_CODE = 24680;
constexpr int32_t SVC_COMMANDS_CODE = 13579;

void Svcpages_reset();
