// The system report: the controller's whole configuration as one plain text that users read and
// compare between controllers, so its section order, labels, column widths and "\r\n" line ends
// are fixed.  Lines are written whole: a report that reaches the end of its buffer stops at the
// last line that fits.
#include "web/system/report_requests.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db/dbver.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "host/host_net.h"
#include "http/webver.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "web/engine/device_types.h"
#include "web/common/gn_alarm_list.h"
#include "web/system/info_pages.h"
#include "web/common/object_text_helpers.h"
#include "web/engine/page.h"
#include "web/common/object_texts.h"

namespace {

// Longer lines are cut to 1023 bytes by Line and Add.
constexpr size_t REPORT_LINE_MAX = 1024;
constexpr size_t TEXT_SIZE = 128;
constexpr int32_t SEPARATOR_DASHES = 59;
constexpr int32_t HARDWARE_INFO = 15;
// The numbering must agree with that of info_pages.cpp, because Ram_disk_full_percent reads the
// array that Header fills here.
constexpr int32_t HW_BASE_BOARD = 0, HW_DRAM = 1, HW_SRAM = 2, HW_SERIAL_FLASH = 3, HW_PARALLEL_FLASH = 4,
                  HW_RAM_DISK = 6, HW_CPU_KIND = 9, HW_CPU_REVISION = 10, HW_SERIAL_MAKER = 11,
                  HW_SERIAL_DEVICE = 12, HW_PARALLEL_MAKER = 13, HW_PARALLEL_DEVICE = 14;
constexpr int32_t CPU_MPC5125 = 1;
// Condenser control sensors that read pressure.
constexpr int32_t COND_SENSOR_PRESSURE_A = 1, COND_SENSOR_PRESSURE_B = 4;
// Schedule usages that hold defrost start times, and schedule controls.
constexpr int32_t USAGE_DEFROST = 4, USAGE_COORD_DEFROST = 5;
constexpr int32_t SCHED_CTRL_TIME = 0, SCHED_CTRL_DIGITAL = 1;
// Schedule times: type 11 counts from sunrise or sunset; type 999 is the "no schedule" line.
constexpr int32_t SCHED_TYPE_SUN_RELATIVE = 11;
constexpr int32_t SCHED_TYPE_NONE = 999;
constexpr int32_t HHMM_HOURS = 100;
constexpr int32_t TIME_OF_DAY_LAYOUT = 7;
constexpr int32_t UPLOAD_TIME_LAYOUT = 15;
// Value types of on/off inputs and relays.
constexpr int32_t INPUT_VOLTAGE = 11, INPUT_NO_VOLTAGE = 12, INPUT_LATCHING = 13, INPUT_CLOSED = 14, INPUT_OPEN = 15;
constexpr int32_t RELAY_N_OPEN = 13, RELAY_N_CLOSED = 14;
constexpr const char* UNKNOWN_TYPE = "***";
// Override states of digital points.
constexpr int32_t RCO_REMOTE_ON = 6, RCO_REMOTE_OFF = 7, OVERRIDE_MANUAL = 2;
// Point lists: a count byte and up to 255 point numbers.
constexpr int32_t POINT_LIST_SIZE = 256;
// Alarm routing columns: Component 20, Action 10, Del 5, Dur 5; node alarms: Alarm 41, Enable 10.
constexpr int32_t COMPONENT_WIDTH = 20, ACTION_WIDTH = 10, DELAY_WIDTH = 5, DURATION_WIDTH = 5;
constexpr int32_t ALARM_NAME_WIDTH = 41, ALARM_ENABLE_WIDTH = 10;
constexpr const char* ROUTING_COLUMNS = "12345678";
// Output numbers as the routing getter takes them: relays use 1 to 5, phones 13 to 15 and networks
// 16 and 17.
constexpr int32_t RELAY_OUTPUTS = 5, FRONT_LED = 11, BUZZER = 12, FIRST_PHONE = 13, PHONES = 3, FIRST_NETWORK = 16,
                  NETWORKS = 2, INTERNAL_RELAY = 21;
// Node alarm levels that the report lists (Normal, Severe, Critical).
constexpr int32_t ALARM_LEVEL_LISTED_FIRST = 2, ALARM_LEVEL_LISTED_LAST = 4;

// The report being written: whole lines only.  Once a line does not fit, nothing more is written.
struct REPORT {
    // Owned by the caller and kept terminated after each line.
    char* buf;
    size_t size;
    // Bytes written without the terminator. It stays below size, so the subtraction in Emit cannot
    // wrap.
    size_t used;
    // Never cleared again: if a shorter line could follow one that did not fit, the report would
    // have a gap in the middle instead of an early end.
    bool full;
};

// The one place that writes lines into the report buffer. It takes a line whole or not at all.
void Emit(REPORT& r, const char* line, size_t n)
{
    if (r.full)
        return;
    // Room for the line and a terminator after it.
    if (n + 1 > r.size - r.used) {
        // With a size of 100 and 90 bytes used, a line of 9 still fits beside its terminator, and
        // a line of 10 sets full.
        r.full = true;
        return;
    }
    std::memcpy(r.buf + r.used, line, n);
    r.used += n;
    r.buf[r.used] = '\0';
}

// Formats one line and hands it to Emit. The format must bring its own "\r\n", since nothing is
// added here.
void Line(REPORT& r, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(REPORT& r, const char* format, ...)
{
    // Emit would refuse the line anyway; testing here saves the formatting.
    if (r.full)
        return;
    char line[REPORT_LINE_MAX];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (n <= 0)
        return;
    // vsnprintf returns the length that the whole text would have had. A result of 1500 must
    // therefore be lowered to the 1023 bytes that are really in the buffer.
    Emit(r, line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
}

// A line built in parts.
struct PARTS {
    char text[REPORT_LINE_MAX];
    // Bytes in text without the terminator. It must start at 0, which PARTS p{} gives.
    size_t n;
};
// Appends to a line that is later passed to Emit as a whole. Once only the terminator has room,
// further parts are ignored.
void Add(PARTS& p, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(PARTS& p, const char* format, ...)
{
    if (p.n + 1 >= sizeof p.text)
        return;
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(p.text + p.n, sizeof p.text - p.n, format, ap);
    va_end(ap);
    // A part that was cut moves n only to the terminator: with 1000 bytes used and a part of 40,
    // 23 bytes are kept and n becomes 1023.
    if (n > 0)
        p.n += static_cast<size_t>(n) < sizeof p.text - p.n ? static_cast<size_t>(n) : sizeof p.text - p.n - 1;
}

const char* Ph(uint32_t id) { return Phrase_text(id); }

void Separator(REPORT& r) { Line(r, "%.*s\r\n", SEPARATOR_DASHES, "-----------------------------------------------------------"); }
// The space before the line end is part of the fixed layout.
void Blank(REPORT& r) { Line(r, " \r\n"); }
void Heading(REPORT& r, uint32_t phrase) { Line(r, "%s:\r\n", Ph(phrase)); }

// Keeps a stored count within the database dimension that it runs over, so that no loop indexes
// past the last element. For a dimension of 16, a count of 20 gives 16 and -3 gives 0.
int32_t Bounded(int32_t count, int32_t dim_kind_index)
{
    const int32_t dim = static_cast<int32_t>(dim_kind[dim_kind_index].count);
    return count < 0 ? 0 : count > dim ? dim : count;
}

// The type text a device-type getter gives for the row context.
const char* Type_text(void (*getter)(FIELD_CTX*), int32_t width, int32_t index2, FIELD_CTX& f)
{
    // The context is cleared for each getter. Take the returned text as good only until f is used
    // again, and give each text needed at the same time its own context or copy.
    f = FIELD_CTX{};
    // An object with two indexes passes the first one as width: a circuit has its suction group
    // here and its own number in index2. Objects with one index pass 0.
    f.width = static_cast<uint8_t>(width);
    f.index2 = static_cast<uint16_t>(index2);
    getter(&f);
    return f.value_raw;
}

// A stored hhmm word as a time of day in the MMI's formats.
void Time_of_day_text(char* out, size_t size, int32_t hhmm)
{
    DATE_TIME dt{};
    // The hours are the hundreds: 1345 splits into 13 and 45.
    dt.hour = static_cast<uint8_t>(hhmm / HHMM_HOURS);
    dt.minute = static_cast<uint8_t>(hhmm % HHMM_HOURS);
    Format_date_time(out, size, &dt, TIME_OF_DAY_LAYOUT, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
}

// Returns out so that the call can stand as an argument of a row. Texts needed in the same row
// must go to different buffers.
char* With_units(char* out, size_t size, const char* value, const char* units)
{
    Format_text(out, size, "%s%s", value, units);
    return out;
}

// Gives the routing text of one alarm output. While it is null, Output_line prints the label
// without one.
ITEM_TEXT_FN alarm_output_line = nullptr;
// No routing texts until the screens install their getter again.
void Report_services_reset() { alarm_output_line = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/system/report", Report_services_reset};

// ---- Header -----------------------------------------------------------------------------------

void Header(REPORT& r)
{
    // Reused for one value after another, so each line must be written before the next value is
    // fetched.
    char text[TEXT_SIZE * 2];
    Db_gets(text, syst_store_name);
    Line(r, "%-25.25s: %s\r\n", Ph(FPH_System_Report), text);
    // The controller's own address, as its Controller Info page shows it.
    char mac[MAC_TEXT_SIZE];
    Mac_parm_text(mac);
    Line(r, "%-25.25s: %s\r\n", Ph(FPH_Mac_Address), mac);
    Info_date_time_text(text, sizeof text, Time_to_seconds());
    Line(r, "%-25.25s: %s\r\n", Ph(FPH_Created_on), text);
    Software_version_text(text, sizeof text);
    Line(r, "%-25.25s: %s %s\r\n", Ph(FPH_Software_Version), text, " ");
    Info_date_time_text(text, sizeof text, static_cast<uint32_t>(pv::syst_software_time(0)));
    Line(r, "%-25.25s: %s %s\r\n", Ph(FPH_Software_Created), text, " ");
    Db_gets(text, syst_bootloader_version);
    Line(r, "%-25.25s: %s\r\n", Ph(FPH_Boot_loader), text);
    // Both start empty, so they are valid strings whatever the read puts into them.
    char version[WEB_VERSION_TEXT_SIZE] = "", date[WEB_VERSION_TEXT_SIZE] = "";
    Read_web_version(version, date);
    Line(r, "%-25.25s: %s\r\n", Ph(FPH_Web_Version), version);
    Line(r, "%-25.25s: %s\r\n", Ph(FPH_Web_Creation), date);
    int32_t hw[HARDWARE_INFO];
    for (int32_t k = 0; k < HARDWARE_INFO; ++k)
        hw[k] = pv::syst_817_hardware_info(k);
    Line(r, "%-25.25s: %d\r\n", Ph(FPH_CPU_Base_Board), hw[HW_BASE_BOARD]);
    // Only the CPU name differs between the formats; any kind but 1 is shown as MPC823.
    Line(r, hw[HW_CPU_KIND] == CPU_MPC5125 ? "%-25.25s: MPC5125 V1.%1d\r\n" : "%-25.25s: MPC823 V1.%1d\r\n",
         Ph(FPH_CPU_VERSION), hw[HW_CPU_REVISION]);
    Line(r, "%-25.25s: %d %s\r\n", Ph(FPH_Dynamic_RAM), hw[HW_DRAM], Ph(FPH_Mbyte));
    Line(r, "%-25.25s: %d %s\r\n", Ph(FPH_Static_RAM), hw[HW_SRAM], Ph(FPH_Mbyte));
    Serial_flash_maker_text(text, sizeof text, hw[HW_SERIAL_MAKER], hw[HW_SERIAL_DEVICE]);
    Line(r, "%-25.25s: %d %s   %s\r\n", Ph(FPH_Serial_Flash), hw[HW_SERIAL_FLASH], Ph(FPH_Mbyte), text);
    Parallel_flash_maker_text(text, sizeof text, hw[HW_PARALLEL_MAKER], hw[HW_PARALLEL_DEVICE]);
    Line(r, "%-25.25s: %d %s   %s\r\n", Ph(FPH_Parallel_Flash), hw[HW_PARALLEL_FLASH], Ph(FPH_Mbyte), text);
    const int32_t full = Ram_disk_full_percent(hw);
    // The percentage takes three places, so 7 and 100 leave the text after them in the same
    // column. A total of 0 gives -1 and a line without it.
    if (full >= 0)
        Line(r, "%-25.25s: %d %s %3d%% %s\r\n", Ph(FPH_RAM_Disk), hw[HW_RAM_DISK], Ph(FPH_Mbyte), full, Ph(FPH_Full));
    else
        Line(r, "%-25.25s: %d %s\r\n", Ph(FPH_RAM_Disk), hw[HW_RAM_DISK], Ph(FPH_Mbyte));
    Line(r, "%-25.25s: %s:%s\r\n", Ph(FPH_IP_Address), own_ip_text, web_port_text);
}

// ---- Refrigeration ------------------------------------------------------------------------------

int32_t Group_count() { return Bounded(Db_getval(refr_num_of_sctn_groups), DK_SG); }
// The circuit count is bounded for each suction group, since every group stores its own.
int32_t Circuit_count(int32_t sg) { return Bounded(Db_getval(rfct_num_of_circuits, sg), DK_CT); }

// The rack of a suction group; a group no rack lists stands for the rack of its own number.
int32_t Rack_of_group(int32_t sg)
{
    const int32_t rk = Rack_of_suction_group(sg);
    return rk != 0 ? rk : sg;
}

// The group is the first of its rack's groups.
bool First_group_of_rack(int32_t sg)
{
    const int32_t rk = Rack_of_suction_group(sg);
    // A group without a rack counts as first, so the condenser that Rack_of_group finds under the
    // group's own number is still shown.
    if (rk == 0)
        return true;
    // Looks for a lower group on the same rack: with groups 1 and 3 on rack 2, group 1 gives true
    // and group 3 gives false.
    for (int32_t k = 1; k < sg; ++k)
        if (Rack_of_suction_group(k) == rk)
            return false;
    return true;
}

// The first three columns are padded and cut to their width; the last one is free, so it may be of
// any length.
void Four_columns(REPORT& r, const char* a, const char* b, const char* c, const char* d)
{
    Line(r, "%-16.16s %-16.16s %-10.10s %s\r\n", a, b, c, d);
}

void Refrigeration(REPORT& r)
{
    const int32_t groups = Group_count();
    // Without suction groups the section is left out, heading included.
    if (groups == 0)
        return;
    Heading(r, FPH_Refrigeration);
    Four_columns(r, Ph(FPH_Name), Ph(FPH_Type), Ph(FPH_Setpoint), Ph(FPH_Value));
    char name[TEXT_SIZE], a[TEXT_SIZE], b[TEXT_SIZE], units[TEXT_SIZE], sp[TEXT_SIZE], pv_text[TEXT_SIZE];
    char temp_units[TEXT_SIZE], pres_units[TEXT_SIZE];
    // These units hold for the whole section and are fetched once. The units of a suction group
    // depend on the group and are read inside the loop.
    Temperature_units_text(temp_units, sizeof temp_units);
    Pressure_units_text(pres_units, sizeof pres_units);
    FIELD_CTX f{};
    // The test of full only saves work, as Line already ignores everything after the first line
    // that did not fit.
    for (int32_t s = 1; s <= groups && !r.full; ++s) {
        const int32_t rk = Rack_of_group(s);
        Suction_group_name_text(name, sizeof name, s);
        Suction_group_setpoint_text(a, sizeof a, s);
        // The last argument picks the units of the setpoint when true and of the value when false;
        // the two can differ.
        Suction_group_units_text(units, sizeof units, s, true);
        With_units(sp, sizeof sp, a, units);
        Suction_group_value_text(b, sizeof b, s);
        Suction_group_units_text(units, sizeof units, s, false);
        With_units(pv_text, sizeof pv_text, b, units);
        // The type text is that of the rack, so it is asked for by rack number and not by group
        // number.
        Four_columns(r, name, Type_text(Get_rack_type_text, 0, rk, f), sp, pv_text);
        // The condenser belongs to the rack: shown once, under the rack's first group.
        const RFCD_COND_STYLE style = Db_getval_of<rfcd_cond_style>(rk);
        if (style != RFCD_COND_STYLE_NONE && First_group_of_rack(s)) {
            const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
            // The sensor type decides the units of both condenser columns: types 1 and 4 give
            // pressure units, all others temperature units.
            const char* cu = sensor == COND_SENSOR_PRESSURE_A || sensor == COND_SENSOR_PRESSURE_B ? pres_units
                                                                                                   : temp_units;
            Condenser_setpoint_text(a, sizeof a, rk);
            Condenser_value_text(b, sizeof b, rk);
            char condenser[TEXT_SIZE];
            // C++ does not fix the order in which these arguments are worked out, so each nested
            // call writes to a buffer of its own.
            Four_columns(r, Condenser_name_text(condenser, sizeof condenser, rk), List_entry_text(LIS_CONDENSER_TYPE, style),
                         With_units(sp, sizeof sp, a, cu), With_units(pv_text, sizeof pv_text, b, cu));
        }
        const int32_t circuits = Circuit_count(s);
        for (int32_t t = 1; t <= circuits && !r.full; ++t) {
            Circuit_object_name(name, sizeof name, s, t, 1);
            Circuit_target_text(a, sizeof a, s, t, 1);
            Circuit_temp_text(b, sizeof b, s, t, 1);
            Four_columns(r, name, Type_text(Get_circuit_type_text, s, t, f), With_units(sp, sizeof sp, a, temp_units),
                         With_units(pv_text, sizeof pv_text, b, temp_units));
        }
    }
    Blank(r);
}

// Used both by the pass that decides about the heading and by the pass that prints, so the two
// cannot disagree about which circuits count.
bool Defrost_listed(int32_t s, int32_t t)
{
    return Db_getval_of<rfct_type>(s, t) == RFCT_TYPE_OWN_SENSORS && Db_getval(rfct_defr_type, s, t) != 0 &&
           Db_getval(rfct_defr_num_per_day, s, t) != 0;
}

void Defrost(REPORT& r)
{
    const int32_t groups = Group_count();
    // The first pass only looks for one listed circuit, so that the heading is not printed with
    // nothing under it. It ends at the first hit.
    bool any = false;
    for (int32_t s = 1; s <= groups && !any; ++s)
        for (int32_t t = 1; t <= Circuit_count(s) && !any; ++t)
            any = Defrost_listed(s, t);
    if (!any)
        return;
    Heading(r, FPH_Defrost);
    Line(r, "%-16.16s %-8.8s %s\r\n", Ph(FPH_Name), Ph(FPH_Duration), Ph(FPH_Time));
    char name[TEXT_SIZE], duration[TEXT_SIZE], time[TEXT_SIZE];
    for (int32_t s = 1; s <= groups && !r.full; ++s) {
        for (int32_t t = 1; t <= Circuit_count(s); ++t) {
            if (!Defrost_listed(s, t))
                continue;
            Circuit_object_name(name, sizeof name, s, t, 1);
            const int32_t dual_point = Db_getval(rfct_dual_temp, s, t);
            // The alternate interval is shown only while dual temperature is enabled, a point is
            // assigned and that point is on. Point 0 means none and is ruled out before it could
            // serve as an index. The report thus shows the interval in force at the moment it is
            // built.
            const bool alternate = Db_getval(rfct_dual_temp_enable, s, t) != 0 && dual_point != 0 &&
                                   Db_getval(digi_current_value, DB_IDX_POINT, dual_point) != 0;
            std::snprintf(duration, sizeof duration, "%d %s",
                          static_cast<int>(Db_getval(alternate ? rfct_alt_defr_interval : rfct_defr_interval, s, t)),
                          Ph(FPH_min));
            // The number of start times differs between circuits, so the row is collected first
            // and sent once. It is then either whole or absent in a report that runs full.
            PARTS p{};
            Add(p, "%-16.16s %-8.8s ", name, duration);
            const int32_t starts = Bounded(Db_getval(rfct_defr_num_per_day, s, t), DK_SCHDD);
            for (int32_t i = 1; i <= starts; ++i) {
                Time_of_day_text(time, sizeof time, Db_getval(rfct_defr_start_time, s, t, i));
                Add(p, "%s ", time);
            }
            Add(p, "\r\n");
            Emit(r, p.text, p.n);
        }
    }
    Blank(r);
}

// ---- Schedules and lighting ---------------------------------------------------------------------

void Schedule_usage_table(REPORT& r)
{
    // The line break in front sets this table apart from the last schedule. Schedules is the only
    // caller, so without schedules there is no table either.
    Line(r, "\r\n%s:\r\n", Ph(FPH_Schedule_usage));
    Line(r, "%-16.16s  A  B  C  D\r\n", Ph(FPH_Controller));
    char name[TEXT_SIZE];
    // Node numbers count from 1 and the octl_gsp arrays from 0, hence node - 1. The node must have
    // passed node_ok first.
    const auto node_line = [&](const char* label, int32_t node) {
        Line(r, "%-16.16s %2d %2d %2d %2d\r\n", label, static_cast<int>(pv::octl_gsp_defrost(node - 1)),
             static_cast<int>(pv::octl_gsp_case_lites(node - 1)), static_cast<int>(pv::octl_gsp_nite_setbk(node - 1)),
             static_cast<int>(pv::octl_gsp_start_stop(node - 1)));
    };
    // An unassigned address of 0 would index element -1 of the arrays, so each node is tested
    // before they are read.
    const auto node_ok = [](int32_t node) { return node >= 1 && node <= GN_NODES; };
    const int32_t groups = Group_count();
    for (int32_t s = 1; s <= groups && !r.full; ++s) {
        const int32_t pack = Db_getval(rfgn_pack, s);
        // A suction group gets its row for a night setback schedule alone, although all four
        // columns are printed. A circuit gets one when any of the four is set.
        if (node_ok(pack) && pv::octl_gsp_nite_setbk(pack - 1) != 0) {
            Suction_group_name_text(name, sizeof name, s);
            node_line(name, pack);
        }
        for (int32_t t = 1; t <= Circuit_count(s); ++t) {
            const int32_t node = Db_getval(rfgn_addr, s, t, 1);
            if (!node_ok(node))
                continue;
            if (pv::octl_gsp_defrost(node - 1) == 0 && pv::octl_gsp_case_lites(node - 1) == 0 &&
                pv::octl_gsp_nite_setbk(node - 1) == 0 && pv::octl_gsp_start_stop(node - 1) == 0)
                continue;
            Circuit_object_name(name, sizeof name, s, t, 1);
            node_line(name, node);
        }
    }
    Line(r, "  A = %s\r\n", Ph(FPH_Defrost));
    Line(r, "  B = %s\r\n", Ph(FPH_Case_Lighting));
    Line(r, "  C = %s\r\n", Ph(FPH_Night_Setback));
    Line(r, "  D = %s\r\n", Ph(FPH_Shutdown));
    Blank(r);
}

void Schedules(REPORT& r)
{
    const int32_t count = Bounded(Db_getval(gsp_count), DK_GSP);
    if (count == 0)
        return;
    Heading(r, FPH_Schedules);
    char name[TEXT_SIZE], text[TEXT_SIZE];
    for (int32_t k = 1; k <= count && !r.full; ++k) {
        Db_gets(name, gsp_name, k);
        // A schedule without a name gets its number twice: the third reads "#3" followed by the
        // phrase for schedule and 3.
        if (name[0] != '\0')
            Line(r, "#%d %s\r\n", static_cast<int>(k), name);
        else
            Line(r, "#%d %s %d\r\n", static_cast<int>(k), Ph(FPH_Schedule), static_cast<int>(k));
        const int32_t usage = Db_getval(gsp_usage, k);
        const int32_t control = Db_getval(gsp_sched_ctrl, k);
        Line(r, "   %s: %s\r\n", List_entry_text(LIS_GSP_USAGE, usage), List_entry_text(LIS_SCHED_CTRL, control));
        // Control 0 prints times without an input and control 1 an input without times. Any other
        // control passes both tests and prints the input line and then the times.
        if (control != SCHED_CTRL_TIME) {
            const int32_t point = Db_getval(gsp_oi_bpidx, k);
            // Point 0 means that no input is assigned, so there is no address or name to look up.
            if (point == 0) {
                Line(r, "   %s: %s\r\n", Ph(FPH_Digital_input), Ph(FPH_Not_configured));
            } else {
                BDPT_REC rec{};
                Bdpt_lookup(&rec, BDPT_KIND_OI, point);
                Bdpt_to_text(&rec);
                Db_gets(text, digi_name, DB_IDX_POINT, point);
                Line(r, "   %s: %-6.6s %s\r\n", Ph(FPH_Digital_input), rec.text, text);
            }
        }
        if (control == SCHED_CTRL_DIGITAL)
            continue;
        const int32_t events = Bounded(Db_getval(gsp_sched_num, k), DK_SCHED);
        // For these usages only the on times are printed, as a list on one line. The table with
        // stop times, days and holidays is skipped.
        if (usage == USAGE_DEFROST || usage == USAGE_COORD_DEFROST) {
            PARTS p{};
            Add(p, "   ");
            for (int32_t i = 1; i <= events; ++i) {
                Time_of_day_text(text, sizeof text, Db_getval(gsp_sched_ontime, k, i));
                Add(p, "%s ", text);
            }
            Add(p, "\r\n");
            Emit(r, p.text, p.n);
            continue;
        }
        Line(r, "   %-7.7s %-7.7s %-7.7s %s\r\n", Ph(FPH_Start), Ph(FPH_Stop), Ph(FPH_Days), Ph(FPH_Holidays));
        for (int32_t i = 1; i <= events; ++i) {
            Schedule_line_text(text, sizeof text, Db_getval(gsp_sched_type, k, i), Db_getval(gsp_sched_ontime, k, i),
                               Db_getval(gsp_sched_offtime, k, i), Db_getval(gsp_sched_days, k, i),
                               Db_getval(gsp_sched_hdays, k, i));
            Line(r, "   %s\r\n", text);
        }
    }
    // Comes after all schedules because its columns show schedule numbers that the list above
    // explains.
    Schedule_usage_table(r);
}

void Hvac(REPORT& r)
{
    const int32_t units_count = Bounded(Db_getval(hvac_num_of_ahu), DK_AH);
    // Without units the section is left out, heading included.
    if (units_count == 0)
        return;
    Heading(r, FPH_HVAC);
    Four_columns(r, Ph(FPH_Name), Ph(FPH_Type), Ph(FPH_Setpoint), Ph(FPH_Value));
    char name[TEXT_SIZE], a[TEXT_SIZE], b[TEXT_SIZE], sp[TEXT_SIZE], value[TEXT_SIZE], temp_units[TEXT_SIZE];
    Temperature_units_text(temp_units, sizeof temp_units);
    FIELD_CTX f{};
    for (int32_t u = 1; u <= units_count && !r.full; ++u) {
        Hvac_unit_name_text(name, sizeof name, u);
        Hvac_unit_target_text(a, sizeof a, u);
        Hvac_unit_value_text(b, sizeof b, u);
        // The type getter takes the unit in index2 alone. Setpoint and value go to separate
        // buffers, since both are needed for the same row.
        Four_columns(r, name, Type_text(Get_hvac_unit_type_text, 0, u, f), With_units(sp, sizeof sp, a, temp_units),
                     With_units(value, sizeof value, b, temp_units));
    }
    Blank(r);
}

void Lighting(REPORT& r)
{
    const int32_t zones = Bounded(Db_getval(lite_num_of_zones), DK_LZ);
    if (zones == 0)
        return;
    Heading(r, FPH_Lighting);
    Line(r, "%-16.16s %-7.7s %-7.7s %-7.7s %s\r\n", Ph(FPH_Name), Ph(FPH_Start), Ph(FPH_Stop), Ph(FPH_Days),
         Ph(FPH_Holidays));
    char line[TEXT_SIZE * 2], name[TEXT_SIZE], text[TEXT_SIZE];
    for (int32_t z = 1; z <= zones && !r.full; ++z) {
        // Called for the zone's name only, which arrives through LINE_PARTS. The composed line is
        // not used, and the null pointer asks for no value text.
        Lighting_line_text(line, sizeof line, LITE_LINE_ZONE, z, 0, 0, true, LINE_PARTS{name, nullptr, sizeof name});
        const int32_t scheds = Bounded(Db_getval(lite_num_of_scheds, z), DK_SCHED);
        // A zone without schedules keeps its row, with dashes in place of the times.
        if (scheds == 0) {
            Schedule_line_text(text, sizeof text, SCHED_TYPE_NONE, 0, 0, 0, 0);
            Line(r, "%-16.16s %s\r\n", name, text);
            continue;
        }
        // The name is repeated on each schedule's row, so every row can be read and compared by
        // itself.
        for (int32_t j = 1; j <= scheds; ++j) {
            Schedule_line_text(text, sizeof text, Db_getval(lite_sched_type, z, j), Db_getval(lite_sched_ontime, z, j),
                               Db_getval(lite_sched_offtime, z, j), Db_getval(lite_sched_days, z, j),
                               Db_getval(lite_sched_hdays, z, j));
            Line(r, "%-16.16s %s\r\n", name, text);
        }
    }
    Blank(r);
}

// ---- I/O points ---------------------------------------------------------------------------------

int32_t Point_list(uint8_t* list, BDPT_KIND kind)
{
    // Element 0 holds the count and the point numbers follow from element 1, so callers loop from
    // 1 up to and including the count. A count byte of 255 still ends at the last element of a
    // list of POINT_LIST_SIZE.
    list[0] = 0;
    // A nonzero return is a failure. The count goes back to 0, so whatever was left in the list is
    // not read.
    if (Bdpt_list_by_name(list, POINT_LIST_SIZE, kind, nullptr, "") != 0)
        list[0] = 0;
    return list[0];
}

BDPT_REC Point_address(BDPT_KIND kind, int32_t point)
{
    // The lookup must come first, because the text is made from the record it fills. The kind in
    // the record can differ from the one asked for: callers test it for BDPT_KIND_CAL.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    Bdpt_to_text(&rec);
    return rec;
}

void Digital_points(REPORT& r, BDPT_KIND kind)
{
    uint8_t list[POINT_LIST_SIZE];
    const int32_t count = Point_list(list, kind);
    if (count == 0)
        return;
    // One body serves relays and on/off inputs; this flag picks the heading and the function that
    // names the types.
    const bool relays = kind == BDPT_KIND_RO;
    Heading(r, relays ? FPH_Relays : FPH_OnSLASHOff_Inputs);
    Line(r, "%-16.16s %-10.10s %-7.7s %s\r\n", Ph(FPH_Name), Ph(FPH_Type), Ph(FPH_Address), Ph(FPH_Value));
    char name[TEXT_SIZE], state[TEXT_SIZE];
    for (int32_t k = 1; k <= count && !r.full; ++k) {
        const int32_t point = list[k];
        const BDPT_REC rec = Point_address(kind, point);
        Db_gets(name, digi_name, DB_IDX_POINT, point);
        const int32_t type = Db_getval(digi_value_type, DB_IDX_POINT, point);
        // Relays and inputs number their types differently, so each needs its own function. A
        // calculated point among the inputs shows Calc in place of a value type.
        const char* type_text = relays                          ? Relay_type_text(type)
                                : rec.kind == BDPT_KIND_CAL     ? Ph(FPH_Calc)
                                                                : Input_type_text(type);
        Digital_point_state_text(state, sizeof state, point);
        Line(r, "%-16.16s %-10.10s %-7.7s %s\r\n", name, type_text, rec.text, state);
    }
    Blank(r);
}

void Sensor_points(REPORT& r)
{
    uint8_t list[POINT_LIST_SIZE];
    const int32_t count = Point_list(list, BDPT_KIND_SI);
    if (count == 0)
        return;
    Heading(r, FPH_Sensor_Inputs);
    Line(r, "%-16.16s %-10.10s %-7.7s %-10.10s %s\r\n", Ph(FPH_Name), Ph(FPH_Type), Ph(FPH_Address), Ph(FPH_Offset),
         Ph(FPH_Value));
    char name[TEXT_SIZE], type[TEXT_SIZE], offset[TEXT_SIZE], value[TEXT_SIZE];
    for (int32_t k = 1; k <= count && !r.full; ++k) {
        const int32_t point = list[k];
        const BDPT_REC rec = Point_address(BDPT_KIND_SI, point);
        Db_gets(name, anlg_name, DB_IDX_POINT, point);
        // A calculated point has its unit in brackets instead of a sensor type. The row format
        // then cuts the column at ten characters.
        if (rec.kind == BDPT_KIND_CAL) {
            uint8_t row = 0;
            // Only the unit number is used here; row is needed just to make the call.
            const int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
            std::snprintf(type, sizeof type, "%s (%s)", Ph(FPH_Calc), List_entry_text(LIS_UNITS, unit));
        } else {
            std::snprintf(type, sizeof type, "%s",
                          List_entry_text(LIS_ANALOG_SENSOR, Db_getval(anlg_value_type, DB_IDX_POINT, point)));
        }
        Analog_point_offset_text(offset, sizeof offset, point);
        Analog_point_value_text(value, sizeof value, point);
        Line(r, "%-16.16s %-10.10s %-7.7s %-10.10s %s\r\n", name, type, rec.text, offset, value);
    }
    Blank(r);
}

void Variable_outputs(REPORT& r)
{
    uint8_t list[POINT_LIST_SIZE];
    const int32_t count = Point_list(list, BDPT_KIND_VO);
    if (count == 0)
        return;
    Heading(r, FPH_Variable_Outputs);
    Line(r, "%-16.16s %-10.10s %-7.7s %s\r\n", Ph(FPH_Name), Ph(FPH_Type), Ph(FPH_Address), Ph(FPH_Value));
    char name[TEXT_SIZE], value[TEXT_SIZE];
    for (int32_t k = 1; k <= count && !r.full; ++k) {
        const int32_t point = list[k];
        const BDPT_REC rec = Point_address(BDPT_KIND_VO, point);
        Db_gets(name, anlg_name, DB_IDX_POINT, point);
        Analog_point_value_text(value, sizeof value, point);
        // The parameter is the same as for sensors, but its number is looked up in the list of
        // output types.
        Line(r, "%-16.16s %-10.10s %-7.7s %s\r\n", name,
             List_entry_text(LIS_ANALOG_OUTPUT, Db_getval(anlg_value_type, DB_IDX_POINT, point)), rec.text, value);
    }
    Blank(r);
}

// ---- Generic field nodes ------------------------------------------------------------------------

enum NODE_ROLE : int32_t { NODE_OTHER, NODE_CASE, NODE_PACK, NODE_HVAC, NODE_DRIVE, NODE_METER };

// What a node runs, by the parameter that references it, with its texts.
struct NODE_TEXTS {
    // Device_detail and Node_alarms choose by this which nodes get a section.
    NODE_ROLE role;
    char name[TEXT_SIZE];
    char type[TEXT_SIZE];
    char value[TEXT_SIZE];
    char address[BDPT_TEXT_SIZE + 1];
};

void Node_texts(NODE_TEXTS& t, int32_t node)
{
    // Callers use one structure for all nodes. Without the clearing, a node of the default case,
    // which sets no type or value, would show those of the node before it.
    t = NODE_TEXTS{};
    // The node's place in the set-up: the parameter that refers to it and the indexes it is stored
    // under. For rfgn_addr these are the suction group and the circuit. Nodes count from 1, the
    // arrays from 0.
    const int32_t pnum = pv::boot_octl_pnum(node - 1);
    const int32_t d1 = pv::boot_octl_dim1(node - 1);
    const int32_t d2 = pv::boot_octl_dim2(node - 1);
    char a[TEXT_SIZE], units[TEXT_SIZE];
    FIELD_CTX f{};
    switch (pnum) {
    case rfgn_addr:
        t.role = NODE_CASE;
        Circuit_name_text(t.name, sizeof t.name, 0, d1, d2, 1, 0);
        // Copied out because f is local to this function, while t outlives it.
        Obj_copy(t.type, sizeof t.type, Type_text(Get_circuit_type_text, d1, d2, f));
        Circuit_temp_text(a, sizeof a, d1, d2, 1);
        With_units(t.value, sizeof t.value, a, Temperature_units_text(units, sizeof units));
        break;
    case rfgn_pack:
        t.role = NODE_PACK;
        Suction_group_name_text(t.name, sizeof t.name, d1);
        // The type is that of the group's rack, as in the refrigeration section, so a group
        // without a rack falls back to its own number.
        Obj_copy(t.type, sizeof t.type, Type_text(Get_rack_type_text, 0, Rack_of_group(d1), f));
        Suction_group_value_text(a, sizeof a, d1);
        With_units(t.value, sizeof t.value, a, Suction_group_units_text(units, sizeof units, d1));
        break;
    case hvgn_addr:
        t.role = NODE_HVAC;
        Hvac_unit_name_text(t.name, sizeof t.name, d1);
        Obj_copy(t.type, sizeof t.type, Type_text(Get_hvac_unit_type_text, 0, d1, f));
        Hvac_unit_value_text(a, sizeof a, d1);
        With_units(t.value, sizeof t.value, a, Temperature_units_text(units, sizeof units));
        break;
    case rfgn_drive:
        t.role = NODE_DRIVE;
        Gn_drive_name_text(t.name, sizeof t.name, d1, d2);
        Obj_copy(t.type, sizeof t.type, Type_text(Get_drive_type_text, d1, d2, f));
        Gn_drive_value_text(a, sizeof a, d1, d2);
        With_units(t.value, sizeof t.value, a, Gn_drive_units_text(units, sizeof units, d1, d2));
        break;
    case emgn_addr: {
        t.role = NODE_METER;
        Obj_copy(t.type, sizeof t.type, Type_text(Get_meter_type_text, 0, d1, f));
        char line[TEXT_SIZE * 2];
        // The meter function delivers name and value together through LINE_PARTS. One size serves
        // both, so the two fields must keep the same length.
        Meter_line_text(line, sizeof line, d1, LINE_PARTS{t.name, t.value, sizeof t.name});
        break;
    }
    default:
        t.role = NODE_OTHER;
        Node_name_text(t.name, sizeof t.name, BDPT_KIND_GN, node);
        break;
    }
    // The address does not depend on the role, so it is filled in for every node after the switch.
    const BDPT_REC rec = Point_address(BDPT_KIND_GN, node);
    Obj_copy(t.address, sizeof t.address, rec.text);
}

// Upload or download state: Unknown before any, its time when it succeeded, else Fail while the
// node communicates and Offline when it does not.
void Transfer_text(char* out, size_t size, int32_t node, int32_t time, int32_t status)
{
    // Tested before the status, so a node without any transfer shows Unknown and not a failure.
    if (time == 0) {
        Obj_copy(out, size, Ph(FPH_Unknown));
        return;
    }
    if (status != 0) {
        DATE_TIME dt{};
        if (Seconds_to_time(&dt, static_cast<uint32_t>(time)) != 0) {
            Obj_copy(out, size, Ph(FPH_Unknown));
            return;
        }
        Format_date_time(out, size, &dt, UPLOAD_TIME_LAYOUT, Db_getval(syst_mmiunits_date),
                         Db_getval(syst_mmiunits_time));
        return;
    }
    // Only a failed transfer asks whether the node communicates, and it asks about the present.
    // The text can therefore change between two reports without a new transfer.
    Obj_copy(out, size, Ph(Ref_node_comm_status(BDPT_KIND_GN, node) != 0 ? FPH_Fail : FPH_Offline));
}

void Controllers(REPORT& r, const uint8_t* nodes, int32_t count)
{
    Heading(r, FPH_Controllers);
    Line(r, "%-16.16s %-10.10s %-7.7s %-12.12s %-15.15s %s\r\n", Ph(FPH_Name), Ph(FPH_Type), Ph(FPH_Address),
         Ph(FPH_Value), Ph(FPH_Upload), Ph(FPH_Download));
    NODE_TEXTS t;
    char upload[TEXT_SIZE], download[TEXT_SIZE];
    // nodes comes from Point_list: element 0 is the count, so the node numbers start at 1.
    for (int32_t k = 1; k <= count && !r.full; ++k) {
        const int32_t node = nodes[k];
        Node_texts(t, node);
        Transfer_text(upload, sizeof upload, node, static_cast<int32_t>(pv::octl_upload_time(node - 1)), pv::octl_upload_status(node - 1));
        // The download column is fed by the octl_init values, in the same way as the upload column
        // by its own pair.
        Transfer_text(download, sizeof download, node, static_cast<int32_t>(pv::octl_init_time(node - 1)), pv::octl_init_status(node - 1));
        Line(r, "%-16.16s %-10.10s %-7.7s %-12.12s %-15.15s %s\r\n", t.name, t.type, t.address, t.value, upload,
             download);
    }
    Blank(r);
}

// Shared by the device details and the node alarms, so a node has the same heading in both. The
// line break in front separates it from the section above.
void Node_heading(REPORT& r, const NODE_TEXTS& t, int32_t slot)
{
    char id[TEXT_SIZE];
    Db_gets(id, octl_generic_device_id, slot);
    Line(r, "\r\n%s   %s (%s)  %s:%s\r\n", t.name, t.type, id, Ph(FPH_Addr), t.address);
}

void Device_detail(REPORT& r, const uint8_t* nodes, int32_t count)
{
    Heading(r, FPH_Device_Detail);
    NODE_TEXTS t;
    char value[TEXT_SIZE * 2], units[TEXT_SIZE];
    for (int32_t k = 1; k <= count && !r.full; ++k) {
        const int32_t node = nodes[k];
        const int32_t slot = Dev_slot_of_node(node);
        const DEVICE_SLOT* d = Dev_slot(slot);
        // A node whose slot gives no record has no parameters to list and is passed over without a
        // heading.
        if (!d)
            continue;
        Node_texts(t, node);
        if (t.role != NODE_CASE && t.role != NODE_PACK && t.role != NODE_DRIVE && t.role != NODE_METER)
            continue;
        const bool user = Db_getval(octl_gn_user_enable) != 0;
        Node_heading(r, t, slot);
        // Both counts are held to the limits of the device tables, since the loops below index
        // with them.
        const int32_t groups = d->group_count < DEV_GROUPS ? d->group_count : DEV_GROUPS;
        const int32_t parms = d->parm_count < DEVICE_PARM_COUNT ? d->parm_count : DEVICE_PARM_COUNT;
        for (int32_t g = 1; g <= groups && !r.full; ++g) {
            if ((d->group_info[g - 1] & DEV_GROUP_INFO_NOT_IN_VIEW) != 0)
                continue;
            Line(r, " %s:\r\n", Dev_group_text(slot, g));
            // Parameters carry their group's number instead of being sorted by it, so the whole
            // list is searched for each group. One marked DEV_GROUP_ALL appears under every group
            // shown.
            for (int32_t i = 1; i <= parms && !r.full; ++i) {
                const int32_t group = d->parm[i - 1].group;
                if ((group != g && group != DEV_GROUP_ALL) || Dev_parm_hidden(slot, i))
                    continue;
                GN_PARM_VALUE v{};
                // The functions count differently: this one and Dev_parm_units_text take slot and
                // parameter from 0, Dev_parm_hidden and Dev_slot_parm_name from 1.
                Gn_parm_value_text(value, sizeof value, node, slot - 1, i - 1, GN_VALUE_CURRENT, &v, false);
                // An empty value gets no units. The bound for strncat is the room left without the
                // terminator: with 250 of the 256 bytes used, 5 more characters fit.
                if (value[0] != '\0')
                    std::strncat(value, Dev_parm_units_text(units, sizeof units, slot - 1, i - 1),
                                 sizeof value - std::strlen(value) - 1);
                Line(r, "    %-30.30s %s\r\n", Dev_slot_parm_name(slot, i, user), value);
            }
        }
        Blank(r);
    }
}

// ---- Audit trail and alarms ---------------------------------------------------------------------

void Audit_trail(REPORT& r)
{
    Heading(r, FPH_Audit_Trail);
    // Uses the same walk as the audit page, so the section starts from the audit viewer's position
    // and not always from the newest entry.
    Audit_trail_walk(
        [](void* ctx, const char* text, bool first) {
            auto& report = *static_cast<REPORT*>(ctx);
            // An entry's first line is set in by one space and its further lines by three, which
            // shows where an entry begins.
            Line(report, first ? " %s\r\n" : "   %s\r\n", text);
            // Ends the walk once the buffer is full, so the rest of the trail is not formatted for
            // nothing.
            return !report.full;
        },
        &r);
}

// The number of spaces to print after a text with "%*s" and an empty string, which pads without
// cutting the text. A label of 7 characters in a column of 20 gives 13.
int32_t Pad(int32_t width, const char* text)
{
    const int32_t n = width - static_cast<int32_t>(std::strlen(text));
    // printf takes a negative width as left alignment in that many places, so a text 3 too long
    // would get 3 spaces. It gets none and pushes the next column to the right.
    return n > 0 ? n : 0;
}

void Output_line(REPORT& r, const char* label, int32_t output)
{
    FIELD_CTX f{};
    f.index2 = static_cast<uint16_t>(output);
    // Without a getter the context stays cleared and no routing text follows the label.
    if (alarm_output_line)
        alarm_output_line(&f);
    Line(r, "%s%*s%s\r\n", label, Pad(COMPONENT_WIDTH, label), "", f.value_raw);
}

void Alarm_routing(REPORT& r)
{
    const char* component = Ph(FPH_Component);
    const char* action = Ph(FPH_Action);
    const char* del = Ph(FPH_Del);
    const char* dur = Ph(FPH_Dur);
    Line(r, "\r\n%s%*s%s%*s%s%*s%s%*s%s\r\n", component, Pad(COMPONENT_WIDTH, component), "", action,
         Pad(ACTION_WIDTH, action), "", del, Pad(DELAY_WIDTH, del), "", dur, Pad(DURATION_WIDTH, dur), "", Ph(FPH_Stop));
    // Puts the position digits under the Action heading, at the column where the routing texts of
    // the lines below begin.
    Line(r, "%*s%s\r\n", COMPONENT_WIDTH, "", ROUTING_COLUMNS);
    char label[TEXT_SIZE];
    for (int32_t k = 0; k < RELAY_OUTPUTS; ++k) {
        // The relays are lettered A to E while their output numbers run from 1 to 5.
        Format_phrase_int(label, sizeof label, Ph(FPH_Relay_PCTC), 'A' + k);
        Output_line(r, label, k + 1);
    }
    Output_line(r, Ph(FPH_Front_LED), FRONT_LED);
    Output_line(r, Ph(FPH_Buzzer), BUZZER);
    Output_line(r, Ph(FPH_Int_relay), INTERNAL_RELAY);
    // The labels count from 1 and the outputs from FIRST_PHONE, so phone 2 is output 14. The
    // networks below work the same way.
    for (int32_t k = 0; k < PHONES; ++k) {
        Format_phrase_int(label, sizeof label, Ph(FPH_Phone_PCTD), k + 1);
        Output_line(r, label, FIRST_PHONE + k);
    }
    for (int32_t k = 0; k < NETWORKS; ++k) {
        Format_phrase_int(label, sizeof label, Ph(FPH_Network_PCTD), k + 1);
        Output_line(r, label, FIRST_NETWORK + k);
    }
}

void Node_alarms(REPORT& r, const uint8_t* nodes, int32_t count)
{
    NODE_TEXTS t;
    const char* alarm = Ph(FPH_Alarm);
    const char* enable = Ph(FPH_Enable);
    const bool user = Db_getval(octl_gn_user_enable) != 0;
    for (int32_t k = 1; k <= count && !r.full; ++k) {
        const int32_t node = nodes[k];
        const int32_t slot = Dev_slot_of_node(node);
        const DEVICE_SLOT_ALARMS* a = Dev_slot_alarms(slot);
        // A slot without an alarm record gets no section.
        if (!a)
            continue;
        Node_texts(t, node);
        // The choice differs from that of Device_detail: HVAC nodes are included here, drives and
        // meters are not.
        if (t.role != NODE_CASE && t.role != NODE_PACK && t.role != NODE_HVAC)
            continue;
        Node_heading(r, t, slot);
        Line(r, "%s%*s%s%*s%s\r\n", alarm, Pad(ALARM_NAME_WIDTH, alarm), "", enable, Pad(ALARM_ENABLE_WIDTH, enable), "",
             Ph(FPH_Action));
        // Held to the number of alarm texts that a slot has, since the loop indexes with it.
        const int32_t alarms = a->alarm_count < DEVSLOT_ALARM_TEXTS ? a->alarm_count : DEVSLOT_ALARM_TEXTS;
        for (int32_t j = 0; j < alarms && !r.full; ++j) {
            // The alarm list is kept per node index 0-119.
            const int32_t index = Gn_alrm_list_find(j + 1, node - 1);
            // A negative index means that the alarm is not in the node's list. It becomes level 0,
            // which the next test skips, so the index is not used for the action below.
            const int32_t level = index >= 0 ? pv::almg_generic_qz2(node - 1, index) : 0;
            if (level < ALARM_LEVEL_LISTED_FIRST || level > ALARM_LEVEL_LISTED_LAST)
                continue;
            const char* name = Dev_slot_alarm_text(slot, j, user);
            const char* level_text = List_entry_text(LIS_ALARM_ACTION, level);
            Line(r, "%s%*s%s%*s%d\r\n", name, Pad(ALARM_NAME_WIDTH, name), "", level_text,
                 Pad(ALARM_ENABLE_WIDTH, level_text), "", static_cast<int>(pv::almg_gn_action(node - 1, index)));
        }
        Blank(r);
    }
}

}  // namespace

// The getter is called while a report is being built and stays in use until a reset or another
// call; null removes it.
void Report_set_alarm_output_line(ITEM_TEXT_FN getter) { alarm_output_line = getter; }

char* Days_mask_text(char* text, size_t size, int32_t mask, bool holidays)
{
    const char* letters = Ph(holidays ? FPH_ON_OFF_HOLIDAYS : FPH_ON_OFF_DAYS);
    size_t n = 0;
    // The phrase sets the length and bit 0 belongs to its first letter. Were the letters SMTWTFS,
    // a mask of 0x3E with bits 1 to 5 set would give "-MTWTF-". The phrase must not be longer than
    // the mask has bits.
    for (; letters[n] != '\0' && n + 1 < size; ++n)
        text[n] = (mask >> n & 1) != 0 ? letters[n] : '-';
    // With a size of 0 nothing at all is written.
    if (size > 0)
        text[n] = '\0';
    return text;
}

char* Schedule_line_text(char* text, size_t size, int32_t type, int32_t on, int32_t off, int32_t days, int32_t hdays)
{
    if (type == SCHED_TYPE_NONE) {
        // The dashes keep the widths of a normal line: three columns of 7 and the holidays.
        std::snprintf(text, size, "------- ------- ------- --------");
        return text;
    }
    char on_text[TEXT_SIZE], off_text[TEXT_SIZE], day_text[TEXT_SIZE], holiday_text[TEXT_SIZE];
    const auto time_text = [type](char* out, size_t n, int32_t hhmm) {
        if (type == SCHED_TYPE_SUN_RELATIVE) {
            const int32_t a = hhmm < 0 ? -hhmm : hhmm;
            // The sign is printed apart from the digits, since -45 divided by 100 is 0 and would
            // lose it. An offset of -130 gives "-01:30", 45 gives "+00:45" and 0 gives "+00:00".
            std::snprintf(out, n, "%c%02d:%02d", hhmm < 0 ? '-' : '+', static_cast<int>(a / HHMM_HOURS),
                          static_cast<int>(a % HHMM_HOURS));
        } else {
            Time_of_day_text(out, n, hhmm);
        }
    };
    time_text(on_text, sizeof on_text, on);
    time_text(off_text, sizeof off_text, off);
    Days_mask_text(day_text, sizeof day_text, days, false);
    Days_mask_text(holiday_text, sizeof holiday_text, hdays, true);
    // The widths must match the headings that Schedules and Lighting print above these lines.
    Format_text(text, size, "%-7.7s %-7.7s %-7.7s %s", on_text, off_text, day_text, holiday_text);
    return text;
}

const char* Input_type_text(int32_t value_type)
{
    switch (value_type) {
    case INPUT_VOLTAGE: return Ph(FPH_Voltage);
    case INPUT_NO_VOLTAGE: return Ph(FPH_No_Voltage);
    case INPUT_LATCHING: return Ph(FPH_Latching);
    case INPUT_CLOSED: return Ph(FPH_Closed);
    case INPUT_OPEN: return Ph(FPH_Open);
    default: return UNKNOWN_TYPE;
    }
}

// Types 13 and 14 mean other things for an input, where they are Latching and Closed, so the
// caller must know which kind of point it has.
const char* Relay_type_text(int32_t value_type)
{
    switch (value_type) {
    case RELAY_N_OPEN: return Ph(FPH_N_Open);
    case RELAY_N_CLOSED: return Ph(FPH_N_Closed);
    default: return UNKNOWN_TYPE;
    }
}

char* Digital_point_state_text(char* text, size_t size, int32_t point)
{
    // The tests run in order of priority: a remote override hides a manual one, and a manual one
    // hides the plain state.
    const int32_t remote = Db_getval(digi_rco_ro_override_status, DB_IDX_POINT, point);
    const int32_t value = Db_getval(digi_current_value, DB_IDX_POINT, point);
    if (remote == RCO_REMOTE_ON)
        return Obj_copy(text, size, Ph(FPH_Remote_On));
    if (remote == RCO_REMOTE_OFF)
        return Obj_copy(text, size, Ph(FPH_Remote_Off));
    // A remote text comes from the override state alone, whereas the manual text takes On or Off
    // from the point's current value.
    if (Db_getval(digi_override_status, DB_IDX_POINT, point) == OVERRIDE_MANUAL)
        return Obj_copy(text, size, Ph(value != 0 ? FPH_Manual_On : FPH_Manual_Off));
    // Any nonzero value is reduced to 1, because it selects an entry of the off and on list.
    return Obj_copy(text, size, List_entry_text(LIS_OFF_ON, value != 0 ? 1 : 0));
}

char* Analog_point_value_text(char* text, size_t size, int32_t point)
{
    return Obj_analog_reading(text, size, point, nullptr, 0, true);
}

char* Analog_point_offset_text(char* text, size_t size, int32_t point)
{
    uint8_t row = 0;
    const float offset = Db_getfval(anlg_calibration, DB_IDX_POINT, point);
    // Gives the unit number and also fills row, which the conversion to display units below needs,
    // so this call must come before it.
    const int32_t unit = Db_get_units(&row, anlg_calibration, DB_IDX_POINT, point);
    char units[TEXT_SIZE];
    Obj_units_entry(units, sizeof units, unit);
    return Format_text(text, size, "%0.1f%s", static_cast<double>(Units_to_display(offset, row)), units);
}

// Returns the bytes written without the terminator, or 0 when there is no buffer. The result does
// not tell whether the report was cut short at the end of the buffer.
size_t Build_system_report(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    REPORT r{buffer, size, 0, false};
    // Leaves a valid empty string even if the first line does not fit.
    buffer[0] = '\0';
    Header(r);
    Blank(r);
    Separator(r);
    Refrigeration(r);
    Defrost(r);
    Schedules(r);
    Hvac(r);
    Lighting(r);
    Separator(r);
    Digital_points(r, BDPT_KIND_RO);
    Digital_points(r, BDPT_KIND_OI);
    Sensor_points(r);
    Variable_outputs(r);
    // The node list is fetched once, so the controllers, the device details and the node alarms
    // show the same nodes in the same order.
    uint8_t nodes[POINT_LIST_SIZE];
    const int32_t node_count = Point_list(nodes, BDPT_KIND_GN);
    if (node_count != 0)
        Controllers(r, nodes, node_count);
    // The separators are printed even when the sections between them are empty, so the main parts
    // can be found in every report that has room for them.
    Separator(r);
    if (node_count != 0)
        Device_detail(r, nodes, node_count);
    Separator(r);
    Audit_trail(r);
    Separator(r);
    Heading(r, FPH_Alarms);
    Alarm_routing(r);
    // Needs no test for an empty list, as its loop does not run for a count of 0.
    Node_alarms(r, nodes, node_count);
    return r.used;
}
