// The controller's information pages of the web client's information dialog: the information
// page (identity, software, hardware, the last database load, the network set-up, the modem),
// the audit trail and the list of calculated points, each as an array of fixed rows that
// read_info turns into elements.  Also the texts the information page shares with the system
// report: the MAC address, a stored time as date and time, the flash makers.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t INFO_TEXT_SIZE = 74;
// One line of a page.
struct INFO_ROW {
    uint16_t id1;       // the row's object number (the calculated point on the calculation page)
    uint16_t id2;
    uint16_t id3;
    char text[INFO_TEXT_SIZE];
    uint32_t kind;      // audit page: 1 first line of an entry, 0 further lines; calculation page 20
    uint32_t sub_kind;
    uint8_t alarm;
    uint8_t defrost;
};
// The rows a page may fill; the caller's array holds at least this many.
constexpr int32_t INFO_PAGE_ROWS = 101;
// Row kinds.
constexpr uint32_t INFO_KIND_AUDIT_FIRST = 1;
constexpr uint32_t INFO_KIND_AUDIT_MORE = 0;
constexpr uint32_t INFO_KIND_CALC = 20;

// Each builder clears and fills rows (INFO_PAGE_ROWS at most) and returns the count filled.
int32_t Info_page_rows(INFO_ROW* rows);
int32_t Audit_page_rows(INFO_ROW* rows);
int32_t Calc_page_rows(INFO_ROW* rows);
// The audit trail newest first whatever the audit viewer's position: page 0 holds the newest
// entries, page 1 the entries just older than page 0's, and so on; pages are filled as
// Audit_page_rows fills one.  *older tells whether entries older than the page remain.
int32_t Audit_newest_page_rows(INFO_ROW* rows, int32_t page, bool* older);

// Walks the audit trail newest first from the audit viewer's entry, as the audit page shows it:
// from the older end (audt_view_top 0) it starts one page newer and stops back at the viewer's
// entry.  line gets each line of each entry (first set on an entry's first line) and ends the
// walk by returning false.
using AUDIT_LINE_FN = bool (*)(void* ctx, const char* text, bool first);
void Audit_trail_walk(AUDIT_LINE_FN line, void* ctx);

// The controller's MAC address ethe_mac_address as "11:22:AA:BB:CC:0D" into text (at least
// MAC_TEXT_SIZE bytes).
constexpr size_t MAC_TEXT_SIZE = 18;
void Mac_parm_text(char* text);

// A stored time (seconds) as date and time in the MMI's date and time formats (layout 17), or
// the phrase Unknown for 0 or a time that does not convert.
void Info_date_time_text(char* out, size_t size, uint32_t seconds);
// The maker texts of the serial flash (maker code, device id) and of the parallel flash.
void Serial_flash_maker_text(char* out, size_t size, int32_t maker, int32_t device);
void Parallel_flash_maker_text(char* out, size_t size, int32_t maker, int32_t device);
// The RAM disk's fill in percent (integer arithmetic); -1 when the disk's total (hardware
// information 7) is 0.
int32_t Ram_disk_full_percent(const int32_t* hardware);
