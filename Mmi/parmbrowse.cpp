// The parameter browser: one page of text for a watch view or a stored database parameter, and
// the labels of the indexes of each dimension kind.
#include <cstdio>
#include <cstring>

#include "Mmi/altview.h"
#include "Mmi/mmiid.h"
#include "Mmi/watchpage.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {

constexpr int32_t OUT_RESERVE = 41;       // the output's last characters stay free
constexpr char RULE[] = "________________________________________";
// Title and type share these 11 columns on the first line: a type of 6 characters leaves 5 for the
// title, and the minimum type width of 5 leaves 6.
constexpr int32_t TITLE_AND_TYPE = 11;
constexpr int32_t TYPE_WIDTH_MIN = 5;
constexpr int32_t TYPE_WIDTH_PEEK = 7;
// Columns for a dimension's kind name (5) plus its index; a count of 250 needs 3 digits, so 2
// blanks of padding go between them.
constexpr int32_t NAME_AND_INDEX = 10;
constexpr int32_t KIND_NAME_WIDTH = 5;
constexpr int32_t WIDE_VALUE = 10;
constexpr int32_t STEP_COLUMNS = 41;
constexpr int32_t VALUE_MAX = 64;
constexpr int32_t LABEL_SIZE = 96;

constexpr const char* DIM_NAMES[3] = {"grps", "rows", "cols"};

// ---- Labels.

constexpr const char* AUTHC_NAMES[] = {"SUPERVISOR", "REFRIG_ALL", "REFRIG_SET", "HVAC_ALL",
                                       "HVAC_SET", "COMPLETE", "ALARMS"};
constexpr const char* EXECI_NAMES[] = {"EXECUTED", "DDHHMMSS"};
constexpr const char* POOL_NAMES[] = {"TASK", "TIME", "KEYB", "LON", "ALRM"};
constexpr const char* POOLI_NAMES[] = {"ALLOCATED", "FREED", "BADALLOC", "DEATH"};
constexpr const char* S81_NAMES[] = {"DEFAULT", "LOADED", "SAVED", "DELETED"};
constexpr const char* TASKI_NAMES[] = {"ALLOCATED", "FREED", "ACTIVE", "SENDER", "FUNC_CODE"};
constexpr const char* TIMEI_NAMES[] = {"ALLOCATED", "FREED", "ACTIVE"};
constexpr const char* UPLDI_NAMES[] = {"PRIOR  46 MMDDYY", "PRIOR  46 hhmmss", "LATEST 46 MMDDYY",
                                       "LATEST 46 hhmmss", "TOTAL PRIOR CHGS", "OLD 46 REV LEVEL",
                                       "NEW 46 REV LEVEL", "QUEUEING SECONDS", "UPLOAD SECONDS",
                                       "BLOCKS UPLOADED"};
constexpr const char* HARDWARE_NAMES[] = {"Hardware Build", "DRAM   (Meg)", "SRAM   (Meg)",
                                          "sflash (Meg)", "pflash (Meg)", "Berg at bootup"};
constexpr const char* CLASS_NAMES[] = {"AN", "DG", "OC"};
constexpr const char* ROLE_NAMES[] = {"BP", "NM", "NV"};
constexpr const char* PVCS_NAMES[] = {"kernel", "database", "mmi", "refrigeration", "hvac",
                                      "lighting", "alarms", "history", "nodes", "link", "web",
                                      "simulator"};

// Ties a parameter number to the labels of its byte positions. The names are borrowed from the
// static arrays below, and position 1 is the first entry.
struct ARRAY_LABELS {
    int32_t pnum;
    const char* const* names;
    int32_t count;
};
constexpr const char* AUDIT_BYTES[] = {"BT1", "Hi2", "Lo3", "Yr4", "Mo5", "Dy6", "Hr7", "Mi8", "Aut", "Act", "Org"};
constexpr const char* FORMULA_BYTES[] = {"lt", "un", "Lda", "Hda", "op0", "op1", "op2", "op3"};
constexpr const char* MODULE_BYTES[] = {"I/O", "Nod", "Mod"};
constexpr const char* POINT_BYTES[] = {"Nty", "I/O", "BPI", "Bca", "Nod", "Mod", "Pt", "CMO"};
constexpr const char* LDP_INFO_BYTES[] = {"Val", "Va2", "Va3", "Va4", "Rpt", "Rp2", "Idx", "Id2",
                                          "Beg", "Be2", "Be3", "Be4", "End", "En2", "En3", "En4"};
constexpr const char* YMDHM_BYTES[] = {" YR", "MON", "DAY", " HR", "MIN"};
// Takes the length from the array's type, so a label added to an array is counted without touching
// the table or the switch.
template <size_t K>
constexpr int32_t Count(const char* const (&)[K]) { return static_cast<int32_t>(K); }
constexpr ARRAY_LABELS ARRAY_BYTE_LABELS[] = {
    {audt_blocks, AUDIT_BYTES, Count(AUDIT_BYTES)},
    {cal_formula_line, FORMULA_BYTES, Count(FORMULA_BYTES)},
    {cal_restore_line, FORMULA_BYTES, Count(FORMULA_BYTES)},
    {dbsy_module_list, MODULE_BYTES, Count(MODULE_BYTES)},
    {dbsy_point_list, POINT_BYTES, Count(POINT_BYTES)},
    {dbsy_point_info, POINT_BYTES, Count(POINT_BYTES)},
    {hist_sram_info, LDP_INFO_BYTES, Count(LDP_INFO_BYTES)},
    {hist_dram_info, LDP_INFO_BYTES, Count(LDP_INFO_BYTES)},
    {audu_ymdhm_auth, YMDHM_BYTES, Count(YMDHM_BYTES)},
};

