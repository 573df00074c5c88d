/*
 * Links the simulator to an outside screen tool by copy-data messages in both directions. Going
 * out, Init_varnex sends the tables, texts, lists and screens in one burst, and Varnex_send_item
 * sends the field or text that was clicked or is current; both end in Varnex_send_data, which
 * packs a code and a high word into one message number. Coming in, Varnex_receive handles link
 * requests, live tracking and jumps to a field. Install_tool_link hands the MMI and the key map
 * their hooks at the services rank, and Varnex_at_start later opens the listener and links a tool
 * that is already running.
 */
#include "win/toollink.h"

#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/mmitables.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/svcpages.h"
#include "db/dbmem.h"
#include "db/parmdef.h"
#include "host/host_console.h"
#include "host/host_copydata.h"
#include "host/host_install.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "host/host_spawn.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "win/console.h"
#include "win/keymap.h"
#include "win/lcdclip.h"
#include "win/mainmenu.h"
#include "win/sess_parm.h"
#include "win/settings.h"
#include "win/winpaths.h"

#include <cstdio>
#include <cstring>

// Set by the tool's tracking message and read by the MMI through Tracking_on; it is held at 0
// while a jump the tool asked for is carried out.
uint8_t bLiveTracking = 0;
// Counts the messages tried while the tool's window was found, including those that then failed or
// got no answer.
uint32_t varnex_sent = 0;

