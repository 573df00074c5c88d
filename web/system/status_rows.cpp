/*
 * Builds the rows of the web status screens: audit log, miscellaneous points, rail heat, leak
 * detector, file listings, meter resets and floating suction. Each Dyn_ function reads the
 * database as it stands at the call, adds rows to the caller's array through Add_named_row, which
 * moves the count n on, and returns that count; a null array gives 0. Screens of the same shape
 * share a builder: Misc_rows takes a text function for each point kind, and File_rows serves both
 * listings. Rows that delete a file or reset a meter take their handler from web_status_puts,
 * which has to be installed before the rows are built.
 */
#include "web/system/status_rows.h"

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "flash/dirent.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/tzone.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "system/devlib.h"
#include "format/audit_formats.h"
#include "web/engine/item_callbacks.h"
#include "web/common/object_texts.h"
#include "format/value_formats.h"

#include <cstdio>
#include <cstring>

// Null until Web_set_status_puts runs and again after a reset; the builders test it and then give
// their rows a null put.
const WEB_STATUS_PUTS* web_status_puts = nullptr;

// Keeps the pointer, not a copy, so the record must stay valid until another one is set or the
// reset clears it.
void Web_set_status_puts(const WEB_STATUS_PUTS* puts) { web_status_puts = puts; }

