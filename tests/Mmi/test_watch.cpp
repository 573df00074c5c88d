// Watch views and the parameter browser: choosing numbers, the memory watch through pseudo
// addresses, the value text, the database, file, history, node and task views.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Mmi/altview.h"
#include "Mmi/mmisvc.h"
#include "Mmi/svcpages.h"
#include "Mmi/watch.h"
#include "Mmi/watchpage.h"
#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/startup/dbload.h"
#include "db/dbpoint.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "host/host_paths.h"
#include "kernel/text.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/mmi_files.h"

namespace {

// Serves both as the buffer size and as the limit handed to the renderers, so the two have to
// change together.
constexpr int32_t PAGE_SIZE = 4026;

// Gives each test an empty stored database with a built layout and a filled variable registry. The
// helpers render a view to text or send keys through the engine, and the tests look for fragments
// at known rows.
class WatchTest : public MmiEngineTest {
protected:
    // The order matters: the store is emptied, its header and layout are built, and only then does
    // ok_to_access_db open the database to the views. With that flag at 0 the value text is empty
    // and a node view says "DB not ready".
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        // A stored database of this build, as the start-up leaves it.
        Db_store_reset();
        std::memset(&db_memory, 0, sizeof db_memory.sram);
        sram.size = DB_MEMORY_SIZE;
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        ok_to_access_db = 1;
        Watch_registry_init();
    }
    // Dropping the flag here lets a test clear it, or leave it set, without affecting the next
    // one.
    void TearDown() override
    {
        Db_store_reset();
        ok_to_access_db = 0;
        MmiEngineTest::TearDown();
    }
    // A page as the Browse param screen renders it.
    static std::string Page(int32_t number, int32_t focus = -1, int32_t* step = nullptr)
    {
        // The static buffer is overwritten by every call, but the caller receives a std::string
        // copy and may keep several pages at once.
        static char text[PAGE_SIZE];
        // The arguments 24 and 40 are the lines and columns of the screen. The result is the step
        // of the focused field, handed out only when the caller asks for it.
        const int32_t s = Svc_param_browser(text, focus, "Browse param", number, 24, 40, PAGE_SIZE, alt_browse_dim);
        if (step)
            *step = s;
        return text;
    }
    // Splits at newlines and keeps empty lines, so an index in the result is a row of the page.
    // "a\n\nb" gives "a", "" and "b".
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> out;
        size_t at = 0;
        // Equality is allowed so that a text ending in a newline yields a last empty line, and an
        // empty text yields one empty line.
        while (at <= text.size()) {
            const size_t nl = text.find('\n', at);
            out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
            if (nl == std::string::npos)
                break;
            at = nl + 1;
        }
        return out;
    }
    // The limit counts characters without the terminator, so it has to stay below the 256 bytes of
    // the buffer.
    static std::string Value(int32_t number, int32_t max = 200)
    {
        char out[256];
        Watch_value_text(out, number, max, alt_browse_dim);
        return out;
    }
    // Compares names exactly, in storage order, and gives -1 when none matches. Callers assert the
    // result before they index the registry with it.
    static int32_t Registry_index(const char* name)
    {
        for (int32_t i = 0; i < bo_len; ++i)
            if (std::strcmp(var_registry[i].name, name) == 0)
                return i;
        return -1;
    }
    // A browser number is entered as four digits, so 20 is sent as 0, 0, 2, 0.
    static void Browse_page_keys(std::initializer_list<int32_t> keys)
    {
        for (int32_t k : keys)
            Key(k);
    }
    // Switches to the service view before choosing the page. The redraw key runs the engine once,
    // so that the page is on the screen before a test types.
    static void Open_browse()
    {
        Svc_view_toggle();
        Svc_goto_screen(SVC_PAGE_BROWSE);
        Key(KEY_REDRAW);
    }
};

}  // namespace