namespace {

// Room for a screen with the full number of fields and texts; layout_buf adds the item header in
// front of it.
constexpr uint32_t VARNEX_LAYOUT_MAX = VARNEX_SCREEN_FIXED + VARNEX_FIELD_SIZE * SCREEN_FIELDS_MAX +
                                       VARNEX_TEXT_SIZE * SCREEN_TEXTS_MAX;
constexpr uint32_t MODE_CLASS_SIZE = 12;
constexpr uint32_t MODE_TITLE_SIZE = 40;
constexpr uint16_t LANGUAGE_HIGH_BASE = 2048;   // the high word of code 42 is this + the language
constexpr uint16_t UPDATE_REGION = 8;            // the text-update area's region number
// High word of the phrase table message: it tells the table of the first link from one sent after
// the update texts changed.
constexpr uint16_t PHRASES_AT_LINK = 0, PHRASES_AFTER_UPDATE = 1;
constexpr int NAME_LIST_COUNT = 12;
// The index Svc_browse_item gives when the browser has no item selected; nothing is named then, so
// nothing is sent.
constexpr uint8_t NO_BROWSE_ITEM = 255;
constexpr int32_t KEY_CLICK_SHIFTED = KEY_CLICK + KEY_SHIFT_BIT;
constexpr uint32_t LCD_VIEW_SERVICE = 1;

// The id ranges of code 41: all ids, then the twelve named ranges.
constexpr uint16_t ID_RANGES[13][2] = {
    {1, MMI_ID_LAST},         {MMI_PHRASE_FIRST, MMI_PHRASE_LAST}, {MMI_MESSAGE_FIRST, MMI_MESSAGE_LAST},
    {MMI_COND_FIRST, MMI_COND_LAST},   {MMI_GET_FIRST, MMI_GET_LAST},       {MMI_PUT_FIRST, MMI_PUT_LAST},
    {MMI_ICON_FIRST, MMI_ICON_LAST},   {MMI_SCREEN_FIRST, MMI_SCREEN_LAST}, {MMI_LIST_FIRST, MMI_LIST_LAST},
    {MMI_SET_FIRST, MMI_SET_LAST},     {MMI_INIT_FIRST, MMI_INIT_LAST},     {MMI_KEY_FIRST, MMI_KEY_LAST},
    {MMI_BUTTON_FIRST, MMI_BUTTON_LAST},
};

// Scratch for the layouts and the unpacked lists of a screen that is not the shown one.
uint8_t layout_buf[VARNEX_ITEM_SIZE + VARNEX_LAYOUT_MAX];
// These two arrays are shared by Send_screen and Item_in_browser. Each unpacking overwrites them,
// so an ITEM pointing into them is good only until the next one.
SCREEN_FIELD other_fields[SCREEN_FIELDS_MAX];
SCREEN_TEXT other_texts[SCREEN_TEXTS_MAX];

// Writes the low 16 bits in the host's byte order. The memcpy lets p stand at any offset, aligned
// or not.
void Put16(uint8_t* p, uint32_t v)
{
    const uint16_t x = static_cast<uint16_t>(v);
    std::memcpy(p, &x, sizeof x);
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// The start of each text region in the tool's address space.
uint32_t Region_start(int region)
{
    if (region == 0)
        return VARNEX_REGION_BASE;
    // Region 0 is the English text, and the others follow it end to end in equal steps: region 3
    // starts LNG_ENG_SIZE plus twice LNG_OTHER_SIZE after the base.
    return VARNEX_REGION_BASE + LNG_ENG_SIZE + static_cast<uint32_t>(region - 1) * LNG_OTHER_SIZE;
}

// A phrase pointer as an offset address in the regions; 0 when it points elsewhere.
uint32_t Region_address(const char* p)
{
    // The bounds are compared as integers, because ordering pointers into different arrays is not
    // defined in C++.
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto in = [at](const char* first, size_t size) {
        const auto f = reinterpret_cast<uintptr_t>(first);
        return at >= f && at < f + size;
    };
    if (!p)
        return 0;
    if (in(lng_eng, sizeof lng_eng))
        return Region_start(0) + static_cast<uint32_t>(p - lng_eng);
    // One offset serves the whole of lng_4en: its languages lie LNG_OTHER_SIZE apart, just as
    // their regions do, so a phrase of a later language lands in its own region.
    if (in(lng_4en, sizeof lng_4en))
        return Region_start(1) + static_cast<uint32_t>(p - lng_4en);
    if (in(mo_buffer, sizeof mo_buffer))
        return Region_start(UPDATE_REGION) + static_cast<uint32_t>(p - mo_buffer);
    return 0;
}

// Bytes of mo_buffer filled so far, 0 when the fill pointer is null or lies in none of the text
// areas. Send_regions ends the update region there.
uint32_t Update_used()
{
    if (!mo_bufloc || !Region_address(mo_bufloc))
        return 0;
    return static_cast<uint32_t>(mo_bufloc - mo_buffer);
}

// Sends one message of the burst: true when the tool took it (answer not 0).
bool Burst(uint16_t code, uint16_t high, uint32_t size, const void* bytes)
{
    // A 0 can mean that there is no window, that the sending failed or that the tool refused;
    // callers treat these alike and stop the burst.
    return Varnex_send_data(code, high, size, bytes) != 0;
}

bool Send_identity()
{
    uint8_t b[VARNEX_IDENTITY_SIZE] = {};
    Put32(b, static_cast<uint32_t>(sram.version));
    // Fixed-width texts: as much as fits, the rest of the field left zero.
    std::memcpy(b + 4, szLcdClass, strnlen(szLcdClass, MODE_CLASS_SIZE));
    // The version takes bytes 0 to 3, the class 12 bytes from 4 and the title 40 bytes from 16. A
    // text that fills its field has no terminator.
    std::memcpy(b + 4 + MODE_CLASS_SIZE, szLcdDesc, strnlen(szLcdDesc, MODE_TITLE_SIZE));
    return Burst(VX_IDENTITY, 1, sizeof b, b);
}

bool Send_regions()
{
    uint8_t b[VARNEX_REGION_COUNT * VARNEX_REGION_SIZE] = {};
    for (uint32_t r = 0; r < VARNEX_REGION_COUNT; ++r) {
        const uint32_t start = Region_start(static_cast<int>(r));
        // Each entry is a start and an end one past the last byte. For the update region the end
        // covers only the used part, so an empty one has equal start and end.
        const uint32_t size = r == 0 ? LNG_ENG_SIZE : r == UPDATE_REGION ? Update_used() : LNG_OTHER_SIZE;
        Put32(b + r * VARNEX_REGION_SIZE, start);
        Put32(b + r * VARNEX_REGION_SIZE + 4, start + size);
    }
    return Burst(VX_REGIONS, VARNEX_REGION_COUNT, sizeof b, b);
}

bool Send_parm_names()
{
    uint32_t n = 0;
    for (int i = 0; i < PARM_DEF_COUNT; ++i) {
        // A parameter without a name is sent as an empty string, so the position of a string in
        // the message remains the parameter's index.
        const char* name = Db_parm_name(i);
        const size_t len = std::strlen(name ? name : "") + 1;
        // The list ends before the first name that does not fit in temp_buf with its terminator;
        // the high word still carries PARM_DEF_COUNT.
        if (n + len > TEMP_BUF_SIZE)
            break;
        std::memcpy(temp_buf + n, name ? name : "", len);
        n += static_cast<uint32_t>(len);
    }
    return Burst(VX_PARM_NAMES, PARM_DEF_COUNT, n, temp_buf);
}

bool Send_id_ranges()
{
    uint8_t b[sizeof ID_RANGES];
    // Each range is its first and last id, two bytes each, so the 13 ranges make 52 bytes.
    for (size_t i = 0; i < std::size(ID_RANGES); ++i) {
        Put16(b + i * 4, ID_RANGES[i][0]);
        Put16(b + i * 4 + 2, ID_RANGES[i][1]);
    }
    return Burst(VX_ID_RANGES, std::size(ID_RANGES), sizeof b, b);
}

bool Send_name_list(int list)
{
    // The first list starts at phrase id 0.
    const uint32_t first = list == 1 ? 0 : ID_RANGES[list][0], last = ID_RANGES[list][1];
    uint32_t n = 0;
    for (uint32_t id = first; id <= last; ++id) {
        // Ids without a name become empty strings, so string k of the message belongs to id first
        // + k. temp_buf is shared with Send_parm_names and is sent before it is filled again.
        const char* name = mo_id[id] ? mo_id[id] : "";
        const size_t len = std::strlen(name) + 1;
        if (n + len > TEMP_BUF_SIZE)
            break;
        std::memcpy(temp_buf + n, name, len);
        n += static_cast<uint32_t>(len);
    }
    return Burst(VX_NAME_LIST, static_cast<uint16_t>(list), n, temp_buf);
}

bool Send_language_text(int language)
{
    if (language == 0)
        return Burst(VX_LANGUAGE_TEXT, 0, LNG_ENG_SIZE, lng_eng);
    return Burst(VX_LANGUAGE_TEXT, static_cast<uint16_t>(language), LNG_OTHER_SIZE,
                 lng_4en + static_cast<size_t>(language - 1) * LNG_OTHER_SIZE);
}

int32_t Send_phrase_table(uint16_t high)
{
    static uint8_t b[LANG_COUNT * MMI_PHRASE_COUNT * 4];
    // The table runs through all phrases of all languages. An entry is an address inside the
    // regions announced by Send_regions, or 0 for a phrase that points elsewhere, since this
    // program's own pointers mean nothing to the tool.
    for (int i = 0; i < LANG_COUNT * MMI_PHRASE_COUNT; ++i)
        Put32(b + i * 4, Region_address(mo_phrase[i]));
    return Varnex_send_data(VX_PHRASE_TABLE, high, sizeof b, b);
}

bool Send_list(MMI_ID id)
{
    // Static because of its size: a four-byte head of count and first id, then room for 65536
    // phrase ids. A list of 3 phrases sends 4 + 2 * 3 = 10 bytes.
    static uint8_t b[4 + 2 * 0x10000];
    const LIST_TABLE* t = List_table(id);
    // A missing list, or one without phrases, is still sent with count 0, so the tool gets a
    // message for that id too.
    const uint32_t count = t && t->phrase ? t->count : 0;
    Put16(b, count);
    Put16(b + 2, t ? t->first : 0);
    for (uint32_t i = 0; i < count; ++i)
        Put16(b + 4 + i * 2, t->phrase[i]);
    return Burst(VX_LIST, id, 4 + 2 * count, b);
}

bool Send_screen(MMI_ID id)
{
    // A screen id without a record is sent as an empty message, which keeps the burst going
    // instead of ending it.
    const SCREEN_DEF* s = Screen_record(id);
    if (!s)
        return Burst(VX_SCREEN, id, 0, nullptr);
    // The counts are changed in a copy, so the screen's own record stays as it is. They have to
    // match what was unpacked, because the layout's size and the offset of its texts are worked
    // out from them.
    SCREEN_DEF copy = *s;
    const int32_t f = Unpack_screen_fields(other_fields, SCREEN_FIELDS_MAX, s);
    const int32_t t = Unpack_screen_texts(other_texts, SCREEN_TEXTS_MAX, s);
    // A list that did not decode whole travels as far as it decoded.
    copy.field_count = static_cast<uint8_t>(f > 0 ? f : 0);
    copy.text_count = static_cast<uint8_t>(t > 0 ? t : 0);
    const uint32_t n = Varnex_screen_layout(layout_buf, sizeof layout_buf, &copy, other_fields, other_texts);
    return Burst(VX_SCREEN, id, n, layout_buf);
}

// ---- The item under the pointer.

bool Covers(const SCREEN_FIELD& f, int32_t row, int32_t col)
{
    int32_t rows = 1;
    // An icon field covers as many rows as its icon is high; a missing icon record or a height of
    // 0 counts as one row. A field at column 10 with width 5 covers columns 10 to 14.
    if (f.type == FT_IC)
        if (const ICON_DEF* icon = Icon_record(f.phrase_id))
            rows = icon->height ? icon->height : 1;
    return row >= f.row && row < f.row + rows && col >= f.col && col < f.col + f.width;
}

bool Text_covers(const SCREEN_TEXT& t, int32_t row, int32_t col)
{
    return row == t.row && col >= t.col && col < t.col + t.width;
}

// The outcome of a search. Until named is set there is nothing to send. kind 'v' makes index a
// place in fields, 'f' a place in texts, and 's' means the screen itself with index 0. Both
// pointers are borrowed, from the shown screen or from the scratch arrays.
struct ITEM {
    bool named = false;
    MMI_ID screen = 0;
    char kind = 0;
    int32_t index = 0;
    bool shown = false;   // the shown screen (its layout goes along)
    const SCREEN_FIELD* fields = nullptr;
    const SCREEN_TEXT* texts = nullptr;
    int32_t field_count = 0, text_count = 0;
};

void Name(ITEM& it, char kind, int32_t index)
{
    it.named = true;
    it.kind = kind;
    it.index = index;
}

// Finds the item under a click in the browsed screen. The screen number's row is tested first,
// then fields, then texts, and the first hit wins. Field conditions are not asked here, unlike in
// Item_on_screen.
void Item_in_browser(ITEM& it, int32_t row, int32_t col)
{
    const SCREEN_DEF* s = Screen_record(it.screen);
    if (!s)
        return;
    // A negative count from a failed unpacking is harmless to the searches: their loops then do
    // not run at all.
    it.field_count = Unpack_screen_fields(other_fields, SCREEN_FIELDS_MAX, s);
    it.text_count = Unpack_screen_texts(other_texts, SCREEN_TEXTS_MAX, s);
    it.fields = other_fields;
    it.texts = other_texts;
    if (row == alt_browse_snum_row) {
        Name(it, 's', 0);
        return;
    }
    for (int32_t i = 0; i < it.field_count; ++i)
        if (Covers(other_fields[i], row, col)) {
            Name(it, 'v', i);
            return;
        }
    for (int32_t i = 0; i < it.text_count; ++i)
        if (Text_covers(other_texts[i], row, col)) {
            Name(it, 'f', i);
            return;
        }
}

void Item_on_screen(ITEM& it, int32_t row, int32_t col)
{
    it.fields = screen_fields;
    it.texts = screen_texts;
    it.field_count = cur_screen_def.field_count;
    it.text_count = cur_screen_def.text_count;
    // An open list box lies over the fields, so it is tested first and a click on it names the
    // current field. The test takes in one row above and one below: with row 5 and 4 rows, rows 4
    // to 9 count.
    if (Listbox_shown() && row >= list_box.row - 1 && row <= list_box.row + list_box.rows &&
        col >= list_box.col && col < list_box.col + list_box.width) {
        Name(it, 'v', current_location);
        return;
    }
    // Fields may overlap, with conditions choosing between them. The first covering field whose
    // condition holds is taken; the first one whose condition fails is kept here and used only
    // when no text covers the click either.
    int32_t fallback = -1;
    for (int32_t i = 0; i < it.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        if (!Covers(screen_fields[i], row, col))
            continue;
        if (Call_condition_fn(screen_fields[i].cond_id)) {
            Name(it, 'v', i);
            return;
        }
        if (fallback < 0)
            fallback = i;
    }
    for (int32_t i = 0; i < it.text_count && i < SCREEN_TEXTS_MAX; ++i)
        if (Text_covers(screen_texts[i], row, col))
            Name(it, 'f', i);   // the last text that holds the click wins
    if (!it.named && fallback >= 0)
        Name(it, 'v', fallback);
}

// The item's symbol for the clipboard.
void Item_symbol(const ITEM& it, char* out)
{
    // The symbol stays empty for the screen itself, for an index outside its list, and for a field
    // whose phrase_id is not a phrase, such as an icon's.
    out[0] = '\0';
    if (it.kind == 'f' && it.texts && it.index < it.text_count)
        Mmi_id_symbol(out, it.texts[it.index].phrase);
    else if (it.kind == 'v' && it.fields && it.index < it.field_count) {
        const MMI_ID id = it.fields[it.index].phrase_id;
        if (id >= MMI_PHRASE_FIRST && id <= MMI_PHRASE_LAST)
            Mmi_id_symbol(out, id);
    }
}

// ---- The main window's side.

int64_t Main_window_copydata(void*, uint32_t code, const uint8_t* data, uint32_t size)
{
    // The data is only borrowed for this call; Varnex_receive copies out of it what it needs.
    const VARNEX_COPYDATA message{code, size, data};
    return Varnex_receive(nullptr, &message);
}

// The live tracking's view of the link, installed into the MMI.
bool Tracking_on() { return bLiveTracking != 0; }
// The window handle crosses the MMI's interface as a void pointer and is turned back by
// Tool_send_screen, so a null pointer means that no tool is running.
void* Tool_window() { return reinterpret_cast<void*>(static_cast<uintptr_t>(Find_varnex_window())); }
int32_t Tool_send_screen(void* window, MMI_ID screen, const SCREEN_DEF* record, const SCREEN_FIELD* fields,
                         const SCREEN_TEXT* texts, char kind, uint8_t index)
{
    return Varnex_send_screen(static_cast<VARNEX_WINDOW>(reinterpret_cast<uintptr_t>(window)), screen,
                              record, fields, texts, kind, index);
}
void Tracking_off() { bLiveTracking = 0; }

// Ctrl+click on the LCD: the tool takes the click while the Session window is there.
bool Field_reference_click(LCD_KEY_CODE code)
{
    if (hwnd_session == 0)
        return false;
    // The click counts as taken even when no item lies under it or no tool is running;
    // Varnex_send_item still sets the clipboard for the click codes it copies on.
    Varnex_send_item(code);
    return true;
}

void Install_tool_link()
{
    // These hooks are in place before the command line is parsed and the display starts, since
    // Simulator_start runs the services rank first.
    Mmi_set_tool_services(MMI_TOOL_SERVICES{Tracking_on, Tool_window, Tool_send_screen, Tracking_off});
    Keymap_set_field_reference_hook(Field_reference_click);
}
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "win/toollink", Install_tool_link};

void Toollink_reset()
{
    bLiveTracking = 0;
    varnex_sent = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "win/toollink", Toollink_reset};

}  // namespace

