/*
 * Builds the text lines that describe nodes, points and history points, and answers whether a
 * generic node is in alarm or offline. Most formatters resolve a point or node to a BDPT_REC, read
 * its state from the database and print into the caller's buffer. The point list works in two
 * stages: Entry_state reduces an entry to a LINE_STATE of state, broadcast role, type and address,
 * and Format_point_list_line then prints it in the layout of the view in force. Point numbers,
 * nodes and slots count from 1, while the pv accessors count from 0.
 */
#include "format/line_formats.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/phrases.h"
#include "Mmi/mmiid.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/parmdef.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/qz2mod.h"
#include "format/cells.h"

namespace {

constexpr int32_t NAME_SIZE = 48;
constexpr int32_t NODE_ADDRESSES = 199;
constexpr int32_t RCO_NODES = 99, RCO_MODULES = 9;
constexpr int32_t STATE_OFFLINE = 0, STATE_ONLINE = 1, STATE_STARTUP = 2, STATE_ERROR = 3;
constexpr int32_t STATE_NONE = 255;             // a list line that shows no state
constexpr int32_t ROLE_NONE = 0, ROLE_SEND = 1, ROLE_RECEIVE = 2, ROLE_DEFROST = 3;
constexpr int32_t REGULATOR_DEFROST = 4;
constexpr int32_t LINE_WIDTH_FULL = 40;
constexpr int32_t HOURS_24 = 86400;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The state of a node of kind 0-16 at address 1-199 (dbsy_node_status, whose row k + 1 is kind k).
int32_t Node_state(BDPT_KIND kind, int32_t address)
{
    // A kind above the last node kind or an address outside 1 to 199 reads as offline and is never
    // used as an index.
    return kind <= BDPT_KIND_LAST && In(address, 1, NODE_ADDRESSES) ? pv::dbsy_node_status(kind, address - 1)
                                                                          : STATE_OFFLINE;
}
// The state of a received broadcast point of a value class (0 analog, 1 digital).
int32_t Received_state(BDPT_KIND kind, int32_t point)
{
    const int32_t cls = Point_kind_class(kind);
    return In(cls, 0, 1) && In(point, 1, 255) ? pv::dbsy_point_status_rcv(cls, point - 1) : STATE_OFFLINE;
}
// The broadcast role of an OI, RO or SI point; none for other kinds.
int32_t Bcast_role(BDPT_KIND kind, int32_t point)
{
    // The stored broadcast value is returned as it is; callers act on ROLE_SEND and ROLE_RECEIVE
    // and treat other values as no role.
    if (!In(point, 1, 255))
        return ROLE_NONE;
    switch (kind) {
    case BDPT_KIND_OI: case BDPT_KIND_RO: return pv::digi_bcast(point - 1);
    case BDPT_KIND_SI: return pv::anlg_bcast(point - 1);
    default: return ROLE_NONE;
    }
}

const char* State_word(int32_t s)
{
    // Any value not listed, STATE_ERROR among them, shows the error text; STATE_NONE gives an
    // empty one, so the column stays blank.
    switch (s) {
    case STATE_OFFLINE: return Phrase_text(FPH_Offline);
    case STATE_ONLINE: return Phrase_text(FPH_Online);
    case STATE_STARTUP: return Phrase_text(FPH_Startup);
    case STATE_NONE: return "";
    default: return Phrase_text(FPH_Error);
    }
}

// The type text and class of a QZ2 sub-module type code.
struct QZ2_TYPE {
    const char* text;
    int32_t cls;
};
// Each text is six characters wide, so the columns after it line up. The class decides which
// readings Format_qz2_module_info prints: 2, 4 and 7 use the measured ones, 3 only the first, and
// the others none.
QZ2_TYPE Qz2_type(int32_t t)
{
    switch (t) {
    case 5: case 10: case 15: case 17: case 25: case 30: case 351: return {"8AI8DO", 2};
    case 6: case 11: case 16: case 18: case 26: case 31: case 352: return {"8DO   ", 3};
    case 7: case 27: case 353: return {"8AI   ", 4};
    case 8: case 28: case 354: return {"8DIL  ", 5};
    case 9: case 13: case 29: case 355: return {"8DIH  ", 6};
    case 19: case 22: case 148: case 149: return {"4STEP ", 0};
    case 20: return {"8PULSE", 1};
    case 32: case 12336: return {"4AIAO ", 7};
    default: return {"      ", 8};
    }
}

// The fixed readings of a simulated sub-module.
constexpr int32_t QZ2_SIMULATED_TYPE = 353;
// Scaled like real readings, these show as 34.6, 11.9 and 5.0, and the last as 87.9F: 3242 / 4 -
// 500 is 310.5, a tenth of that 31.05, times 1.8 plus 32 is 87.89.
constexpr uint16_t QZ2_SIMULATED_READINGS[4] = {34564, 11851, 19917, 3242};

const char* Model_text(uint8_t letter)
{
    struct MODEL {
        const char* letters;
        const char* text;
    };
    static constexpr MODEL models[] = {
        {"1", "594 "}, {"2", "RE8 "}, {"3", "VU8 "}, {"4", "VO2 "}, {"5", "RA8 "}, {"6", "596 "}, {"7", "OVR8"},
        {"8", "RTC "}, {"9", "EMON"}, {":D", "SQD "}, {";", "RXT "}, {"<", "BITZ"}, {"=E", "WATT"}, {">", "JTC "},
        {"?", "DERU"}, {"@", "CTEC"}, {"A", "RUZ "}, {"B", "CH  "}, {"C", "RCO "}, {"F", "CR  "}, {"G", "QZ2 "},
        {"H", "ECIG"}, {"IKL", "DIST"}, {"J", "MUN "}, {"M", "LENN"},
    };
    // The test for 0 is needed because strchr also finds the terminator: a zero letter would
    // otherwise match the first model.
    for (const MODEL& m : models)
        if (letter != 0 && std::strchr(m.letters, letter))
            return m.text;
    return "----";
}

// Copies text into the line at column col, at most width bytes of it (whole characters), without
// a terminator.
void Put_column(char* line, int32_t line_len, int32_t col, const char* text, int32_t width)
{
    char cut[NAME_SIZE];
    // The text is cut at whole characters first and then copied without its terminator, so the
    // blanks already in the line keep the later columns in place. What would pass line_len is
    // dropped.
    Column(cut, sizeof cut, text, width);
    for (int32_t k = 0; cut[k] && col + k < line_len; ++k)
        line[col + k] = cut[k];
}

}  // namespace

// ---------------------------------------------------------------------------------------------

