/*
 * Supplies the service pages: a menu, parameter browse and watch pages, a screen browser, the
 * watch option, a character table, and the clear and command dialogs. svc_screens, indexed by page
 * number, gives a page its items and its show, key, pointer and enter handlers, and an item's
 * positive link names the page it opens. The handlers share alts (the page), altf (the focused
 * item) and alt_val with alt_digits (a number being typed), so a finished or abandoned entry has
 * to be ended with Svc_drop_number before the next one starts. The clear and command pages also
 * run small state machines over prompts and answers.
 */
#include "Mmi/svcpages.h"

#include <cstdio>
#include <cstring>

#include "Mmi/altview.h"
#include "Mmi/audit.h"
#include "Mmi/drawtext.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/mmisvc.h"
#include "Mmi/mmitask.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/watch.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "kernel/util.h"

namespace {

// Stands for "no neighbour" in the last four numbers of an item, which name the items the arrows
// lead to in the order left, up, right, down. {N, 9, N, 1} therefore moves up to item 9 and down
// to item 1, and leaves left and right free for the page's own use.
constexpr uint8_t N = SVC_NONE;
constexpr int32_t PAGE_TEXT_SIZE = 4026;
constexpr int32_t PAGE_LINES = 24;
constexpr int32_t PAGE_COLUMNS = 40;
constexpr int32_t NUMBER_DIGITS = 4;
constexpr int32_t CODE_DIGITS = 5;
constexpr int32_t SCREEN_KEY_DIGITS = 6;
constexpr int32_t CHAR_CODE_DIGITS = 3;
constexpr int32_t CHAR_CODES = 256;
// Slots of syst_backdoor_settings in which Accept_number keeps the chosen number: one for the
// browse pages and one for the watch pages.
constexpr int32_t BACKDOOR_BROWSE = 1;
constexpr int32_t BACKDOOR_WATCH = 4;
// A screen key is group x 10000 + number, so key 30012 is the screen shown as 03-0012.
constexpr int32_t SCREEN_KEY_GROUP = 10000;

// ---- Menu (1).
SVC_ITEM menu_items[] = {
    {2, SVC_MENU_ENTRY, 0, 0, 16, Svc_draw_label, "Browse param...", nullptr, 0, {7, 7, 1, 1}},
    {6, SVC_MENU_ENTRY, 1, 0, 16, Svc_draw_label, "Browse screen...", nullptr, 0, {0, 0, 2, 2}},
    {8, SVC_MENU_ENTRY, 2, 0, 16, Svc_draw_label, "Watch...", nullptr, 0, {1, 1, 3, 3}},
    {9, SVC_MENU_ENTRY, 3, 0, 16, Svc_draw_label, "Character Set...", nullptr, 0, {2, 2, 4, 4}},
    {10, SVC_MENU_ENTRY, 4, 0, 16, Svc_draw_label, "Clear...", nullptr, 0, {3, 3, 5, 5}},
    {11, SVC_MENU_ENTRY, 5, 0, 16, Svc_draw_label, "Reset unit...", nullptr, 0, {4, 4, 6, 6}},
    {12, SVC_MENU_ENTRY, 6, 0, 16, Svc_draw_label, "View Output", nullptr, 0, {5, 5, 7, 7}},
    {13, SVC_MENU_ENTRY, 7, 0, 16, Svc_draw_label, "Commands...", nullptr, 0, {6, 6, 0, 0}},
};
// Menu_show writes the line on the last row (23) while the current year in the database is 2012 or
// lower.
constexpr int32_t DEDICATION_LAST_YEAR = 2012;
constexpr char DEDICATION[] = "For everyone who kept the stores cold.";

void Menu_show()
{
    Svc_draw_items();
    if (Db_getval(syst_current_year) <= DEDICATION_LAST_YEAR)
        Svc_printf(PAGE_LINES - 1, 0, "%s", DEDICATION);
}

void Menu_key(int32_t key) { Svc_common_key(key); }

// ---- Browse param (2), Watch param (4) and their lists (3, 5).
// Items: 0 the number, 1-3 index fields, 4-6 count fields, 7 start address, 8 type, 9 name,
// 10 the page's label.  Up and Down step through 0-9.
#define PARAM_PAGE_ITEMS(pnum, link, label)                                                         \
    {{link, SVC_ENTRY_FIELD, 0, 13, 4, Svc_draw_number4, nullptr, &pnum, 4, {N, 9, N, 1}},          \
     {0, SVC_LABEL, 1, 12, 5, nullptr, nullptr, nullptr, 0, {N, 0, N, 2}},                          \
     {0, SVC_LABEL, 2, 12, 5, nullptr, nullptr, nullptr, 0, {N, 1, N, 3}},                          \
     {0, SVC_LABEL, 3, 12, 5, nullptr, nullptr, nullptr, 0, {N, 2, N, 4}},                          \
     {0, SVC_LABEL, 1, 21, 4, nullptr, nullptr, nullptr, 0, {N, 3, N, 5}},                          \
     {0, SVC_LABEL, 2, 21, 4, nullptr, nullptr, nullptr, 0, {N, 4, N, 6}},                          \
     {0, SVC_LABEL, 3, 21, 4, nullptr, nullptr, nullptr, 0, {N, 5, N, 7}},                          \
     {0, SVC_LABEL, 1, 32, 8, nullptr, nullptr, nullptr, 0, {N, 6, N, 8}},                          \
     {0, SVC_LABEL, 0, 5, 7, nullptr, nullptr, nullptr, 0, {N, 7, N, 9}},                           \
     {0, SVC_LABEL, 4, 0, 10, nullptr, nullptr, nullptr, 0, {N, 8, N, 0}},                          \
     {0, SVC_LABEL, 0, 0, 12, Svc_draw_label, label, nullptr, 0, {N, N, N, N}}}
// Browse and watch need an array each because Param_fields_enable rewrites the kinds of items 1-9
// in place, to suit the number that page shows. The items start as labels, so the number alone can
// take the focus until a number has been examined.
SVC_ITEM browse_items[] = PARAM_PAGE_ITEMS(alt_browse_pnum, 3, "Browse param");
SVC_ITEM watch_items[] = PARAM_PAGE_ITEMS(alt_watch_pnum, 5, "Watch  param");
#undef PARAM_PAGE_ITEMS
SVC_ITEM browse_list_items[] = {
    {2, SVC_ENTRY_FIELD, 0, 13, 4, Svc_draw_number4, nullptr, &alt_browse_pnum, 4, {N, N, N, N}},
    {0, SVC_LABEL, 0, 0, 4, Svc_draw_label, "List", nullptr, 0, {N, N, N, N}},
};
SVC_ITEM watch_list_items[] = {
    {4, SVC_ENTRY_FIELD, 0, 13, 4, Svc_draw_number4, nullptr, &alt_watch_pnum, 4, {N, N, N, N}},
    {0, SVC_LABEL, 0, 0, 4, Svc_draw_label, "List", nullptr, 0, {N, N, N, N}},
};
// Item positions in PARAM_PAGE_ITEMS. Index field i belongs to kinds[i - 1] and counts[i - 1], so
// the order of the items in the macro must not change without these limits.
constexpr int32_t PARAM_FIELD_FIRST = 1;
constexpr int32_t PARAM_INDEX_LAST = 3;
constexpr int32_t PARAM_FIELD_LAST = 9;

// The browse and watch pages share their handlers; alts decides which number and which index array
// these three work on. The results are therefore right only while alts already holds the page
// being handled.
bool Watch_page() { return alts == SVC_PAGE_WATCH || alts == SVC_PAGE_WATCH_LIST; }
int32_t* Page_number() { return Watch_page() ? &alt_watch_pnum : &alt_browse_pnum; }
int32_t* Page_dims() { return Watch_page() ? alt_watch_dim : alt_browse_dim; }
SVC_ITEM* Param_items(int32_t screen) { return screen == SVC_PAGE_WATCH ? watch_items : browse_items; }

// Every number change (and the entry of the page) decides which fields take the focus.
void Param_fields_enable(int32_t screen, int32_t number)
{
    SVC_ITEM* items = Param_items(screen);
    int32_t kinds[3], counts[3];
    Watch_number_dims(number, kinds, counts);
    for (int32_t i = PARAM_FIELD_FIRST; i <= PARAM_FIELD_LAST; ++i) {
        bool on = false;
        // An index field takes the focus only if the parameter has that dimension and more than
        // one value to choose from: a count of 1 leaves it a label. Fields 4-9 open on view 1
        // alone.
        if (i <= PARAM_INDEX_LAST)
            on = kinds[i - 1] >= 0 && counts[i - 1] > 1;
        else
            on = number == 1;
        items[i].kind = on ? SVC_ENTRY_FIELD : SVC_LABEL;
    }
    // The field that had the focus may just have become a label, so the page falls back to the
    // number, which is an entry field on both pages. Callers bring altf into line themselves.
    svc_screens[screen].focus = 0;
}

void Param_enter()
{
    if (alts == SVC_PAGE_BROWSE || alts == SVC_PAGE_WATCH) {
        Param_fields_enable(alts, *Page_number());
        altf = svc_screens[alts].focus;
    }
}

// Makes n the page's number, with WATCH_DEFAULT_PARM in place of an invalid one, and saves it when
// the database can be accessed. The list pages have no index fields, so there the fields are left
// as they are; Param_enter sets them up when the browse or watch page is entered.
void Accept_number(int32_t n)
{
    if (!Watch_number_valid(n))
        n = WATCH_DEFAULT_PARM;
    *Page_number() = n;
    // The default is saved as 0 rather than by its own number, so code that reads this setting has
    // to take 0 as "default".
    if (ok_to_access_db)
        Gl_putval(n == WATCH_DEFAULT_PARM ? 0 : n, syst_backdoor_settings,
                  Watch_page() ? BACKDOOR_WATCH : BACKDOOR_BROWSE);
    if (alts == SVC_PAGE_BROWSE || alts == SVC_PAGE_WATCH) {
        Param_fields_enable(alts, n);
        altf = 0;
    }
}

// Keys of the number field; Up and Down act as Left and Right on the list pages.
bool Number_key(int32_t key, bool list)
{
    const int32_t cur = *Page_number();
    // Done before the tests below, since Up and Down would otherwise fall into the branch that
    // hands them to Svc_common_key.
    if (list && key == KEY_UP)
        key = KEY_LEFT;
    else if (list && key == KEY_DOWN)
        key = KEY_RIGHT;
    if (key == KEY_PGUP || key == KEY_PGDN) {
        Accept_number(Watch_number_group(cur, key == KEY_PGDN ? 1 : -1));
    } else if (key == KEY_LEFT || key == KEY_EDIT_CLICK2) {
        Accept_number(Watch_number_step(cur, -1));
    } else if (key == KEY_RIGHT || key == KEY_EDIT_CLICK) {
        Accept_number(Watch_number_step(cur, 1));
    } else if (Svc_type_digit(key, NUMBER_DIGITS)) {
        // The fourth digit completes the entry without Enter. Typing 0, 0, 4, 2 asks for 42; if
        // that number is not valid, the typed digits are dropped and the current number stays.
        if (alt_digits >= NUMBER_DIGITS) {
            const int32_t typed = alt_val;
            Svc_drop_number();
            if (typed >= 1 && Watch_number_valid(typed))
                Accept_number(typed);
        }
        return true;
    } else if (key == KEY_ENTER || key == KEY_UP || key == KEY_DOWN || key == KEY_GOTO) {
        // Enter and the focus keys reach Svc_common_key only when Svc_number_pending reports that
        // no typed number is waiting to be dealt with.
        if (!Svc_number_pending(NUMBER_DIGITS))
            Svc_common_key(key);
        return true;
    } else {
        return false;
    }
    // Reached after a step or a page key: digits typed before it no longer count, or the next
    // digit would be added to them.
    Svc_drop_number();
    return true;
}

// Routes a key by focus: item 0 is the number and goes to Number_key, the other fields go to
// Watch_field_key once the keys that end an entry or move the focus have been taken out.
void Param_key(int32_t key)
{
    if (altf == 0) {
        Number_key(key, false);
        return;
    }
    if (key == KEY_ENTER) {
        Svc_drop_number();
        return;
    }
    // With digits already typed, a toggle, plus or minus just abandons the entry; the field's
    // value changes on the next such key.
    if ((key == KEY_TOGGLE || key == KEY_PLUS || key == KEY_MINUS) && alt_digits > 0) {
        Svc_drop_number();
        return;
    }
    if (key == KEY_UP || key == KEY_DOWN || key == KEY_GOTO) {
        Svc_common_key(key);
        return;
    }
    const int32_t before = *Page_number();
    Watch_field_key(altf, key, before, Page_dims());
    // A variable chosen on view 1 changes its counts: the fields follow.
    if (before == 1 && altf > PARAM_INDEX_LAST) {
        // Rewrites the kinds of the index fields alone and leaves the focus where it is.
        // Param_fields_enable would also reset the page's saved focus, although the focused field,
        // one of 4-9, is still open here.
        SVC_ITEM* items = Param_items(alts);
        int32_t kinds[3], counts[3];
        Watch_number_dims(1, kinds, counts);
        for (int32_t i = PARAM_FIELD_FIRST; i <= PARAM_INDEX_LAST; ++i)
            items[i].kind = kinds[i - 1] >= 0 && counts[i - 1] > 1 ? SVC_ENTRY_FIELD : SVC_LABEL;
    }
}

void Param_show()
{
    // While one to three digits are typed the number is not final, so just the items are drawn and
    // no parameter is looked up. The full page returns with the fourth digit or when the entry is
    // dropped.
    if (altf == 0 && alt_digits > 0 && alt_digits < NUMBER_DIGITS) {
        Svc_draw_items();
        return;
    }
    const int32_t number = *Page_number();
    char text[PAGE_TEXT_SIZE];
    alt_pgamt = Svc_param_browser(text, altf, Watch_page() ? "Watch  param" : "Browse param", number,
                                  PAGE_LINES, PAGE_COLUMNS, PAGE_TEXT_SIZE, Page_dims());
    Svc_printf(0, 0, "%s", text);
    // Redraws the last digit of the start address over the page while it is being edited. An
    // address of 0x1234 gives "00001234"; addr[7] is the '4', and it goes to column 32 + 8 - 1 =
    // 39 of row 1.
    if (number == 1 && altf == 7 && alt_ed) {
        const SVC_ITEM& start = Param_items(alts)[7];
        char addr[16];
        std::snprintf(addr, sizeof addr, "%08X", watch_views[0].address);
        Svc_printf(start.row, start.col + start.width - 1, "\aU%c\a", addr[7]);
    }
}

// Unlike Param_show, the list follows the typing: a partly typed number is used for the dump at
// once, while the stored number changes only through Accept_number.
void List_show()
{
    const int32_t number = alt_digits > 0 ? alt_val : *Page_number();
    char text[PAGE_TEXT_SIZE];
    Svc_db_table_dump(text, Page_dims(), number, PAGE_LINES, PAGE_TEXT_SIZE);
    Svc_printf(0, 0, "%s", text);
}

void List_key(int32_t key)
{
    if (!Number_key(key, true))
        Svc_common_key(key);
}

// ---- Screen browser (6) and screen list (7).
SVC_ITEM browser_items[] = {
    {7, SVC_ENTRY_FIELD, alt_browse_snum_row, 0, 7, Svc_draw_screen_number, nullptr, &alt_browse_snum, 6, {N, N, N, N}},
};
SVC_ITEM screen_list_items[] = {
    {6, SVC_ENTRY_FIELD, 0, 0, 7, Svc_draw_screen_number, nullptr, &alt_browse_snum, 6, {N, N, N, N}},
};

// The browsed screen's lists; rebuilt when the number changes.
SCREEN_TEXT browse_texts[SCREEN_TEXTS_MAX];
// Indexed from 0, while browse_focus counts from 1 for these: field i has the focus at i + 1, and
// fixed text i at browse_field_count + 1 + i.
SCREEN_FIELD browse_fields[SCREEN_FIELDS_MAX];
int32_t browse_text_count = 0;
int32_t browse_field_count = 0;
// Comparing this with alt_browse_snum is what makes repeated calls of Browse_load cheap; -1 makes
// the next call unpack the lists again.
int32_t browse_loaded = -1;     // the key the lists belong to
int32_t browse_focus = 0;       // 0 the number, 1..V fields, V+1..V+F fixed texts
int32_t browse_goto = 0;        // the item a click asked for
// Browser_pointer turns a click on rows 0-3 that hits no field or text into Esc.
constexpr int32_t BROWSER_ESC_ROW_LAST = 3;

// Find_screen gives a positive id for a known key. For an unknown key it gives a negative value
// that holds the insertion place, so the sign must be tested before the result is used as an id.
const SCREEN_DEF* Browsed_record()
{
    const int32_t id = Find_screen(alt_browse_snum);
    return id > 0 ? Screen_record(static_cast<MMI_ID>(id)) : nullptr;
}

// Brings the two lists into step with alt_browse_snum. Code that reads the lists or their counts
// calls this first, since the number can change between a key and the next drawing.
void Browse_load()
{
    if (browse_loaded == alt_browse_snum)
        return;
    // Noted before the lookup, so an unknown key leaves both lists empty and is not searched for
    // again at each drawing.
    browse_loaded = alt_browse_snum;
    browse_text_count = browse_field_count = 0;
    if (const SCREEN_DEF* s = Browsed_record()) {
        browse_text_count = Unpack_screen_texts(browse_texts, SCREEN_TEXTS_MAX, s);
        browse_field_count = Unpack_screen_fields(browse_fields, SCREEN_FIELDS_MAX, s);
        // A negative result of the unpacking becomes an empty list, because the counts are added
        // up below and serve as limits for the focus.
        if (browse_text_count < 0)
            browse_text_count = 0;
        if (browse_field_count < 0)
            browse_field_count = 0;
    }
    // A focus kept from a screen with more items would point past the end of the new lists; it
    // goes back to the number.
    if (browse_focus > browse_field_count + browse_text_count)
        browse_focus = 0;
}

// The screen keys in id order: the first and the last, and the neighbours of a key.
int32_t Screen_key_at(int32_t id)
{
    const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(id));
    return s ? Screen_key(*s) : -1;
}
// The range of screen ids that the stepping wraps around in; it also sizes and indexes
// screen_refs.
constexpr int32_t SCREEN_ID_FIRST = 6632;
constexpr int32_t SCREEN_ID_LAST = 7374;