uint32_t Varnex_screen_layout(uint8_t* out, uint32_t capacity, const SCREEN_DEF* r,
                              const SCREEN_FIELD* fields, const SCREEN_TEXT* texts)
{
    if (!out || !r)
        return 0;
    const uint32_t nf = r->field_count, nt = r->text_count;
    const uint32_t size = VARNEX_SCREEN_FIXED + VARNEX_FIELD_SIZE * nf + VARNEX_TEXT_SIZE * nt;
    // A layout that does not fit gives 0 and leaves out untouched; it is not sent in part.
    if (size > capacity)
        return 0;
    // Clearing first gives zeros to the bytes not set below: the pointers, the gaps and the rest
    // of a short title.
    std::memset(out, 0, size);
    // The record as the tool knows it: its three pointers travel as 0 (they mean nothing there).
    out[8] = r->start;
    out[9] = r->group;
    Put16(out + 10, r->number);
    out[12] = r->text_count;
    out[13] = r->field_count;
    out[14] = r->update;
    out[15] = r->access;
    Put16(out + 20, r->next_page);
    Put16(out + 22, r->enter_fn);
    Put16(out + 24, r->key_fn);
    Put16(out + 26, r->exit_fn);
    // A title as long as its field or longer is cut there and has no terminator.
    if (r->title)
        std::strncpy(reinterpret_cast<char*>(out + VARNEX_SCREEN_RECORD_SIZE), r->title, VARNEX_SCREEN_TITLE_SIZE);
    uint8_t* p = out + VARNEX_SCREEN_FIXED;
    // Fields and texts are copied as raw memory, so the structures must have exactly the sizes the
    // tool reads. A changed member that alters a size stops the build here.
    static_assert(sizeof(SCREEN_FIELD) == VARNEX_FIELD_SIZE && sizeof(SCREEN_TEXT) == VARNEX_TEXT_SIZE);
    if (fields)
        std::memcpy(p, fields, VARNEX_FIELD_SIZE * nf);
    // The step is taken even without fields, whose place then stays zero, so the texts begin where
    // the counts in the record say.
    p += VARNEX_FIELD_SIZE * nf;
    if (texts)
        std::memcpy(p, texts, VARNEX_TEXT_SIZE * nt);
    return size;
}