char* Format_qz2_module_info(char* out, size_t size, int32_t n, int32_t m, int32_t c, bool wide)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    if (!In(n, 1, RCO_NODES) || !In(m, 1, RCO_MODULES))
        return out;
    QZ2_MOD_STATUS mod{};
    Db_geta(&mod, dbsy_qz2_mod_status, n, m);
    uint8_t status[12] = {};
    Db_geta(status, dbsy_qz2_status, n);
    int32_t t = mod.type;
    uint16_t reading[4];
    std::memcpy(reading, mod.reading, sizeof reading);
    // Type and readings are replaced before the type is looked up, so the simulated module goes
    // through the same formatting. mod.status is kept, so a module that has not reported still
    // shows asterisks.
    if (unit_type == UNIT_TYPE_CONTROLLER && pv::syst_81_cpu_type() == 0) {
        t = QZ2_SIMULATED_TYPE;
        std::memcpy(reading, QZ2_SIMULATED_READINGS, sizeof reading);
    }
    const QZ2_TYPE type = Qz2_type(t);
    // The module comes before the node in this parameter's indexes, the reverse of
    // dbsy_qz2_mod_status above.
    const char* c1 = m <= c && Db_getval(dbsy_point_count_mod, 2, m, n) != 0 ? "Y" : "N";
    const char* c2 = m <= status[10] ? "Y" : "N";
    // The first two status bytes form one word with a bit for each module, module 1 in bit 0. A
    // set bit shows N: a first byte of 0x04 marks module 3, a second byte of 0x01 marks module 9.
    const uint16_t answers = static_cast<uint16_t>(status[0] | status[1] << 8);
    // A last status byte of 0xff overrides the bits and shows an asterisk for every module of the
    // node.
    const char* c3 = status[11] == 0xff ? "*" : (answers >> (m - 1)) & 1 ? "N" : "Y";
    char r[4][16];
    const char* na = Phrase_text(FPH_N_A);
    if (mod.status == QZ2_NOT_REPORTED) {
        for (int i = 0; i < 3; ++i)
            Format_text(r[i], sizeof r[i], "***");
        Format_text(r[3], sizeof r[3], " ***");
    } else if (type.cls == 2 || type.cls == 4 || type.cls == 7) {
        Format_text(r[0], sizeof r[0], "%2.1f", reading[0] / 1000.0);
        Format_text(r[1], sizeof r[1], "%2.1f", reading[1] / 1000.0);
        Format_text(r[2], sizeof r[2], "%2.1f", reading[2] / 4000.0);
        // The reading is in quarter steps with an offset of 500, in tenths of a degree: 3000 gives
        // 750, less 500 is 250, so 25.0 C, or 77.0 F after the conversion.
        double temp = (reading[3] / 4.0 - 500.0) / 10.0;
        const bool degf = pv::syst_mmiunits_temp() == 3;
        if (degf)
            temp = temp * 1.8 + 32.0;
        if (type.cls == 7)
            Format_text(r[3], sizeof r[3], "%s", na);
        else
            Format_text(r[3], sizeof r[3], "%2.1f%c", temp, degf ? 'F' : 'C');
    } else {
        if (type.cls == 3)
            Format_text(r[0], sizeof r[0], "%2.1f", reading[0] / 1000.0);
        else
            Format_text(r[0], sizeof r[0], "%s", na);
        Format_text(r[1], sizeof r[1], "%s", na);
        Format_text(r[2], sizeof r[2], "%s", na);
        Format_text(r[3], sizeof r[3], " %s", na);
    }
    if (wide)
        Format_text(out, size, "%d %s  %s  %s     %s    %-6.6s%-4.4s  %-4.4s %s", static_cast<int>(m), type.text, c1, c2, c3,
                    r[0], r[1], r[2], r[3]);
    else
        Format_text(out, size, "%d %s %s %s    %s   %-6.6s%-4.4s %-4.4s%s", static_cast<int>(m), type.text, c1, c2, c3,
                    r[0], r[1], r[2], r[3]);
    return out;
}

char* Format_duplicate_node_line(char* out, size_t size, int32_t index, const DUP_NODE_ITEM* list, int32_t count)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    DUP_NODE_LINE item{};
    // The line was emptied just above, so an index without an item yields an empty text and not
    // the previous contents of out.
    if (!Get_duplicate_node_item(list, count, index, &item))
        return out;
    constexpr int32_t LINE = 39;
    char line[LINE + 1];
    // The line starts as 39 blanks and each column is written at its fixed place: type at 0, name
    // at 5, address at 15, time at 20 and the mark at 34. A short or empty column therefore cannot
    // shift the next one.
    std::memset(line, ' ', LINE);
    line[LINE] = '\0';
    Put_column(line, LINE, 0, Model_text(item.kind), 4);
    char name[NAME_SIZE];
    // An item with its own text shows that; otherwise the subnet number stands in the name column.
    if (item.text[0])
        Text_field(name, sizeof name, item.text, sizeof item.text);
    else
        Format_text(name, sizeof name, "%2d", static_cast<int>(item.subnet));
    Put_column(line, LINE, 5, name, 8);
    char address[NAME_SIZE];
    // This kind shows its address as a group and a remainder of 16: 17 gives "201" and 18 gives
    // "202". Adding 15 before dividing leaves a multiple of 16 in the group it closes, so 16 gives
    // "100".
    if (item.kind == 'H')
        Format_text(address, sizeof address, "%d%02d", (item.address + 15) / 16 % 16, item.address % 16);
    else
        Format_text(address, sizeof address, "%3d", static_cast<int>(item.address));
    Put_column(line, LINE, 15, address, 4);
    char time[NAME_SIZE];
    if (item.time == 0) {
        Format_text(time, sizeof time, "-- -- --");
    } else {
        const int64_t now = static_cast<uint32_t>(pv::syst_current_tot_sec());
        // item.time runs on the scale of syst_current_on_sec and is moved onto that of
        // syst_current_tot_sec. With now at 1000000, the running count at 5000 and the item at
        // 4400, t is 999400, which is 600 seconds ago. The sum is made in 64 bits so that it can
        // go below 0 without wrapping.
        const int64_t t = now - pv::syst_current_on_sec() + item.time;
        DATE_TIME dt{};
        time[0] = '\0';
        // The range test guards the narrowing to 32 bits; a moment outside it leaves the column
        // blank. Times of the last 24 hours use layout 10, older ones layout 81.
        if (t >= 0 && t <= UINT32_MAX && Seconds_to_time(&dt, static_cast<uint32_t>(t)) == 0)
            Format_date_time(time, sizeof time, &dt, t >= now - HOURS_24 ? 10 : 81, pv::syst_mmiunits_date(),
                             pv::syst_mmiunits_time());
    }
    Put_column(line, LINE, 20, time, 14);
    line[34] = item.owner ? '*' : ' ';
    Format_text(out, size, "%s", line);
    return out;
}