// Gives the key of the neighbouring screen in id order, wrapping at both ends. An id without a
// record returns the key unchanged.
int32_t Screen_step(int32_t key, int32_t dir)
{
    int32_t id = Find_screen(key);
    // For an unknown key, -id - 1 is the id at which it would be inserted. With a result of -6701
    // that is 6700: forward starts at 6699 and lands on 6700, the next higher key, and backward
    // starts at 6700 and lands on 6699, the next lower one.
    if (id < 0)
        id = dir > 0 ? -id - 1 - 1 : -id - 1;
    id += dir;
    if (id > SCREEN_ID_LAST)
        id = SCREEN_ID_FIRST;
    if (id < SCREEN_ID_FIRST)
        id = SCREEN_ID_LAST;
    const int32_t k = Screen_key_at(id);
    return k >= 0 ? k : key;
}

// The first screen of the previous (dir -1) or next (dir +1) group.
int32_t Screen_group_step(int32_t key, int32_t dir)
{
    const int32_t group = key / SCREEN_KEY_GROUP;
    if (dir > 0) {
        // Looks up number 0 of the following group; if there is no such screen, the insertion
        // place is the first screen after it. From key 30012 the search is for 40000, and a place
        // past the last id wraps to the first.
        int32_t id = Find_screen((group + 1) * SCREEN_KEY_GROUP);
        if (id < 0)
            id = -id - 1;
        if (id > SCREEN_ID_LAST)
            id = SCREEN_ID_FIRST;
        const int32_t k = Screen_key_at(id);
        return k >= 0 ? k : key;
    }
    // Going back takes two lookups. From 30012, the search for 30000 finds where group 3 begins
    // and the id before it ends the previous group; if that one has key 20045, a second search for
    // 20000 finds the start of group 2.
    int32_t id = Find_screen(group * SCREEN_KEY_GROUP);
    if (id < 0)
        id = -id - 1;
    --id;   // the last screen of the previous group
    if (id < SCREEN_ID_FIRST)
        id = SCREEN_ID_LAST;
    const int32_t k = Screen_key_at(id);
    if (k < 0)
        return key;
    int32_t first = Find_screen(k / SCREEN_KEY_GROUP * SCREEN_KEY_GROUP);
    if (first < 0)
        first = -first - 1;
    const int32_t fk = Screen_key_at(first);
    return fk >= 0 ? fk : k;
}