// The window is looked up anew on each call, so a tool started or closed in between is noticed; 0
// means none.
VARNEX_WINDOW Find_varnex_window() { return Copydata_find(VARNEX_WINDOW_NAME); }

void Launch_varnex()
{
    if (mmi_init_counter < MMI_UP) {
        Sim_message_box(0, MB_OK | MB_ICONSTOP, "%s", "Cannot Load Varnex until MMI Initialization is completed");
        return;
    }
    // The tool beside the program, else in the MMI folders of a developer's tree; else by name
    // on the search path.
    static const char* const places[] = {"./Varnex.exe", "../mmi/Varnex.exe", "/code/mmi/Varnex.exe"};
    const char* program = "Varnex.exe";
    // The first place that exists wins; when none does, program keeps the bare name.
    for (const char* place : places)
        if (File_exists(place)) {
            program = place;
            break;
        }
    // The tool is given the class name as its argument, the same name under which Varnex_at_start
    // listens for its messages.
    const char* const argv[] = {program, szLcdClass, nullptr};
    Exec_program(argv);
}

int32_t Varnex_send_data(uint16_t code, uint16_t high, uint32_t size, const void* bytes)
{
    const VARNEX_WINDOW w = Find_varnex_window();
    if (!w)
        return 0;
    ++varnex_sent;
    uint32_t answer = 0;
    // The high word goes into the upper 16 bits and the code into the lower 16: high 8 with code 5
    // makes 0x00080005. Varnex_receive splits incoming numbers the same way.
    if (!Copydata_send(w, static_cast<uint32_t>(high) << 16 | code, bytes, size, &answer))
        return 0;   // gone, or silent past the time-out
    return static_cast<int32_t>(answer);
}