// The records stay where they are, and two chains of indexes give their order by name and by
// address. Both chains end at an index of bo_len or more.
TEST_F(WatchTest, TheRegistryHoldsItsRecordsInNameAndAddressOrder)
{
    // The record at bo_len is the terminator with address 0, which is why the length is one less
    // than the table.
    EXPECT_EQ(bo_len, VAR_REGISTRY_RECORDS - 1);
    EXPECT_EQ(var_registry[bo_len].address, 0u);
    EXPECT_STREQ(var_registry[bo_len - 2].name, "(Dynamic RAM)");
    EXPECT_EQ(var_registry[bo_len - 1].address, DB_VIRTUAL_BASE);
    int32_t n = 0;
    // The count n also bounds the walk, so a chain that ran in a circle would end the loop instead
    // of hanging the test.
    for (uint16_t i = bo_firstname; i < bo_len && n <= bo_len; i = bo_nextname[i], ++n)
        if (bo_nextname[i] < bo_len) {
            ASSERT_LE(Str_icmp(var_registry[i].name, var_registry[bo_nextname[i]].name), 0);
        }
    // Guards against a chain that is in order but breaks off early.
    EXPECT_GT(n, 400);
    uint32_t last = 0;
    for (uint16_t i = bo_firstaddr; i < bo_len; i = bo_nextaddr[i]) {
        // Addresses have to rise strictly, so a repeated address or a circle in the chain fails
        // here. Starting from 0 also keeps the terminator's address out of the chain.
        ASSERT_GT(var_registry[i].address, last);
        last = var_registry[i].address;
    }
    // Every variable reads back through its pseudo address.
    const int32_t i = Registry_index("szDbPath");
    ASSERT_GE(i, 0);
    std::snprintf(szDbPath, sizeof szDbPath, "/data/");
    char copy[8] = {};
    // Six bytes are the whole path without its terminator, and the zeroed array supplies that.
    ASSERT_TRUE(Watch_peek(var_registry[i].address, copy, 6));
    EXPECT_STREQ(copy, "/data/");
    EXPECT_EQ(Watch_pseudo_addr(szDbPath), var_registry[i].address);
    EXPECT_FALSE(Watch_peek(0, copy, 1));
    EXPECT_FALSE(Watch_peek(peek_dynamic.last, copy, 2));   // the last byte and one beyond
    // Starts on the last byte of the database region and runs one past it. A range that is only
    // partly inside is refused as a whole.
    EXPECT_FALSE(Watch_peek(DB_VIRTUAL_BASE + DB_MEMORY_SIZE - 1, copy, 2));
}

// The numbers form a ring: views 1 to 20, then the stored parameters in layout order, then view 1
// again. Left and Right walk it, typed digits jump, and a number that is neither a view nor a
// stored parameter turns into 4941.
TEST_F(WatchTest, NumbersOfTheBrowserAreViewsOrStoredParameters)
{
    Open_browse();
    Browse_page_keys({'0', '0', '2', '1'});
    EXPECT_EQ(alt_browse_pnum, 4941);   // dropped
    Browse_page_keys({'0', '0', '2', '0'});
    EXPECT_EQ(alt_browse_pnum, 20);
    EXPECT_TRUE(Screen_shows(" #   task   run_time"));
    // The browse page keeps its number in element 1 of the stored settings, apart from the watch
    // page's element 4.
    EXPECT_EQ(Db_getval(syst_backdoor_settings, 1), 20);
    Key(KEY_RIGHT);
    EXPECT_EQ(alt_browse_pnum, Lay_pnum(0));   // after the last view, the first parameter
    Key(KEY_LEFT);
    EXPECT_EQ(alt_browse_pnum, 20);
    Browse_page_keys({'0', '0', '1', '0'});
    // PgDn and PgUp move farther than Right and Left: from 10 to 13 here, and from 12 back to 9
    // below.
    Key(KEY_PGDN);
    EXPECT_EQ(alt_browse_pnum, 13);
    Browse_page_keys({'0', '0', '1', '2'});
    Key(KEY_PGUP);
    EXPECT_EQ(alt_browse_pnum, 9);
    Browse_page_keys({'0', '0', '0', '1'});
    Key(KEY_LEFT);
    EXPECT_EQ(alt_browse_pnum, Lay_pnum(dbparm.cnt - 1));
    Key(KEY_RIGHT);
    EXPECT_EQ(alt_browse_pnum, 1);
    // The watch page keeps its number in element 4; the replacement 4941 is kept as 0.
    Svc_goto_screen(SVC_PAGE_WATCH);
    Browse_page_keys({'4', '9', '4', '1'});
    EXPECT_EQ(Db_getval(syst_backdoor_settings, 4), 0);
    Browse_page_keys({'0', '0', '0', '2'});
    EXPECT_EQ(Db_getval(syst_backdoor_settings, 4), 2);
}