constexpr MMI_ID LIST_SENSOR_TYPES = 7450;
constexpr MMI_ID LIST_SAMPLE_RATES = 7590;
constexpr int32_t PNUM_EXEC_TIME = 4945;
constexpr int32_t PNUM_HARDWARE = 4817;
constexpr int32_t PNUM_FCACHE = 4787;
constexpr int32_t PNUM_IO_COUNTDOWN = 9303;
constexpr int32_t PNUM_IO_NAMES = 4930;
constexpr int32_t PNUM_WD_START = 9301;
constexpr int32_t PNUM_WD_EXPIRED = 9302;
constexpr int32_t PNUM_IO_SCAN_TIME = 4894;
constexpr int32_t PNUM_PARM_NUMBER = 4780;
// Leading characters dropped from an I/O name where the countdown time has to fit on the same
// line.
constexpr int32_t IO_NAME_SKIP = 5;
constexpr int32_t DATE_TIME_WIDTH = 18;
constexpr int32_t PARAM_NAME_ROOM = 26;
constexpr int32_t UNDEFINED_ROOM = 23;
constexpr int32_t NODE_INDEX_BELOW = 13;
constexpr int32_t POINT_INDEX_BELOW = 10;
constexpr int32_t POINT_LONG_WIDTH = 14;

// Turns a 1-based dimension index into its name. An index of 0 or one past the end gives an empty
// text, which Fixed then pads to full width.
const char* Named(const char* const* names, int32_t count, int32_t index)
{
    return index >= 1 && index <= count ? names[index - 1] : "";
}

// Writes a fixed-width label: left-aligned as a row label, right-aligned as a heading, cut.
void Fixed(char* out, size_t size, const char* text, int32_t width, int32_t heading)
{
    // The width is passed as the precision too, so a longer text is cut rather than pushing the
    // columns after it out of line.
    if (heading)
        std::snprintf(out, size, "%*.*s", width, width, text);
    else
        std::snprintf(out, size, "%-*.*s", width, width, text);
}

// Both a zero time stamp and one that Seconds_to_time refuses come out as the caller's `none`
// text, so `out` is written on every path.
void Time_text(char* out, size_t size, uint32_t seconds, const char* none)
{
    if (seconds == 0) {
        std::snprintf(out, size, "%s", none);
        return;
    }
    DATE_TIME t{};
    if (Seconds_to_time(&t, seconds) != 0) {
        std::snprintf(out, size, "%s", none);
        return;
    }
    Format_date_time(out, size, &t, DATE_TIME_WIDTH, 0, 1);
}

// The point of an I/O kind or node kind as a label.
void Point_label(char* out, size_t size, int32_t kind, int32_t index, int32_t label_width, int32_t value_width)
{
    // A node kind gets BDPT_KIND_INVALID here, but that value is not looked up: the node branch
    // below sets k from the kinds it tries.
    const BDPT_KIND point_kind = kind == DK_ANLG ? BDPT_KIND_SI : kind == DK_DIGI ? BDPT_KIND_OI : BDPT_KIND_INVALID;
    const bool node = kind == DK_OCTL;
    // Without the database there is no point record to look up, so the label falls back to the
    // bare index.
    if (!Watch_db_ready()) {
        std::snprintf(out, size, "%*d", label_width, index);
        return;
    }
    char prefix[16] = "";
    // Narrow values leave room for the index in front of the point: with a value width of 9,
    // analog point 7 starts with "  7 ", while at 10 the prefix stays empty.
    if ((node && value_width < NODE_INDEX_BELOW) || (!node && value_width < POINT_INDEX_BELOW))
        std::snprintf(prefix, sizeof prefix, "%3d ", index);
    BDPT_REC rec{};
    BDPT_KIND k = point_kind;
    if (node) {
        // The node table: the first node kind that holds this slot.
        for (const BDPT_KIND nk : Bdpt_kinds(BDPT_KIND_NODE_FIRST, BDPT_KIND_LAST)) {
            // Tested before the next lookup, so rec and k still belong to the kind that was found.
            // Testing after k is set for a new kind would pair the record with the wrong name
            // parameter.
            if (rec.node != 0)
                break;
            Bdpt_lookup(&rec, nk, index);
            k = nk;
        }
    } else {
        Bdpt_lookup(&rec, point_kind, index);
    }
    char name[32] = "";
    if (node) {
        // Node 0 means that none of the kinds tried holds this slot. It must return here, since k
        // would then be just the last kind tried.
        if (rec.node == 0) {
            std::snprintf(out, size, "%s-- --- (NOT ALLOCATED)", prefix);
            return;
        }
        // Fills in rec.text, which the label prints, so it has to come before the formatting.
        Bdpt_to_text(&rec);
        Db_gets(name, POINT_KIND_DEF[k].name_pnum, DB_IDX_POINT, index);
        std::snprintf(out, size, "%s%-2.2s %-3.3s %-15.15s", prefix, POINT_KIND_DEF[k].code, rec.text, name);
        return;
    }
    if (rec.node == 0 && rec.board == 0 && rec.channel == 0) {
        // The dashes keep the width of a real point: 7 columns in the wide form (one-letter kind
        // and 6 of address), 9 in the other (two letters, a blank and 6).
        std::snprintf(out, size, "%s-%s------ (NOT ALLOCATED)", prefix, value_width > POINT_LONG_WIDTH ? "" : "- ");
        return;
    }
    Bdpt_to_text(&rec);
    Db_gets(name, POINT_KIND_DEF[point_kind].name_pnum, DB_IDX_POINT, index);
    // The kind comes from the record and may not be in the definition table, so it is checked
    // before it is used as an index.
    const char* kname = POINT_KIND_DEF.Has(rec.kind) ? POINT_KIND_DEF[rec.kind].code : "??";
    if (value_width > POINT_LONG_WIDTH)
        std::snprintf(out, size, "%s%-1.1s%-6.6s %-15.15s", prefix, kname, rec.text, name);
    else
        std::snprintf(out, size, "%s%-2.2s %-6.6s %-15.15s", prefix, kname, rec.text, name);
}