int32_t Varnex_send_screen(VARNEX_WINDOW window, MMI_ID screen, const SCREEN_DEF* record,
                           const SCREEN_FIELD* fields, const SCREEN_TEXT* texts, char kind, uint8_t index)
{
    if (!window)
        return 0;
    uint32_t n = VARNEX_ITEM_SIZE;
    // The item header is the screen id in bytes 0 and 1, the kind in byte 2 and the index in byte
    // 3, the same order a jump message from the tool uses.
    Put16(layout_buf, screen);
    layout_buf[2] = static_cast<uint8_t>(kind);
    layout_buf[3] = index;
    // Only the shown screen's layout goes along, recognised by the address of its record. For
    // other screens the header alone is sent; the tool received their layouts in the burst.
    if (record && record == &cur_screen_def)
        n += Varnex_screen_layout(layout_buf + VARNEX_ITEM_SIZE, VARNEX_LAYOUT_MAX, record, fields, texts);
    return Varnex_send_data(VX_ITEM, 0, n, layout_buf);
}

int32_t Varnex_send_phrases()
{
    if (!Find_varnex_window())
        return 0;
    // The texts go before the table, because the table's addresses point into them. If the texts
    // are not taken, the table is not sent.
    if (!Varnex_send_data(VX_UPDATE_TEXT, UPDATE_REGION, MO_BUFFER_SIZE, mo_buffer))
        return 0;
    return Send_phrase_table(PHRASES_AFTER_UPDATE);
}