TEST_F(WatchTest, PeekAtMemoryShowsOnlyWhatTheRegionsHold)
{
    // View 1 reads its settings from watch_views[0]. Address 0 belongs to no region, so the page
    // has to show its message in place of data.
    watch_views[0].address = 0;
    watch_views[0].code = WT_BYTE;
    const std::vector<std::string> lines = Lines(Page(1));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 4), "Brow");
    EXPECT_NE(lines[1].find("Start:00000000"), std::string::npos);
    // Row 5 is the rule across all 40 columns, and the data starts on row 6.
    EXPECT_EQ(lines[5], std::string(40, '_'));
    EXPECT_EQ(lines[6], "Out of Bounds");
    EXPECT_NE(Value(1).find("=Out of Bounds"), std::string::npos);

    // A text variable lays its characters out as columns.
    std::snprintf(szDbPath, sizeof szDbPath, "./db_files/");
    const int32_t i = Registry_index("szDbPath");
    ASSERT_GE(i, 0);
    // Selecting a variable points view 1 at it, which replaces the address 0 set above.
    Watch_select_variable(i);
    EXPECT_EQ(var_registry[i].type, WT_CHAR);
    const std::string page = Page(1);
    EXPECT_NE(page.find("./db_files/"), std::string::npos) << page;
    EXPECT_NE(page.find(" cols: PKCOL"), std::string::npos);
    EXPECT_NE(page.find("of  260"), std::string::npos);
    EXPECT_NE(page.find("szDbPath"), std::string::npos);
}

// Checks both forms of a pointer in the value text, NULL and plain hexadecimal, and the two ways a
// request fails: an invalid number gives a message, a closed database gives nothing.
TEST_F(WatchTest, PointerParametersShowHexAndNull)
{
    const std::string v = Value(1000);
    EXPECT_EQ(v.rfind("1000[1]=", 0), 0u) << v;
    EXPECT_NE(v.find("NULL "), std::string::npos) << v;
    char hex[16];
    // The trailing blank makes the match cover the end of the number, not just its leading digits.
    std::snprintf(hex, sizeof hex, "%X ", Lay_addr(0));
    EXPECT_NE(v.find(hex), std::string::npos) << v;
    EXPECT_EQ(Value(21), "Invalid Watch Parameter");
    // A text longer than the limit is cut to exactly that many characters.
    EXPECT_EQ(Value(1000, 12).size(), 12u);
    // Comes last because the checks above need the database open.
    ok_to_access_db = 0;
    EXPECT_EQ(Value(1000), "");
}

TEST_F(WatchTest, TheCurDimViewLabelsEveryIndexWithItsKind)
{
    cur_dim[DK_RK] = 3;
    // Rows count from 1 and kinds from 0, so row 1 is NONE and the rack's kind is on row DK_RK +
    // 1.
    alt_browse_dim[WK_DBDIM] = 1;
    int32_t step = 0;
    // Focus 2 is the rows field. The later page is drawn without a step pointer, so the step
    // checked at the end is still the one from this call.
    const std::vector<std::string> lines = Lines(Page(2, 2, &step));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_NE(lines[2].find("of  227"), std::string::npos);
    EXPECT_NE(lines[6].find("(NONE "), std::string::npos);
    // The rack's index is the value of its row.
    alt_browse_dim[WK_DBDIM] = DK_RK + 1;
    const std::vector<std::string> rk = Lines(Page(2));
    EXPECT_NE(rk[6].find("(RK   )"), std::string::npos) << rk[6];
    EXPECT_NE(rk[6].find(" 3"), std::string::npos) << rk[6];
    EXPECT_GE(step, 17);   // the rows field pages by the lines left
}

TEST_F(WatchTest, TheColumnsStepFollowsTheLabelAndColumnWidths)
{
    // Peek: ten rows of DWORDs, twenty columns.
    const int32_t counts[3] = {0, 10, 20};
    // Element 0 is left at 0; elements 1 and 2 are the rows and columns, matching kinds[1] and
    // kinds[2] below.
    Watch_set_peek_counts(counts);
    watch_views[0].kinds[1] = WK_PKROW;
    watch_views[0].kinds[2] = WK_PKCOL;
    watch_views[0].code = WT_DWORD;
    // A pseudo address of a real buffer, so that the peek has memory to show.
    watch_views[0].address = Watch_pseudo_addr(alt_view_buf);
    int32_t step = 0;
    Page(1, 3, &step);
    // The label takes 4 and each DWORD column 11, so 37 / 11 leaves 3 whole columns, and the
    // columns field steps by that many.
    EXPECT_EQ(step, (41 - 4) / 11);
}