namespace {
// After a reset the delete and reset rows are still listed, but without a handler until a record
// is set again.
void Status_puts_reset() { web_status_puts = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/system/status_rows", Status_puts_reset};

// Access words of the rows.
constexpr uint32_t ACCESS_FILES = 1;
constexpr uint32_t ACCESS_STATUS = 4;
constexpr uint32_t ACCESS_SETTINGS = 32;
// Texts are built wider than a row holds and cut when stored.
constexpr size_t TEXT_SIZE = 128;
constexpr int32_t MISC_COLUMN = 10;          // the relay header's columns
constexpr int32_t MISC_WIDE_COLUMN = 18;     // the sensor and variable-output columns
constexpr int32_t RAIL_NAME_COLUMN = 16;
constexpr int32_t POINT_FIRST = 1;
constexpr int32_t POINT_LAST = DIM_SIZE_BPIDX;
constexpr int32_t LEAK_FIRST = 1;
constexpr int32_t LEAK_LAST = DIM_SIZE_LEAK;
constexpr int32_t LEAK_ZONES = DIM_SIZE_ZONE;   // zones one detector watches
constexpr int32_t LIMIT_BYTE_MAX = 255;
constexpr int32_t LIMIT_REAL_MIN = -32768;
constexpr int32_t LIMIT_REAL_MAX = 32767;
constexpr int32_t FILE_DATE_LAYOUT = 20;
constexpr int32_t METER_NODE_BUTTONS = 3;
constexpr uint8_t UNIT_PRESSURE = 1;
constexpr int32_t DIR_ENTRY_FIRST = 1;



const char* Ph(MMI_ID phrase) { return Phrase_text(phrase); }

// Without a selection the result is 0, which lies below the first valid number of the 1-based
// objects here, so callers treat it as nothing selected.
int32_t Selected(const DIMS_VECTOR* selection, int32_t kind) { return selection ? (*selection)[kind] : 0; }

// Point numbers are 1-based and the upper bound is included; 0 stands for a point that is not set.
bool Point_ok(int32_t p) { return p >= POINT_FIRST && p <= POINT_LAST; }

// "a", blanks up to column `column`, then "b" (no blanks when a is that wide).
void Two_columns(char* out, size_t size, const char* a, int32_t column, const char* b)
{
    // With column 18 and a text of 5 characters the pad is 13, so b starts at column 18 counted
    // from 0.
    const int32_t pad = column - static_cast<int32_t>(std::strlen(a));
    // The pad is held at 0 because printf takes a negative "*" width as left-justified with the
    // positive width, which would add blanks after a text that is already too wide.
    Format_text(out, size, "%s%*s%s", a, pad > 0 ? pad : 0, "", b);
}

// Both pads count from the end of the preceding text, not from the line start: with a of 12
// characters and b of 4, b starts at 12 and c at 22, so an overlong text shifts the later columns
// instead of being cut.
void Three_columns(char* out, size_t size, const char* a, const char* b, const char* c)
{
    const int32_t pad_a = MISC_COLUMN - static_cast<int32_t>(std::strlen(a));
    const int32_t pad_b = MISC_COLUMN - static_cast<int32_t>(std::strlen(b));
    Format_text(out, size, "%s%*s%s%*s%s", a, pad_a > 0 ? pad_a : 0, "", b, pad_b > 0 ? pad_b : 0, "", c);
}

// ---- Miscellaneous points ----------------------------------------------------------------------

using MISC_TEXT_FN = void (*)(char* name, char* value, size_t size, int32_t n);

// The header, then one row per point 1 to count.
int32_t Misc_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t count, uint16_t pnum,
                  const char* header, MISC_TEXT_FN text)
{
    // Without points not even the header is shown.
    if (!rows || count <= 0)
        return 0;
    int32_t n = 0;
    Add_named_row(rows, &n, tab, selection, {.label = Ph(FPH_Name), .value = header, .pnum = pnum, .access = ACCESS_SETTINGS});
    // The row limit is tested before each row is added, so a count larger than the array can show
    // is cut off at the end.
    for (int32_t k = 1; k <= count && n < ROW_LIMIT; ++k) {
        char name[TEXT_SIZE] = "", value[TEXT_SIZE] = "";
        text(name, value, TEXT_SIZE, k);
        // index2 carries the point number, which ties the row to its point; the header row is
        // given none.
        Add_named_row(rows, &n, tab, selection,
            {.label = name, .value = value, .pnum = pnum, .index2 = static_cast<uint16_t>(k), .refresh = 1,
             .access = ACCESS_SETTINGS});
    }
    return n;
}

// The state and delay must stay in this order, since the header of Dyn_misc_relay_status goes
// through the same Three_columns with input, output and delay.
void Relay_row_text(char* name, char* value, size_t size, int32_t n)
{
    Relay_output_name(name, size, n);
    char input[TEXT_SIZE], state[TEXT_SIZE], delay[TEXT_SIZE];
    Point_ref_value_text(input, sizeof input, mis_ro_oi_control_point, n);
    Relay_output_state_text(state, sizeof state, n);
    Relay_delay_text(delay, sizeof delay, n);
    Three_columns(value, size, input, state, delay);
}

void Input_row_text(char* name, char* value, size_t size, int32_t n)
{
    Onoff_input_name(name, size, n);
    Onoff_input_state_text(value, size, n);
}

// Sensor_input_line_text is called only for the part it leaves in current; the joined line and the
// name part are dropped, as the name column comes from Sensor_input_name.
void Sensor_row_text(char* name, char* value, size_t size, int32_t n)
{
    Sensor_input_name(name, size, n);
    char line[TEXT_SIZE], part_name[TEXT_SIZE], current[TEXT_SIZE] = "", input[TEXT_SIZE];
    Sensor_input_line_text(line, sizeof line, n, LINE_PARTS{part_name, current, TEXT_SIZE});
    Sensor_input_value_text(input, sizeof input, n);
    Two_columns(value, size, current, MISC_WIDE_COLUMN, input);
}

void Vo_row_text(char* name, char* value, size_t size, int32_t n)
{
    Var_output_name(name, size, n);
    char sensor[TEXT_SIZE], output[TEXT_SIZE];
    Point_ref_value_text(sensor, sizeof sensor, mis_vo_si_control_point, n);
    Var_output_reading_text(output, sizeof output, n);
    Two_columns(value, size, sensor, MISC_WIDE_COLUMN, output);
}

// ---- File listings -----------------------------------------------------------------------------

// The listing of the user web files (web 1) or of the controller's files (web 0).
int32_t File_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t web)
{
    // The listing results are kept by connection number, starting at 1, so without a connection
    // there is nothing to read.
    if (!rows || this_uconn < 1)
        return 0;
    // Has to run before the result count and names are read, as they are this connection's results
    // of the listing it makes.
    get_dir_info(this_uconn, web, device_file_dir, edf_zip_fpath);
    int32_t count = Db_getval(octl_dir_result_num, this_uconn);
    // Held between 0 and DIR_RESULT_FILES, because the count is used below as an index into the
    // result cells.
    count = count < 0 ? 0 : count > DIR_RESULT_FILES ? DIR_RESULT_FILES : count;
    if (count == 0)
        return 0;
    char text[TEXT_SIZE], files[TEXT_SIZE];
    // The header shows the clamped count, which can be higher than the number of rows when
    // ROW_LIMIT ends the loop first.
    std::snprintf(files, sizeof files, "%s (%d)", Ph(FPH_Files), static_cast<int>(count));
    if (web)
        std::snprintf(text, sizeof text, "%-15.15s %-20.20s", files, Ph(FPH_Date));
    else
        std::snprintf(text, sizeof text, "%-17.17s %-20.20s  %s", files, Ph(FPH_Date), Ph(FPH_Version));
    int32_t n = 0;
    Add_named_row(rows, &n, tab, selection, {.label = text, .value = " ", .access = ACCESS_FILES});
    // One handler serves all rows of a listing; it stays null when no record is installed.
    const ITEM_PUT_FN put = !web_status_puts ? nullptr
                            : web ? web_status_puts->user_file_delete
                                  : web_status_puts->node_file_delete;
    for (int32_t j = DIR_ENTRY_FIRST; j <= count && n < ROW_LIMIT; ++j) {
        char name[DIR_RESULT_NAME_MAX + 2] = "";
        Db_gets(name, octl_dir_result, j, this_uconn);
        // Terminates a name that fills the whole field; the array is two bytes larger than
        // DIR_RESULT_NAME_MAX, so this index is inside it.
        name[DIR_RESULT_NAME_MAX] = '\0';
        // Runs before this entry's date, version and beta cells are read, so that those reads see
        // what it stores for the file.
        Get_dir_file_info(this_uconn, name, web, device_file_dir, edf_zip_fpath, DIR_WEB_FOLDER);
        char date[TEXT_SIZE] = " ";
        // A time of 0 means no date is known and leaves the column blank.
        const auto seconds = static_cast<uint32_t>(Db_getval(octl_dir_result_date, j, this_uconn));
        if (seconds != 0) {
            // The listing keeps the file's time in the host's local time; the page shows it on
            // the controller's clock, as every other time of the controller.
            DATE_TIME dt{};
            // The host's zone is taken off first, then the controller's is applied: with the host
            // at UTC-5 and the controller at UTC-8, a file stamped 12:00 becomes 17:00 UTC and
            // shows as 09:00.
            Seconds_to_time(&dt, Utc_to_unit_local(Local_to_utc_pc(seconds)));
            Format_date_time(date, sizeof date, &dt, FILE_DATE_LAYOUT, pv::syst_mmiunits_date(),
                             pv::syst_mmiunits_time());
        }
        if (web) {
            // The same widths as the header: the name is cut or padded to 15 characters, so the
            // date starts at column 16 in every row.
            std::snprintf(text, sizeof text, "%-15.15s %-20.20s", name, date);
        } else {
            char ver[DIR_RESULT_VER_MAX + 8] = "";
            Db_gets(ver, octl_dir_result_ver, j, this_uconn);
            ver[DIR_RESULT_VER_MAX] = '\0';
            const bool beta = Db_getval(octl_dir_result_beta, j, this_uconn) != 0;
            // The widths match the header's: name 17, a blank, date 20 and two blanks put the
            // version at column 40, and the beta mark follows at 49.
            std::snprintf(text, sizeof text, "%-17.17s %-20.20s  %-8.8s %s", name, date, ver,
                          beta ? Ph(FPH_Beta) : " ");
        }
        // index2 is the entry's place in the result list, not the file name, so it refers to the
        // listing made by this call.
        Add_named_row(rows, &n, tab, selection,
            {.label = text, .value = " ", .put = put, .list = LIS_KEEP_OR_DELETE, .kind = DKIND_LIST,
             .index2 = static_cast<uint16_t>(j), .editable = 1, .refresh = 1, .min = 0, .max = LIMIT_BYTE_MAX,
             .access = ACCESS_FILES});
    }
    return n;
}