char* Monitoring_point_name(char* out, size_t size, int32_t sg, int32_t ct, int32_t sensor)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    char name[NAME_SIZE] = {};
    if (Db_get_assigned_bdpt(rfct_case_temp, sg, ct, sensor)) {
        Db_gets(name, anlg_name, rfct_case_temp, sg, ct, sensor);
    } else {
        // Without an assigned temperature sensor the first assigned input of this list names the
        // circuit, so the order of the three parameters is their priority. With none assigned,
        // name stays empty and Format_list_point_name falls back to the circuit's name.
        for (int32_t p : {rfct_mon_defr_oi, rfct_clean_oi, rfct_mon_digi_oi})
            if (Db_get_assigned_bdpt(p, sg, ct)) {
                Db_gets(name, digi_name, p, sg, ct);
                break;
            }
    }
    Column(out, size, name, NAME_SIZE);
    return out;
}

char* Format_list_point_name(char* out, size_t size, int32_t cls, int32_t number, int32_t pnum, int32_t sg, int32_t ct)
{
    if (!out || size == 0)
        return out;
    if (cls == 1) {
        Monitoring_point_name(out, size, sg, ct, 1);
        // A circuit without a monitoring point is named by the circuit itself (its own name, or
        // the one generated for it), never by a blank line.
        if (out[std::strspn(out, " ")] == '\0') {
            char name[NAME_SIZE] = {};
            Db_gets(name, rfct_name, sg, ct);
            Column(out, size, name, NAME_SIZE);
        }
        return out;
    }
    char name[NAME_SIZE];
    // The kind of the point is not passed in; it is derived from the definition of the parameter
    // that refers to it.
    Node_name_text(name, sizeof name, Bdpt_kind_from_number(Db_parm_info(DBI_POINT_KIND, pnum)), number);
    Column(out, size, name, NAME_SIZE);
    return out;
}

int32_t Copy_list_item_phrase(char* out, size_t size, int32_t value, int32_t list)
{
    if (!In(list, MMI_LIST_FIRST, MMI_LIST_LAST))
        return 0;
    const LIST_TABLE* t = List_table(static_cast<MMI_ID>(list));
    // The offset from the table's first value is what indexes the phrases: with first 5 and count
    // 3, values 5 to 7 are accepted and map to phrases 0 to 2.
    if (!t || value - t->first < 0 || value - t->first >= t->count)
        return 0;
    // The text is optional: with a null out the function still returns 1, so it can be used just
    // to ask whether the list holds the value.
    if (out && size > 0)
        Column(out, size, Phrase_text(t->phrase[value - t->first]), static_cast<int32_t>(size) - 1);
    return 1;
}

int32_t Format_point_online_status(char* out, size_t size, BDPT_KIND kind, int32_t point)
{
    if (!out || size == 0)
        return 0;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    // A point that is not assigned shows the configuration text and returns 0, the same number as
    // STATE_OFFLINE. BDPT_KIND_CAL is exempt from the node test because its state is read by
    // channel.
    if (rec.kind == BDPT_KIND_INVALID || (rec.kind != BDPT_KIND_CAL && rec.node == 0)) {
        Format_text(out, size, "%s", Phrase_text(FPH_Config));
        return 0;
    }
    int32_t s;
    if (rec.kind == BDPT_KIND_RCO)
        s = In(rec.node, 1, RCO_NODES) && In(rec.board, 1, RCO_MODULES) ? pv::dbsy_node_status_rco(rec.node - 1, rec.board - 1)
                                                                        : STATE_OFFLINE;
    else if (rec.kind == BDPT_KIND_CTL)
        s = Gn_node_state(rec.node);
    else if (rec.kind == BDPT_KIND_CAL)
        s = In(rec.channel, 1, 96) ? pv::dbsy_point_status_cal(rec.channel - 1) : STATE_OFFLINE;
    else
        s = Node_state(kind, rec.node);
    int32_t role = Bcast_role(kind, point);
    // A receiving point depends on the broadcast and not on its node, so the state just read is
    // replaced. For a sender the node's state stands.
    if (role == ROLE_RECEIVE)
        s = Received_state(kind, point);
    else if (role != ROLE_SEND)
        role = ROLE_NONE;
    // Bcast_role gives no role for this kind, so the defrost mark cannot hide a send or receive
    // role.
    if (kind == BDPT_KIND_59X && In(point, 1, NODE_SLOTS) && pv::octl_regulator_status(point - 1) == REGULATOR_DEFROST)
        role = ROLE_DEFROST;
    const char* role_text = role == ROLE_SEND      ? Phrase_text(FPH_Send)
                            : role == ROLE_RECEIVE ? Phrase_text(FPH_Receive)
                                                   : Phrase_text(FPH_Defrost);
    // With a role and a state other than online, both are shown, each cut to three bytes and
    // joined by a slash. An online point with a role shows only the role, and one without a role
    // shows the state word. The state itself is returned in each case.
    if (role != ROLE_NONE && s != STATE_ONLINE) {
        const char* state = s == STATE_OFFLINE ? Phrase_text(FPH_Off) : s == STATE_STARTUP ? Phrase_text(FPH_Startup)
                                                                                           : Phrase_text(FPH_Error);
        char a[8], b[8];
        Format_text(out, size, "%-3s/%-3s", Column(a, sizeof a, role_text, 3), Column(b, sizeof b, state, 3));
    } else if (role != ROLE_NONE) {
        Format_text(out, size, "%s", role_text);
    } else {
        Format_text(out, size, "%s", State_word(s));
    }
    return s;
}