// Labels a row of the stored parameter layout with its number, name, storage flags and type. The
// index is 1-based, the layout row 0-based; an index past dbparm.cnt gets the UNDEFINED form.
void Param_row_label(char* out, size_t size, int32_t number, int32_t index, int32_t value_width)
{
    const int32_t row = index - 1;
    if (row < dbparm.cnt) {
        // One parameter shows the row index in the number column; the name and flags still come
        // from the layout row.
        const int32_t pnum = number == PNUM_PARM_NUMBER ? index : Lay_pnum(row);
        const uint8_t is = Lay_is(row);
        const int32_t def = Db_parm_index(Lay_pnum(row));
        // The name gives way to the value: a value width of 5 leaves 21 columns and one of 26 or
        // more leaves none. The floor of 0 matters because printf treats a negative width or
        // precision differently.
        const int32_t room = PARAM_NAME_ROOM - value_width > 0 ? PARAM_NAME_ROOM - value_width : 0;
        // Indexed directly by the masked type bits, so the eight entries must cover each value
        // MC_TYPE_MASK can leave.
        static const char* const TYPE_LETTERS[] = {"BY", "WO", "FL", "SW", "IN", "ST", "AR", "??"};
        std::snprintf(out, size, "%04d %-*.*s %c%c%c%c%c%-2.2s", pnum, room, room,
                      def >= 0 ? Db_parm_name(def) : "", is & MC_ABSENT ? 'x' : '-',
                      is & MC_RUNTIME ? 'r' : '-', is & MC_FLASH ? 'f' : '-', is & MC_HEAP ? 'm' : '-',
                      is & MC_EACH ? 'e' : '-', TYPE_LETTERS[is & MC_TYPE_MASK]);
        return;
    }
    // With a value width of 5 the closing "UNDEFINED)" is padded to 18 columns; from 23 upwards it
    // vanishes altogether.
    const int32_t room = UNDEFINED_ROOM - value_width > 0 ? UNDEFINED_ROOM - value_width : 0;
    std::snprintf(out, size, "---- (ROW %d, %-*.*s", index, room, room, "UNDEFINED)");
}

// Labels a task by the id MAST_ID + index. The two watchdog parameters add a time stamp, other
// parameters the priority.
void Tasks_label(char* out, size_t size, int32_t number, int32_t index, int32_t c)
{
    const TASK_ID id = static_cast<TASK_ID>(MAST_ID + index);
    const int32_t row = Task_table_row(id);
    char name[5] = "----";
    int32_t priority = 0;
    // The row is range-checked before the table is read. A row without an entry function keeps the
    // "----" name and priority 0.
    if (row >= 0 && row < TASK_ROWS && task_table[row].entry) {
        std::snprintf(name, sizeof name, "%.4s", task_table[row].name);
        priority = task_table[row].priority;
    }
    if (number == PNUM_WD_START) {
        char t[32];
        Time_text(t, sizeof t, static_cast<uint32_t>(Db_getval(wtdg_timestamp_start, index)), "Not started");
        std::snprintf(out, size, "%03d %-4.4s %-17.17s", id, name, t);
    } else if (number == PNUM_WD_EXPIRED) {
        char t[32];
        const uint32_t started = static_cast<uint32_t>(Db_getval(wtdg_timestamp_start, index));
        const uint32_t expired = static_cast<uint32_t>(Db_getval(wtdg_timestamp_expired, index, c));
        // No expiry time has two meanings: with a start time the watchdog ran and never expired,
        // without one it was not started.
        if (expired == 0)
            std::snprintf(t, sizeof t, "%s", started ? "Never expired" : "Not started");
        else
            Time_text(t, sizeof t, expired, "Not started");
        // The star marks the column whose index equals the current reset count.
        const bool recent = c == Db_getval(wtdg_reset_count);
        std::snprintf(out, size, "%03d %-4.4s %c%-17.17s", id, name, recent ? '*' : ' ', t);
    } else if (index == 1) {
        // The first row spells out the captions; the rows below it carry just the figures.
        std::snprintf(out, size, "ID:%03d Name:%-4.4s Priority:%03d", id, name, priority);
    } else {
        std::snprintf(out, size, "%03d %-4.4s %03d", id, name, priority);
    }
}

// Gives the width of the ":" separator that Line_prefix puts after a label: 2 is a colon and a
// blank, 1 a bare colon, and 0 leaves the colon out.
int32_t Fill_of(int32_t kind)
{
    switch (kind) {
    case DK_AUDTB: case DK_HSR: case DK_MB: case DK_OCTL: case DK_ANLG: case DK_DIGI:
    case DK_PARAM: case DK_POOL: case DK_TASK:
        return 1;
    case DK_LCDVW: case WK_FBLOC:
        return 0;
    default:
        return 2;
    }
}

}  // namespace