// A point row of the leak detector: the point's name and its on/off state.
void Leak_point_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t* n, int32_t point,
                    uint16_t pnum)
{
    // A point out of range still gets its row, with an empty name and the off text, so the screen
    // keeps its layout when an output is not assigned.
    char name[TEXT_SIZE] = "";
    int32_t state = 0;
    if (Point_ok(point)) {
        Db_gets(name, digi_name, DB_IDX_POINT, point);
        // Any nonzero value counts as on, because the off/on list is indexed with 0 or 1.
        state = Db_getval(digi_current_value, DB_IDX_POINT, point) != 0 ? 1 : 0;
    }
    const char* value = List_entry_text(LIS_OFF_ON, state);
    Add_named_row(rows, n, tab, selection, {.label = name, .value = value ? value : "", .pnum = pnum, .access = ACCESS_SETTINGS});
}
}  // namespace

// Shows log entries newest first, walking back with Audit_prev_entry. An entry may take several
// rows, so the page is limited by rows and not by entries.
int32_t Dyn_audit_page(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    int32_t e = Audit_current_entry();
    int32_t stop = 0;
    // With the view top at 0 the walk starts one page forward and ends before the entry that was
    // current; otherwise stop stays 0, which no entry inside the loop equals.
    if (pv::audt_view_top() == 0) {
        stop = e;
        Audit_page_forward(&e);
    }
    int32_t n = 0;
    while (e != 0 && n < AUDIT_PAGE_ROWS) {
        // The lines are read back through pv::list_view, so they must be turned into rows before
        // the next entry is formatted.
        const int32_t lines = Format_event_list_line(e, 0);
        if (lines == 0 || e == stop)
            break;
        for (int32_t i = 0; i < lines && i < AUDIT_VIEW_ROWS; ++i) {
            char line[AUDIT_LINE_SIZE];
            std::snprintf(line, sizeof line, "%s", pv::list_view(i));
            // Only the first line of an entry stands at the margin: an entry of three lines gets
            // indents 0, 1 and 1.
            Add_named_row(rows, &n, tab, selection,
                {.label = line, .value = " ", .pnum = audt_blocks, .index2 = 1, .indent = static_cast<uint8_t>(i > 0)});
            // Leaves only the inner loop: from this count on, each further entry adds just its
            // first line, until AUDIT_PAGE_ROWS ends the page.
            if (n >= AUDIT_PAGE_SHORT_ROWS)
                break;
        }
        e = Audit_prev_entry(e);
    }
    return n;
}