char* Format_node_device_name(char* out, size_t size, int32_t kind, const DIMS_VECTOR& sel, int32_t* position)
{
    // The position is cleared before the buffer is checked, so the caller gets a defined value on
    // every path; 0 means that the device was not found in the list.
    if (position)
        *position = 0;
    if (!out || size == 0)
        return out;
    BDPT_REC rec{};
    // A kind outside 0 to 5 leaves rec zeroed, so it ends at the text for no device below, as does
    // an element that names no node.
    switch (kind) {
    case 0: Db_getbp(&rec, rfgn_addr, sel[DK_SG], sel[DK_CT], sel[DK_CA]); break;
    case 1: Db_getbp(&rec, hvgn_addr, sel[DK_AH]); break;
    // The selected rack is used when there is one, otherwise the group that Node_type_group gives
    // for the selected suction group.
    case 2: Db_getbp(&rec, rfgn_pack, sel[DK_RK] != 0 ? sel[DK_RK] : Node_type_group(sel[DK_SG])); break;
    case 3:
        // Such a circuit is answered before any node is looked up, so it shows the monitoring text
        // even if an address is stored for it.
        if (Db_getval_of<rfct_type>(sel[DK_SG], sel[DK_CT]) == RFCT_TYPE_OWN_SENSORS) {
            Format_text(out, size, "%s", Phrase_text(FPH_Monitoring));
            return out;
        }
        Db_getbp(&rec, rfgn_addr, sel[DK_SG], sel[DK_CT], 1);
        break;
    case 4: Db_getbp(&rec, emgn_addr, sel[DK_EM]); break;
    case 5: Db_getbp(&rec, rfgn_drive, sel[DK_SG], sel[DK_RFDRV]); break;
    default: break;
    }
    const int32_t slot = In(rec.point, 1, NODE_SLOTS) ? pv::octl_generic_file_idx(rec.point - 1) : 0;
    if (!In(slot, 1, DEVICE_SLOT_COUNT)) {
        Format_text(out, size, "%s", Phrase_text(FPH_None));
        return out;
    }
    char id[NAME_SIZE], file[NAME_SIZE], name[NAME_SIZE];
    Db_gets(id, octl_generic_device_id, slot);
    Db_gets(file, octl_generic_filename, slot);
    const int32_t n = Db_getval(octl_generic_list_num);
    constexpr int32_t DEVICE_LIST_SIZE = 800;
    // The index table gives the display order and each of its entries points into the device list.
    // The loop is bounded by the table size as well as by the stored count, and entries out of
    // range are passed over.
    for (int32_t i = 0; i < n && i < DEVICE_LIST_SIZE; ++i) {
        const int32_t entry = Db_getval(octl_generic_list_idx, i + 1);
        if (!In(entry, 1, DEVICE_LIST_SIZE))
            continue;
        char eid[NAME_SIZE], efile[NAME_SIZE];
        Db_gets(eid, octl_generic_devlist_id, entry);
        Db_gets(efile, octl_generic_devlist_filename, entry);
        // Both the device id and the file name must match, so two entries that share only one of
        // them are told apart.
        if (std::strcmp(eid, id) == 0 && std::strcmp(efile, file) == 0) {
            // Positions count from 1, and one more is added when octl_generic_list_type is set:
            // the first entry is at 1 or 2. Skipped entries still count, since i follows the
            // display order.
            if (position)
                *position = i + (Db_getval(octl_generic_list_type) ? 2 : 1);
            Db_gets(name, octl_generic_devlist_name, entry);
            Column(out, size, name, NAME_SIZE);
            return out;
        }
    }
    // A device that is no longer in the list still gets a name, the one kept with its slot, while
    // position stays 0.
    Db_gets(name, octl_generic_device_name, slot);
    Column(out, size, name, NAME_SIZE);
    return out;
}

// ---------------------------------------------------------------------------------------------
// History points.

namespace {
constexpr int32_t LDP_COUNT = 600;
constexpr int32_t RTC_CO2_FIELD = 10;
constexpr int32_t LIGHT_TYPE_FIRST = 13, LIGHT_TYPE_LAST = 15;
constexpr int32_t UNIT_CODE_V = 7, UNIT_CODE_AMP = 8, UNIT_CODE_KW = 9, UNIT_CODE_HZ = 11, UNIT_CODE_PPM = 6;

// The range test comes first because the accessor is indexed with a - 1. Ldp_arg has no test of
// its own, so its callers must have checked a beforehand.
bool Ldp_in_use(int32_t a) { return In(a, 1, LDP_COUNT) && pv::hist_ldp_create_time(a - 1) != 0; }

int32_t Ldp_arg(int32_t a, int32_t k) { return pv::hist_ldp_param_args(a - 1, k - 1); }

}  // namespace

char* Format_hist_dp_units(char* out, size_t size, int32_t a)
{
    // A history point that is not in use leaves out as it was, so a caller that reuses a buffer
    // has to clear it first.
    if (!out || size == 0 || !Ldp_in_use(a))
        return out;
    const BDPT_KIND kind = pv::hist_ldp_node_type(a - 1);
    const int32_t pnum = pv::hist_ldp_param_num(a - 1);
    const int32_t row_unit = Units_setting_of(pv::hist_ldp_param_type(a - 1));
    // The unit of the parameter's type is the starting point. The branches below replace it where
    // the kind of point or the parameter decides otherwise, and whatever they do not handle keeps
    // it.
    const char* text = Unit_text(row_unit);
    if (kind == BDPT_KIND_SI) {
        const int32_t vt = Db_getval(anlg_value_type, DB_IDX_POINT, Ldp_arg(a, 1));
        // The light value types take their unit from the display setting and not from the
        // parameter's type: the FPH_fc phrase or a blank.
        if (In(vt, LIGHT_TYPE_FIRST, LIGHT_TYPE_LAST))
            text = pv::lite_photo_display_type() ? Phrase_text(FPH_fc) : " ";
    } else if (kind == BDPT_KIND_GN) {
        // For a generic node the type's unit says nothing, so a blank stands unless the node has a
        // device slot and the parameter number is valid.
        text = " ";
        const int32_t node = Ldp_arg(a, 1);
        const int32_t slot = In(node, 1, NODE_SLOTS) ? pv::octl_generic_file_idx(node - 1) : 0;
        // The parameter index is split over two arguments, high part first: 1 and 10 give 266. It
        // already counts from 0, so it indexes the slot's parameters without a - 1.
        const int32_t parm = Ldp_arg(a, 2) * 256 + Ldp_arg(a, 3);
        if (In(slot, 1, DEVICE_SLOT_COUNT) && In(parm, 0, DEVICE_PARM_COUNT - 1)) {
            const DEVICE_PARM& p = device_slot[slot - 1].parm[parm];
            // An on/off parameter has no unit and keeps the blank. For the others, temperatures
            // and pressures follow the unit settings in force.
            if (p.type != DEV_PARM_BOOL)
                text = Unit_text(Dev_unit_code_shown(p.unit_class));
        }
    } else if (pnum == rfsg_current_capacity) {
        text = pv::rfsg_capacity_as_percentage() ? " " : List_entry_text(LIS_CAPACITY_TYPE, pv::rfsg_capacity_type());
    } else if (kind == BDPT_KIND_RT) {
        if (Ldp_arg(a, 2) == RTC_CO2_FIELD && Rtc_node_shows_ppm(Ldp_arg(a, 1)))
            text = Unit_text(UNIT_CODE_PPM);
    } else if (kind == BDPT_KIND_EM) {
        if (pnum == emon_wnp_reactive_pwr || pnum == emon_wnp_total_pwr)
            text = Unit_text(UNIT_CODE_KW);
        else if (pnum == emon_wnp_phase_frequency)
            text = Unit_text(UNIT_CODE_HZ);
        else if (pnum == emon_wnp_phase_voltage)
            text = Unit_text(UNIT_CODE_V);
        else if (pnum == emon_wnp_phase_current)
            text = Unit_text(UNIT_CODE_AMP);
        else if (pnum == emon_wnp_pfavg)
            text = Unit_text(0);
    }
    Format_text(out, size, "%s", text);
    return out;
}