// The lists are loaded before the focus is reset, so a caller may check a new focus against the
// counts as soon as this returns.
void Browse_set_key(int32_t key)
{
    alt_browse_snum = key;
    Browse_load();
    browse_focus = 0;
}

// Keys on the screen number (browser and list); false when handed on.
bool Screen_number_key(int32_t key, bool list)
{
    if (list && key == KEY_UP)
        key = KEY_LEFT;
    else if (list && key == KEY_DOWN)
        key = KEY_RIGHT;
    if (key == KEY_LEFT || key == KEY_EDIT_CLICK2) {
        Browse_set_key(Screen_step(alt_browse_snum, -1));
    } else if (key == KEY_RIGHT || key == KEY_EDIT_CLICK) {
        Browse_set_key(Screen_step(alt_browse_snum, 1));
    } else if (key == KEY_PGUP || key == KEY_PGDN) {
        Browse_set_key(Screen_group_step(alt_browse_snum, key == KEY_PGDN ? 1 : -1));
    } else if (Svc_type_digit(key, SCREEN_KEY_DIGITS)) {
        if (alt_digits >= SCREEN_KEY_DIGITS) {
            const int32_t typed = alt_val;
            Svc_drop_number();
            // A complete six-digit key that belongs to no screen is dropped, and the browsed
            // screen stays.
            if (Find_screen(typed) > 0)
                Browse_set_key(typed);
        }
        return true;
    } else if (key == KEY_ENTER) {
        if (!Svc_number_pending(SCREEN_KEY_DIGITS)) {
            // Item 0 is the number on both pages and carries the link: 7 from the browser to the
            // list, 6 from the list back to the browser. Hence altf is put on it before the link
            // is followed.
            key_pressed = KEY_ENTER;
            altf = 0;
            Svc_enter_link();
        }
        return true;
    } else {
        return false;
    }
    Svc_drop_number();
    return true;
}

// Moves the focus over the number (0), the fields (1 to v) and the fixed texts (v + 1 to v + f).
// The arrows go round in a circle, and the page keys jump between the ends of the sections.
void Browser_item_key(int32_t key)
{
    const int32_t v = browse_field_count, f = browse_text_count, last = v + f;
    int32_t to = browse_focus;
    switch (key) {
    case KEY_LEFT: case KEY_UP: case KEY_EDIT_CLICK2: to = browse_focus > 0 ? browse_focus - 1 : last; break;
    case KEY_RIGHT: case KEY_DOWN: case KEY_EDIT_CLICK: to = browse_focus < last ? browse_focus + 1 : 0; break;
    case KEY_PGUP:
        // With v = 3 and f = 2, repeated PgUp goes from 5 to 4 (first text), to 1 (first field),
        // to 0. The test for 1 comes first so that a screen without fields, where 1 is the first
        // text, also gets back to the number.
        if (browse_focus == 1)
            to = 0;
        else if (browse_focus > v + 1)
            to = v + 1;
        else if (browse_focus == v + 1)
            to = v > 0 ? 1 : 0;
        else if (browse_focus > 1)
            to = 1;
        break;
    case KEY_PGDN:
        // With the same v = 3 and f = 2, PgDn goes from 1 to 3 (last field), to 5 (last text),
        // then to 0.
        if (browse_focus < v)
            to = v;
        else if (browse_focus < last)
            to = last;
        else
            to = 0;
        break;
    case KEY_GOTO: to = browse_goto; break;
    default: return;
    }
    // browse_goto comes from a click made earlier, so the target is checked against the current
    // lists before it becomes the focus.
    if (to >= 0 && to <= last)
        browse_focus = to;
}