int32_t Dyn_misc_relay_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    char header[TEXT_SIZE];
    Three_columns(header, sizeof header, Ph(FPH_Input), Ph(FPH_Output), Ph(FPH_Delay));
    return Misc_rows(tab, selection, rows, pv::mis_ro_count(), mis_ro, header, Relay_row_text);
}

int32_t Dyn_misc_input_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Misc_rows(tab, selection, rows, pv::mis_oi_count(), mis_oi, Ph(FPH_Status), Input_row_text);
}

int32_t Dyn_misc_sensor_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    char header[TEXT_SIZE];
    Two_columns(header, sizeof header, Ph(FPH_Current), MISC_WIDE_COLUMN, Ph(FPH_Input));
    return Misc_rows(tab, selection, rows, pv::mis_si_count(), mis_si, header, Sensor_row_text);
}

int32_t Dyn_misc_vo_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    char header[TEXT_SIZE];
    Two_columns(header, sizeof header, Ph(FPH_Sensor), MISC_WIDE_COLUMN, Ph(FPH_Output));
    return Misc_rows(tab, selection, rows, pv::mis_vo_count(), mis_vo, header, Vo_row_text);
}

int32_t Dyn_rail_heat_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    // Without relays the screen has no rows at all, the sensor rows included.
    const int32_t relays = pv::rail_relay_count();
    if (!rows || relays == 0)
        return 0;
    int32_t n = 0;
    static constexpr uint16_t SENSOR_PARMS[] = {rail_temperature, rail_humidity};
    for (const uint16_t pnum : SENSOR_PARMS) {
        const int32_t point = Db_getval(pnum);
        // A sensor parameter holding 0 has no point assigned and gets no row.
        if (point == 0)
            continue;
        char name[TEXT_SIZE] = "", value[TEXT_SIZE] = "", label[TEXT_SIZE];
        if (Point_ok(point))
            Db_gets(name, anlg_name, DB_IDX_POINT, point);
        // Changes the caller's selection and does not restore it, so the relay rows below are
        // added with the last assigned sensor point still selected.
        if (selection)
            (*selection)[DK_BPIDX] = point;
        // An offline node gets the offline phrase in place of a reading.
        if (Ref_node_comm_status(BDPT_KIND_SI, point) == 0)
            std::snprintf(value, sizeof value, "%s", Ph(FPH_OffLn));
        else
            Point_ref_value_text(value, sizeof value, pnum, 0);
        // A name of 6 characters gets 10 blanks; with the label's leading blank the reading starts
        // at column 17. Name and reading share the label, so the row's value stays empty.
        const int32_t pad = RAIL_NAME_COLUMN - static_cast<int32_t>(std::strlen(name));
        Format_text(label, sizeof label, " %s%*s%s", name, pad > 0 ? pad : 0, "", value);
        Add_named_row(rows, &n, tab, selection, {.label = label, .value = "", .pnum = pnum, .refresh = 1, .access = ACCESS_STATUS});
    }
    for (int32_t k = 1; k <= relays && n < ROW_LIMIT; ++k) {
        char line[TEXT_SIZE];
        // The null parts ask for the joined line alone.
        Rail_heat_line_text(line, sizeof line, k, LINE_PARTS{nullptr, nullptr, 0});
        Add_named_row(rows, &n, tab, selection,
            {.label = line, .value = "", .pnum = rail_heat_relay, .index2 = static_cast<uint16_t>(k), .refresh = 1,
             .access = ACCESS_STATUS});
    }
    return n;
}