double Format_hist_sample_value(char* out, size_t size, int32_t a, int32_t raw)
{
    constexpr int32_t THOUSANDTHS_FIRST = 7, THOUSANDTHS_LAST = 10;
    // The parameter number is split over arguments 2 and 3 as in Format_hist_dp_units. A history
    // point out of range counts as parameter 0 and is therefore scaled in tenths.
    const int32_t parm = In(a, 1, LDP_COUNT) ? Ldp_arg(a, 2) * 256 + Ldp_arg(a, 3) : 0;
    const bool fine = In(parm, THOUSANDTHS_FIRST, THOUSANDTHS_LAST);
    // Parameters 7 to 10 are held in thousandths and the rest in tenths: raw 1234 is 1.234 for the
    // first and 123.4 for the others. The value is returned even when no text is wanted.
    const double v = fine ? raw / 1000.0 : raw / 10.0;
    if (out && size > 0)
        Format_text(out, size, fine ? "%5.3f" : "%5.1f", v);
    return v;
}

char* Format_hist_sentinel_text(char* out, size_t size, int32_t code)
{
    if (!out || size == 0)
        return out;
    char word[8];
    switch (code) {
    // The word is cut to five bytes so that, with its leading blank, it takes no more room than
    // the six-character marks below.
    case HIST_MARK_SUSPENDED: Format_text(out, size, " %s", Column(word, sizeof word, Phrase_text(FPH_Susp), 5)); break;
    case HIST_MARK_OFFLINE: Format_text(out, size, " %s", Column(word, sizeof word, Phrase_text(FPH_OffLn), 5)); break;
    case HIST_MARK_OVERFLOW: Format_text(out, size, " *****"); break;
    case HIST_MARK_EMPTY: out[0] = '\0'; break;
    default: Format_text(out, size, " -----"); break;
    }
    return out;
}

