// The CT rooftop units' initialisation download and upload: thirteen records (100 to 1200, message
// code 870) of the HVAC unit's settings, one per reply; the upload asks for the same records with
// return code 1.  The download keeps the unit it started with for all its steps.
#include "system/ct_init.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "system/nodeinit.h"
#include "system/recinit.h"
#include "system/rtim.h"

// Ct_init_step sends one record and returns, so the run lives here between calls. Finish clears
// only active; unit and rec stay readable until the next start or reset.
CT_RUN ct_init_run = {};

namespace {

constexpr int32_t NODE_ADDR_MAX = 199;
constexpr int32_t STATUS_DONE = 1, STATUS_FAILED = 0;
// The node type a unit is sent counts the control methods from the one before CT-65: 1 for a
// CT-65 unit, 2 for a CT-1024 one.
constexpr int32_t NODE_TYPE_METHOD_BASE = 3;
// Ties the base to the generated parameter values: with method 4 as CT-65 the byte sent is 4 - 3 =
// 1. If the numbering of the methods moves, the build stops here instead of units being sent a
// wrong type.
static_assert(Param_value_member<HVAC_CNTL_MTHD>(NODE_TYPE_METHOD_BASE + 1) == HVAC_CNTL_MTHD_CT_DASH_65);
constexpr int32_t UNITS_FAHRENHEIT = 3;
constexpr int32_t WEEKDAYS = 7, MINUTES_PER_DAY = 1440, MINUTES_PER_HOUR = 60, HHMM_HOUR = 100;
constexpr int32_t SCHED_RELATIVE = 11;         // times relative to the store's hours
constexpr int32_t SCHED_ROW_NORMAL = 1;        // first row of the CTSCH dimension

// An hhmm number becomes minutes: 830 gives 8 * 60 + 30 = 510. Division and remainder both keep
// the sign, so a relative time of -130 gives -60 - 30 = -90 and can be added to an opening time as
// it is.
int32_t Minutes(int32_t t) { return t / HHMM_HOUR * MINUTES_PER_HOUR + t % HHMM_HOUR; }

// A row gives byte offset, width in bytes, parameter, element, conversion and trace label. Byte 2
// is left out because Node_type fills it. No table or builder of this family writes bytes 0 and 1.
constexpr REC_FIELD R100[] = {
    {3, 1, hvac_ct_air_flow_control, 0, RC_INT, "air flow control:         "},
    {4, 1, hvac_ct_fan_mode, 0, RC_INT, "fan type:                 "},
    {5, 1, hvac_ct_humidity_snsr_type, 0, RC_INT, "humidity sensor type:     "},
    {6, 1, hvac_ct_gas_valve_enable, 0, RC_INT, "gas valve enable:         "},
    {7, 1, hvac_ct_invert_fault_polarity, 0, RC_INT, "invert fault polarity:    "},
    {8, 1, hvac_ct_ah_dh_lockout, 0, RC_INT, "AH DH lockout:            "},
};
constexpr REC_FIELD R800[] = {
    {2, 2, hvac_ct_flush_start_time, 0, RC_TIME_OF_DAY, "flush start time: "},
    {4, 1, hvac_ct_flush_duration, 0, RC_INT, "flush duration:   "},
};
constexpr REC_FIELD R900[] = {
    {2, 2, hvac_ct_high_alarm, 0, RC_INT, "high alarm: "},
    {4, 2, hvac_ct_low_alarm, 0, RC_INT, "low alarm:  "},
    {6, 1, hvac_ct_alarm_delay, 0, RC_INT, "alarm delay:"},
};
// Begins at byte 10 because Versions fills bytes 2 to 9, and later byte 20; a field added here has
// to stay clear of both.
constexpr REC_FIELD R1200[] = {
    {10, 2, hvac_ct_min_send_time, 0, RC_INT, "min Send Time: "},
    {12, 2, hvac_ct_max_send_time, 0, RC_INT, "max Send Time: "},
    {14, 2, hvac_ct_max_receive_time, 0, RC_INT, "max Recv Time: "},
    {16, 2, hvac_ct_max_override_time, 0, RC_INT, "max Ovrd Time: "},
    {18, 1, hvac_ct_space_temp_group_num, 0, RC_INT, "space temp grp:"},
    {19, 1, hvac_ct_inside_dp_group_num, 0, RC_INT, "inside DP grp: "},
};

// Bytes of a vector parameter, elements 1 to n from `offset`.
void Bytes(REC_BUILD& b, int32_t pnum, int32_t offset, int32_t n)
{
    // Elements count from 1, hence the - 1: with offset 21 and n = 4, elements 1 to 4 land in
    // bytes 21 to 24.
    for (int32_t i = 1; i <= n; ++i)
        Rec_put(b, offset + i - 1, 1, Rec_value(b, pnum, i), false, nullptr);
}

void Node_type(const REC_FAMILY&, REC_BUILD& b)
{
    // Control methods below 3 have no node type: 0, never a wrapped byte.
    Rec_put(b, 2, 1, Rec_value(b, hvac_cntl_mthd) - NODE_TYPE_METHOD_BASE, false, "node type:                ");
}
void Channels(const REC_FAMILY&, REC_BUILD& b)
{
    // Nineteen bytes from 2 end at byte 20, so the control types follow at 21 and end at 24, the
    // last byte of the 25-byte record.
    Bytes(b, hvac_ct_chan_for_cfg_type, 2, 19);
    Bytes(b, hvac_ct_space_snsr_cntrl_type, 21, 4);
}
void Channel_types(const REC_FAMILY&, REC_BUILD& b) { Bytes(b, hvac_ct_channel_type, 2, 10); }
void Relays(const REC_FAMILY&, REC_BUILD& b) { Bytes(b, hvac_ct_stage_rly, 2, 23); }
void Setpoints(const REC_FAMILY&, REC_BUILD& b)
{
    // Occupied and unoccupied values alternate, four bytes a pair: i = 1 gives bytes 2 and 4, i =
    // 5 gives 18 and 20, which ends the record at 22 bytes.
    for (int32_t i = 1; i <= 5; ++i) {
        Rec_put(b, 4 * i - 2, 2, Rec_value(b, hvac_ct_occupied_setpoint, i), true, nullptr);
        Rec_put(b, 4 * i, 2, Rec_value(b, hvac_ct_unoccupied_setpoint, i), true, nullptr);
    }
}
void Stages(const REC_FAMILY&, REC_BUILD& b)
{
    // Four bytes a stage: the setpoint in two, the fan stage and the delay in one each. Stage 5
    // takes bytes 18 to 21, so the gas valve fields after the loop can begin at 22.
    for (int32_t i = 1; i <= 5; ++i) {
        Rec_put(b, 4 * i - 2, 2, Rec_value(b, hvac_ct_lockout_setpoint, i), true, nullptr);
        Rec_put(b, 4 * i, 1, Rec_value(b, hvac_ct_high_speed_fan_stage, i), false, nullptr);
        Rec_put(b, 4 * i + 1, 1, Rec_value(b, hvac_ct_stage_delay, i), false, nullptr);
    }
    Rec_put(b, 22, 2, Rec_value(b, hvac_ct_time_dly_gas_aux_heat), false, nullptr);
    Rec_put(b, 24, 1, Rec_value(b, hvac_ct_min_gas_valve_pct), false, nullptr);
    Rec_put(b, 25, 1, Rec_value(b, hvac_ct_gas_valve_change_delay), false, nullptr);
}
void Variable_speed(const REC_FAMILY&, REC_BUILD& b)
{
    // Three pairs fill bytes 2 to 13; the two percentages after them take 14 and 15, the end of
    // the 16-byte record.
    for (int32_t i = 1; i <= 3; ++i) {
        Rec_put(b, 4 * i - 2, 2, Rec_value(b, hvac_ct_var_spd_disch_stpt, i), true, nullptr);
        Rec_put(b, 4 * i, 2, Rec_value(b, hvac_ct_var_spd_disch_range, i), true, nullptr);
    }
    Rec_put(b, 14, 1, Rec_value(b, hvac_ct_min_var_spd_pct), false, nullptr);
    Rec_put(b, 15, 1, Rec_value(b, hvac_ct_var_spd_dh_heat_pct), false, nullptr);
}

// A schedule time as sent: minutes, and 0 when negative or (as an unsigned 16-bit number) above a
// day.
int32_t Day_minutes(int32_t m)
{
    // 1440 still passes and 1441 does not: a stop time that ends up at 1500, past midnight, goes
    // out as 0.
    const uint16_t u = static_cast<uint16_t>(m);
    return m < 0 || u > MINUTES_PER_DAY ? 0 : m;
}

// Fills one week of schedule n, where 1 is the first and any other number reads the second. Start
// and stop alternate, two bytes each: day d, counted from 0, starts at byte 2 + 4 * d, so the
// seventh day's stop lies at 28 and the record ends at 30.
void Schedule(REC_BUILD& b, int32_t n)
{
    // In this family b.sg carries the HVAC unit; Ct_build_record puts it there.
    const int32_t unit = b.sg;
    const int32_t h = Rtim_single_holiday(static_cast<uint16_t>(pv::syst_current_bit_day()));
    // h is 0 on an ordinary day, which selects row 1 of the types; holiday h selects row h + 1.
    const int32_t type = Db_getval(hvac_ct_sched_type, unit, h + 1, n);
    const int32_t on_pnum = n == 1 ? hvac_ct_schedule1_on_times : hvac_ct_schedule2_on_times;
    const int32_t off_pnum = n == 1 ? hvac_ct_schedule1_off_times : hvac_ct_schedule2_off_times;
    if (b.trace)
        PcPrintf("Operating Hours Schedule %d\n", n);
    for (int32_t d = 0; d < WEEKDAYS; ++d) {
        int32_t start = Minutes(Db_getval(on_pnum, unit, SCHED_ROW_NORMAL, d + 1));
        int32_t stop = Minutes(Db_getval(off_pnum, unit, SCHED_ROW_NORMAL, d + 1));
        // Relative times are offsets from the store's hours: 100 with an opening time of 600 gives
        // 60 + 360 = 420 minutes. While h is set, all seven days take the hours of that one
        // holiday instead of their own weekday's.
        if (type == SCHED_RELATIVE) {
            start += Minutes(h ? Db_getval(syst_hol_open_time, h) : Db_getval(syst_building_hours_open, d + 1));
            stop += Minutes(h ? Db_getval(syst_hol_close_time, h) : Db_getval(syst_building_hours_closed, d + 1));
        }
        // The list counts days from 0, the parameters above from 1. A null text is replaced by an
        // empty one below, as %s must not be given a null pointer.
        const char* day = List_entry_text(LIS_QZC59X_DAY, d);
        char start_label[40], stop_label[40];
        std::snprintf(start_label, sizeof start_label, "%s start time:  ", day ? day : "");
        std::snprintf(stop_label, sizeof stop_label, "%s stop time:   ", day ? day : "");
        Rec_put(b, 2 + 4 * d, 2, Day_minutes(start), false, start_label);
        Rec_put(b, 4 + 4 * d, 2, Day_minutes(stop), false, stop_label);
    }
}
void Schedule1(const REC_FAMILY&, REC_BUILD& b) { Schedule(b, 1); }
void Schedule2(const REC_FAMILY&, REC_BUILD& b) { Schedule(b, 2); }
void Offsets(const REC_FAMILY&, REC_BUILD& b)
{
    for (int32_t i = 1; i <= 10; ++i)
        Rec_put(b, 2 * i, 2, Rec_value(b, hvac_ct_chan_offsets, i), true, nullptr);
}
void Versions(const REC_FAMILY&, REC_BUILD& b)
{
    Bytes(b, hvac_ct_version, 2, 8);
    // Every display unit except Fahrenheit sends 1.
    Rec_put(b, 20, 1, pv::syst_mmiunits_temp() != UNITS_FAHRENHEIT ? 1 : 0, false, "show degs C:   ");
}

template <size_t N>
constexpr uint8_t Count(const REC_FIELD (&)[N])
{
    return static_cast<uint8_t>(N);
}

// The rows stand in the order of sending, as Ct_init_step uses the run's part as index. Each holds
// number, size, field table with its count, and builder. The size must cover the last field
// written: 30 for a stop time in bytes 28 and 29.
constexpr REC_DEF CT_RECORDS[] = {
    {100, 9, R100, Count(R100), Node_type},   {200, 25, nullptr, 0, Channels},
    {300, 12, nullptr, 0, Channel_types},     {400, 25, nullptr, 0, Relays},
    {500, 22, nullptr, 0, Setpoints},         {510, 26, nullptr, 0, Stages},
    {600, 16, nullptr, 0, Variable_speed},    {700, 30, nullptr, 0, Schedule1},
    {710, 30, nullptr, 0, Schedule2},         {800, 6, R800, Count(R800), nullptr},
    {900, 8, R900, Count(R900), nullptr},     {1000, 22, nullptr, 0, Offsets},
    {1200, 22, R1200, Count(R1200), Versions},
};
constexpr int32_t CT_RECORD_COUNT = static_cast<int32_t>(sizeof CT_RECORDS / sizeof CT_RECORDS[0]);

// The cast drops the fraction towards zero, 72.9 to 72 and -3.7 to -3; absolute temperatures and
// differences are treated alike.
int32_t Ct_temperature(float f, bool) { return static_cast<int32_t>(f); }

const REC_FAMILY CT_FAMILY = {BDPT_KIND_CT, hvac_ct_addr, FPH_VuzorEZEZ, CT_RECORDS, CT_RECORD_COUNT, Ct_temperature, "CT"};

CT_RUN& R() { return ct_init_run; }

// Leaves the time and result of a run on the unit's point. A point below 1 means none was found,
// so nothing is stored.
void Stamp(int32_t point, int32_t status)
{
    if (point < 1)
        return;
    Db_putval(pv::syst_current_tot_sec(), octl_init_time, DB_IDX_POINT, point);
    Db_putval(status, octl_init_status, DB_IDX_POINT, point);
}

// Ends a run either way. The node request is freed and the unit's three parameters are set to 0 on
// failure too; a unit number below 1 has no element to write.
void Finish(bool done)
{
    Show_message_phrase(done ? FPH_Operation_Successful : MPH_Operation_Failed);
    node_req.busy = NODE_REQ_IDLE;
    R().active = 0;
    if (R().unit >= 1) {
        Db_putval(0, hvac_ct_group_temp_update, R().unit);
        Db_putval(0, hvac_ct_year, R().unit);
        Db_putval(0, hvac_ct_month, R().unit);
    }
    Stamp(R().rec.point, done ? STATUS_DONE : STATUS_FAILED);
}

// The unit's node; false without one or without a network address.
bool Unit_node(int32_t unit, BDPT_REC* rec)
{
    *rec = BDPT_REC{};
    // Addresses 1 to 199 pass, both ends included. On false *rec may still hold a point, which
    // Ct_init_step keeps to stamp the failure.
    return Db_getbp(rec, hvac_ct_addr, unit) == DB_AOK && rec->point != 0 && rec->node >= 1 &&
           rec->node <= NODE_ADDR_MAX;
}

}  // namespace