// Writes the label of one index of a dimension and returns the fill for the separator after it. A
// case that has no special label for this parameter or heading breaks out of the switch and ends
// up with the plain number, right-aligned in label_width.
int32_t Watch_dim_label(char* out, size_t out_size, uint8_t* heading_flag, int32_t number,
                        int32_t kind, int32_t index, int32_t label_width, int32_t value_width,
                        int32_t heading, int32_t g, int32_t r, int32_t c)
{
    if (!out || out_size == 0)
        return 0;
    out[0] = '\0';
    (void)g;
    (void)r;
    // Tested before the kind, so this parameter shows the scan time as its label whatever the
    // dimension or index.
    if (number == PNUM_IO_SCAN_TIME) {
        char t[32];
        Time_text(t, sizeof t, static_cast<uint32_t>(Db_getval(syst_last_io_scan_time)), "Not started");
        std::snprintf(out, out_size, "Time:%s", t);
        return Fill_of(kind);
    }
    switch (kind) {
    case -1:
        if (number == PNUM_EXEC_TIME)
            std::snprintf(out, out_size, "DDHHMMSS");
        return 2;
    // Kind 0 has names just for the parameters in ARRAY_BYTE_LABELS. Another parameter, or a
    // position past its labels, shows the number.
    case 0: {
        for (const ARRAY_LABELS& a : ARRAY_BYTE_LABELS)
            if (a.pnum == number && index >= 1 && index <= a.count) {
                Fixed(out, out_size, a.names[index - 1], 3, heading);
                return Fill_of(kind);
            }
        break;
    }
    case DK_15:
        if (number == PNUM_HARDWARE && !heading) {
            std::snprintf(out, out_size, "%-14.14s", Named(HARDWARE_NAMES, Count(HARDWARE_NAMES), index));
            return Fill_of(kind);
        }
        break;
    case DK_ANLG: case DK_DIGI: case DK_OCTL:
        Point_label(out, out_size, kind, index, label_width, value_width);
        return Fill_of(kind);
    case DK_AUTHC: Fixed(out, out_size, Named(AUTHC_NAMES, Count(AUTHC_NAMES), index), 10, heading); return Fill_of(kind);
    case DK_EXECI: Fixed(out, out_size, Named(EXECI_NAMES, Count(EXECI_NAMES), index), 8, heading); return Fill_of(kind);
    case DK_FCACH:
        if (number == PNUM_FCACHE && dbfcache.addr) {
            // One word packs the figures: the top 2 bits, the next 6, and the low 24, whose low 16
            // are shown again. For 0x45000102 they are 1, 5, 258 and 258.
            const uint32_t h = Lay_word(dbfcache.addr + static_cast<uint32_t>(index - 1));
            std::snprintf(out, out_size, "%*d(%3df %3de %11do %5dW)", label_width, index, h >> 30,
                          (h >> 24) & 0x3F, h & 0xFFFFFF, h & 0xFFFF);
            return Fill_of(kind);
        }
        break;
    case DK_HSR:
        std::snprintf(out, out_size, "%*d(%-7.7s)", label_width, index, List_entry_text(LIST_SAMPLE_RATES, index));
        return Fill_of(kind);
    case DK_IOCNT: {
        if (heading)
            break;
        char name[48] = "";
        // The name is that of parameter 4930 + index, so index 1 reads 4931. It stays empty when
        // that parameter is not defined.
        if (Db_parm_index(PNUM_IO_NAMES + index) >= 0)
            Db_parm_info(DBI_NAME, PNUM_IO_NAMES + index, 0, name, sizeof name);
        if (number == PNUM_IO_COUNTDOWN) {
            char t[32];
            Time_text(t, sizeof t, static_cast<uint32_t>(Db_getval(wtdg_timestamp_io_countdown, index)), "Not started");
            // The length test keeps the pointer inside the text: a name of 5 characters or fewer
            // gives an empty tail.
            const char* tail = std::strlen(name) > IO_NAME_SKIP ? name + IO_NAME_SKIP : "";
            std::snprintf(out, out_size, "%*d: %-9.9s %s", label_width, index, tail, t);
        } else {
            std::snprintf(out, out_size, "%*d: %-25.25s", label_width, index, name);
        }
        return Fill_of(kind);
    }
    case DK_LCDVW: case WK_FBLOC:
        return Fill_of(kind);
    case DK_NCBRO: case DK_NCCAL: case DK_NCLAS:
        Fixed(out, out_size, Named(CLASS_NAMES, Count(CLASS_NAMES), index), 2, heading);
        return Fill_of(kind);
    case DK_NTBAS: case DK_NTYPE:
        // Kind numbers start at 0 and the index at 1. The range is tested first, so that an index
        // outside it yields blanks instead of a table read.
        Fixed(out, out_size, index >= 1 && index <= POINT_KIND_COUNT ? POINT_KIND_DEF[Bdpt_kind_from_number(index - 1)].code : "", 3, heading);
        return Fill_of(kind);
    case DK_PARAM:
        // Headings and watch views take the plain number, since the layout row label is far wider
        // than a column heading.
        if (!heading && !Watch_view_of(number)) {
            Param_row_label(out, out_size, number, index, value_width);
            return Fill_of(kind);
        }
        break;
    case DK_POOL: Fixed(out, out_size, Named(POOL_NAMES, Count(POOL_NAMES), index), 4, heading); return Fill_of(kind);
    case DK_POOLI: Fixed(out, out_size, Named(POOLI_NAMES, Count(POOLI_NAMES), index), 9, heading); return Fill_of(kind);
    case DK_PROF: std::snprintf(out, out_size, "%-5.5s %2d", "prof", index); return Fill_of(kind);
    case DK_PVCS: Fixed(out, out_size, Named(PVCS_NAMES, Count(PVCS_NAMES), index), 12, heading); return Fill_of(kind);
    case DK_S81: Fixed(out, out_size, Named(S81_NAMES, Count(S81_NAMES), index), 7, heading); return Fill_of(kind);
    case DK_SITYP:
        std::snprintf(out, out_size, "%*d(%-11.11s)", label_width, index, List_entry_text(LIST_SENSOR_TYPES, index));
        return Fill_of(kind);
    case DK_TASK: {
        // Unlike the named kinds above, the index is used as the table row as it stands, without
        // subtracting 1.
        const int32_t row = index;
        char name[5] = "";
        if (row >= 0 && row < TASK_ROWS)
            std::snprintf(name, sizeof name, "%.4s", task_table[row].name);
        Fixed(out, out_size, name, 4, heading);
        // Tells the caller to leave out the underline below the column headings when tasks label
        // the lines. Heading calls leave the flag alone.
        if (!heading && heading_flag)
            *heading_flag = 0;
        return Fill_of(kind);
    }
    case DK_TASKI: Fixed(out, out_size, Named(TASKI_NAMES, Count(TASKI_NAMES), index), 9, heading); return Fill_of(kind);
    case DK_TASKS: Tasks_label(out, out_size, number, index, c); return Fill_of(kind);
    case DK_TIMEI: Fixed(out, out_size, Named(TIMEI_NAMES, Count(TIMEI_NAMES), index), 9, heading); return Fill_of(kind);
    case DK_UPLDI: std::snprintf(out, out_size, "%-16.16s", Named(UPLDI_NAMES, Count(UPLDI_NAMES), index)); return Fill_of(kind);
    case WK_DBDIM:
        // Kind names are numbered from 0, hence the index - 1; a number outside the known kinds
        // shows stars in place of a name.
        if (index >= 1 && index <= WATCH_DB_KINDS)
            std::snprintf(out, out_size, "%*d(%-5.5s)", label_width, index, Watch_kind_name(index - 1));
        else
            std::snprintf(out, out_size, "%*d(*****)", label_width, index);
        return Fill_of(kind);
    default: break;
    }
    std::snprintf(out, out_size, "%*d", label_width, index);
    return Fill_of(kind);
}

