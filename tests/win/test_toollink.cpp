// The field-reference tool link against the stand-in tool in this process: the link burst (at a
// request and at the start), a refused message and a tool that hangs, the go-to requests, the
// Ctrl+click on the LCD with and without the tool, live tracking at each LCD refresh, the start
// of the tool without a program, and the language change.
#include "Mmi/mmisvc.h"
#include "Mmi/svcpages.h"
#include "host/host_copydata.h"
#include "host/host_pump.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/link_dir.h"
#include "tools/varnex_peer.h"
#include "win/console.h"
#include "win/keymap.h"
#include "win/lcdclip.h"
#include "win/settings.h"
#include "win/toollink.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
std::u16string clipboard;
bool clipboard_written = false;

class ToolLink : public MmiEngineTest {
protected:
    LinkDir dir;
    VARNEX_PEER peer;

    void SetUp() override
    {
        MmiEngineTest::SetUp();
        clipboard = u"(untouched)";
        clipboard_written = false;
        Clipboard_set_services(CLIPBOARD_SERVICES{
            [](const uint16_t* units, int32_t count) {
                clipboard.assign(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(count));
                clipboard_written = true;
                return true;
            },
            nullptr});
        ASSERT_EQ(mmi_init_counter, MMI_UP);
        std::snprintf(szLcdClass, sizeof szLcdClass, "LCD81");
    }
    void TearDown() override
    {
        Varnex_peer_stop();
        Copydata_unlisten("LCD81");
        MmiEngineTest::TearDown();
    }
    static std::string Clip() { return std::string(clipboard.begin(), clipboard.end()); }
    // The tool's request as the tool sends it; the posted link runs as the main loop runs it.
    static uint32_t Request(uint16_t code, uint16_t high = 0, const void* data = nullptr, uint32_t size = 0)
    {
        uint32_t answer = 0xDEAD;
        EXPECT_TRUE(Varnex_peer_request("LCD81", code, high, data, size, &answer));
        Pump_messages();
        return answer;
    }
    static uint32_t Goto(MMI_ID screen, char kind, uint8_t index, uint32_t size = 4)
    {
        const uint8_t b[5] = {static_cast<uint8_t>(screen), static_cast<uint8_t>(screen >> 8),
                              static_cast<uint8_t>(kind), index, 0};
        return Request(VXR_GOTO, 0, b, size);
    }
};

// The sizes of the burst's messages, in order.
void Expect_burst(const std::vector<VARNEX_PEER_ROW>& log)
{
    ASSERT_EQ(log.size(), 1101u);
    size_t i = 0;
    const auto row = [&](uint16_t code, uint16_t high, uint32_t size) {
        EXPECT_EQ(log[i].code, code) << "message " << i + 1;
        EXPECT_EQ(log[i].high, high) << "message " << i + 1;
        if (size != UINT32_MAX) {
            EXPECT_EQ(log[i].size, size) << "message " << i + 1;
        }
        ++i;
    };
    row(1, 1, 56);
    row(2, 9, 108);
    row(21, 0, 17800);
    row(22, PARM_DEF_COUNT, UINT32_MAX);
    row(41, 13, 52);
    row(42, 2048 + mmi_lang, 224);
    for (uint16_t k = 1; k <= 12; ++k)
        row(61, k, UINT32_MAX);
    row(81, 0, 4096);
    row(82, 0, 101714);
    for (uint16_t k = 1; k < 8; ++k)
        row(82, k, 67586);
    row(83, 8, 300000);
    row(84, 0, 135360);
    for (uint32_t id = MMI_LIST_FIRST; id <= MMI_LIST_LAST; ++id) {
        const LIST_TABLE* t = List_table(static_cast<MMI_ID>(id));
        row(101, static_cast<uint16_t>(id), 4 + 2 * (t && t->phrase ? t->count : 0));
    }
    for (uint32_t id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id) {
        const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(id));
        row(102, static_cast<uint16_t>(id), 64 + 32 * s->field_count + 8 * s->text_count);
    }
    row(141, 0, 68 + 32 * cur_screen_def.field_count + 8 * cur_screen_def.text_count);
}

TEST_F(ToolLink, LinkRequestGetsTheWholeBurstAndARefusalEndsIt)
{
    Varnex_at_start();   // no tool yet: the main window only listens
    EXPECT_EQ(varnex_sent, 0u);
    ASSERT_TRUE(Varnex_peer_start(&peer));
    EXPECT_EQ(Request(VXR_LINK), 0u);
    Expect_burst(peer.log);
    // The item at the end: the shown screen, its focused field.
    ASSERT_GE(peer.last_item.size(), 4u);
    EXPECT_EQ(peer.last_item[0] | peer.last_item[1] << 8, current_screen_moi);
    EXPECT_EQ(peer.last_item[2], 'v');
    EXPECT_EQ(peer.last_item[3], current_location);

    peer.log.clear();
    peer.refuse_at = 50;
    Request(VXR_LINK);
    EXPECT_EQ(peer.log.size(), 50u);
}