void Init_varnex()
{
    if (!Find_varnex_window()) {
        PcPrintf("ERROR (Init_varnex): Could not find Varnex\n");
        return;
    }
    if (mmi_init_counter < MMI_UP) {
        Sim_message_box(0, MB_OK | MB_ICONSTOP, "%s", "Cannot Init Varnex until MMI Initialization is completed");
        return;
    }
    static_assert(sizeof lang_info == 8 * 28 && sizeof CHAR_CLASS == 4096 && sizeof PNUM_MAP == 17800);
    // The regions come early because the phrase table's addresses only have a meaning with them.
    // The first message that is not taken ends the whole burst without a line on the console.
    if (!Send_identity() || !Send_regions() || !Burst(VX_PNUM_MAP, 0, sizeof PNUM_MAP, PNUM_MAP) ||
        !Send_parm_names() || !Send_id_ranges() ||
        !Burst(VX_LANGUAGES, static_cast<uint16_t>(LANGUAGE_HIGH_BASE + mmi_lang), sizeof lang_info, lang_info))
        return;
    // Lists 1 to 12 index ID_RANGES directly; its entry 0, the range of all ids, has no name list.
    for (int list = 1; list <= NAME_LIST_COUNT; ++list)
        if (!Send_name_list(list))
            return;
    if (!Burst(VX_CHAR_TABLE, 0, sizeof CHAR_CLASS, CHAR_CLASS))
        return;
    for (int language = 0; language < LANG_COUNT; ++language)
        if (!Send_language_text(language))
            return;
    if (!Burst(VX_UPDATE_TEXT, UPDATE_REGION, MO_BUFFER_SIZE, mo_buffer) || !Send_phrase_table(PHRASES_AT_LINK))
        return;
    for (uint32_t id = MMI_LIST_FIRST; id <= MMI_LIST_LAST; ++id)
        if (!Send_list(static_cast<MMI_ID>(id)))
            return;
    for (uint32_t id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id)
        if (!Send_screen(static_cast<MMI_ID>(id)))
            return;
    // With the tables in place, the tool is pointed at the item that is current now.
    Varnex_send_item(0);
}