int32_t Ct_build_record(int32_t number, uint8_t* buffer, int32_t unit, int32_t address)
{
    for (int32_t i = 0; i < CT_RECORD_COUNT; ++i) {
        if (CT_RECORDS[i].number != number)
            continue;
        REC_BUILD b{};
        b.objects = 1;
        b.sg = unit;
        b.address = address;
        b.trace = mon_octl && mon_writes ? CT_FAMILY.trace : nullptr;
        // Rec_build takes the record's place counted from 1, the loop counts from 0.
        const int32_t size = Rec_build(CT_FAMILY, i + 1, b);
        // Copies the whole buffer, not just size bytes, so the caller must provide REC_BUFFER_SIZE
        // bytes even for a 6-byte record.
        std::memcpy(buffer, b.buf, REC_BUFFER_SIZE);
        return size;
    }
    return 0;
}

// One call sends one record. With node_req idle it starts a run for the unit selected in cur_dim;
// otherwise it continues the run in ct_init_run with the unit and mode stored there, so a changed
// selection does not redirect it.
void Ct_init_step(int32_t mode)
{
    const bool audit = mode == CT_MODE_INIT_AUDIT;
    if (audit)
        mode = CT_MODE_INIT;
    if (node_req.busy == NODE_REQ_IDLE) {
        R() = CT_RUN{};
        R().unit = cur_dim[DK_AH];
        R().mode = static_cast<uint8_t>(mode);
        if (!Unit_node(R().unit, &R().rec)) {
            // Never sent to address 0: the unit fails at once.
            const int32_t point = R().rec.point;
            // Drops the unusable address from the run but keeps the point, which Finish needs to
            // record the failure.
            R().rec = BDPT_REC{};
            R().rec.point = point;
            Finish(false);
            return;
        }
        R().active = 1;
        R().part = 0;
    } else if (!R().active) {
        // Busy without an active run, for instance after Ct_init_reset: the request is freed and
        // nothing is sent.
        node_req.busy = NODE_REQ_IDLE;
        return;
    } else if (R().part < 0 || R().part >= NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_CT)].plan_rows) {
        // part was already moved past the last record sent, so with thirteen rows the call after
        // record 1200 finds 13 and reports success; other values outside the range fail. plan_rows
        // must not exceed CT_RECORD_COUNT, because part indexes CT_RECORDS.
        Finish(R().part == NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_CT)].plan_rows);
        return;
    } else {
        // Only a check: the lookup goes to a local record, and the run keeps sending to the node
        // in its own rec.
        BDPT_REC rec{};
        if (!Unit_node(R().unit, &rec)) {   // the unit lost its node meanwhile
            Finish(false);
            return;
        }
    }
    const bool upload = R().mode == CT_MODE_UPLOAD;
    char text[48];
    std::snprintf(text, sizeof text, "%s %d (%d)", NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_CT)].name, R().rec.node, R().part + 1);
    Show_message_phrase_str(upload ? MPH_Wait___reading_data_from_PCTs : MPH_Wait___writing_to_PCTs, text);
    uint8_t buffer[REC_BUFFER_SIZE] = {};
    // Built for an upload as well; the request then differs by its purpose and by CMD_READ.
    const int32_t size = Ct_build_record(CT_RECORDS[R().part].number, buffer, R().unit, R().rec.node);
    NODE_REQ_ARM arm = Node_init_request(BDPT_KIND_CT);
    if (upload)
        arm.purpose = NODE_REQ_READ;
    // Armed before the send, which takes its sequence number from here and its addresses from
    // node_req.
    const uint8_t seq = Node_req_arm(arm, R().rec.node);
    // Written once a run, with the first record. A unit without a usable node has already returned
    // above and gets no entry.
    if (audit && R().part == 0) {
        char second[64];
        std::snprintf(second, sizeof second, "%s:%d %.16s", Phrase_text(FPH_Addr), R().rec.node,
                      pv::hvac_unit_name(R().unit - 1));
        Audit_phrase_entry(FPH_Initialize_PCTS, Phrase_text(FPH_VuzorEZEZ), second);
        audit_mode = 0;
    }
    // Moved on before the message leaves, so the step that follows the reply finds the next record
    // chosen.
    ++R().part;
    Send_data_msg(node_req.destination, buffer, static_cast<uint8_t>(size), node_req.source,
                  NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_CT)].msg_code, seq, upload ? CMD_READ : CMD_WRITE);
}

void Ct_init_reset() { ct_init_run = CT_RUN{}; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "system/ct_init", Ct_init_reset};
}