namespace {

// The prefix of a value line: the grps label, "," or ":" and its fill, the rows label, ":" and
// its fill.  Returns its visible width.
int32_t Line_prefix(char* out, size_t size, const WATCH_PAGE& pg, int32_t g, int32_t r, int32_t c,
                    uint8_t* heading_flag)
{
    out[0] = '\0';
    size_t n = 0;
    const auto append = [&](const char* t) {
        const size_t l = std::strlen(t);
        // A piece that does not fit whole is dropped, terminator included in the test, so out
        // stays a proper string and n its exact length.
        if (n + l < size) {
            std::memcpy(out + n, t, l + 1);
            n += l;
        }
    };
    const auto sep = [&](char ch, int32_t fill) {
        // A fill of 0 drops the colon, but a comma between two labels is kept whatever the fill. A
        // fill of 2 writes the character and one blank.
        if (fill <= 0 && ch == ':')
            return;
        char s[2] = {ch, '\0'};
        append(s);
        for (int32_t i = 1; i < fill; ++i)
            append(" ");
    };
    char label[LABEL_SIZE];
    const WATCH_DIM& gd = pg.dim[0];
    const WATCH_DIM& rd = pg.dim[1];
    // A negative kind means that the dimension is absent. The group label gets width 0, so a plain
    // number takes just the digits it needs.
    if (gd.kind >= 0) {
        const int32_t fill = Watch_dim_label(label, sizeof label, heading_flag, pg.number, gd.kind, g,
                                             0, pg.width, 0, g, r, c);
        append(label);
        sep(rd.kind >= 0 ? ',' : ':', rd.kind >= 0 ? 1 : fill);
    }
    if (rd.kind >= 0) {
        // Row numbers are right-aligned to the digits of the row count, so the colons line up.
        // Group 2, row 7 of 120 with plain numbers gives "2,  7: ", a width of 7.
        int32_t digits = 1;
        for (int32_t v = rd.count; v >= 10; v /= 10)
            ++digits;
        const int32_t fill = Watch_dim_label(label, sizeof label, heading_flag, pg.number, rd.kind, r,
                                             digits, pg.width, 0, g, r, c);
        append(label);
        sep(':', fill);
    }
    return static_cast<int32_t>(n);
}

// One value as text (visible characters only, except the escapes of a CHAR value).
int32_t Value_text(char* out, size_t size, const WATCH_PAGE& pg, const uint8_t* b, int32_t w,
                   int32_t room)
{
    // Each case returns the columns used on the screen, the trailing blank included, because the
    // caller compares that sum with the line width.
    switch (pg.code) {
    case WV_BYTE:
        // A character is written without a blank, so that neighbours read as running text. Its
        // escape may take several bytes in out but counts as one column.
        if (pg.wtype == WT_CHAR) {
            const char ch = static_cast<char>(b[0]);
            Svc_escape_text(out, static_cast<int32_t>(size), &ch, 1);
            return 1;
        }
        if (pg.wtype == WT_SBYTE)
            return std::snprintf(out, size, "%*d ", w, static_cast<int8_t>(b[0]));
        return std::snprintf(out, size, "%*d ", w, b[0]);
    // Values are copied out byte by byte because the buffer has no particular alignment; the same
    // holds for the wider types below.
    case WV_WORD: { uint16_t v; std::memcpy(&v, b, 2); return std::snprintf(out, size, "%*d ", w, v); }
    case WV_TENTHS:
        // Stored in tenths as a signed 2-byte or 4-byte integer: 235 is shown as 23.5.
        if (pg.size == 2) {
            int16_t v;
            std::memcpy(&v, b, 2);
            return std::snprintf(out, size, "%*.1f ", w, v / 10.0);
        } else {
            int32_t v;
            std::memcpy(&v, b, 4);
            return std::snprintf(out, size, "%*.1f ", w, v / 10.0);
        }
    case WV_SWORD: { int16_t v; std::memcpy(&v, b, 2); return std::snprintf(out, size, "%*d ", w, v); }
    case WV_LONG: {
        uint32_t u;
        std::memcpy(&u, b, 4);
        // Addresses are printed in hex with leading zeros, and 0 as a right-aligned NULL of the
        // same width.
        if (pg.pointer)
            return u ? std::snprintf(out, size, "%0*X ", w, u) : std::snprintf(out, size, "%*s ", w, "NULL");
        if (pg.wtype == WT_DWORD)
            return std::snprintf(out, size, "%*u ", w, u);
        return std::snprintf(out, size, "%*d ", w, static_cast<int32_t>(u));
    }
    case WV_TEXT: {
        int32_t take = static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(b), pg.size > 0 ? pg.size - 1 : 0));
        // The text is cut to the room left on the line and to the column width. The room can be
        // zero or less on a full line, hence the floor of 0 before the copy.
        if (take > room)
            take = room;
        if (take > w)
            take = w;
        if (take < 0)
            take = 0;
        char raw[VALUE_MAX];
        std::memcpy(raw, b, static_cast<size_t>(take));
        // Escaping may lengthen the text, so its limit leaves w + 2 bytes for the padding and the
        // terminator.
        const int32_t n = Svc_escape_text(out, static_cast<int32_t>(size) - w - 2, raw, take);
        int32_t len = n;
        // Pads by visible characters, not by bytes: "FAN" in a column of 8 gets 6 blanks and
        // returns 9, the column and its separator.
        for (int32_t i = take; i < w + 1 && len + 1 < static_cast<int32_t>(size); ++i)
            out[len++] = ' ';
        out[len] = '\0';
        return take > w + 1 ? take : w + 1;
    }
    default: return std::snprintf(out, size, "%*d ", w, b[0]);
    }
}

// The right-hand texts of a matching parameter's limits.
void Limit_texts(char r[3][40], const WATCH_PAGE& pg)
{
    // Needs a valid pg.def; the caller checks pg.match first. Each text comes out 14 columns wide
    // for values that fit, whichever label set is used.
    const PARM_DEF& d = parm_def[pg.def];
    const int32_t v[3] = {d.min_value, d.max_value, d.default_value};
    static const char* const SHORT[3] = {" Min:", " Max:", " Def:"};
    static const char* const LONG[3] = {"Mn:", "Mx:", "Df:"};
    static const char* const HEX[3] = {"Min:", "Max:", "Def:"};
    if (pg.pointer) {
        int32_t shown[3] = {v[0], v[1], v[2]};
        // A negative minimum is shown as the upper limit of an address range: a minimum of -1
        // prints NULL for Min and 0xFFFFFFFF for Max.
        if (v[0] < 0) {
            shown[0] = 0;
            shown[1] = v[0];
        }
        for (int32_t k = 0; k < 3; ++k) {
            if (shown[k] == 0)
                std::snprintf(r[k], 40, "%s      NULL", HEX[k]);
            else
                std::snprintf(r[k], 40, "%s0x%08X", HEX[k], static_cast<uint32_t>(shown[k]));
        }
        return;
    }
    // The short labels take 5 columns and leave 9 for the figure; from a value width of 10 the
    // 3-column labels leave 11.
    const bool narrow = pg.width < WIDE_VALUE;
    for (int32_t k = 0; k < 3; ++k) {
        if (d.elem_type == DB_FLOAT)
            std::snprintf(r[k], 40, narrow ? "%s%9.1f" : "%s%11.1f", narrow ? SHORT[k] : LONG[k], v[k] / 10.0);
        else if (narrow || d.elem_type == DB_STRING)
            std::snprintf(r[k], 40, "%s%9d", SHORT[k], v[k]);
        else
            std::snprintf(r[k], 40, "%s%11d", LONG[k], v[k]);
    }
}