void Browser_key(int32_t key)
{
    Browse_load();
    // On the number, Left, Right, the page keys and digits choose another screen. Up, Down and a
    // click's KEY_GOTO are not taken there and go on to move the focus into the screen's items.
    if (browse_focus == 0 && Screen_number_key(key, false))
        return;
    Browser_item_key(key);
}

// The sample a field shows by its type.
const char* Field_sample(const SCREEN_FIELD& fld)
{
    switch (fld.type) {
    case FT_IN: return "54321";
    case FT_FL: return "-123.5";
    case FT_BD: return "BD-M.P";
    case FT_TI: return "12:30 AM";
    case FT_DU: return "+01:35";
    case FT_ON: return "ABCDEFG";
    case FT_LI: return "List";
    case FT_DY: return "DynList";
    case FT_ST: return fld.phrase_id ? Phrase_text(fld.phrase_id) : "";
    default: return "?????";
    }
}

// The colour runs of fixed texts and of boxed fields, and the focus.
char Run_code(int32_t item, bool text, bool boxed)
{
    // The focus wins over the colours of texts and boxes. A result of 0 tells Draw_cell_text to
    // write the text without a run code.
    if (item == browse_focus)
        return 'H';
    if (text)
        return Svc_line_colour_hidden(2) ? '3' : '2';
    if (boxed)
        return Svc_line_colour_hidden(5) ? '1' : '5';
    return 0;
}

// In the strings given to Svc_printf, \a starts and ends a run, so text from the phrase tables is
// escaped before it is placed inside one. The buffer allows five bytes for each of the 40 columns
// and the terminator, 201 in all.
void Draw_cell_text(int32_t row, int32_t col, const char* text, char run)
{
    char escaped[PAGE_COLUMNS * 5 + 1];
    Svc_escape_text(escaped, sizeof escaped, text, static_cast<int32_t>(std::strlen(text)));
    if (run)
        Svc_printf(row, col, "\a%c%s\a", run, escaped);
    else
        Svc_printf(row, col, "%s", escaped);
}

// Draws the fixed texts, then the fields, then the number, so where cells overlap the later one
// stays visible.
void Browser_show()
{
    Browse_load();
    bool row0_used = false;
    for (int32_t i = 0; i < browse_text_count; ++i) {
        const SCREEN_TEXT& t = browse_texts[i];
        char shown[DISP_TEXT_SIZE];
        Text_justify(shown, Phrase_text(t.phrase), t.justify, t.width);
        Draw_cell_text(t.row, t.col, shown, Run_code(browse_field_count + 1 + i, true, false));
        if (t.row == 0)
            row0_used = true;
    }
    for (int32_t i = 0; i < browse_field_count; ++i) {
        const SCREEN_FIELD& f = browse_fields[i];
        const bool boxed = f.justify == JUSTIFY_BOX || f.justify == JUSTIFY_FRAME;
        // Icon fields have no sample text: phrase_id names the picture, and the focus is shown by
        // an attribute instead of a run code. Without a phrase nothing is drawn, though the field
        // still counts as a focus position.
        if (f.type == FT_IC || f.type == FT_ME) {
            if (f.phrase_id)
                Lcd_put_icon(f.phrase_id, 0, f.col, f.row, 0, i + 1 == browse_focus ? ATTR_ICON_HIGHLIGHT : 0, 0);
            continue;
        }
        char shown[DISP_TEXT_SIZE];
        Text_justify(shown, Field_sample(f), f.justify, f.width ? f.width : 1);
        Draw_cell_text(f.row, f.col, shown, Run_code(i + 1, false, boxed));
    }
    // The number shares row 0 unless a fixed text uses it; then it moves to the last row.
    browser_items[0].row = static_cast<uint8_t>(row0_used ? PAGE_LINES - 1 : 0);
    // Svc_draw_items takes the focus from altf, but on this page browse_focus holds it. altf is
    // set to no item while a field or text is focused, so the number is not highlighted as well,
    // and is put back afterwards.
    const int32_t saved = altf;
    altf = browse_focus == 0 ? 0 : SVC_NONE;
    Svc_draw_items();
    altf = saved;
}

// Finds the item under a click and leaves its focus position in browse_goto; the returned KEY_GOTO
// makes Browser_item_key move there. Fields are tried before texts, which matches the drawing
// order where they overlap. A width of 0 counts as one column, as it does when drawn.
int32_t Browser_pointer(int32_t key)
{
    Browse_load();
    const int32_t row = mmi_click_row, col = mmi_click_col;
    for (int32_t i = 0; i < browse_field_count; ++i) {
        const SCREEN_FIELD& f = browse_fields[i];
        if (row == f.row && col >= f.col && col < f.col + (f.width ? f.width : 1)) {
            browse_goto = i + 1;
            return KEY_GOTO;
        }
    }
    for (int32_t i = 0; i < browse_text_count; ++i) {
        const SCREEN_TEXT& t = browse_texts[i];
        if (row == t.row && col >= t.col && col < t.col + (t.width ? t.width : 1)) {
            browse_goto = browse_field_count + 1 + i;
            return KEY_GOTO;
        }
    }
    return row <= BROWSER_ESC_ROW_LAST ? KEY_ESC : key;
}

void Browser_enter() { Browse_load(); }

void Screen_list_show()
{
    char text[PAGE_TEXT_SIZE];
    const int32_t number = alt_digits > 0 ? alt_val : alt_browse_snum;
    Svc_screen_dump(text, altf, number, PAGE_LINES, PAGE_TEXT_SIZE);
    Svc_printf(0, 0, "%s", text);
}

void Screen_list_key(int32_t key)
{
    if (!Screen_number_key(key, true))
        Svc_common_key(key);
}

// ---- Watch option (8).
SVC_ITEM option_items[] = {
    {-1, SVC_MENU_ENTRY, 0, 7, 13, Svc_draw_label, "Off", nullptr, 0, {4, 4, 1, 1}},
    {-2, SVC_MENU_ENTRY, 1, 7, 13, Svc_draw_label, "Screen Number", nullptr, 0, {0, 0, 2, 2}},
    {-3, SVC_MENU_ENTRY, 2, 7, 13, Svc_draw_label, "Screen Info", nullptr, 0, {1, 1, 3, 3}},
    {-4, SVC_MENU_ENTRY, 3, 7, 13, Svc_draw_label, "Errors", nullptr, 0, {2, 2, 4, 4}},
    {4, SVC_MENU_ENTRY, 4, 7, 13, Svc_draw_label, "Parameter...", nullptr, 0, {3, 3, 0, 0}},
    {0, SVC_LABEL, 0, 0, 6, Svc_draw_label, "Watch:", nullptr, 0, {N, N, N, N}},
};
constexpr int32_t OPTION_ENTRIES = 5;
// Equals the link of the "Parameter..." entry, which is also the number of the watch page. That
// lets Option_enter find the entry for the current option by comparing links.
constexpr int32_t OPTION_WATCH_PARAM = 4;

// Puts the focus on the entry of the option in force, in both altf and the page's saved focus; an
// option without an entry gives the first one.
void Option_enter()
{
    int32_t focus = 0;
    for (int32_t i = 0; i < OPTION_ENTRIES; ++i)
        if (option_items[i].link == alt_watch_option)
            focus = i;
    altf = focus;
    svc_screens[SVC_PAGE_OPTION].focus = static_cast<uint8_t>(focus);
}

void Option_key(int32_t key)
{
    key_pressed = static_cast<uint8_t>(key);
    if (Svc_arrow_move())
        return;
    if (key != KEY_ENTER)
        return;
    const int32_t link = option_items[altf].link;
    // Negative links are option values and take effect at once while the page stays open. The
    // positive link also opens the page on which the watched parameter is chosen.
    if (link < 0) {
        alt_watch_option = link;
    } else {
        alt_watch_option = OPTION_WATCH_PARAM;
        Svc_enter_link();
    }
}