// Sends one item to the tool and, for a click, puts its symbol on the clipboard. Key code 0 asks
// for the current item, other codes for the one under the last click. In both cases a browsed
// screen comes before the shown one.
void Varnex_send_item(int32_t key_code)
{
    const bool copy = key_code == KEY_CLICK || key_code == KEY_CLICK_SHIFTED;
    const int32_t browsed = Svc_browse_screen_id();
    ITEM it;
    if (key_code) {
        if (browsed > 0) {
            it.screen = static_cast<MMI_ID>(browsed);
            Item_in_browser(it, mmi_click_row, mmi_click_col);
        } else if (lcd.view != LCD_VIEW_SERVICE && dialog_screen == 0 && current_screen_moi) {
            it.screen = current_screen_moi;
            it.shown = true;
            Item_on_screen(it, mmi_click_row, mmi_click_col);
        }
    } else if (browsed > 0) {
        char kind = 's';
        const int32_t index = Svc_browse_item(&kind);
        it.screen = static_cast<MMI_ID>(browsed);
        if (index != NO_BROWSE_ITEM)
            Name(it, kind, index);
    } else if (current_screen_moi) {
        it.screen = current_screen_moi;
        it.shown = true;
        it.fields = screen_fields;
        it.texts = screen_texts;
        it.field_count = cur_screen_def.field_count;
        it.text_count = cur_screen_def.text_count;
        Name(it, 'v', current_location);
    }
    if (!it.named) {
        // A click that hits nothing empties the clipboard, so a symbol from an earlier click is
        // not pasted by mistake.
        if (copy)
            Clipboard_put_text("");
        return;
    }
    if (copy) {
        char symbol[MMI_SYMBOL_SIZE];
        Item_symbol(it, symbol);
        Clipboard_put_text(symbol);
    }
    // The window is looked for only after the clipboard has been set, so copying a symbol works
    // without the tool.
    if (const VARNEX_WINDOW w = Find_varnex_window())
        Varnex_send_screen(w, it.screen, it.shown ? &cur_screen_def : Screen_record(it.screen),
                           it.fields, it.texts, it.kind, static_cast<uint8_t>(it.index));
}