TEST_F(ToolLink, ToolListeningAtTheStartGetsTheBurst)
{
    ASSERT_TRUE(Varnex_peer_start(&peer));
    Varnex_at_start();
    Expect_burst(peer.log);
}

// The tool finds every phrase from what the burst gave it alone: each address of the phrase
// table lies in one of the regions of message 2, and the text there, in the bytes sent for that
// region (82 for a language, 83 for the text-update area), is the phrase's own text.
TEST_F(ToolLink, PhraseAddressesResolveInTheSentRegions)
{
    static std::vector<std::vector<uint8_t>> region_bytes;
    static std::vector<uint8_t> regions, table;
    region_bytes.assign(VARNEX_REGION_COUNT, {});
    regions.clear();
    table.clear();
    ASSERT_TRUE(Copydata_listen(
        VARNEX_WINDOW_NAME,
        [](void*, uint32_t code, const uint8_t* data, uint32_t size) -> int64_t {
            const uint32_t high = code >> 16;
            switch (code & 0xFFFF) {
            case VX_REGIONS: regions.assign(data, data + size); break;
            case VX_LANGUAGE_TEXT:
            case VX_UPDATE_TEXT:
                if (high < VARNEX_REGION_COUNT)
                    region_bytes[high].assign(data, data + size);
                break;
            case VX_PHRASE_TABLE: table.assign(data, data + size); break;
            default: break;
            }
            return 1;
        },
        nullptr));
    Varnex_at_start();
    ASSERT_EQ(regions.size(), VARNEX_REGION_COUNT * VARNEX_REGION_SIZE);
    ASSERT_EQ(table.size(), sizeof(uint32_t) * LANG_COUNT * MMI_PHRASE_COUNT);
    const auto word = [](const std::vector<uint8_t>& b, size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, sizeof v);
        return v;
    };
    int resolved = 0;
    for (int i = 0; i < LANG_COUNT * MMI_PHRASE_COUNT; ++i) {
        const uint32_t address = word(table, static_cast<size_t>(i) * 4);
        if (address == 0)
            continue;
        int region = -1;
        for (uint32_t r = 0; r < VARNEX_REGION_COUNT; ++r)
            if (address >= word(regions, r * VARNEX_REGION_SIZE) && address < word(regions, r * VARNEX_REGION_SIZE + 4))
                region = static_cast<int>(r);
        ASSERT_GE(region, 0) << "phrase " << i << " at " << address;
        const std::vector<uint8_t>& bytes = region_bytes[static_cast<size_t>(region)];
        const size_t at = address - word(regions, static_cast<uint32_t>(region) * VARNEX_REGION_SIZE);
        ASSERT_LT(at, bytes.size());
        const char* sent = reinterpret_cast<const char*>(bytes.data() + at);
        ASSERT_EQ(std::string(sent, strnlen(sent, bytes.size() - at)), mo_phrase[i]) << "phrase " << i;
        ++resolved;
    }
    EXPECT_GT(resolved, MMI_PHRASE_COUNT / 2);
    Copydata_unlisten(VARNEX_WINDOW_NAME);
}

TEST_F(ToolLink, HungToolCostsOneTimeoutAndTheProgramRunsOn)
{
    ASSERT_TRUE(Varnex_peer_start(&peer));
    Varnex_at_start();   // listening
    peer.log.clear();
    peer.hang_at = 3;
    const uint32_t start = Host_tick_ms();
    Init_varnex();
    EXPECT_EQ(peer.log.size(), 3u);   // the third went unanswered: the burst ends there
    EXPECT_EQ(Host_tick_ms() - start, COPYDATA_WAIT_MS);
    EXPECT_EQ(Copydata_timeouts(), 1u);
    // Live tracking finds no tool any more and switches itself off, without another wait.
    bLiveTracking = 1;
    Sim_lcd_refresh();
    EXPECT_EQ(bLiveTracking, 0);
    EXPECT_EQ(Copydata_timeouts(), 1u);
    EXPECT_EQ(Host_tick_ms() - start, COPYDATA_WAIT_MS);
    Key(KEY_DOWN);   // the MMI goes on
    EXPECT_EQ(peer.log.size(), 3u);
}