// ---- Character set (9).
int32_t char_code = 0;
SVC_ITEM charset_items[] = {
    {0, SVC_ENTRY_FIELD, 0, 16, 3, Svc_draw_number, nullptr, &char_code, 3, {N, N, N, N}},
    {0, SVC_LABEL, 0, 0, 15, Svc_draw_label, "Character code:", nullptr, 0, {N, N, N, N}},
};
constexpr int32_t CHARSET_FIRST_ROW = 2;
constexpr int32_t CHARSET_ROWS = 16;
constexpr int32_t CHARSET_COLUMN = 6;
constexpr int32_t CHARSET_FILL_FIRST = 18;
constexpr uint8_t LEAD_BYTE_CLASS = 2;

// Codes with a class above 2 are not drawn on their own, neither in the table nor in the sample
// rows. The mask keeps the table index within 0-255.
bool Lead_byte(int32_t code) { return CHAR_CLASS[code & 0xFF].char_class > LEAD_BYTE_CLASS; }

void Charset_show()
{
    Svc_draw_items();
    for (int32_t r = 0; r < CHARSET_ROWS; ++r) {
        const int32_t row = CHARSET_FIRST_ROW + r;
        Svc_printf(row, 0, "%2d:   ", r * CHARSET_ROWS);
        for (int32_t i = 0; i < CHARSET_ROWS; ++i) {
            // Code 65 is r = 4, i = 1: it appears on row 2 + 4 = 6, labelled 64, in column 6 + 2 x
            // 1 = 8.
            const int32_t code = r * CHARSET_ROWS + i;
            if (Lead_byte(code))
                continue;
            const char ch = static_cast<char>(code);
            char escaped[8];
            Svc_escape_text(escaped, sizeof escaped, &ch, 1);
            Svc_printf(row, CHARSET_COLUMN + 2 * i, "%s", escaped);
        }
    }
    if (Lead_byte(char_code))
        return;
    // Rows 18-23 are filled with the chosen character. They are written with Lcd_write_text as raw
    // bytes, so no escaping is needed here.
    char fill[LCD_COLUMNS];
    std::memset(fill, char_code, sizeof fill);
    for (int32_t row = CHARSET_FILL_FIRST; row < PAGE_LINES; ++row)
        Lcd_write_text(0, row, fill, LCD_COLUMNS, 0);
}

void Charset_key(int32_t key)
{
    if (key == KEY_LEFT || key == KEY_UP || key == KEY_EDIT_CLICK2) {
        char_code = char_code > 0 ? char_code - 1 : CHAR_CODES - 1;
    } else if (key == KEY_RIGHT || key == KEY_DOWN || key == KEY_EDIT_CLICK) {
        char_code = char_code < CHAR_CODES - 1 ? char_code + 1 : 0;
    } else if (Svc_type_digit(key, CHAR_CODE_DIGITS)) {
        // A value above 255 starts a new entry with the digit just typed: 2, 9, 9 would be 299, so
        // the entry becomes 9. char_code thus stays a valid code after each digit.
        if (alt_val >= CHAR_CODES) {
            Svc_drop_number();
            Svc_type_digit(key, CHAR_CODE_DIGITS);
        }
        char_code = alt_val;
        if (alt_digits >= CHAR_CODE_DIGITS)
            Svc_drop_number();
        // Returns before the final Svc_drop_number, so that the next digit continues this entry;
        // the sample follows each digit, 6 and then 65.
        return;
    }
    Svc_drop_number();
}

// ---- Clear (10).
constexpr int32_t CLEAR_IDLE = -1, CLEAR_CONFIRM = 11, CLEAR_DB_CODE = 12, CLEAR_DONE = 13;
// Links of the clear entries. They are negative so that they cannot be mistaken for page numbers,
// and Clear_key and Clear_run choose the action by them.
enum CLEAR_CODE : int8_t {
    CLR_OUTPUT = -1, CLR_ERROR_LOG = -2, CLR_LATEST = -3, CLR_DATABASE = -4, CLR_RESETS = -5,
    CLR_BUFFERS = -6, CLR_MODEM = -7, CLR_AUDIT = -8, CLR_WATCHDOG = -11,
};
SVC_ITEM clear_items[] = {
    {CLR_OUTPUT, SVC_MENU_ENTRY, 0, 8, 19, Svc_draw_label, "Output...", nullptr, 0, {8, 8, 1, 1}},
    {CLR_ERROR_LOG, SVC_MENU_ENTRY, 1, 8, 19, Svc_draw_label, "Error Log...", nullptr, 0, {0, 0, 2, 2}},
    {CLR_LATEST, SVC_MENU_ENTRY, 2, 8, 19, Svc_draw_label, "Latest Error", nullptr, 0, {1, 1, 3, 3}},
    {CLR_DATABASE, SVC_MENU_ENTRY, 3, 8, 19, Svc_draw_label, "Database...", nullptr, 0, {2, 2, 4, 4}},
    {CLR_RESETS, SVC_MENU_ENTRY, 4, 8, 19, Svc_draw_label, "<81 Reset> Stats...", nullptr, 0, {3, 3, 5, 5}},
    {CLR_BUFFERS, SVC_MENU_ENTRY, 5, 8, 19, Svc_draw_label, "Buffer Stats...", nullptr, 0, {4, 4, 6, 6}},
    {CLR_MODEM, SVC_MENU_ENTRY, 6, 8, 19, Svc_draw_label, "Modem Log", nullptr, 0, {5, 5, 7, 7}},
    {CLR_AUDIT, SVC_MENU_ENTRY, 7, 8, 19, Svc_draw_label, "Audit Trail...", nullptr, 0, {6, 6, 8, 8}},
    {CLR_WATCHDOG, SVC_MENU_ENTRY, 8, 8, 19, Svc_draw_label, "Watchdog Data...", nullptr, 0, {7, 7, 0, 0}},
    {0, SVC_LABEL, 12, 0, 40, nullptr, nullptr, nullptr, 0, {N, N, N, N}},
    {0, SVC_LABEL, 14, 0, 40, nullptr, nullptr, nullptr, 0, {N, N, N, N}},
    {0, SVC_LABEL, 14, 0, 40, nullptr, nullptr, nullptr, 0, {N, N, N, N}},
};
constexpr int32_t CLEAR_TEXT_ROW = 12;
constexpr int32_t CLEAR_ANSWER_ROW = 14;
constexpr int32_t CLEAR_ARROW_COL = 5;
constexpr int32_t AUTH_SUPERVISOR = 0;
constexpr int32_t RESET_CAUSE_DB_CLEARED = 13;
constexpr MMI_ID PHRASE_AUDIT_CLEARED = 473;
constexpr char NOT_SUPERVISOR[] = "Not authorized (must be Supervisor)";
constexpr char CLEARED[] = "\aHCleared -- hit enter to continue...\a";
constexpr char NOT_CLEARED[] = "\aHNOT Cleared -- hit enter to continue...\a";

// Goes from idle to confirm, from there to the code prompt for the database or straight to done,
// and back to idle. The meaning of alt_val depends on it: 0 or 1 for No or Yes in confirm, the
// typed number at the code prompt.
int32_t clear_state = CLEAR_IDLE;
// Points at constant strings, so nothing has to be freed or copied.
const char* clear_answer = "";

void Db_command(const char* command) { Gl_puts(command, dbsy_simple_global_command); }

// The level is read for the connection Mmi_uconn() gives, at the moment of the action rather than
// when the page is opened.
bool Supervisor() { return Db_getval(syst_auth_level, Mmi_uconn()) == AUTH_SUPERVISOR; }

void Clear_enter() { clear_state = CLEAR_IDLE; }

void Clear_show()
{
    Svc_draw_items();
    // altf still names the entry being confirmed, because Clear_key moves the focus in the idle
    // state alone.
    const SVC_ITEM& entry = clear_items[altf];
    switch (clear_state) {
    case CLEAR_CONFIRM:
        Svc_printf(entry.row, CLEAR_ARROW_COL, "->");
        Svc_printf(CLEAR_TEXT_ROW, 0, "OK to Clear %s", entry.label);
        Svc_printf(CLEAR_ANSWER_ROW, 0, "? \aH%s%s\a", alt_val ? "Yes" : "No ", "");
        break;
    case CLEAR_DB_CODE:
        Svc_printf(entry.row, CLEAR_ARROW_COL, "->");
        Svc_printf(CLEAR_TEXT_ROW, 0, "Enter authorization code: \aH%5d\a", alt_val);
        break;
    case CLEAR_DONE:
        Svc_printf(CLEAR_ANSWER_ROW, 0, "%s", clear_answer);
        break;
    default: break;
    }
}