TEST_F(WatchTest, FloatLimitsAndArraysOnTheParameterPage)
{
    // A float parameter with limits 0 and 9999.
    int32_t pnum = 0;
    // The loop ends at the first match. With no such parameter pnum stays 0 and the check is
    // passed over.
    for (int32_t i = 0; i < PARM_DEF_COUNT && !pnum; ++i)
        if (parm_def[i].elem_type == DB_FLOAT && parm_def[i].min_value == 0 && parm_def[i].max_value == 9999)
            pnum = parm_def[i].pnum;
    if (pnum) {
        const std::vector<std::string> lines = Lines(Page(pnum));
        EXPECT_NE(lines[1].find(" Min:      0.0"), std::string::npos) << lines[1];
    }
    // An array parameter of two dimensions: groups, rows and its bytes as columns.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        // Only the first array of two dimensions is rendered; the break below ends the search.
        const PARM_DEF& d = parm_def[i];
        if (d.type_row != TYPE_ROW_ARRAY || d.num_dims != 2)
            continue;
        const std::string page = Page(d.pnum);
        EXPECT_NE(page.find(" grps: "), std::string::npos);
        EXPECT_NE(page.find(" cols:"), std::string::npos);
        EXPECT_NE(page.find("ARR_"), std::string::npos) << page;
        break;
    }
}

TEST_F(WatchTest, TheParameterListWrapsAndStopsBeforeItsStart)
{
    static char text[PAGE_SIZE];
    // Starting at the last parameter makes the list run off its end at once, so the first
    // parameter has to follow on the same page.
    const int32_t last = Lay_pnum(dbparm.cnt - 1);
    Svc_db_table_dump(text, alt_browse_dim, last, 24, PAGE_SIZE);
    std::vector<std::string> lines = Lines(text);
    EXPECT_NE(lines[0].find("List"), std::string::npos);
    bool wrapped = false;
    char first[8];
    // The number is matched at the start of a line only, so the same digits inside another row do
    // not count as the wrap.
    std::snprintf(first, sizeof first, "%04d", Lay_pnum(0));
    for (const std::string& l : lines)
        wrapped = wrapped || l.rfind(first, 0) == 0;
    EXPECT_TRUE(wrapped);
    EXPECT_LE(static_cast<int32_t>(std::strlen(text)), PAGE_SIZE - 41);
    // A view number shows only its first line.
    Svc_db_table_dump(text, alt_browse_dim, 5, 24, PAGE_SIZE);
    EXPECT_EQ(std::string(text).find('\n'), std::string::npos);
    // The full table, small: it stops at its size.
    char small[200];
    // The limit of 10000 lines cannot be reached in 200 bytes, so the size is what ends the text,
    // with its terminator still inside.
    Svc_db_table_dump(small, nullptr, last, 10000, sizeof small);
    EXPECT_LT(std::strlen(small), sizeof small);
}

// Finds a suitable row, makes its stored count one too large and expects stars in the definition
// view, then puts the count back.
TEST_F(WatchTest, StoredRowsAreComparedWithTheirDefinitions)
{
    // A row whose stored count differs from its definition.
    int32_t row = -1;
    for (int32_t r = 0; r < dbparm.cnt && row < 0; ++r) {
        // The index is negative for a stored number without a definition, and such a row cannot be
        // compared.
        const int32_t def = Db_parm_index(Lay_pnum(r));
        if (def >= 0 && parm_def[def].num_dims == 1 && !(Lay_is(r) & (MC_HEAP | MC_RUNTIME)))
            row = r;
    }
    ASSERT_GE(row, 0);
    const uint16_t count = Lay_dim(row, 0);
    Lay_set_dim(row, 0, static_cast<uint16_t>(count + 1));
    memset(watch_text, 0, sizeof watch_text);
    // Rows of the view count from 1, layout rows from 0, hence row + 1.
    Watch_parm_def_row(1, row + 1, 1);
    EXPECT_EQ(watch_text[21], '*') << watch_text;
    EXPECT_EQ(watch_text[0], '*');
    char dims[64];
    Db_dims_text(dims, sizeof dims, Db_parm_index(Lay_pnum(row)), row);
    EXPECT_NE(std::string(dims).find("("), std::string::npos);   // the layout matches: kinds
    Lay_set_dim(row, 0, count);
}