// The mark byte of a matching parameter on a screen.
uint8_t Mark_byte(const WATCH_PAGE& pg, int32_t focus)
{
    // Returns 0, meaning no marking, for views, for parameters that do not match and for calls
    // with a negative focus.
    if (pg.view || !pg.match || focus < 0 || pg.def < 0)
        return 0;
    const PARM_DEF& d = parm_def[pg.def];
    const bool heap = (d.store_class & STORC_HEAP) || (d.store_class & STORC_EACH);
    const bool each = (d.store_class & STORC_EACH) != 0;
    const bool flash = (d.store_class & STORC_FLASH) != 0;
    // Marks make sense just when the stored layout has the same storage class as the definition.
    // STORC_EACH counts as heap here, so such a parameter needs both bits in the layout.
    if (((pg.is & MC_HEAP) != 0) != heap || ((pg.is & MC_EACH) != 0) != each || ((pg.is & MC_FLASH) != 0) != flash)
        return 0;
    uint8_t m = pg.is;
    if (m & MC_ABSENT)
        m = static_cast<uint8_t>(m & ~MC_EACH);
    return m;
}

// Decides whether one element is shown in the mark colour: when the parameter is absent, when an
// index goes beyond what is stored, or when its separately held block is missing.
bool Marked(const WATCH_PAGE& pg, uint8_t mark, const int32_t idx[3])
{
    if (!mark)
        return false;
    if (mark & MC_ABSENT)
        return true;
    const int32_t defdims = pg.def >= 0 ? parm_def[pg.def].num_dims : 0;
    // Dimensions are packed to the right of the three slots. Two dimensions start at slot 1 (rows,
    // cols); one dimension of arrays also starts at slot 1, as slot 2 then holds the byte
    // position.
    const int32_t first_slot = 3 - defdims - (pg.array_bytes ? 1 : 0);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t d = k - first_slot;
        // The byte position falls outside defdims, so it is not compared with the stored count.
        if (d >= 0 && d < defdims && pg.dim[k].kind >= 0 && idx[k] > pg.dim[k].stored)
            return true;
    }
    if (mark & MC_EACH) {
        const int32_t slot = first_slot < 0 ? 0 : first_slot;
        const uint32_t table = Lay_addr(pg.row);
        // The layout address leads to a table of 4-byte words, one for each index of the first
        // dimension: index 3 reads offset 8. A zero word marks the element.
        if (Lay_word(table + static_cast<uint32_t>(idx[slot] - 1) * 4) == 0)
            return true;
    }
    return false;
}

}  // namespace