// Carries out a confirmed clear and leaves the answer for Clear_show. The latest error, the modem
// log and the database do not come here; Clear_key deals with them itself.
void Clear_run(int32_t code)
{
    // Success is assumed first; a branch that refuses replaces the answer before it leaves the
    // switch.
    clear_answer = CLEARED;
    switch (code) {
    case CLR_OUTPUT: Alt_view_write(-1, -1, ""); break;
    case CLR_ERROR_LOG: Db_command("DBINIT erro_"); break;
    case CLR_RESETS: Db_command("DBINIT rese_"); break;
    case CLR_BUFFERS: Db_command("DBINIT info_"); break;
    case CLR_AUDIT:
        if (!Supervisor()) {
            clear_answer = NOT_SUPERVISOR;
            break;
        }
        Db_command("CLEARAUDITTRAIL");
        // Written after the clear, so that the new trail begins with a record of it; written
        // earlier, the entry would be wiped with the rest.
        Audit_phrase_entry(PHRASE_AUDIT_CLEARED, nullptr, nullptr);
        break;
    case CLR_WATCHDOG:
        if (!Supervisor()) {
            clear_answer = NOT_SUPERVISOR;
            break;
        }
        Db_command("CLEARWATCHDOG");
        break;
    default: break;
    }
    clear_state = CLEAR_DONE;
}

void Clear_key(int32_t key)
{
    const int32_t code = clear_items[altf].link;
    switch (clear_state) {
    case CLEAR_IDLE:
        key_pressed = static_cast<uint8_t>(key);
        if (Svc_arrow_move() || key != KEY_ENTER)
            return;
        if (code == CLR_LATEST) {
            Db_command("DBINIT erro_latest_");
        } else if (code == CLR_MODEM) {
            Db_command("DBINIT comm_modem_cur");
            Db_command("DBINIT comm_modem_msg");
        } else {
            clear_state = CLEAR_CONFIRM;
            alt_val = 0;
        }
        return;
    case CLEAR_CONFIRM:
        // The range test covers the four arrows and relies on their key codes lying next to each
        // other, from KEY_LEFT to KEY_DOWN. Any of these keys flips between No and Yes.
        if (key == KEY_TOGGLE || (key >= KEY_LEFT && key <= KEY_DOWN) || key == KEY_EDIT_CLICK2 ||
            key == KEY_EDIT_CLICK || key == KEY_PLUS || key == KEY_MINUS) {
            alt_val = !alt_val;
        } else if (key == KEY_ENTER) {
            if (!alt_val) {
                clear_state = CLEAR_IDLE;
            } else if (code == CLR_DATABASE) {
                clear_state = CLEAR_DB_CODE;
                // alt_val still holds the 1 that stood for Yes; dropping it lets the code start
                // from an empty entry.
                Svc_drop_number();
            } else {
                Clear_run(code);
            }
        }
        return;
    case CLEAR_DB_CODE:
        if (Svc_type_digit(key, CODE_DIGITS))
            return;
        if (key != KEY_ENTER)
            return;
        if (alt_val == SVC_CLEAR_DB_CODE) {
            // The dialog is closed and the reset cause stored before the clear is requested, so
            // that neither depends on what still runs after the request.
            clear_state = CLEAR_IDLE;
            Svc_drop_number();
            Db_putval(RESET_CAUSE_DB_CLEARED, rese_last_reset_cause);
            Request_clear_database();
        } else {
            clear_answer = NOT_CLEARED;
            clear_state = CLEAR_DONE;
            Svc_drop_number();
        }
        return;
    default:
        if (key == KEY_ENTER)
            clear_state = CLEAR_IDLE;
        return;
    }
}

// ---- Commands (13).
constexpr int32_t CMD_IDLE = -1, CMD_AUTH = 6, CMD_QUANTITY = 7, CMD_DONE = 9;
// Links of the command entries, negative like those of the clear page so that they name actions
// and not pages.
enum COMMAND_CODE : int8_t {
    CMD_ENABLE_KR = -1, CMD_DISABLE_KR = -2, CMD_COMPLEX = -3, CMD_SIMPLE = -4, CMD_DELETE = -5,
    CMD_SCRIPT = -6,
};
SVC_ITEM command_items[] = {
    {CMD_ENABLE_KR, SVC_MENU_ENTRY, 0, 0, 23, Svc_draw_label, "Enable KR old MMI...", nullptr, 0, {5, 5, 1, 1}},
    {CMD_DISABLE_KR, SVC_MENU_ENTRY, 1, 0, 23, Svc_draw_label, "Disable KR old MMI...", nullptr, 0, {0, 0, 2, 2}},
    {CMD_SIMPLE, SVC_MENU_ENTRY, 2, 0, 23, Svc_draw_label, "Generate simple alarms...", nullptr, 0, {1, 1, 3, 3}},
    {CMD_COMPLEX, SVC_MENU_ENTRY, 3, 0, 23, Svc_draw_label, "Generate complex alarms...", nullptr, 0, {2, 2, 4, 4}},
    {CMD_DELETE, SVC_MENU_ENTRY, 4, 0, 23, Svc_draw_label, "Delete flash cfg files...", nullptr, 0, {3, 3, 5, 5}},
    {CMD_SCRIPT, SVC_MENU_ENTRY, 5, 0, 23, Svc_draw_label, "Load script file...", nullptr, 0, {4, 4, 0, 0}},
    {0, SVC_LABEL, 10, 0, 40, nullptr, nullptr, nullptr, 0, {N, N, N, N}},
    {0, SVC_LABEL, 10, 0, 40, nullptr, nullptr, nullptr, 0, {N, N, N, N}},
};
constexpr int32_t COMMAND_TEXT_ROW = 10;
constexpr int32_t QUANTITY_MAX = 50;
constexpr int32_t ALARM_SET = 1, ALARM_CLEARED = 0;
constexpr int32_t ACFG_FIRST_SLOT = 1;
constexpr char KR_ONLY[] = "For KR version only!";
constexpr char NOT_AUTHORIZED[] = "Not authorized!";
constexpr char TOO_MANY[] = "Not done - only do 50 at a time!";
constexpr char NO_COMPLEX[] = "No complex alarms configured!";
constexpr char GENERATED[] = "Alarm generatation completed!";

// Idle leads to the code prompt, the quantity prompt or directly to an answer; Enter on the answer
// returns to idle. Both prompts collect their digits in alt_val.
int32_t command_state = CMD_IDLE;
const char* command_answer = "";

void Commands_enter() { command_state = CMD_IDLE; }

void Commands_show()
{
    Svc_draw_items();
    if (command_state == CMD_AUTH)
        Svc_printf(COMMAND_TEXT_ROW, 0, "Enter authorization code: \aH%5d\a", alt_val);
    else if (command_state == CMD_QUANTITY)
        Svc_printf(COMMAND_TEXT_ROW, 0, "Enter quantity: \aH%5d\a", alt_val);
    else if (command_state == CMD_DONE)
        Svc_printf(COMMAND_TEXT_ROW, 0, "%s\n\aHHit enter to continue...\a", command_answer);
}

// Ends a command from whichever state it is in. The typed number is dropped here so that a code or
// quantity does not linger in alt_val; the answer must be a string that outlives the page.
void Done(const char* answer)
{
    command_answer = answer;
    command_state = CMD_DONE;
    Svc_drop_number();
}