TEST_F(WatchTest, DatabaseHeaderHeapAndCacheViews)
{
    const std::string header = Page(6);
    EXPECT_NE(header.find("signature"), std::string::npos);
    EXPECT_NE(header.find("| bNewDB,cnt 1,"), std::string::npos);
    EXPECT_NE(header.find("sram hdr x01000000"), std::string::npos);
    const std::string heap = Page(8);
    // Either text passes: the view has to report on the heap whether or not it is valid. The cache
    // check below works the same way.
    EXPECT_TRUE(heap.find("DB Heap address:") != std::string::npos || heap.find("DB Heap is invalid") != std::string::npos);
    const std::string cache = Page(9);
    EXPECT_TRUE(cache.find("addr 0x") != std::string::npos || cache.find("DB Flash Cache is invalid") != std::string::npos);
}

TEST_F(WatchTest, NodeViewsDecodeTheNodeArrays)
{
    uint8_t dm[53] = {};
    // The defrost time is in minutes, low byte first: 605 is 93 + 2 * 256, and is shown as 10
    // hours 5 minutes, "10:5", without padding.
    dm[26] = 605 & 0xFF;
    dm[27] = 605 >> 8;
    dm[30] = 45;
    // The array index counts from 0 and the node number of the view from 1, so index 2 is node 3.
    // In the same way index 3 below is node 4.
    std::memcpy(pv::octl_dm_current_value(2), dm, sizeof dm);
    pv::raw::octl_rtc_ah_num(3) = 0;
    memset(watch_text, 0, sizeof watch_text);
    Watch_rtc_io(1, 4, 1);
    // The 42 characters are one full row of 40 and two line ends.
    EXPECT_EQ(std::string(watch_text).substr(0, 42), "Name:               address: 00   AH: 00\n\n");
    EXPECT_NE(std::string(watch_text).find(" 9:zone1_hum=0.0"), std::string::npos);
    // A Dizavi Zerozo node: its last defrost time as hours and minutes.
    BDPT_REC rec{};
    // The same lookup tells the test which text to expect: values when a node record is found,
    // "Not Applicable" otherwise.
    Bdpt_lookup(&rec, BDPT_KIND_DM, 3);
    memset(watch_text, 0, sizeof watch_text);
    Watch_case_node_values(1, 3, 1);
    if (rec.node) {
        EXPECT_NE(std::string(watch_text).find("10: Last Defrost Time   = 10:5 "), std::string::npos) << watch_text;
    } else {
        EXPECT_NE(std::string(watch_text).find("Not Applicable"), std::string::npos);
    }
    ok_to_access_db = 0;
    memset(watch_text, 0, sizeof watch_text);
    Watch_dm_update(1, 3, 1);
    EXPECT_STREQ(watch_text, "DB not ready");
    (void)BDPT_KIND_RT;
}

TEST_F(WatchTest, HistoryPagesStopAtTheLastRamPage)
{
    memset(watch_text, 0, sizeof watch_text);
    // Pages start on row 2, so 595 to 600 fill rows 2 to 7. Page 600 is the last, and nothing but
    // an empty line may follow it.
    Watch_hist_pages(1, 595, 1);
    const std::vector<std::string> lines = Lines(watch_text);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[2].substr(0, 5), "  595");
    EXPECT_EQ(lines[7].substr(0, 5), "  600");
    EXPECT_TRUE(lines.size() == 8u || lines[8].empty());
    memset(watch_text, 0, sizeof watch_text);
    Watch_hist_page_headers(1, 598, 1);
    EXPECT_NE(std::string(watch_text).find("  600 "), std::string::npos);
}