// The rows depend on the detector's set-up: refrigerant, the alarm relay if enabled and the shunt
// relays, then, for the HGM type only, the system error point and the monitored zones.
int32_t Dyn_leak_detector_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t d = Selected(selection, DK_LEAK);
    if (!rows || d < LEAK_FIRST || d > LEAK_LAST)
        return 0;
    int32_t n = 0;
    const char* refrigerant = List_entry_text(LIS_REFRIGERANT, Db_getval(glob_leak_refrig_type, d));
    Add_named_row(rows, &n, tab, selection,
        {.label = Ph(FPH_Refrigerant), .value = refrigerant ? refrigerant : "", .pnum = glob_leak_refrig_type,
         .access = ACCESS_SETTINGS});
    if (Db_getval(glob_leak_alarm_relay_enable, d) != 0)
        Leak_point_row(tab, selection, rows, &n, Db_getval(glob_leak_alarm_relay, d), glob_leak_alarm_relay);
    int32_t shunts = Db_getval(glob_leak_num_of_shunt_relay, d);
    // Limited to the shunt relays the database has room for; a count of 0 or less skips the loop.
    shunts = shunts > dim_kind[DK_SHNT].count ? dim_kind[DK_SHNT].count : shunts;
    for (int32_t i = 1; i <= shunts && n < ROW_LIMIT; ++i)
        Leak_point_row(tab, selection, rows, &n, Db_getval(glob_leak_shunt_relay, d, i), glob_leak_shunt_relay);
    if (Db_getval_of<glob_leak_type>(d) != GLOB_LEAK_TYPE_HGM)
        return n;
    // Two parameters are at work: glob_leak_system_error decides whether the row appears,
    // glob_leak_sys_error holds the number of its point.
    if (Db_getval(glob_leak_system_error, d) != 0)
        Leak_point_row(tab, selection, rows, &n, Db_getval(glob_leak_sys_error, d), glob_leak_sys_error);
    for (int32_t z = 1; z <= LEAK_ZONES && n < ROW_LIMIT; ++z) {
        // Zones that are not monitored leave no gap, so a row's position does not tell its zone
        // number.
        if (Db_getval(glob_leak_monitor_zone, d, z) == 0)
            continue;
        char name[TEXT_SIZE] = "", value[TEXT_SIZE];
        Db_gets(name, glob_zone_name, d, z);
        std::snprintf(value, sizeof value, "%d %s", static_cast<int>(Db_getval(glob_leak_zone_ppm, d, z)), Ph(FPH_ppm));
        Add_named_row(rows, &n, tab, selection, {.label = name, .value = value, .pnum = glob_leak_zone_ppm, .access = ACCESS_SETTINGS});
    }
    return n;
}