char* Format_version_suffix(char* text, size_t size)
{
    constexpr int32_t COPY_MAX = 40, TEXT_MAX = 20, VERSION_MAX = 5;
    if (!text || size == 0)
        return text;
    char copy[COPY_MAX + 1];
    // text is both input and output, so it is copied before the placeholder overwrites it. The
    // placeholder stays whenever no version can be picked out below.
    Str_copy_dbcs(copy, text, COPY_MAX);
    Format_text(text, size, "v?.??");
    const int32_t len = static_cast<int32_t>(std::strlen(copy));
    if (len > TEXT_MAX)
        return text;
    int32_t dots = 0;
    // The scan runs from the end, passes the first dot and stops at a blank or a second dot. "ABC
    // 1.23" gives "v1.23" and "4.10.2" gives "v10.2". A tail of more than five characters, or a
    // text with neither stop, keeps the placeholder.
    for (int32_t i = len - 1; i >= 0; --i) {
        if (copy[i] == '.' && ++dots < 2)
            continue;
        if (copy[i] == ' ' || copy[i] == '.') {
            if (len - i - 1 <= VERSION_MAX)
                Format_text(text, size, "v%s", copy + i + 1);
            break;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Node and point communication lists.

namespace {

constexpr int32_t VIEW_STATUS = 0, VIEW_INIT = 1, VIEW_VERSION = 2, VIEW_UPLOAD = 3;
constexpr int32_t RCO_POINTS = 28;
constexpr int32_t CTL_MODULE_FIRST = 10, CTL_MODULE_LAST = 11;

struct LINE_STATE {
    int32_t s;          // the state shown
    int32_t role;       // broadcast role of the entry
    int32_t bstate;     // the broadcast state
    char type[24];
    char address[24];
};

// A point's part of a scan of a module or node: its role and the state behind it.
void Scan_point(LINE_STATE& st, BDPT_KIND kind, int32_t point, int32_t node_state, bool* stop, bool* found_offline,
                int32_t* last_role)
{
    const int32_t role = Bcast_role(kind, point);
    // Points without a broadcast role leave the line untouched, so only broadcasting points shape
    // the state.
    if (role != ROLE_SEND && role != ROLE_RECEIVE)
        return;
    *last_role = role;
    const int32_t s = role == ROLE_SEND ? node_state : Received_state(kind, point);
    // The first offline point is final: found_offline keeps later points from changing bstate.
    // Until then each state other than online replaces the one before, so startup, offline, error
    // ends as offline. The role shown is that of the last broadcasting point looked at.
    if (s == STATE_OFFLINE && !*found_offline) {
        st.bstate = s;
        *found_offline = true;
        *stop = true;
    } else if (!*found_offline && s != STATE_ONLINE) {
        st.bstate = s;
    }
    st.role = role;
}

void Add_type_word(char* type, size_t size, BDPT_KIND kind)
{
    const char* abbrev = List_entry_text(LIS_NODE_TYPE_ABBREV, Bdpt_kind_number(kind));
    const size_t used = std::strlen(type);
    // The word is appended where the text ends, with a blank before it unless it is the first, and
    // size - used keeps it within the buffer.
    Format_text(type + used, size - used, used ? " %s" : "%s", abbrev);
}

// A whole RCO module (kind 20) or controller node (kind 21): its points in the order RO, SI, OI, VO.
void Scan_module(LINE_STATE& st, int32_t node, int32_t module, bool controller, int32_t width)
{
    static constexpr BDPT_KIND ORDER[] = {BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_OI, BDPT_KIND_VO};
    bool found_offline = false, stop = false;
    BDPT_KIND_TABLE<bool, BDPT_IO_KINDS> kinds{};
    int32_t last_role = ROLE_NONE, own_points = 0;
    // A controller's points are spread over modules 10 and 11, so both are scanned and the module
    // argument is ignored; otherwise only the given module is.
    const int32_t first_module = controller ? CTL_MODULE_FIRST : module;
    const int32_t last_module = controller ? CTL_MODULE_LAST : module;
    for (int32_t mod = first_module; mod <= last_module; ++mod) {
        for (int32_t p = 1; p <= RCO_POINTS; ++p) {
            const BDPT_KIND io_kind = Dev_point_kind(p);
            BDPT_REC rec{};
            Bdpt_encode_addr(&rec, controller ? BDPT_KIND_CTL : BDPT_KIND_RCO, node, mod, p);
            // An address that no point uses comes back with point 0. The kind is also checked,
            // because kinds has entries for the I/O kinds only.
            if (rec.point == 0 || !kinds.Has(io_kind))
                continue;
            kinds[io_kind] = true;
            ++own_points;
            Scan_point(st, io_kind, rec.point, st.s, &stop, &found_offline, &last_role);
        }
    }
    // The words are added after the scan, so each kind appears once and in the order of ORDER,
    // however its points are spread over the module.
    for (const BDPT_KIND k : ORDER)
        if (kinds[k])
            Add_type_word(st.type, sizeof st.type, k);
    if (own_points == 0 && last_role == ROLE_RECEIVE)
        st.s = width == LINE_WIDTH_FULL ? STATE_NONE : st.bstate;
    else if (st.role != ROLE_NONE)
        st.s = st.bstate;
}

void Entry_state(LINE_STATE& st, const BDPT_LIST_ENTRY& e, int32_t width)
{
    const int32_t node = e.index[0], board = e.index[1], point = e.index[2];
    const BDPT_KIND kind = e.kind;
    // The node's own state is the starting value. The cases that follow run from special to
    // general and each returns: a whole module, a whole controller, a received point, a whole
    // node, and last a single point.
    st.s = Node_state(kind, node);
    st.role = ROLE_NONE;
    // Scan_point only lowers this, so a node whose broadcasting points are all online ends up as
    // online.
    st.bstate = STATE_ONLINE;
    st.type[0] = st.address[0] = '\0';
    if (kind == BDPT_KIND_RCO && point == 0) {
        // This must be set before the scan, since Scan_module hands st.s on as the state behind
        // every sending point.
        st.s = In(node, 1, RCO_NODES) && In(board, 1, RCO_MODULES) ? pv::dbsy_node_status_rco(node - 1, board - 1) : STATE_OFFLINE;
        Scan_module(st, node, board, false, width);
        Format_text(st.address, sizeof st.address, "%3d-%d..", node, board);
        return;
    }
    if (kind == BDPT_KIND_CTL && point == 0) {
        st.s = Gn_node_state(node);
        Scan_module(st, node, 0, true, width);
        Format_text(st.address, sizeof st.address, "%3d:..", node);
        return;
    }
    if (kind <= BDPT_KIND_LAST)
        Add_type_word(st.type, sizeof st.type, kind);
    if (node == 0 && point != 0) {
        // A received point: its state is that of the broadcast it receives.
        st.s = Received_state(kind, point);
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, point);
        Bdpt_to_text(&rec);
        Format_text(st.address, sizeof st.address, " %s", rec.text);
        char tag[24] = {};
        if (kind <= BDPT_KIND_LAST && POINT_KIND_DEF[kind].tag_pnum)
            Db_gets(tag, POINT_KIND_DEF[kind].tag_pnum, point);
        // On the 40-column layout a received point whose stored tag starts with # or - shows no
        // state at all; wider layouts keep it.
        if ((tag[0] == '#' || tag[0] == '-') && width == LINE_WIDTH_FULL)
            st.s = STATE_NONE;
        return;
    }
    if (point == 0 && board == 0) {
        // A whole node: OI, RO and SI nodes show the first offline broadcast of their points.
        if (kind <= BDPT_KIND_SI) {
            bool stop = false, found_offline = false;
            int32_t last_role = ROLE_NONE;
            // The loop ends at the first offline broadcast, as nothing after it could change the
            // state. The index parameter maps each place on the node to its point number, with 0
            // for an unused place.
            for (int32_t p = 1; !stop && Io_point_in_range(kind, p); ++p) {
                const int32_t slot = Db_getval(POINT_KIND_DEF[kind].index_pnum, node, p);
                if (slot != 0)
                    Scan_point(st, kind, slot, st.s, &stop, &found_offline, &last_role);
            }
            // Only a node with at least one broadcasting point has its own state replaced by the
            // broadcast's.
            if (st.role != ROLE_NONE)
                st.s = st.bstate;
        }
        // The legacy form shows group and remainder: node 17 gives " 201" and node 16 gives "
        // 100". Like the plain form it is four characters wide, so the column does not move.
        if (pv::ecio_legacy_iotype() == 1 && kind < BDPT_KIND_59X)
            Format_text(st.address, sizeof st.address, "%2d%02d", (node + 15) / 16 % 16, node % 16);
        else
            Format_text(st.address, sizeof st.address, "%4d", node);
        return;
    }
    BDPT_REC rec{};
    Bdpt_encode_addr(&rec, kind, node, board, point);
    Bdpt_to_text(&rec);
    Format_text(st.address, sizeof st.address, "%s", rec.text);
    const int32_t role = Bcast_role(kind, rec.point);
    // For a single point the broadcast state takes the place of the node's, so a receiver can show
    // online here although its node does not answer.
    if (role == ROLE_SEND || role == ROLE_RECEIVE) {
        st.role = role;
        st.bstate = role == ROLE_SEND ? st.s : Received_state(kind, rec.point);
        st.s = st.bstate;
    }
    // This comes last so that an address that does not resolve shows as an error, whatever state
    // was found before.
    if (rec.kind == BDPT_KIND_INVALID || rec.addr == 0)
        st.s = STATE_ERROR;
}

bool Has_time_view(BDPT_KIND kind)
{
    switch (kind) {
    case BDPT_KIND_59X: case BDPT_KIND_RT: case BDPT_KIND_DM: case BDPT_KIND_CT: case BDPT_KIND_DC:
    case BDPT_KIND_CR: case BDPT_KIND_GN: return true;
    default: return false;
    }
}

const char* Family_name(BDPT_KIND kind)
{
    switch (kind) {
    case BDPT_KIND_EM: return Phrase_text(FPH_Energy);
    case BDPT_KIND_LP: return Phrase_text(FPH_Lighting);
    case BDPT_KIND_RX: return Phrase_text(FPH_RXT);
    case BDPT_KIND_CM: return Phrase_text(FPH_Bitzer);
    case BDPT_KIND_JT: return Phrase_text(FPH_JTC);
    case BDPT_KIND_DM: return Phrase_text(FPH_DIZAVI_ZEROZO);
    case BDPT_KIND_CT: return Phrase_text(FPH_VuzorEZEZ);
    case BDPT_KIND_DC: return Phrase_text(FPH_RUZ);
    case BDPT_KIND_CH: return Phrase_text(FPH_CUTLR);
    case BDPT_KIND_CR: return Phrase_text(FPH_Carrier);
    default: return Phrase_text(FPH_Unknown);
    }
}

// The node slot (1-120) of a whole node of a node kind at an address, 0 none.
int32_t Node_slot_at(BDPT_KIND kind, int32_t node)
{
    // The result is checked against the slot range because the callers index per-slot tables with
    // it, after subtracting 1.
    BDPT_REC rec{};
    Bdpt_set_direct(&rec, kind, node);
    return In(rec.point, 1, NODE_SLOTS) ? rec.point : 0;
}

}  // namespace

char* Format_point_list_line(char* out, size_t size, const BDPT_LIST_ENTRY* list, int32_t count, bool full,
                             bool brief, int32_t width, int32_t row, int32_t entry, bool web)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    // The short form ignores the display setting and shows states, so the version and time views
    // can appear in the full list only.
    const int32_t view = full ? pv::syst_init_stat_display() : VIEW_STATUS;
    char c1[24], c2[24], c3[24], c4[24], c5[24];
    // The heading is written before the list is checked: the full list has one even when it is
    // empty, the short form only when there are entries.
    if (row == 0) {
        if (!full) {
            if (count > 0)
                Format_text(out, size, "          %-7.7s %-8.8s", Phrase_text(FPH_Address), Phrase_text(FPH_Status));
        } else if (view == VIEW_VERSION) {
            Format_text(out, size, "   %-4.4s   %-7.7s   %-13.13s %-4.4s", Phrase_text(FPH_Type), Phrase_text(FPH_Address),
                        Phrase_text(FPH_SW_Version), Phrase_text(FPH_Hdwr));
        } else if (view == VIEW_INIT || view == VIEW_UPLOAD) {
            Format_text(out, size, "   %-4.4s   %-7.7s %-6.6s %s", Phrase_text(FPH_Type), Phrase_text(FPH_Address),
                        Phrase_text(FPH_Status), Phrase_text(FPH_Time));
        } else if (web) {
            Format_text(out, size, "   %-4.4s   %-7.7s %-8.8s", Phrase_text(FPH_Type), Phrase_text(FPH_Address),
                        Phrase_text(FPH_Status));
        } else {
            Format_text(out, size, "   %-4.4s   %-7.7s %-8.8s %-5.5s/%-7.7s", Phrase_text(FPH_Type), Phrase_text(FPH_Address),
                        Phrase_text(FPH_Status), Phrase_text(FPH_Bcast), Phrase_text(FPH_Status));
        }
        return out;
    }
    if (!list || entry < 0 || entry >= count || entry >= BDPT_LIST_SIZE)
        return out;
    const BDPT_LIST_ENTRY& e = list[entry];
    LINE_STATE st{};
    Entry_state(st, e, width);
    const BDPT_KIND kind = e.kind;
    const int32_t node = e.index[0];
    // Versions and times belong to a node, so they are shown only when neither a board nor a point
    // is given.
    const bool whole_node = e.index[1] == 0 && e.index[2] == 0;
    Column(c1, sizeof c1, st.type, 8);
    Column(c2, sizeof c2, st.address, 7);
    if (view == VIEW_VERSION) {
        char version[24] = {}, hardware[24] = {};
        Format_text(hardware, sizeof hardware, "%s", Phrase_text(FPH_N_A));
        if (whole_node && (kind == BDPT_KIND_59X || kind == BDPT_KIND_RT)) {
            const int32_t slot = Node_slot_at(kind, node);
            if (slot)
                Db_gets(version, octl_qzc59x_rtc_version, DB_IDX_POINT, slot);
            Format_version_suffix(version, sizeof version);
        } else if (whole_node && kind == BDPT_KIND_GN) {
            // The node database's entry of the node at that address.
            char id[16] = {}, ver[16] = {};
            const int32_t nodes = std::min<int32_t>(pv::ndb_no_nodes(), NODE_SLOTS);
            // The node database is searched by address and the first match is taken. The stored
            // count is held to NODE_SLOTS so that a larger one cannot run past the tables.
            for (int32_t i = 0; i < nodes; ++i)
                if (pv::ndb_addr(i) == node) {
                    Text_field(id, sizeof id, pv::ndb_generic_model_id(i), sizeof pv::ndb_generic_model_id(0));
                    Text_field(ver, sizeof ver, pv::ndb_generic_model_version(i), sizeof pv::ndb_generic_model_version(0));
                    break;
                }
            // The version's first two characters and the next two are joined by a dot: model ABC
            // with 0123 shows ABC\01.23. The test of both leading characters keeps the second part
            // from starting beyond the end of a shorter text.
            Format_text(version, sizeof version, "%.8s\\%.2s.%.2s", id, ver, ver[0] && ver[1] ? ver + 2 : "");
        } else {
            Format_text(version, sizeof version, "%-8.8s", Family_name(kind));
        }
        // Whatever was found above is masked while the node starts up.
        if (st.s == STATE_STARTUP) {
            Format_text(version, sizeof version, "********");
            Format_text(hardware, sizeof hardware, "*****");
        }
        // Column has already cut both texts at whole characters to 15 and 5 bytes, so the
        // precisions of the format cannot split one.
        Format_text(out, size, web ? "%8.8s  %-7.7s %-15.15s %-5.5s" : " %8.8s %-7.7s %-15.15s %-5.5s", c1, c2,
                    Column(c3, sizeof c3, version, 15), Column(c4, sizeof c4, hardware, 5));
        return out;
    }
    if (view == VIEW_INIT || view == VIEW_UPLOAD) {
        const char* status = Phrase_text(FPH_N_A);
        char time[24] = {};
        bool show_time = false;
        if (whole_node && Has_time_view(kind)) {
            const int32_t slot = Node_slot_at(kind, node);
            const bool upload = view == VIEW_UPLOAD;
            const int32_t t = slot ? (upload ? pv::octl_upload_time(slot - 1) : pv::octl_init_time(slot - 1)) : 0;
            const int32_t ok = slot ? (upload ? pv::octl_upload_status(slot - 1) : pv::octl_init_status(slot - 1)) : 0;
            // A node without a slot, or one for which no time was recorded, shows as unknown and
            // without a time.
            if (!slot || t == 0) {
                status = Phrase_text(FPH_Unknown);
            } else {
                // A recorded success shows as passed even if the node is offline now. A failure
                // reads offline when the node does not answer, and then has no time; otherwise it
                // shows as failed, with its time.
                status = ok ? Phrase_text(FPH_Pass) : st.s == STATE_OFFLINE ? Phrase_text(FPH_Offline) : Phrase_text(FPH_Fail);
                show_time = ok || st.s != STATE_OFFLINE;
                DATE_TIME dt{};
                if (show_time && Seconds_to_time(&dt, static_cast<uint32_t>(t)) == 0)
                    Format_date_time(time, sizeof time, &dt, 15, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
            }
        }
        if (show_time)
            Format_text(out, size, web ? "%7.7s   %-7.7s %-6.6s %-15.15s" : " %8.8s %-7.7s %-6.6s %-15.15s", c1, c2,
                        Column(c3, sizeof c3, status, 6), Column(c4, sizeof c4, time, 15));
        else
            Format_text(out, size, web ? "%7.7s   %-7.7s %s" : " %8.8s %-7.7s %s", c1, c2, Column(c3, sizeof c3, status, 8));
        return out;
    }
    Column(c3, sizeof c3, State_word(st.s), 8);
    // A line with a broadcast role uses this layout whatever brief and web say, because it needs
    // the two extra columns.
    if (st.role != ROLE_NONE) {
        Column(c4, sizeof c4, st.role == ROLE_SEND ? Phrase_text(FPH_Send) : Phrase_text(FPH_Rec), 5);
        Column(c5, sizeof c5, State_word(st.bstate), 7);
        Format_text(out, size, " %8.8s %-7.7s %-8.8s %5.5s/%-7.7s", c1, c2, c3, c4, c5);
    } else if (brief) {
        Format_text(out, size, "%3.3s %-7.7s %-8.8s", c1, c2, c3);
    } else if (web) {
        Format_text(out, size, "%7.7s  %-7.7s  %-8.8s", c1, c2, c3);
    } else {
        Format_text(out, size, " %8.8s %-7.7s %-8.8s", c1, c2, c3);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Generic nodes.

int32_t Gn_drop_list_index(int32_t slot, int32_t list, int32_t parm, int32_t node)
{
    // All four arguments count from 0, and anything out of range gives the same answer as a value
    // that is not in the list.
    if (!In(slot, 0, DEVICE_SLOT_COUNT - 1) || !In(list, 0, DEVICE_ENUM_LISTS - 1) || !In(parm, 0, DEVICE_PARM_COUNT - 1) ||
        !In(node, 0, NODE_SLOTS - 1))
        return GN_NO_DROP_ENTRY;
    const DEVICE_ENUM& e = device_slot[slot].enums[list];
    // Only the low bytes are compared, so a stored 0x0105 matches a list value of 5. Where a value
    // occurs twice, the first entry wins.
    const uint8_t value = static_cast<uint8_t>(pv::octl_generic_value(node, parm));
    // The count held with the list is limited to the array's size, so an excessive count cannot
    // read past the values.
    const int32_t count = e.count < DEVICE_ENUM_VALUES ? e.count : DEVICE_ENUM_VALUES;
    for (int32_t k = 0; k < count; ++k)
        if (static_cast<uint8_t>(e.values[k]) == value)
            return k;
    return GN_NO_DROP_ENTRY;
}

namespace {
constexpr int32_t ALARM_CODE_PACK_OR_DRIVE = 5;
constexpr int32_t ALARM_CODE_EVAPORATOR_BASE = 20;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, DRIVES = DIM_SIZE_RFDRV;

// The alarm code the alarm log gives a generic node's alarm: evaporator e of a circuit 20 + e,
// packs and drives 5.  Both ways of asking use it.
int32_t Gn_alarm_code(int32_t a, int32_t evaporator)
{
    return a == rfgn_addr ? ALARM_CODE_EVAPORATOR_BASE + evaporator : ALARM_CODE_PACK_OR_DRIVE;
}

bool Gn_point(BDPT_REC* rec, int32_t a, int32_t i1, int32_t i2, int32_t i3)
{
    // Each parameter takes its own number of indexes: rfgn_addr three, rfgn_drive two and
    // rfgn_pack one. Indexes it does not use are ignored.
    if (a == rfgn_addr)
        return Db_getbp(rec, a, i1, i2, i3) == DB_AOK;
    if (a == rfgn_drive)
        return Db_getbp(rec, a, i1, i2) == DB_AOK;
    return Db_getbp(rec, a, i1) == DB_AOK;
}
}  // namespace

int32_t Gn_node_alarm_or_offline(int32_t a, int32_t i1, int32_t i2, int32_t i3, int32_t position)
{
    // The answer 1 means alarm, offline or not known, and 0 means that the node answers and has no
    // alarm; an unfamiliar parameter therefore counts as a problem.
    if (a != rfgn_addr && a != rfgn_drive && a != rfgn_pack)
        return 1;
    BDPT_REC rec{};
    // Position 0 means that the caller names the element by its indexes. Any other value is a node
    // position, and the element that refers to it has to be searched for below.
    if (position == 0) {
        if (!Gn_point(&rec, a, i1, i2, i3))
            return 1;
        const bool alarm = Alarm_find_point_alarm(&rec, Gn_alarm_code(a, i3), 0) != ALARM_FIND_NONE;
        return rec.node != 0 && !alarm && Gn_node_state(rec.node) != STATE_OFFLINE ? 0 : 1;
    }
    // Dimensions that a parameter lacks are run once only, so packs are searched by group and
    // drives by group and drive number.
    const int32_t circuits = a == rfgn_addr ? CIRCUITS : a == rfgn_drive ? DRIVES : 1;
    const int32_t cases = a == rfgn_addr ? CASES : 1;
    for (int32_t g = 1; g <= SUCTION_GROUPS; ++g)
        for (int32_t c = 1; c <= circuits; ++c)
            for (int32_t e = 1; e <= cases; ++e) {
                BDPT_REC r{};
                // The search stops at the first element that refers to the node. Its third index
                // is needed for the alarm code, which for rfgn_addr differs from evaporator to
                // evaporator.
                if (Gn_point(&r, a, g, c, e) && r.point == position) {
                    if (Alarm_find_point_alarm(&r, Gn_alarm_code(a, e), 0) != ALARM_FIND_NONE)
                        return 1;
                    return Gn_node_state(r.node) == STATE_OFFLINE ? 1 : 0;
                }
            }
    // No element refers to the node, so there is no alarm code to look for and only its online
    // state counts.
    Bdpt_lookup(&rec, BDPT_KIND_GN, position);
    return Gn_node_state(rec.node) == STATE_OFFLINE ? 1 : 0;
}

int32_t Gn_column_skipped_by_mode(int32_t c, int32_t node)
{
    constexpr int32_t GROUP = 7, SEVEN_GROUPS_END = 42, SIX_GROUP = 6;
    if (c < 0 || !In(node, 1, NODE_SLOTS))
        return 1;
    // Columns 0 to 42 come in groups of seven with the mode at offset 3: column 8 reads index 10.
    // From 43 on the expression comes to c + 2, which is the mode's place for the first column of
    // each group of six: 43 reads 45 and 49 reads 51.
    const int32_t mode_index = c <= SEVEN_GROUPS_END ? (c / GROUP) * GROUP + 3 : (6 * c - 258) / 6 + 45;
    if (!In(mode_index, 0, DEVICE_PARM_COUNT - 1))
        return 1;
    const int32_t mode = pv::octl_generic_value(node - 1, mode_index);
    // The two flags mark the columns that can be kept. In the group starting at 7, column 7 is
    // kept for modes 3 to 5 and column 8 for modes 1 and 2; in the groups of six only the first
    // column is, under the second rule. All others are skipped.
    const bool first = c < SEVEN_GROUPS_END && c % GROUP == 0;
    const bool second = (c <= SEVEN_GROUPS_END && c % GROUP == 1) || (c > SEVEN_GROUPS_END && (c - 43) % SIX_GROUP == 0);
    if (first && In(mode, 3, 5))
        return 0;
    if (second && In(mode, 1, 2))
        return 0;
    return 1;
}
