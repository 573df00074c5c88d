/*
 * Fills a caller's array of fixed-size rows with the controller's information, its audit trail or
 * its calculated points. A small page record carries the array, the number of rows used and the
 * limit, and every row is taken through one function that clears it and refuses once the limit is
 * reached, so the builders need no bounds checks of their own. The audit builders format one entry
 * at a time into list_view and must read its lines before they format the next. One audit page
 * follows the audit viewer through a callback walk, the other starts at the newest entry and
 * replays the pages before the one wanted. The text helpers outside the unnamed namespace depend
 * on no page.
 */
#include "web/system/info_pages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/changes/chg_audit.h"
#include "db/dbget.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/dbver.h"
#include "db/ioname.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_net.h"
#include "http/webver.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "format/audit_formats.h"
#include "web/common/object_text_helpers.h"
#include "web/engine/page.h"
#include "web/points/calc_rows.h"

namespace {

// Hardware information words.
constexpr int32_t HARDWARE_INFO = 15;
// Indexes into the array that Hardware fills. Each must stay below HARDWARE_INFO, which sizes that
// array.
constexpr int32_t HW_BASE_BOARD = 0, HW_DRAM = 1, HW_SRAM = 2, HW_SERIAL_FLASH = 3, HW_PARALLEL_FLASH = 4,
                  HW_RAM_DISK = 6, HW_RAM_DISK_TOTAL = 7, HW_RAM_DISK_FREE = 8, HW_CPU_KIND = 9,
                  HW_CPU_REVISION = 10, HW_SERIAL_MAKER = 11, HW_SERIAL_DEVICE = 12, HW_PARALLEL_MAKER = 13,
                  HW_PARALLEL_DEVICE = 14;
constexpr int32_t CPU_MPC5125 = 1;
constexpr int32_t MAKER_ST = 0x20, MAKER_TOSHIBA = 0x98, MAKER_SAMSUNG = 0xEC, MAKER_SPANSION = 1;
constexpr int32_t PERCENT = 100;
constexpr int32_t DATE_LAYOUT_FULL = 17;
constexpr int32_t MAC_BYTES = 6;
constexpr int32_t DNS_SERVERS = 2;
// Modem modes: 1 none found; 0, 11, 13 and 14 still initialising.
constexpr int32_t MODEM_NONE = 1;
constexpr int32_t modem_init_modes[] = {0, 11, 13, 14};
// The audit page: a new entry starts only below 95 rows; the page holds 100.
constexpr int32_t AUDIT_ENTRY_START_LIMIT = 95;
// An entry that starts at count 94 can still use rows 94 to 99, so six of its lines fit and any
// further ones are dropped.
constexpr int32_t AUDIT_PAGE_ROWS = 100;
constexpr const char* AUDIT_MORE_PREFIX = "  ";
constexpr size_t PART_SIZE = 64;

// The page being filled.
struct PAGE {
    // Owned by the caller; it must have room for limit rows.
    INFO_ROW* rows;
    int32_t count;
    int32_t limit;
};

// The row is counted as soon as it is handed out, so a caller that takes one must fill it. A full
// page gives null and leaves the count alone.
INFO_ROW* Next_row(PAGE& p)
{
    if (p.count >= p.limit)
        return nullptr;
    INFO_ROW* row = &p.rows[p.count++];
    *row = INFO_ROW{};
    return row;
}

// Formats one line into the next row; on a full page the line is dropped without a sign. The
// attribute makes the compiler check the arguments against the format, with p counted as parameter
// 1.
void Row(PAGE& p, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Row(PAGE& p, const char* format, ...)
{
    INFO_ROW* row = Next_row(p);
    if (!row)
        return;
    // The line is formatted here first because vsnprintf cuts by bytes; the copy into the 74 bytes
    // of the row makes the final cut.
    char text[FORMAT_TEXT_MAX];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // Cut at a whole character.
    Format_text(row->text, sizeof row->text, "%s", text);
}

const char* Ph(uint32_t id) { return Phrase_text(id); }

// hw must have room for HARDWARE_INFO words.
void Hardware(int32_t* hw)
{
    for (int32_t k = 0; k < HARDWARE_INFO; ++k)
        hw[k] = pv::syst_817_hardware_info(k);
}

// Info_page_rows adds this row in two places. The percentage is left out when
// Ram_disk_full_percent gives -1.
void Ram_disk_row(PAGE& p, const int32_t* hw)
{
    const int32_t full = Ram_disk_full_percent(hw);
    if (full >= 0)
        Row(p, "%-30.30s  %d %s %d%% %s", Ph(FPH_RAM_Disk), hw[HW_RAM_DISK], Ph(FPH_Mbyte), full, Ph(FPH_Full));
    else
        Row(p, "%-30.30s  %d %s", Ph(FPH_RAM_Disk), hw[HW_RAM_DISK], Ph(FPH_Mbyte));
}

void Network_rows(PAGE& p)
{
    char text[PART_SIZE];
    Row(p, " ");
    if (Db_getval(ethe_use_internet) == 0) {
        Row(p, "%s", Ph(FPH_Internet_not_configured));
        return;
    }
    // Read once, because it decides both the word in the heading row and the domain and master
    // name rows below.
    const bool dns_stack = Db_getval(ethe_using_dns_ornot_stack) != 0;
    // "DHCP " carries its own space, so both settings together read "DHCP DNS"; with neither set
    // only the label is left.
    Row(p, "%-30.30s  %s%s", Ph(FPH_Internet), Db_getval(ethe_using_dhcp_ornot_stack) != 0 ? "DHCP " : "",
        dns_stack ? "DNS" : "");
    Row(p, " %-30.30s %s:%s", Ph(FPH_IP_Address), own_ip_text, web_port_text);
    Db_gets(text, ethe_default_gateway_stack);
    Row(p, " %-30.30s %s", Ph(FPH_Default_Gateway), text);
    Db_gets(text, ethe_network_mask_stack);
    Row(p, " %-30.30s %s", Ph(FPH_Network_Mask), text);
    if (dns_stack) {
        Db_gets(text, ethe_domain_name_stack);
        Row(p, " %-30.30s %s", Ph(FPH_Domain_Name), text);
        Db_gets(text, ethe_master_name_stack);
        Row(p, " %-30.30s %s", Ph(FPH_Master_Node_Name), text);
    }
    // This tests ethe_using_dns, not the stack value above, so the server rows can appear without
    // the domain rows and the other way round.
    if (Db_getval(ethe_using_dns) != 0) {
        // Servers count from 1, both in the label and as the database index.
        for (int32_t k = 1; k <= DNS_SERVERS; ++k) {
            char label[PART_SIZE];
            Format_phrase_int(label, sizeof label, Ph(FPH_Domain_Server_n), k);
            Db_gets(text, ethe_dns_serv_ip_stack, k);
            Row(p, " %-30.30s %s", label, text);
        }
    }
}

// Any mode outside the named ones counts as a modem found: 13 gives Init, 1 gives No and 5 gives
// Yes.
const char* Modem_text()
{
    const int32_t mode = Db_getval(comm_modem_mode);
    if (mode == MODEM_NONE)
        return Ph(FPH_No);
    for (int32_t m : modem_init_modes)
        if (m == mode)
            return Ph(FPH_Init);
    return Ph(FPH_Yes);
}

}  // namespace

// Writes 17 characters and a terminator without any bound: six bytes of two digits each and five
// colons.
void Mac_parm_text(char* text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    constexpr int32_t NIBBLE = 4;
    constexpr uint8_t LOW_NIBBLE = 0x0F;
    char* t = text;
    for (int32_t k = 0; k < MAC_BYTES; ++k) {
        // The high digit comes first and is written even when 0: 0x0D gives index 0 and then 13,
        // so "0D".
        const uint8_t b = pv::ethe_mac_address(k);
        if (k > 0)
            *t++ = ':';
        *t++ = HEX[b >> NIBBLE];
        *t++ = HEX[b & LOW_NIBBLE];
    }
    *t = '\0';
}

void Info_date_time_text(char* out, size_t size, uint32_t seconds)
{
    DATE_TIME dt{};
    // Zero is caught before the conversion is tried. A nonzero return of Seconds_to_time means
    // that dt holds no usable date.
    if (seconds == 0 || Seconds_to_time(&dt, seconds) != 0) {
        Format_text(out, size, "%s", Ph(FPH_Unknown));
        return;
    }
    Format_date_time(out, size, &dt, DATE_LAYOUT_FULL, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
}

void Serial_flash_maker_text(char* out, size_t size, int32_t maker, int32_t device)
{
    // %x takes an unsigned argument, so a device id of -1 would print as 0xffffffff.
    const auto id = static_cast<unsigned>(device);
    switch (maker) {
    case MAKER_ST: std::snprintf(out, size, "ST Device ID 0x%x", id); break;
    case MAKER_TOSHIBA: std::snprintf(out, size, "Toshiba Device ID 0x%x", id); break;
    case MAKER_SAMSUNG: std::snprintf(out, size, "Samsung Device ID 0x%x", id); break;
    default: std::snprintf(out, size, "Unknown Device ID 0x%x", id); break;
    }
}

void Parallel_flash_maker_text(char* out, size_t size, int32_t maker, int32_t device)
{
    // "Devive" is the text other controllers' reports carry; reports are compared as they stand.
    std::snprintf(out, size, maker == MAKER_SPANSION ? "Spansion Device ID 0x%x" : "Unknown Devive ID 0x%x",
                  static_cast<unsigned>(device));
}

// The free share is rounded down before it is taken from 100, so the fill rounds up: 1 free of 3
// gives 33 and thus 67 percent full. The product is formed in 64 bits because free times 100 could
// overflow 32.
int32_t Ram_disk_full_percent(const int32_t* hw)
{
    // This also keeps the division below from dividing by zero.
    if (hw[HW_RAM_DISK_TOTAL] == 0)
        return -1;
    return PERCENT - static_cast<int32_t>(static_cast<int64_t>(hw[HW_RAM_DISK_FREE]) * PERCENT / hw[HW_RAM_DISK_TOTAL]);
}

int32_t Info_page_rows(INFO_ROW* rows)
{
    PAGE p{rows, 0, INFO_PAGE_ROWS};
    // text is used for one value after another. Row copies it, so each value must be placed before
    // the next is fetched.
    char text[PART_SIZE * 4], date[PART_SIZE];
    int32_t hw[HARDWARE_INFO];
    Hardware(hw);

    Row(p, "%-30.30s  %s", Ph(FPH_Mac_Address), mac_address_text);
    Row(p, " ");
    Row(p, "%s", Ph(FPH_Design_Team_Credit));
    Software_version_text(text, sizeof text);
    Row(p, "%-30.30s  %s %s", Ph(FPH_Software_Version), text, " ");
    Info_date_time_text(date, sizeof date, static_cast<uint32_t>(pv::syst_software_time(0)));
    Row(p, "%-30.30s  %s %s", Ph(FPH_Software_Created), date, " ");
    Db_gets(text, syst_bootloader_version);
    Row(p, "%-30.30s  %s", Ph(FPH_Boot_loader), text);
    // Both start empty, so they are valid strings whatever the read puts into them.
    char version[WEB_VERSION_TEXT_SIZE] = "", made[WEB_VERSION_TEXT_SIZE] = "";
    Read_web_version(version, made);
    Row(p, "%-30.30s  %s", Ph(FPH_Web_Version), version);
    Row(p, "%-30.30s  %s", Ph(FPH_Web_Creation), made);
    // The two formats take the same arguments, so only the CPU name depends on the kind; any kind
    // but 1 is shown as MPC823.
    Row(p, hw[HW_CPU_KIND] == CPU_MPC5125 ? "%-30.30s  MPC5125 V1.%1d" : "%-30.30s  MPC823 V1.%1d", Ph(FPH_CPU_VERSION),
        hw[HW_CPU_REVISION]);
    Row(p, "%-30.30s  %d", Ph(FPH_CPU_Base_Board), hw[HW_BASE_BOARD]);
    Ram_disk_row(p, hw);
    // A load time of 0 leaves out the whole block, its blank row included.
    if (Db_getval(syst_load_time) != 0) {
        Row(p, " ");
        Row(p, "%s", Ph(FPH_Last_Database_Loaded_From_File));
        char name[PART_SIZE], made_on[PART_SIZE];
        Db_gets(name, syst_load_file_name);
        Db_gets(made_on, syst_load_file_date);
        Row(p, " %-30.30s %s %s", Ph(FPH_File), name, made_on);
        Db_gets(text, syst_load_file_desc);
        Row(p, " %-30.30s %s", Ph(FPH_Desc), text);
        Info_date_time_text(date, sizeof date, static_cast<uint32_t>(Db_getval(syst_load_time)));
        Row(p, " %-30.30s %s", Ph(FPH_When), date);
    }
    Network_rows(p);
    Row(p, "%-30.30s  %d %s", Ph(FPH_Dynamic_RAM), hw[HW_DRAM], Ph(FPH_Mbyte));
    Row(p, "%-30.30s  %d %s", Ph(FPH_Static_RAM), hw[HW_SRAM], Ph(FPH_Mbyte));
    Serial_flash_maker_text(text, sizeof text, hw[HW_SERIAL_MAKER], hw[HW_SERIAL_DEVICE]);
    Row(p, "%-30.30s  %d %s   %s", Ph(FPH_Serial_Flash), hw[HW_SERIAL_FLASH], Ph(FPH_Mbyte), text);
    Parallel_flash_maker_text(text, sizeof text, hw[HW_PARALLEL_MAKER], hw[HW_PARALLEL_DEVICE]);
    Row(p, "%-30.30s  %d %s   %s", Ph(FPH_Parallel_Flash), hw[HW_PARALLEL_FLASH], Ph(FPH_Mbyte), text);
    Ram_disk_row(p, hw);
    Row(p, "%-30.30s  %s", Ph(FPH_Modem_Detected), Modem_text());
    return p.count;
}

void Audit_trail_walk(AUDIT_LINE_FN line, void* ctx)
{
    int32_t e = Audit_current_entry();
    int32_t stop = 0;
    bool stops = false;
    // Viewed from the older end: start one page newer and stop back at the viewer's entry.
    if (pv::audt_view_top() == 0 && e != 0) {
        // Example: with the viewer at entry e, the walk starts at the newer entry that paging
        // forward gives and comes back down to e.
        stop = e;
        stops = true;
        Audit_page_forward(&e);
    }
    while (e != 0) {
        // The lines land in list_view, where the next call replaces them. An entry without lines
        // ends the walk.
        const int32_t n = Format_event_list_line(e, 0);
        if (n == 0)
            return;
        for (int32_t k = 0; k < n; ++k) {
            // This buffer lives for one call of line, so a callback must copy what it wants to
            // keep.
            char text[AUDIT_LINE_SIZE];
            Format_text(text, sizeof text, "%.*s", AUDIT_COLUMNS, pv::list_view(k));
            if (!line(ctx, text, k == 0))
                return;
        }
        // Tested after the lines were passed on, so the viewer's own entry is still part of the
        // walk.
        if (stops && e == stop)
            return;
        e = Audit_prev_entry(e);
    }
}

namespace {
// Fills one audit page from entry e towards older entries (rows null: counts only) and returns
// the entry after the page's last one (0 when the trail ends there).
int32_t Audit_fill_from(int32_t e, PAGE* page)
{
    // The count rises whether or not rows are stored, so a counting pass and a filling pass from
    // the same entry stop at the same place. The page boundaries rest on this.
    int32_t count = 0;
    // A walk never takes more steps than the ring has blocks, whatever the blocks hold.
    for (int32_t steps = 0; e != 0 && steps < AUDIT_BLOCKS && count < AUDIT_ENTRY_START_LIMIT; ++steps) {
        const int32_t n = Format_event_list_line(e, 0);
        if (n == 0)
            return 0;
        // An entry of 8 lines that starts at count 94 fills rows 94 to 99 and loses its last two
        // lines; the next page goes on with the next entry.
        for (int32_t k = 0; k < n && count < AUDIT_PAGE_ROWS; ++k, ++count) {
            INFO_ROW* row = page ? Next_row(*page) : nullptr;
            // The loop must go on without a row, or a counting pass would not advance the count.
            if (!row)
                continue;
            char text[AUDIT_LINE_SIZE];
            Format_text(text, sizeof text, "%.*s", AUDIT_COLUMNS, pv::list_view(k));
            Format_text(row->text, sizeof row->text, "%s%s", k == 0 ? "" : AUDIT_MORE_PREFIX, text);
            row->kind = k == 0 ? INFO_KIND_AUDIT_FIRST : INFO_KIND_AUDIT_MORE;
        }
        e = Audit_prev_entry(e);
    }
    return e;
}
}  // namespace

int32_t Audit_newest_page_rows(INFO_ROW* rows, int32_t page, bool* older)
{
    int32_t e = Audit_newest_entry();
    // Page lengths depend on how many lines each entry has, so the earlier pages have to be
    // counted through one by one.
    for (int32_t k = 0; k < page && e != 0; ++k)
        e = Audit_fill_from(e, nullptr);
    PAGE p{rows, 0, AUDIT_PAGE_ROWS};
    // A page past the end of the trail arrives here with e at 0 and gives no rows and no older
    // entries.
    e = e != 0 ? Audit_fill_from(e, &p) : 0;
    *older = e != 0;
    return p.count;
}

int32_t Audit_page_rows(INFO_ROW* rows)
{
    PAGE p{rows, 0, AUDIT_PAGE_ROWS};
    // The callback captures nothing so that it converts to a plain function pointer; the page
    // travels through ctx.
    Audit_trail_walk(
        [](void* ctx, const char* text, bool first) {
            auto& page = *static_cast<PAGE*>(ctx);
            // Only an entry's first line is held to the limit of 95. Later lines may run on to row
            // 100, where Next_row gives null and the walk ends.
            if (first && page.count >= AUDIT_ENTRY_START_LIMIT)
                return false;
            INFO_ROW* row = Next_row(page);
            if (!row)
                return false;
            if (first) {
                Format_text(row->text, sizeof row->text, "%s", text);
                row->kind = INFO_KIND_AUDIT_FIRST;
            } else {
                Format_text(row->text, sizeof row->text, "%s%s", AUDIT_MORE_PREFIX, text);
                row->kind = INFO_KIND_AUDIT_MORE;
            }
            return true;
        },
        &p);
    return p.count;
}

int32_t Calc_page_rows(INFO_ROW* rows)
{
    PAGE p{rows, 0, INFO_PAGE_ROWS};
    FIELD_CTX f{};
    // The context is still clear, so index2 is 0 here and the first row keeps id1 at 0, which no
    // point uses.
    Get_calc_point_line(&f);
    if (INFO_ROW* row = Next_row(p)) {
        Format_text(row->text, sizeof row->text, "%s", f.value_raw);
        row->kind = INFO_KIND_CALC;
    }
    for (int32_t point = 1; point <= CALC_POINTS; ++point) {
        // A skipped point takes no row, so id1 and not the row's position tells which point a row
        // shows.
        if (Db_getval(cal_formula_units, point) == 0)
            continue;
        INFO_ROW* row = Next_row(p);
        if (!row)
            break;
        // Cleared for each point so that nothing of the previous one is carried over.
        f = FIELD_CTX{};
        f.index2 = static_cast<uint16_t>(point);
        Get_calc_point_line(&f);
        row->id1 = static_cast<uint16_t>(point);
        row->kind = INFO_KIND_CALC;
        Format_text(row->text, sizeof row->text, "%s", f.value_raw);
    }
    return p.count;
}