int32_t Dyn_user_file_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return File_rows(tab, selection, rows, 1);
}

int32_t Dyn_node_file_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return File_rows(tab, selection, rows, 0);
}

int32_t Dyn_meter_reset_buttons(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    const int32_t m = Selected(selection, DK_EM);
    // An empty record stands in when none is installed, so the rows can read their handlers
    // without a test each; it must live as long as the reference below.
    const WEB_STATUS_PUTS none{};
    const WEB_STATUS_PUTS& puts = web_status_puts ? *web_status_puts : none;
    int32_t n = 0;
    // The range is tested first, so the database is not read with meter 0 or one past the last.
    if (m >= 1 && m <= dim_kind[DK_EM].count && Db_getval_of<emon_is_an_emon>(m) == EMON_IS_AN_EMON_GENERIC) {
        static constexpr MMI_ID BUTTONS[METER_NODE_BUTTONS] = {FPH_Press_to_reset_meter, FPH_Press_to_reset_hours,
                                                               FPH_Press_to_reset_peak_kW_value};
        // The three buttons share one handler, which can tell them apart by index2, 1 to 3 in the
        // order of BUTTONS.
        for (int32_t k = 0; k < METER_NODE_BUTTONS; ++k)
            Add_named_row(rows, &n, tab, selection,
                {.label = Ph(BUTTONS[k]), .value = " ", .put = puts.meter_node_reset,
                 .index2 = static_cast<uint16_t>(k + 1), .refresh = 1, .access = ACCESS_SETTINGS});
        return n;
    }
    // Reached for other meter types and also when no meter is selected; here each button has its
    // own handler.
    Add_named_row(rows, &n, tab, selection,
        {.label = Ph(FPH_Press_to_reset_kWh_counter), .value = " ", .put = puts.meter_totals_reset, .refresh = 1,
         .access = ACCESS_SETTINGS});
    Add_named_row(rows, &n, tab, selection,
        {.label = Ph(FPH_Press_to_reset_peak_kW_value), .value = " ", .put = puts.meter_peak_reset, .refresh = 1,
         .access = ACCESS_SETTINGS});
    return n;
}