// Answers 0 for a message that was accepted and 1 for one that was refused; codes it does not know
// are accepted and ignored.
int32_t Varnex_receive(void*, const VARNEX_COPYDATA* m)
{
    if (!m)
        return 1;
    const uint32_t high = m->code >> 16;
    switch (m->code & 0xFFFF) {
    case VXR_LINK:
        // Linking runs from the main loop, after this message has been answered.
        Main_post_private(MAIN_MSG_TOOL_LINK);
        return 0;
    case VXR_TRACKING:
        bLiveTracking = high != 0;
        return 0;
    case VXR_GOTO: {
        if (m->size != VARNEX_GOTO_SIZE || !m->data) {
            PcPrintf("ERROR:  Bad goto_fld msg size: Varnex=%d, expecting %d\n", static_cast<int>(m->size),
                     static_cast<int>(VARNEX_GOTO_SIZE));
            return 1;
        }
        uint16_t screen;
        // Copied out byte by byte, because the message data need not be aligned for a 16-bit read.
        std::memcpy(&screen, m->data, sizeof screen);
        const char kind = static_cast<char>(m->data[2]);
        const uint8_t index = m->data[3];
        const SCREEN_DEF* s = Screen_record(screen);
        // The limit stays 0 for an unknown screen or kind, which refuses every index. With 5
        // fields, kind 'v' accepts 0 to 4; kind 's' accepts only 0.
        int32_t limit = 0;
        if (s)
            limit = kind == 'f' ? s->text_count : kind == 'v' ? s->field_count : kind == 's' ? 1 : 0;
        if (index >= limit) {
            PcPrintf("ERROR:  Bad goto_fld: scrMOI=%d fldfmt=%c fldnum=%d\n", screen, kind, index);
            return 1;
        }
        // Tracking is off during the jump, so a screen change it causes is not reported back to
        // the tool that asked for it. The earlier setting is put back afterwards.
        const uint8_t tracking = bLiveTracking;
        bLiveTracking = 0;
        Svc_browse_goto(screen, kind, index);
        bLiveTracking = tracking;
        return 0;
    }
    default:
        return 0;
    }
}

void Varnex_at_start()
{
    // Listening begins before the burst, so that the tool can already reach this window while it
    // is being linked.
    Copydata_listen(szLcdClass, Main_window_copydata, nullptr);
    if (Find_varnex_window())
        Init_varnex();
}