TEST_F(ToolLink, GotoRequests)
{
    Varnex_at_start();
    ASSERT_TRUE(Varnex_peer_start(&peer));
    const SCREEN_DEF* main_menu = Screen_record(SCN_MAIN);
    ASSERT_GT(main_menu->field_count, 0);
    Console();
    EXPECT_EQ(Goto(SCN_MAIN, 'v', 1), 0u);
    EXPECT_EQ(Svc_browse_screen_id(), SCN_MAIN);
    char kind = 0;
    EXPECT_EQ(Svc_browse_item(&kind), 1);
    EXPECT_EQ(kind, 'v');
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Goto(SCN_MAIN, 's', 0), 0u);

    EXPECT_EQ(Goto(SCN_MAIN, 'v', 1, 3), 1u);
    EXPECT_EQ(Console(), "ERROR:  Bad goto_fld msg size: Varnex=3, expecting 4\n");
    EXPECT_EQ(Goto(SCN_MAIN, 'v', 1, 5), 1u);
    EXPECT_EQ(Console(), "ERROR:  Bad goto_fld msg size: Varnex=5, expecting 4\n");
    struct CASE {
        MMI_ID screen;
        char kind;
        uint8_t index;
    } refused[] = {
        {SCN_MAIN, 'v', main_menu->field_count},
        {SCN_MAIN, 'f', main_menu->text_count},
        {SCN_MAIN, 's', 1},
        {SCN_MAIN, 'x', 0},
        {MMI_SCREEN_FIRST - 1, 's', 0},
        {MMI_SCREEN_LAST + 1, 's', 0},
    };
    for (const CASE& c : refused) {
        EXPECT_EQ(Goto(c.screen, c.kind, c.index), 1u) << c.screen << c.kind << int(c.index);
        char line[80];
        std::snprintf(line, sizeof line, "ERROR:  Bad goto_fld: scrMOI=%d fldfmt=%c fldnum=%d\n", c.screen, c.kind,
                      c.index);
        EXPECT_EQ(Console(), line);
    }
    // Unknown codes are answered 0; live tracking follows code 21.
    EXPECT_EQ(Request(999, 0, "xyz", 3), 0u);
    EXPECT_EQ(Request(VXR_TRACKING, 1), 0u);
    EXPECT_EQ(bLiveTracking, 1);
    EXPECT_EQ(Request(VXR_TRACKING, 0), 0u);
    EXPECT_EQ(bLiveTracking, 0);
}

// A cell of the shown screen that only fixed texts hold (the last of them), and one that nothing
// holds.
bool Find_cells(int32_t* text_row, int32_t* text_col, int32_t* text_index, int32_t* empty_row, int32_t* empty_col)
{
    *text_index = -1;
    *empty_row = -1;
    for (int32_t r = 0; r < LCD_ROWS; ++r)
        for (int32_t c = 0; c < LCD_COLUMNS; ++c) {
            bool field = false;
            for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
                const SCREEN_FIELD& f = screen_fields[i];
                field |= r >= f.row && r < f.row + 1 && c >= f.col && c < f.col + f.width;
            }
            int32_t text = -1;
            for (int32_t i = 0; i < cur_screen_def.text_count; ++i) {
                const SCREEN_TEXT& t = screen_texts[i];
                if (r == t.row && c >= t.col && c < t.col + t.width)
                    text = i;
            }
            if (field || r == 0)
                continue;
            if (text >= 0 && *text_index < 0 && screen_texts[text].phrase >= MMI_PHRASE_FIRST) {
                *text_row = r;
                *text_col = c;
                *text_index = text;
            }
            if (text < 0 && *empty_row < 0) {
                *empty_row = r;
                *empty_col = c;
            }
        }
    return *text_index >= 0 && *empty_row >= 0;
}