int32_t Dyn_suction_float_view(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t r = Selected(selection, DK_RK), g = Selected(selection, DK_SG);
    if (!rows || r < 1 || r > dim_kind[DK_RK].count || g < 1 || g > dim_kind[DK_SG].count)
        return 0;
    // Each of the two rack types has its own setting that must be nonzero for the view to appear;
    // other types pass without a test.
    const REFR_TYPE_OF_RACK rack_type = Db_getval_of<refr_type_of_rack>(r);
    if ((rack_type == REFR_TYPE_OF_RACK_RACK && Db_getval(rfsg_float_on_type, g) == 0) ||
        (rack_type == REFR_TYPE_OF_RACK_GENERIC && Db_getval(rfsg_voz_use_suct_float, g) == 0))
        return 0;
    int32_t n = 0;
    const int32_t period = Db_getval(rfct_mlc_time_length);
    const char* period_text = List_entry_text(LIS_TIME_LENGTH, period);
    // The row the user can change: Put_field_value stores the chosen length in
    // rfct_mlc_time_length, the parameter the row was read from.
    Add_named_row(rows, &n, tab, selection,
        {.label = Ph(FPH_View), .value = period_text ? period_text : "", .put = Put_field_value,
         .list = LIS_TIME_LENGTH, .kind = DKIND_LIST, .pnum = rfct_mlc_time_length, .editable = 1, .refresh = 1,
         .ival = period, .min = 0, .max = LIMIT_BYTE_MAX, .access = ACCESS_STATUS});
    char text[TEXT_SIZE];
    Format_gte_name_and_status(text, sizeof text, r, g, nullptr);
    Add_named_row(rows, &n, tab, selection, {.label = Ph(FPH_Status), .value = text, .access = ACCESS_STATUS});
    double adjust = 0.0;
    uint8_t unit = 0;
    // The two adjustments differ in how the unit is given: 2.46 becomes "2.5" with the pressure
    // unit set on the row, or "2.5 K" with the unit in the text and unit 0.
    if (rack_type == REFR_TYPE_OF_RACK_RACK) {
        adjust = Db_getfval(rfsg_algo_psi_adj, g);
        unit = UNIT_PRESSURE;
        std::snprintf(text, sizeof text, "%0.1f", adjust);
    } else {
        adjust = Db_getfval(rfsg_algo_kelvin_adj, g);
        std::snprintf(text, sizeof text, "%0.1f K", adjust);
    }
    Add_named_row(rows, &n, tab, selection,
        {.label = Ph(FPH_Adjust_suction_by), .value = text, .kind = DKIND_FLOAT, .fval = adjust, .min = LIMIT_REAL_MIN,
         .max = LIMIT_REAL_MAX, .unit = unit, .access = ACCESS_STATUS});
    const int32_t circuit = Db_getval(rfct_mlc_circuit, g), fixture = Db_getval(rfct_mlc_case, g);
    const int32_t entries = pv::list_count();
    for (int32_t j = 1; j <= entries && n < ROW_LIMIT; ++j) {
        // Both circuit and case must match: with circuit 4, case 2 stored for the group, the entry
        // for circuit 4, case 1 is not marked. Unmarked names get a blank so that all names line
        // up.
        const bool chosen = Db_getval(list_circ, j) == circuit && Db_getval(list_case, j) == fixture;
        char name[TEXT_SIZE], label[TEXT_SIZE], value[TEXT_SIZE], bar[TEXT_SIZE];
        Format_circuit_or_case_name(name, sizeof name, r, g, j, nullptr);
        Format_text(label, sizeof label, "%s%s", chosen ? ">" : " ", name);
        Format_gte_value(value, sizeof value, g, j);
        if (Format_gte_bar(bar, sizeof bar, r, g, j) == 0) {
            const size_t have = std::strlen(value);
            // The bar is written from the terminator onwards with the remaining size, so a value
            // of 5 characters leaves 123 of the 128 bytes; formatting value into itself would
            // overlap. A nonzero result of Format_gte_bar leaves the value without a bar.
            Format_text(value + have, sizeof value - have, "  %s", bar);
        }
        Add_named_row(rows, &n, tab, selection, {.label = label, .value = value, .access = ACCESS_STATUS});
    }
    return n;
}