// Produces count alarms, each raised and then cleared. The simple kind posts the test event
// directly; the other kind drives the first configured alarm through alarm_check. A service that
// is not installed ends the loop before its first call.
void Generate_alarms(int32_t code, int32_t count)
{
    if (code == CMD_SIMPLE) {
        for (int32_t i = 0; i < count && mmi_services.alarm_post_event; ++i) {
            mmi_services.alarm_post_event(ALARM_DEF_TEST, 0, 0, 0, ALARM_SET);
            mmi_services.alarm_post_event(ALARM_DEF_TEST, 0, 0, 0, ALARM_CLEARED);
        }
        return;
    }
    // The count and timer of the first alarm slot are set to 0 for the run and put back at the
    // end. A return added between these points would leave the user's alarm configuration changed.
    const int32_t saved_count = Db_getval(acfg_time_count, ACFG_FIRST_SLOT);
    const int32_t saved_timer = Db_getval(acfg_trip_timer, ACFG_FIRST_SLOT);
    Gl_putval(0, acfg_time_count, ACFG_FIRST_SLOT);
    Gl_putval(0, acfg_trip_timer, ACFG_FIRST_SLOT);
    const ALARM_DEF_NUM def = Db_getval_of<acfg_lookup>(ACFG_FIRST_SLOT);
    const int32_t a1 = Db_getval(acfg_arg1, ACFG_FIRST_SLOT);
    const int32_t a2 = Db_getval(acfg_arg2, ACFG_FIRST_SLOT);
    const int32_t a3 = Db_getval(acfg_arg3, ACFG_FIRST_SLOT);
    const float setpoint = Db_getfval(acfg_setpoint, ACFG_FIRST_SLOT);
    for (int32_t i = 0; i < count && mmi_services.alarm_check; ++i) {
        // One value above and one below the setpoint, so the input crosses it in each round: a
        // setpoint of 40 is checked with 41 and then 39.
        mmi_services.alarm_check(def, a1, a2, a3, static_cast<double>(setpoint) + 1.0);
        mmi_services.alarm_check(def, a1, a2, a3, static_cast<double>(setpoint) - 1.0);
    }
    Gl_putval(saved_count, acfg_time_count, ACFG_FIRST_SLOT);
    Gl_putval(saved_timer, acfg_trip_timer, ACFG_FIRST_SLOT);
}

void Commands_key(int32_t key)
{
    const int32_t code = command_items[altf].link;
    switch (command_state) {
    case CMD_IDLE:
        key_pressed = static_cast<uint8_t>(key);
        if (Svc_arrow_move() || key != KEY_ENTER)
            return;
        // Clears leftovers of an earlier entry before a prompt starts to read digits.
        Svc_drop_number();
        if (code == CMD_COMPLEX && Db_getval(acfg_cursor) == 0)
            Done(NO_COMPLEX);
        else if (code == CMD_SIMPLE || code == CMD_COMPLEX)
            command_state = CMD_QUANTITY;
        else if (code == CMD_DISABLE_KR)
            Done(KR_ONLY);
        else
            command_state = CMD_AUTH;
        return;
    case CMD_AUTH:
        if (Svc_type_digit(key, CODE_DIGITS) || key != KEY_ENTER)
            return;
        if (alt_val != SVC_COMMANDS_CODE) {
            Done(NOT_AUTHORIZED);
        } else if (code == CMD_DELETE) {
            Delete_flash_files_stub();
            Done("");
        } else if (code == CMD_ENABLE_KR) {
            Done(KR_ONLY);
        } else {
            Done("");
        }
        return;
    case CMD_QUANTITY:
        if (Svc_type_digit(key, CODE_DIGITS) || key != KEY_ENTER)
            return;
        // 50 is still accepted and 51 is refused as a whole, not cut down to the limit. With
        // nothing typed the quantity is 0 and no alarm is generated.
        if (alt_val > QUANTITY_MAX) {
            Done(TOO_MANY);
            return;
        }
        Generate_alarms(code, alt_val);
        Done(GENERATED);
        return;
    default:
        if (key == KEY_ENTER)
            command_state = CMD_IDLE;
        return;
    }
}

// ---- Reset unit (11) and View Output (12).
SVC_ITEM reset_items[] = {
    {0, SVC_LABEL, 0, 0, 10, Svc_draw_label, "Reset unit", nullptr, 0, {N, N, N, N}},
};
void Reset_page_show()
{
    Svc_draw_items();
    Svc_reset_show();
}

// Items 2 and 4 are the entry fields, the first row and first column of the view, and Left and
// Right switch between them. The other items are labels, which is why this page's initial focus is
// 2.
SVC_ITEM output_items[] = {
    {0, SVC_LABEL, 0, 0, 11, Svc_draw_label, "View Output", nullptr, 0, {N, N, N, N}},
    {0, SVC_LABEL, 0, 19, 4, Svc_draw_label, "Row:", nullptr, 0, {N, N, N, N}},
    {0, SVC_ENTRY_FIELD, 0, 23, 5, Svc_draw_number, nullptr, &alt_view_toprow, 5, {4, N, 4, N}},
    {0, SVC_LABEL, 0, 31, 4, Svc_draw_label, "Col:", nullptr, 0, {N, N, N, N}},
    {0, SVC_ENTRY_FIELD, 0, 35, 5, Svc_draw_number, nullptr, &alt_view_leftcol, 5, {N, 2, N, 2}},
    {0, SVC_LABEL, 1, 0, 40, Svc_draw_label,
     "________________________________________", nullptr, 0, {N, N, N, N}},
};

// Takes the item count from the array itself, so adding an item needs no second change; the result
// is held in a byte.
template <size_t K>
constexpr uint8_t Count(const SVC_ITEM (&)[K]) { return static_cast<uint8_t>(K); }

}  // namespace

// The position in this table is the page number that links and the SVC_PAGE_ constants use, from 1
// for the menu to 13 for the commands, so entries must not be reordered. The first and last
// entries are empty. A null handler means the page has none of that kind.
SVC_SCREEN svc_screens[SVC_SCREEN_COUNT] = {
    {},
    {Count(menu_items), 0, menu_items, Menu_show, Menu_key, nullptr, nullptr, nullptr},
    {Count(browse_items), 0, browse_items, Param_show, Param_key, nullptr, Param_enter, nullptr},
    {Count(browse_list_items), 0, browse_list_items, List_show, List_key, nullptr, nullptr, nullptr},
    {Count(watch_items), 0, watch_items, Param_show, Param_key, nullptr, Param_enter, nullptr},
    {Count(watch_list_items), 0, watch_list_items, List_show, List_key, nullptr, nullptr, nullptr},
    {Count(browser_items), 0, browser_items, Browser_show, Browser_key, Browser_pointer, Browser_enter, nullptr},
    {Count(screen_list_items), 0, screen_list_items, Screen_list_show, Screen_list_key, nullptr, nullptr, nullptr},
    {Count(option_items), 0, option_items, Svc_draw_items, Option_key, nullptr, Option_enter, nullptr},
    {Count(charset_items), 0, charset_items, Charset_show, Charset_key, nullptr, nullptr, nullptr},
    {Count(clear_items), 0, clear_items, Clear_show, Clear_key, nullptr, Clear_enter, nullptr},
    {Count(reset_items), 0, reset_items, Reset_page_show, Svc_reset_key, nullptr, nullptr, nullptr},
    {Count(output_items), 2, output_items, Svc_output_show, Svc_output_key, nullptr, nullptr, nullptr},
    {Count(command_items), 0, command_items, Commands_show, Commands_key, nullptr, Commands_enter, nullptr},
    {},
};

// Abandons unfinished dialogs and typed digits, so that a half-confirmed clear or command is not
// still waiting when the pages are used again.
void Svc_pages_clear_pending()
{
    clear_state = CLEAR_IDLE;
    command_state = CMD_IDLE;
    Svc_drop_number();
    alt_ed = 0;
    Watch_hist_forget();
}

// Gives the id of the browsed screen, 0 when the browser is not the current page or a number is
// being typed, and -1 when the number belongs to no screen. Callers have to tell the last two
// apart from an id.
int32_t Svc_browse_screen_id()
{
    if (alts != SVC_PAGE_SCREENS || alt_digits > 0)
        return 0;
    const int32_t id = Find_screen(alt_browse_snum);
    return id > 0 ? id : -1;
}

// Translates the focus into a kind and an index from 0: 's' for the number, 'v' for a field, 'f'
// for a fixed text. With three fields, focus 3 is 'v' 2 and focus 4 is 'f' 0. kind may be null.
int32_t Svc_browse_item(char* kind)
{
    Browse_load();
    char k = 's';
    int32_t index = 0;
    if (browse_focus >= 1 && browse_focus <= browse_field_count) {
        k = 'v';
        index = browse_focus - 1;
    } else if (browse_focus > browse_field_count) {
        k = 'f';
        index = browse_focus - browse_field_count - 1;
    }
    if (kind)
        *kind = k;
    return index;
}