TEST_F(ToolLink, CtrlClickNamesTheItemOnTheClipboardAndToTheTool)
{
    int32_t tr = -1, tc = -1, ti = -1, er = -1, ec = -1;
    ASSERT_TRUE(Find_cells(&tr, &tc, &ti, &er, &ec));
    char symbol[MMI_SYMBOL_SIZE];
    Mmi_id_symbol(symbol, screen_texts[ti].phrase);
    // Through the mouse as the user clicks, with the Session window there; the main window
    // hands the clicked cell to the MMI.
    Keymap_set_click_hook([](int32_t row, int32_t col) {
        mmi_click_row = static_cast<uint8_t>(row);
        mmi_click_col = static_cast<uint8_t>(col);
    });
    bAmxStyle = 0;
    lcd.chr = LCD_PAIR{10, 20};
    hwnd_session = 2;
    const auto click = [](LCD_MOUSE_BUTTON b, int32_t row, int32_t col, uint32_t mods) {
        return Lcd_mouse_button(b, col * 10 + 5, row * 20 + 5, mods);
    };
    // Without the tool: the left button copies the text's symbol.
    EXPECT_EQ(click(LCD_BUTTON_LEFT, tr, tc, KM_CTRL), 1);
    EXPECT_EQ(Clip(), symbol);
    // The right button on an empty area leaves the clipboard; the left one empties it.
    EXPECT_EQ(click(LCD_BUTTON_RIGHT, er, ec, KM_CTRL), 1);
    EXPECT_EQ(Clip(), symbol);
    EXPECT_EQ(click(LCD_BUTTON_LEFT, er, ec, KM_CTRL | KM_SHIFT), 1);
    EXPECT_EQ(Clip(), "");
    // With the tool: the item goes to it with the shown screen's layout.
    Varnex_at_start();
    ASSERT_TRUE(Varnex_peer_start(&peer));
    clipboard_written = false;
    EXPECT_EQ(click(LCD_BUTTON_RIGHT, tr, tc, KM_CTRL), 1);
    EXPECT_FALSE(clipboard_written);
    ASSERT_EQ(peer.log.size(), 1u);
    EXPECT_EQ(peer.log[0].code, VX_ITEM);
    ASSERT_GE(peer.last_item.size(), 4u);
    EXPECT_EQ(peer.last_item[2], 'f');
    EXPECT_EQ(peer.last_item[3], ti);
    EXPECT_EQ(peer.log[0].size, 68u + 32 * cur_screen_def.field_count + 8 * cur_screen_def.text_count);
    // Without the Session window the click is the MMI's.
    hwnd_session = 0;
    click(LCD_BUTTON_LEFT, er, ec, KM_CTRL);
    EXPECT_EQ(peer.log.size(), 1u);
}

TEST_F(ToolLink, LiveTrackingAtEachRefreshUntilTheToolIsGone)
{
    Varnex_at_start();
    ASSERT_TRUE(Varnex_peer_start(&peer));
    EXPECT_EQ(Request(VXR_TRACKING, 1), 0u);
    Key(KEY_DOWN);
    ASSERT_FALSE(peer.log.empty());
    EXPECT_EQ(peer.log.back().code, VX_ITEM);
    EXPECT_EQ(peer.last_item[2], 'v');
    EXPECT_EQ(peer.last_item[3], current_location);
    EXPECT_EQ(peer.log.back().size, 68u + 32 * cur_screen_def.field_count + 8 * cur_screen_def.text_count);
    // The tool ends: the next refresh switches tracking off.
    Varnex_peer_stop();
    Key(KEY_UP);
    EXPECT_EQ(bLiveTracking, 0);
}

TEST_F(ToolLink, StartWithoutProgramAndLinkWithoutTool)
{
    Console();
    Launch_varnex();
    const std::string out = Console();
    EXPECT_NE(out.find("ERROR attempting \"Varnex.exe\":"), std::string::npos) << out;
    EXPECT_NE(out.find("File or Path not found"), std::string::npos) << out;
    Init_varnex();
    EXPECT_EQ(Console(), "ERROR (Init_varnex): Could not find Varnex\n");
    EXPECT_EQ(Varnex_send_data(VX_LANGUAGE_CHANGED, 1, 0, nullptr), 0);
    EXPECT_EQ(Varnex_send_phrases(), 0);
    EXPECT_EQ(varnex_sent, 0u);
}

TEST_F(ToolLink, LanguageChangeAndTextUpdatesReachTheTool)
{
    Varnex_at_start();
    ASSERT_TRUE(Varnex_peer_start(&peer));
    ASSERT_NE(mmi_services.varnex_send_data, nullptr);
    mmi_services.varnex_send_data(VARNEX_DATA_LANGUAGE, 3);
    ASSERT_EQ(peer.log.size(), 1u);
    EXPECT_EQ(peer.log[0].code, 121);
    EXPECT_EQ(peer.log[0].high, 3);
    EXPECT_EQ(peer.log[0].size, 0u);
    // A text-update load that changed texts sends them through the MMI's seam.
    ASSERT_NE(mmi_services.varnex_send_phrases, nullptr);
    mmi_services.varnex_send_phrases();
    ASSERT_EQ(peer.log.size(), 3u);
    EXPECT_EQ(peer.log[1].code, 83);
    EXPECT_EQ(peer.log[2].code, 84);
    EXPECT_EQ(peer.log[2].high, 1);
    peer.refuse_at = 4;
    EXPECT_EQ(Varnex_send_phrases(), 0);
    EXPECT_EQ(peer.log.size(), 4u);
}
}  // namespace