// Builds one record by hand and replaces the heap scan with a stub that reports it, so the view's
// own placing of bytes is what gets tested.
TEST_F(WatchTest, TheHistoryHeapViewShowsTheRecordsBytesInItsWindow)
{
    // Heap 1 in use, with a record of LDP 4 at positions 150 to 209.
    uint8_t info[8] = {};
    const uint32_t length = 512;
    std::memcpy(info, &length, 4);
    info[4] = 7;   // update count
    ASSERT_EQ(Gl_puta(info, hist_sram_heap_info, 1), DB_AOK);
    uint8_t* heap = static_cast<uint8_t*>(parm_def[Db_parm_index(hist_sram_heap)].storage);
    const uint16_t first = 150, len = 60;
    // The record starts at byte 100: its first position is at offset 2, its length at offset 4 and
    // its data from offset 6.
    std::memcpy(heap + 100 + 2, &first, 2);
    std::memcpy(heap + 100 + 4, &len, 2);
    for (int i = 0; i < len; ++i)
        heap[100 + 6 + i] = static_cast<uint8_t>(i);
    MMI_SERVICES s{};
    s.hist_heap_scan = [](MMI_HEAP_SCAN* scan, int32_t, const uint8_t*, char* text, size_t) {
        *scan = MMI_HEAP_SCAN{};
        // Index 3 stands for LDP 4, and the place is stored plus one: 101 here appears as "00100"
        // on the page.
        scan->record_at[3] = 101;
        scan->records = 1;
        scan->first_ldp = scan->final_ldp = 4;
        text[0] = '\0';
    };
    Mmi_set_services(s);
    Watch_hist_forget();
    memset(watch_text, 0, sizeof watch_text);
    Watch_hist_heap(1, 4, 2);
    const std::vector<std::string> lines = Lines(watch_text);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[4], "LDP 004:  loc  = 00100   idx,len 150,060");
    EXPECT_EQ(lines[6], " 200 201 202 203 204 205 206 207 208 209");
    EXPECT_EQ(lines[8], "  50  51  52  53  54  55  56  57  58  59");
    // The record ends at position 209, so the next row of ten has no bytes and shows dots.
    EXPECT_EQ(lines[9], "   .   .   .   .   .   .   .   .   .   .");
    memset(watch_text, 0, sizeof watch_text);
    Watch_hist_heap(2, 4, 1);   // a heap that is not used
    EXPECT_STREQ(watch_text, "\nFlash heap 2 is not used");
}

namespace {

void Install_files() { Mmi_set_services(Qz_mmi_file_services()); }

// The default text is one byte long, so the byte total of a listing equals its number of files.
// The stream closes on return, which puts the file on disk before the view looks.
void Touch(const std::string& path, const std::string& text = "x")
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

}  // namespace

TEST_F(WatchTest, TheDirectoryViewListsByMaskAndDeletesOnlyRegularFiles)
{
    char dir[] = "/tmp/qz_watchdir_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string base = std::string(dir) + "/";
    std::snprintf(szDbPath, sizeof szDbPath, "%s", base.c_str());
    // With 35 files a page that starts at 16 is full and still not the last: it shows 16 to 30.
    for (int i = 1; i <= 35; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "store%02d.s81", i);
        Touch(base + name);
    }
    // This file and the next do not match the mask, so the listing below still counts 35.
    Touch(base + "notes.txt");
    Touch(base + "FfsVol.cfg");
    Install_files();
    memset(watch_text, 0, sizeof watch_text);
    Watch_ffs_dir(5, 16, 1);
    std::string text = watch_text;
    EXPECT_NE(text.find("Directory of " + base), std::string::npos);
    EXPECT_NE(text.find("16..30 of 35 files;  35 bytes"), std::string::npos) << text;
    EXPECT_EQ(text.find("notes.txt"), std::string::npos);
    // F8 on "Del 1st to end" from file 3: the listed files go, the volume file and the
    // directories stay, and a link is not followed.
    ASSERT_EQ(::mkdir((base + "sub").c_str(), 0700), 0);
    Touch(base + "sub/inner.s81");
    // The target lies beside the directory, so it would only disappear if the deletion followed
    // the link.
    const std::string outside = std::string(dir) + "_outside";
    Touch(outside);
    ASSERT_EQ(::symlink(outside.c_str(), (base + "zlink.s81").c_str()), 0);
    key_pressed = KEY_SHIFT_F4;
    memset(watch_text, 0, sizeof watch_text);
    Watch_ffs_dir(1, 3, 3);
    // The view takes the key from this global and clears it, so one press does not delete again at
    // the next drawing.
    EXPECT_EQ(key_pressed, 0);
    EXPECT_EQ(::access((base + "FfsVol.cfg").c_str(), F_OK), 0);
    EXPECT_EQ(::access((base + "sub").c_str(), F_OK), 0);
    EXPECT_EQ(::access(outside.c_str(), F_OK), 0);
    struct stat link{};
    // lstat looks at the link itself, whereas access would answer for its target.
    EXPECT_EQ(::lstat((base + "zlink.s81").c_str(), &link), 0);   // a link is never deleted
    int32_t left = 0;
    for (int i = 1; i <= 35; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%sstore%02d.s81", base.c_str(), i);
        left += ::access(name, F_OK) == 0;
    }
    EXPECT_LT(left, 35);
    std::string cmd = std::string("rm -rf ") + dir + " " + outside;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Seven directories are nested from a to g. The name f carries five marks and is still listed, but