// The reverse of Svc_browse_item: shows a given screen in the browser with the given item focused.
// An unknown screen changes nothing, and another kind or an index out of range leaves the focus on
// the number.
void Svc_browse_goto(MMI_ID screen, char kind, int32_t index)
{
    const SCREEN_DEF* s = Screen_record(screen);
    if (!s)
        return;
    // Must come before the focus is set: it loads the counts the index is checked against and
    // resets the focus to 0.
    Browse_set_key(Screen_key(*s));
    if (kind == 'v' && index >= 0 && index < browse_field_count)
        browse_focus = index + 1;
    else if (kind == 'f' && index >= 0 && index < browse_text_count)
        browse_focus = browse_field_count + 1 + index;
    if (alts != SVC_PAGE_SCREENS)
        Svc_goto_screen(SVC_PAGE_SCREENS);
    if (lcd.view != 1)
        Svc_view_toggle();
}

// ---- The screen list.

namespace {

// The length of one full list line: 7 for the key, 25 for the title, 2 for the reference count, 3
// for the kind, 3 spaces and the newline make 41. Stopping at this reserve keeps a line from being
// cut at the end of the buffer.
constexpr int32_t LIST_RESERVE = 41;
// One byte for each id from 6632 to 7374, 743 in all, indexed by id - SCREEN_ID_FIRST.
uint8_t screen_refs[SCREEN_ID_LAST - SCREEN_ID_FIRST + 1];
bool refs_counted = false;

// How often other screens lead to each screen (fields that open it, next pages), counted once.
void Count_references()
{
    if (refs_counted)
        return;
    refs_counted = true;
    // Needed for a count after Svcpages_reset, which clears refs_counted but leaves the old
    // numbers in place.
    std::memset(screen_refs, 0, sizeof screen_refs);
    // Static to keep the large array off the stack; the function therefore must not be run by two
    // tasks at once.
    static SCREEN_FIELD fields[SCREEN_FIELDS_MAX];
    const auto note = [](int32_t id) {
        // Targets outside the screen range are ignored, and a count stops at 255 instead of
        // wrapping to 0.
        if (id >= SCREEN_ID_FIRST && id <= SCREEN_ID_LAST && screen_refs[id - SCREEN_ID_FIRST] < UINT8_MAX)
            ++screen_refs[id - SCREEN_ID_FIRST];
    };
    for (int32_t id = SCREEN_ID_FIRST; id <= SCREEN_ID_LAST; ++id) {
        const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(id));
        if (!s)
            continue;
        note(s->next_page);
        const int32_t n = Unpack_screen_fields(fields, SCREEN_FIELDS_MAX, s);
        for (int32_t i = 0; i < n; ++i)
            note(fields[i].target_id);
    }
}

// Shown as a single digit, so 9 stands for nine or more. The id must lie within the screen range,
// as it is used as an index unchecked.
int32_t Refs_of(int32_t id)
{
    const int32_t r = screen_refs[id - SCREEN_ID_FIRST];
    return r > 9 ? 9 : r;
}

const char* Kind_of(const SCREEN_DEF& s) { return s.group == SCREEN_GROUP_DIALOG ? "Dlg" : "Scr"; }

// len leaves out the terminator, and lines counts the newlines stored so far, which
// Svc_screen_dump compares with the height of the page.
struct LIST_OUT {
    char* buf;
    int32_t size;
    int32_t len;
    int32_t lines;
};

// Appends as much of the text as fits and keeps the buffer terminated. With size 10 and len 7
// there is room for 10 - 1 - 7 = 2 characters. Newlines in the part cut off are not counted.
void List_put(LIST_OUT& o, const char* text)
{
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    const int32_t room = o.size - 1 - o.len;
    const int32_t take = n < room ? n : room;
    if (take <= 0)
        return;
    std::memcpy(o.buf + o.len, text, static_cast<size_t>(take));
    o.len += take;
    o.buf[o.len] = '\0';
    for (int32_t i = 0; i < take; ++i)
        if (text[i] == '\n')
            ++o.lines;
}

}  // namespace

// Writes a heading and then the list of screens. A negative number gives a dated title and a list
// from the first screen; a known key gives four lines of details and a list that starts at that
// screen. A null or empty buffer is left untouched.
void Svc_screen_dump(char* out, int32_t focus, int32_t number, int32_t max_lines, int32_t out_size)
{
    if (!out || out_size <= 0)
        return;
    out[0] = '\0';
    Count_references();
    LIST_OUT o{out, out_size, 0, 0};
    char line[256];
    int32_t start = SCREEN_ID_FIRST;
    if (number < 0) {
        DATE_TIME now{};
        Get_time_of_day(&now);
        std::snprintf(line, sizeof line, "\nQZC81 Screens - %02d/%02d/%02d %02d:%02d", now.month, now.day,
                      now.year, now.hour, now.minute);
        List_put(o, line);
    } else {
        const int32_t id = Find_screen(number);
        const SCREEN_DEF* s = id > 0 ? Screen_record(static_cast<MMI_ID>(id)) : nullptr;
        // Usual while a key is being typed: just the number is shown in key form, so 12 appears as
        // 00-0012, and no list follows.
        if (!s) {
            std::snprintf(line, sizeof line, focus == 0 ? "\aH%02d-%04d\a" : "%02d-%04d",
                          number / SCREEN_KEY_GROUP % 100, number % SCREEN_KEY_GROUP);
            List_put(o, line);
            return;
        }
        start = id;
        // Seven dashes, as wide as a key, stand in when the screen has no next page.
        char next[16] = "-------";
        if (const SCREEN_DEF* n = Screen_record(s->next_page))
            std::snprintf(next, sizeof next, "%02d-%04d", n->group, n->number);
        std::snprintf(line, sizeof line, "\aH%02d-%04d\a F:%-3d V:%-3d Dn:%s Ref:%1d %s\n", s->group,
                      s->number, s->text_count, s->field_count, next, Refs_of(id), Kind_of(*s));
        List_put(o, line);
        char name[MMI_SYMBOL_SIZE];
        std::snprintf(line, sizeof line, "En: %.36s\n", Mmi_id_display_name(name, s->enter_fn));
        List_put(o, line);
        std::snprintf(line, sizeof line, "Ex: %.36s\n", Mmi_id_display_name(name, s->exit_fn));
        List_put(o, line);
        List_put(o, "________________________________________\n");
    }
    int32_t id = start;
    // The condition is tested at the end because id equals start on the first pass. The list wraps
    // from the last id to the first and ends after one full round, or earlier when the lines or
    // the buffer run out; after four lines of details, 20 rows remain of 24.
    do {
        if (o.lines >= max_lines || o.len >= out_size - LIST_RESERVE)
            break;
        if (const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(id))) {
            std::snprintf(line, sizeof line, "%02d-%04d %-25.25s R%1d %s\n", s->group, s->number,
                          s->title ? s->title : "", Refs_of(id), Kind_of(*s));
            List_put(o, line);
        }
        id = id >= SCREEN_ID_LAST ? SCREEN_ID_FIRST : id + 1;
    } while (id != start);
}

// Puts the state of these pages back to its starting values, including the item arrays that are
// changed while running.
void Svcpages_reset()
{
    for (int32_t i = 1; i <= PARAM_FIELD_LAST; ++i)
        browse_items[i].kind = watch_items[i].kind = SVC_LABEL;
    for (SVC_SCREEN& s : svc_screens)
        s.focus = 0;
    // Has to follow the loop that sets the focus of the pages to 0, since item 0 of the output
    // page is a label.
    svc_screens[SVC_PAGE_OUTPUT].focus = 2;
    browser_items[0].row = 0;
    browse_text_count = browse_field_count = 0;
    browse_loaded = -1;
    browse_focus = 0;
    browse_goto = 0;
    char_code = 0;
    clear_state = CLEAR_IDLE;
    clear_answer = "";
    command_state = CMD_IDLE;
    command_answer = "";
    refs_counted = false;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/svcpages", Svcpages_reset};
}