// Builds the page from top to bottom: title line, three dimension lines, name line, rule, column
// headings and values. The return value is the step by which the focused field pages, at least 1
// for the steps computed here. The text carries \a codes for highlights and colours, so its byte
// length exceeds its width on the screen.
int32_t Svc_param_browser(char* out, int32_t focus, const char* title, int32_t number,
                          int32_t max_lines, int32_t width, int32_t out_size, int32_t* dims)
{
    if (!out || out_size <= 0)
        return 1;
    out[0] = '\0';
    // Too small a buffer returns an empty page; otherwise the size handed to Wout_init would be
    // zero or negative.
    if (out_size <= OUT_RESERVE)
        return 1;
    if (width > out_size - 40)
        width = out_size - 40;
    if (!title)
        title = "";
    WATCH_OUT o;
    Wout_init(o, out, out_size - OUT_RESERVE);
    const auto finish = [&](int32_t step) {
        out[out_size - 1] = '\0';
        return step;
    };
    // Brackets a field with the highlight codes when it has the focus. Field numbers: 0 parameter
    // number, 1-3 indexes, 4-6 counts, 7 start address, 8 type, 9 name.
    const auto hl = [&](int32_t field, bool open) { return focus == field ? (open ? "\aH" : "\a") : ""; };

    Watch_registry_init();
    // Cleared on each call and set again below just for a whole-page view, so the handler of the
    // page shown before does not linger.
    watch_page_fn = nullptr;
    Watch_view_titles(number, dims);
    WATCH_PAGE pg;
    // A number that cannot be set up still gets its title and number field, so the user can type
    // another one.
    if (!Watch_page_setup(&pg, number, dims)) {
        Wout_printf(o, "%-12.12s %s%04d%s", title, hl(0, true), number, hl(0, false));
        return finish(1);
    }
    const WATCH_VIEW* view = Watch_view_of(number);
    char attr[48];
    if (view) {
        std::snprintf(attr, sizeof attr, "%-22.22s", view->line1);
        if (view->code == WV_PAGE)
            watch_page_fn = view->handler;
    } else {
        Watch_class_letters(attr, sizeof attr, number);
        if (Watch_db_ready() && pg.def >= 0) {
            // The quik tables are indexed from 1 and the definitions from 0, hence the + 1. When
            // both values are 0 the text is left out.
            const int32_t prl = Db_getval(quik_prl, pg.def + 1);
            const int32_t prc = Db_getval(quik_prc, pg.def + 1);
            if (prl || prc) {
                const size_t n = std::strlen(attr);
                std::snprintf(attr + n, sizeof attr - n, "%cPRL%05d PRC%05d",
                              prl != Db_getval(quik_rl_81) ? '*' : ' ', prl, prc);
            }
        }
    }
    char type[16];
    Watch_type_text(type, sizeof type, pg);
    // Parameter 1 keeps a fixed type width of 7, so the type field does not change size as the
    // type is changed.
    int32_t t = number == 1 ? TYPE_WIDTH_PEEK : static_cast<int32_t>(std::strlen(type));
    if (t < TYPE_WIDTH_MIN)
        t = TYPE_WIDTH_MIN;
    const int32_t tw = TITLE_AND_TYPE - t;
    Wout_printf(o, "%-*.*s %s%-*.*s%s %s%04d%s %s\n", tw, tw, title, hl(8, true), t, t, type, hl(8, false),
                hl(0, true), number, hl(0, false), attr);

    // Right-hand texts.
    char right[3][40] = {"", "", ""};
    if (view) {
        std::snprintf(right[0], 40, "%-14.14s", view->line2);
        std::snprintf(right[1], 40, "%-14.14s", view->line3);
        std::snprintf(right[2], 40, "%-14.14s", view->line4);
        if (number == 1) {
            // For parameter 1 the start address replaces the view's texts. The third line gets the
            // address of the first value shown, written in the loop below.
            std::snprintf(right[0], 40, "Start:%s%08X%s", hl(7, true), view->address, hl(7, false));
            right[1][0] = right[2][0] = '\0';
        }
    } else if (pg.match) {
        Limit_texts(right, pg);
    }
    // Dimension lines.
    for (int32_t k = 0; k < 3; ++k) {
        const WATCH_DIM& d = pg.dim[k];
        // A dimension is shown just when the parameter matches. Without it, blanks of the same
        // width (17 and 9 columns) keep the right-hand texts in line.
        const bool present = d.kind >= 0 && pg.match;
        if (present) {
            int32_t digits = 1;
            for (int32_t v = d.count; v >= 10; v /= 10)
                ++digits;
            // Name, padding and digits add up to 10 columns, so the "of" that follows stays in
            // place as the count grows, up to 5 digits.
            const int32_t pad = NAME_AND_INDEX - KIND_NAME_WIDTH - digits;
            Wout_printf(o, " %s: %-5.5s%*s%s%*d%s", DIM_NAMES[k], Watch_kind_name(d.kind), pad > 0 ? pad : 0, "",
                        hl(k + 1, true), digits, d.index, hl(k + 1, false));
        } else {
            Wout_printf(o, " %s:%11s", DIM_NAMES[k], "");
        }
        if (present || number == 1) {
            // Parameter 1 shows a count for absent dimensions too, as 0, so that fields 4 to 6 are
            // on the page to be edited.
            const int32_t count = number == 1 ? (present ? d.count : 0) : d.count;
            Wout_printf(o, " %s %s%4d%s ", present ? "of" : "  ", hl(k + 4, true), count, hl(k + 4, false));
        } else {
            Wout_pad(o, 9);
        }
        if (number == 1 && k == 2)
            Wout_printf(o, "View :%08X\n", Watch_element_addr(pg, pg.dim[0].index, pg.dim[1].index, pg.dim[2].index));
        else
            Wout_printf(o, "%s\n", right[k]);
    }
    // The name line and the rule.
    if (view) {
        Wout_printf(o, "%s%-10s%s\n", hl(9, true), number == 1 ? bo_shown_name : view->colhdr, hl(9, false));
    } else if (pg.match) {
        const PARM_DEF& d = parm_def[pg.def];
        const char* role = d.point_role < 3 ? ROLE_NAMES[d.point_role] : "--";
        // The point kind's code comes first, then the value class; a parameter with neither shows
        // dashes.
        const char* kind = POINT_KIND_DEF.Has(d.point_kind) ? POINT_KIND_DEF[d.point_kind].code
                           : d.value_class < 3                  ? CLASS_NAMES[d.value_class]
                                                                 : "--";
        Wout_printf(o, "%-30.30s %c%c%c %-2.2s %-2.2s\n", Db_parm_name(pg.def), d.change_action ? 'P' : '-',
                    d.get_hook ? 'G' : ' ', d.display_name ? 'N' : '-', role, kind);
    } else {
        Wout_str(o, "\n");
    }
    Wout_printf(o, "%s\n", RULE);
    const int32_t idx0[3] = {pg.dim[0].index, pg.dim[1].index, pg.dim[2].index};

    // Whole-page views: the handler's text under the rule.
    if (view && view->code == WV_PAGE) {
        // The handler passes its text back through the shared watch_text. Clearing it first ends
        // the text at the first zero byte and keeps the previous page from showing through.
        std::memset(watch_text, 0, sizeof watch_text);
        watch_stop = 0;
        if (view->handler)
            view->handler(idx0[0], idx0[1], idx0[2]);
        for (int32_t i = 0; i < WATCH_TEXT_SIZE && watch_text[i] && !o.full && o.lines < max_lines; ++i)
            Wout_put(o, watch_text + i, 1);
        // Whole-page views bring their own paging steps for the three index fields; other fields
        // step by 1.
        return finish(focus >= 1 && focus <= 3 ? view->steps[focus - 1] : 1);
    }

    // A view of memory whose first value lies outside the regions shows nothing else.
    uint8_t probe[VALUE_MAX];
    const uint32_t first_addr = Watch_element_addr(pg, idx0[0], idx0[1], idx0[2]);
    // Just the first element is probed here, before headings are drawn. Later elements are checked
    // one by one as they are printed.
    if (pg.variable && !Watch_peek(first_addr, probe, pg.size < VALUE_MAX ? pg.size : VALUE_MAX)) {
        Wout_str(o, "Out of Bounds");
        return finish(1);
    }

    // Column headings.
    uint8_t underline = 1;
    char prefix[LABEL_SIZE * 2];
    const int32_t L = Line_prefix(prefix, sizeof prefix, pg, 1, 1, 1, &underline);
    int32_t W = pg.width;
    const WATCH_DIM& cd = pg.dim[2];
    const bool headings = pg.match && cd.kind >= 0 && !(number == 1 && pg.wtype == WT_CHAR);
    char label[LABEL_SIZE];
    bool any_heading = false;
    if (headings) {
        // Widens the columns to the longest heading, and the values below use the same W. It stops
        // once the columns looked at exceed the line: with L 7, W 5 and width 40, the sixth column
        // reaches 43.
        for (int32_t c = cd.index; c <= cd.count; ++c) {
            Watch_dim_label(label, sizeof label, &underline, number, cd.kind, c, W, W, 1, idx0[0], idx0[1], c);
            const int32_t n = static_cast<int32_t>(std::strlen(label));
            if (n)
                any_heading = true;
            if (n > W)
                W = n;
            if (L + (c - cd.index + 1) * (W + 1) > width)
                break;
        }
    }
    if (any_heading && o.lines < max_lines) {
        Wout_pad(o, L);
        int32_t col = L;
        int32_t shown = 0;
        // The last column needs no trailing blank, so just col + W has to fit. With L 7, W 5 and
        // width 40 five columns are shown, the fifth ending at 36.
        for (int32_t c = cd.index; c <= cd.count && col + W <= width; ++c, ++shown) {
            Watch_dim_label(label, sizeof label, &underline, number, cd.kind, c, W, W, 1, idx0[0], idx0[1], c);
            Wout_printf(o, "%*.*s ", W, W, label);
            col += W + 1;
        }
        Wout_str(o, "\n");
        if (underline && o.lines < max_lines) {
            Wout_pad(o, L);
            for (int32_t i = 0; i < shown; ++i) {
                for (int32_t k = 0; k < W; ++k)
                    Wout_put(o, "_", 1);
                Wout_put(o, " ", 1);
            }
            Wout_str(o, "\n");
        }
    }
    if (!pg.match || o.lines >= max_lines || o.full)
        return finish(1);

    // The paging step of the focused field.
    const int32_t free_lines = max_lines - o.lines;
    int32_t step = 1;
    // Counts the whole groups that fit, each taking its rows and a blank line, with no blank
    // needed after the last. With 15 free lines and 7 rows, 16 / 8 gives 2 groups.
    if (focus == 1)
        step = free_lines < pg.dim[1].count ? 1 : (free_lines + 1) / (pg.dim[1].count + 1);
    else if (focus == 2)
        step = free_lines;
    else if (focus == 3)
        step = (STEP_COLUMNS - L) / (W + 1);
    // A step of 0 would leave the paging on the same page.
    if (step < 1)
        step = 1;

    // Values.
    const uint8_t mark = Mark_byte(pg, focus);
    const char* mark_open = Svc_line_colour_hidden(5) ? "\a1" : "\a5";
    const bool no_dims = pg.dim[0].kind < 0 && pg.dim[1].kind < 0 && pg.dim[2].kind < 0;
    const bool chars = number == 1 && pg.wtype == WT_CHAR;
    // Counts from the first group on the page, so that starting at the last group adds no blank
    // line after it.
    const int32_t groups_shown = pg.dim[0].kind >= 0 ? pg.dim[0].count - idx0[0] + 1 : 1;
    for (int32_t g = idx0[0]; g <= pg.dim[0].count && !o.full && o.lines < max_lines; ++g) {
        for (int32_t r = idx0[1]; r <= pg.dim[1].count && !o.full && o.lines < max_lines; ++r) {
            // Remembered so that a line begun before an unreadable element can be taken back.
            const int32_t line_start = o.len;
            int32_t col = Line_prefix(prefix, sizeof prefix, pg, g, r, 1, &underline);
            Wout_str(o, prefix);
            bool mark_on = false;
            for (int32_t c = idx0[2]; c <= pg.dim[2].count; ++c) {
                const int32_t idx[3] = {g, r, c};
                char text[VALUE_MAX * 5 + 16];
                int32_t visible = 0;
                if (pg.code == WV_ROWS) {
                    // The handler runs once for each cell, and the text it left for the previous
                    // cell must not show in this one.
                    std::memset(watch_text, 0, sizeof watch_text);
                    watch_stop = 0;
                    if (view && view->handler)
                        view->handler(g, r, c);
                    char copy[WATCH_TEXT_COLS + 1];
                    const int32_t room = width - col > 0 ? width - col : 0;
                    // The copy is limited by both the room left on the line and the size of the
                    // buffer; the blank added after it accounts for the extra visible column.
                    visible = Str_copy_pad_dbcs(copy, watch_text, room < WATCH_TEXT_COLS ? room : WATCH_TEXT_COLS);
                    std::snprintf(text, sizeof text, "%s ", copy);
                    ++visible;
                } else {
                    uint8_t b[VALUE_MAX] = {};
                    const uint32_t a = Watch_element_addr(pg, g, r, c);
                    if (!Watch_peek(a, b, pg.size < VALUE_MAX ? pg.size : VALUE_MAX)) {
                        // Drops what was written of this line, prefix and colour codes included,
                        // before the message. The step is still returned, so the focused field can
                        // page on from here.
                        o.len = line_start;
                        o.buf[o.len] = '\0';
                        Wout_str(o, "Out of Bounds");
                        return finish(step);
                    }
                    visible = Value_text(text, sizeof text, pg, b, W, width - col);
                }
                // The colour is opened at the first marked element and stays on to the end of the
                // line, so later elements share it.
                if (!mark_on && Marked(pg, mark, idx)) {
                    Wout_str(o, mark_open);
                    mark_on = true;
                }
                const bool last = c == pg.dim[2].count;
                // The last column may go over by one, as its trailing blank is removed below. With
                // width 40 and col 35, a value of 5 and its blank make 41, which passes for the
                // last column.
                if (col + visible > width + (last && !chars ? 1 : 0)) {
                    // The line is full: the rest of the row's columns are left out.
                    int32_t keep = width - col;
                    // For an earlier column the part that fits is still written: in the same
                    // example 5 characters, so the value appears whole and just its blank is lost.
                    if (keep > 0 && !chars)
                        Wout_put(o, text, keep < static_cast<int32_t>(std::strlen(text)) ? keep : static_cast<int32_t>(std::strlen(text)));
                    break;
                }
                if (last && !chars && visible > 0 && text[std::strlen(text) - 1] == ' ')
                    text[std::strlen(text) - 1] = '\0';
                Wout_str(o, text);
                col += visible;
            }
            // Closes the colour before the line ends, also when the row was cut short, so it does
            // not run into the next line.
            if (mark_on)
                Wout_str(o, "\a");
            Wout_str(o, "\n");
            // A parameter without dimensions is a single value and is finished after one line.
            if (no_dims)
                return finish(step);
        }
        // This blank line is the extra line per group that the step for field 1 allows for.
        if (pg.dim[0].kind >= 0 && groups_shown > 1 && !o.full && o.lines < max_lines)
            Wout_str(o, "\n");
    }
    return finish(step);
}