// it is not entered, so g is missing and the count is 6.
TEST_F(WatchTest, TheDirectoryViewWalksFiveLevels)
{
    char dir[] = "/tmp/qz_watchdeep_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    std::string deep = std::string(dir) + "/";
    std::snprintf(szDbPath, sizeof szDbPath, "%s", deep.c_str());
    for (const char* level : {"a", "b", "c", "d", "e", "f", "g"}) {
        deep += level;
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
        deep += "/";
    }
    Install_files();
    memset(watch_text, 0, sizeof watch_text);
    Watch_ffs_dir(1, 1, 1);
    const std::string text = watch_text;
    EXPECT_NE(text.find(">>>>>f"), std::string::npos) << text;
    EXPECT_NE(text.find("<DIR ...>"), std::string::npos) << text;
    EXPECT_EQ(text.find(">>>>>>g"), std::string::npos) << text;   // the sixth level is not walked
    EXPECT_NE(text.find("1..6 of 6 files"), std::string::npos) << text;
    std::string cmd = std::string("rm -rf ") + dir;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Sends the key codes 0 to 255, less the four skipped ones, to each of the 13 pages, and after
// each key requires that the service view is still on the screen.
TEST_F(WatchTest, EveryKeyOnEveryServicePageKeepsTheViewSound)
{
    Svc_view_toggle();
    for (int32_t page = 1; page <= 13; ++page) {
        for (int32_t k = 0; k < 256; ++k) {
            if (k == KEY_HOME || k == KEY_ESC || k == SVC_SEQ_FIRST_FULL || k == KEY_SHIFT)
                continue;
            // A key may have moved to another page, so the page is restored first. That keeps the
            // page and key printed on a failure the ones that caused it.
            if (alts != page)
                Svc_goto_screen(page);
            Key(k);
            ASSERT_EQ(lcd.view, 1u) << page << "/" << k;
        }
    }
    EXPECT_GE(altf, 0);
}

TEST_F(WatchTest, TheRenderersTakeTheSessionConsolesArguments)
{
    // The console prints pages without a line limit into a 4 MB scratch buffer, 4,000 wide.
    constexpr int32_t SIZE = 4194304;
    // The fill makes the check of the last byte meaningful: on the first pass a zero there can
    // only come from the renderer.
    std::vector<char> out(SIZE, 'z');
    // Mixes views, parameter numbers, the replacement 4941 and the invalid 21, so that the message
    // paths also run with the large sizes.
    for (int32_t number : {1287, 5111, 1000, 1, 2, 7, 20, 4941, 21}) {
        SCOPED_TRACE(number);
        Svc_param_browser(out.data(), -1, "Browse param", number, 10000, 4000, SIZE, alt_browse_dim);
        const size_t len = std::strlen(out.data());
        EXPECT_LE(len, static_cast<size_t>(SIZE - 41));
        EXPECT_EQ(out[SIZE - 1], '\0');
        EXPECT_EQ(std::string(out.data(), len).find('\a'), std::string::npos);   // no marks in a print
    }
    // Without a dimension array the dump is the full table, not the screen's list.
    Svc_db_table_dump(out.data(), nullptr, Lay_pnum(0), 10000, SIZE);
    EXPECT_NE(std::string(out.data()).find("QZC81 Database Table - "), std::string::npos);
    // Counts newlines only up to the terminator, as the buffer behind it may still hold earlier
    // output. At least one line per stored parameter is expected.
    EXPECT_GT(std::count(out.begin(), out.begin() + static_cast<long>(std::strlen(out.data())), '\n'), dbparm.cnt - 1);
    Svc_screen_dump(out.data(), -1, -1, 10000, SIZE);
    EXPECT_NE(std::string(out.data()).find("QZC81 Screens - "), std::string::npos);
    EXPECT_GT(std::count(out.begin(), out.begin() + static_cast<long>(std::strlen(out.data())), '\n'), 700);
}
