// Sub-codes 13, 28, 29, 30, 35, 36 and 37: the refrigeration structure with its pressures, and
// the one-line records of circuits, lighting zones and HVAC units, one by one or in short lists.
#include "vip/viprecords.h"

#include <cstdio>
#include <cstring>

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "control/hvac/hvac_status.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vipnames.h"
#include "web/common/zone_status.h"

namespace {
// Table sizes of the database. They bound the zero-based indexes that arrive in requests, so the
// checks below compare with >=.
constexpr int32_t RACKS = DIM_SIZE_RK, SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, LIGHT_ZONES = DIM_SIZE_LZ, HVAC_UNITS = DIM_SIZE_AH;
constexpr int32_t SUBCOOLERS = DIM_SIZE_SC;
// Room for one whole record. The longest layout is the lighting record: about 39 characters of
// head and twelve schedules of 16 each, 231 in all at the nominal widths.
constexpr int32_t RECORD_WORK = 600;
constexpr int32_t NAME_WORK = 64;
constexpr int32_t RECORD_CLEAR = 503;
// Limits that keep a printed temperature inside its six-character column.
constexpr double TEMP_MAX = 999.0, TEMP_MIN = -99.0;
// The raw word that means a CT unit has no temperature. It is also the starting value when the
// unit has no node.
constexpr int32_t CT_NO_TEMP = 0x7FFF;

constexpr int32_t ZONE_MANAGER_OVERRIDE = 7;
constexpr size_t ZONE_NAME_MAX = 12, ZONE_STATE_MAX = 21;
constexpr int32_t ZONE_SCHEDULES = 12;
constexpr int32_t RF59_TYPE_2 = 2;

// Sub-code 13.
constexpr uint16_t STRUCT_LEN = 5;
constexpr int32_t STRUCT_UNIT_AT = 8, STRUCT_MODE_AT = 10, STRUCT_RACK_AT = 11, STRUCT_SG_AT = 12, STRUCT_OUT_AT = 13;
constexpr int32_t SG_PER_RACK = DIM_SIZE_SG;
// Single records (28-30) and lists (35-37): the record or count with ten bytes between it and
// the unit byte.
constexpr int32_t AFTER_UNIT = 11;
// A circuit request carries three index bytes from VIP_HEADER, the other objects one, so the unit
// byte sits two places later for circuits. With AFTER_UNIT added, the record or count lands at
// byte 22 for circuits and at byte 20 for zones and HVAC units.
constexpr int32_t CIRCUIT_UNIT_AT = 11, OBJECT_UNIT_AT = 9;
// Reply length that tells the front end its index lies beyond the last object. No record is
// written with it.
constexpr uint16_t PAST_THE_END = 1;
constexpr int32_t LIST_CLEAR_END = 518;
constexpr int32_t CIRCUITS_PER_LIST = 6, OBJECTS_PER_LIST = 3;

// Compares only the low byte of this unit's address. The handlers return on a mismatch without
// setting reply_len.
bool Own_unit(uint8_t unit) { return unit == static_cast<uint8_t>(this_unit_addr); }

double Clamp_temp(double t) { return t > TEMP_MAX ? TEMP_MAX : t < TEMP_MIN ? TEMP_MIN : t; }

// A sensor's stored value (tenths) in its units; 0 without a sensor.
double Sensor_value(int32_t point) { return point >= 1 ? pv::anlg_current_value(point - 1) / 10.0 : 0.0; }
// The same reading left in tenths, for replies that carry binary words instead of text. Point
// numbers start at 1 and the pv arrays at 0, hence the subtraction; point 0 means no sensor.
int32_t Sensor_tenths(int32_t point) { return point >= 1 ? pv::anlg_current_value(point - 1) : 0; }
// A missing point counts as off, so callers need no check of their own.
bool Digital_on(int32_t point) { return point >= 1 && pv::digi_current_value(point - 1) != 0; }

// Reads a signed 16-bit value, low byte first: bytes 2C 01 give 300, FF FF give -1. An offset
// whose two bytes don't both lie inside the record gives 0.
template <size_t N>
int32_t Le_word(const uint8_t (&rec)[N], int32_t at)
{
    static_assert(N >= 2);
    return at >= 0 && at + 1 < static_cast<int32_t>(N) ? static_cast<int16_t>(rec[at] | rec[at + 1] << 8) : 0;
}

// A node's name in the front end's language; "" without a node.
void Node_name(char* out, size_t size, int32_t node)
{
    out[0] = 0;
    if (node >= 1)
        Db_gets_in_lang(out, vip_lang, octl_name, DB_IDX_POINT, node);
    // Forces an end within the buffer, whatever the copy left in the last byte.
    out[size - 1] = 0;
}

// Status letter of a circuit that runs on its own sensors. The arguments are one-based, as for the
// Db_ calls, and are turned to zero-based here for pv.
char Letter_own(int32_t g, int32_t c, int32_t a)
{
    switch (pv::rfct_algo_status(g - 1, c - 1)) {
    case 0: return 'I';
    case 1: return 'O';
    case 2: return 'T';
    // With the per-case flag set, the letter depends on the case asked for: R while its
    // termination input is off, D once it is on. A case without such an input reads as off and so
    // gives R. Without the flag all cases show D.
    case 3: case 4:
        return pv::rfct_term_output_each_case(g - 1, c - 1) && !Digital_on(pv::rfct_defr_term(g - 1, c - 1, a - 1)) ? 'R'
                                                                                                                 : 'D';
    case 5: case 6: return 'M';
    case 7: return 'S';
    case 8: return 'P';
    case 9: return 'E';
    default: return ' ';
    }
}

// The status is the position in the string: 4 and 17 give D, 9 gives M, and 14 to 16 are blanks
// that hold the later D in its place. Anything outside the string gives a blank, and the -1 keeps
// the closing NUL out of the range.
char Letter_59x(int32_t status)
{
    static constexpr char LETTERS[] = "OIIIDTIAAMSSSI   D";
    return status >= 0 && status < static_cast<int32_t>(sizeof LETTERS - 1) ? LETTERS[status] : ' ';
}

// Sub-code 13: the racks with their suction groups (mode 0), or one group's pressures (mode 1).
void Vip_structure(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != STRUCT_LEN || !Own_unit(f[STRUCT_UNIT_AT]))
        return;
    const int32_t mode = f[STRUCT_MODE_AT], rack = f[STRUCT_RACK_AT], q = f[STRUCT_SG_AT];
    // All three bytes are checked in either mode, so a mode 0 request with a rack or group out of
    // range goes unanswered too, although that mode uses neither.
    if (rack >= RACKS || q >= SUCTION_GROUPS || mode > 1)
        return;
    VIP_WRITER w{f, STRUCT_OUT_AT};
    if (mode == 0) {
        w.Byte(pv::refr_num_of_racks());
        // Walks the whole rack table because existing racks may have gaps between them. Each block
        // starts with the rack's own index, so the reader need not assume consecutive racks.
        for (int32_t k = 0; k < RACKS; ++k) {
            if (!pv::refr_rack_exists(k))
                continue;
            w.Byte(k);
            w.Byte(pv::refr_racks_id(k)[0]);
            const int32_t m = pv::refr_num_of_sctn_grps_per_rack(k);
            w.Byte(m);
            for (int32_t j = 0; j < m && j < SG_PER_RACK; ++j) {
                // The stored group number is one-based and goes out zero-based: group 3 is sent as
                // 2.
                const int32_t g = pv::refr_sctn_grp_index(k, j);
                w.Byte(g - 1);
                // A group number outside the table still gets every field, as zeros and empty
                // texts, so that the fields after it stay where the reader expects them.
                const bool ok = g >= 1 && g <= SUCTION_GROUPS;
                char name[NAME_WORK] = {};
                if (ok)
                    Vip_fixed_text(name, sizeof name, pv::rfsg_name(g - 1));
                w.Word(ok ? pv::rfsg_temp_target(g - 1) : 0);
                w.Word(ok ? pv::rfsg_target_psi(g - 1) : 0);
                w.Text(name);
                w.Byte(ok ? pv::rfcp_num_of_comp(g - 1) : 0);
                w.Text(ok ? Vip_list_text(LIS_COMPRESSOR_TYPE, pv::rfcp_type(g - 1)) : "");
            }
        }
    } else {
        // Mode 1 sends the group's suction pressure and the rack's discharge pressure, then three
        // words for each compressor of the group. Group and rack come from separate request bytes
        // and are not matched against each other here.
        w.Word(Sensor_tenths(pv::rfsg_sctn_psi(q)));
        w.Word(Sensor_tenths(pv::rfcd_dsch_psi(rack)));
        // The size of the second dimension of rfcp_btus, the compressor index. It keeps the loop
        // inside the table if the stored compressor count is larger.
        const int32_t most = Db_parm_info(DBI_DIM_COUNT, rfcp_btus, 2);
        const int32_t n = pv::rfcp_num_of_comp(q);
        for (int32_t k = 0; k < n && k < most; ++k) {
            w.Word(pv::rfcp_btus(q, k));
            w.Word(Sensor_tenths(pv::rfcp_dsch_temp(q, k)));
            w.Word(Sensor_tenths(pv::rfcp_oil_psi(q, k)));
        }
    }
    r->reply_len = w.Len();
}

// Puts one record at `at`: the payload length counts to the record's NUL.
void Single_record(VIP_REQUEST* r, int32_t at, const char* record)
{
    VIP_TEXT t = Vip_text(r->frame, at, at);
    // The record goes through "%s" because it holds user-entered names; a percent sign in one
    // would otherwise be taken as a format.
    t.Add("%s", record);
    r->reply_len = static_cast<uint16_t>(at + t.len);
}

// Has no past-the-end reply, unlike the zone and HVAC handlers: Vip_circuit_record checks the
// indexes itself and its "g error" text is sent as the record.
void Vip_circuit_one(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (!Own_unit(f[CIRCUIT_UNIT_AT]))
        return;
    char rec[RECORD_WORK];
    Vip_circuit_record(rec, sizeof rec, f[VIP_HEADER], f[VIP_HEADER + 1], f[VIP_HEADER + 2]);
    Single_record(r, CIRCUIT_UNIT_AT + AFTER_UNIT, rec);
}

void Vip_lighting_one(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (!Own_unit(f[OBJECT_UNIT_AT]))
        return;
    // Checked against the table size, not the number of zones in use. A zone past the configured
    // count is therefore still answered here, while the list handler stops at that count.
    if (f[VIP_HEADER] >= LIGHT_ZONES) {
        r->reply_len = PAST_THE_END;
        return;
    }
    char rec[RECORD_WORK];
    Vip_lighting_record(rec, sizeof rec, f[VIP_HEADER]);
    Single_record(r, OBJECT_UNIT_AT + AFTER_UNIT, rec);
}

void Vip_hvac_one(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (!Own_unit(f[OBJECT_UNIT_AT]))
        return;
    if (f[VIP_HEADER] >= HVAC_UNITS) {
        r->reply_len = PAST_THE_END;
        return;
    }
    char rec[RECORD_WORK];
    Vip_hvac_record(rec, sizeof rec, f[VIP_HEADER]);
    Single_record(r, OBJECT_UNIT_AT + AFTER_UNIT, rec);
}

// A list of records after the count byte: as many of `wanted` as fit whole (the count byte says
// how many; the front end asks on from there).
template <class BUILD>
void Record_list(VIP_REQUEST* r, int32_t count_at, int32_t first, int32_t wanted, BUILD build)
{
    uint8_t* f = r->frame;
    // Clears from the byte after the count up to and including byte LIST_CLEAR_END, so nothing of
    // an earlier frame remains behind the records. The request's indexes were already copied into
    // arguments by the callers.
    std::memset(f + count_at + 1, 0, static_cast<size_t>(LIST_CLEAR_END - count_at));
    int32_t pos = count_at + 1, k = 0;
    for (; k < wanted; ++k) {
        // Each record is built aside first, since its length decides whether it still fits.
        char rec[RECORD_WORK];
        build(rec, sizeof rec, first + k);
        const int32_t n = static_cast<int32_t>(std::strlen(rec));
        // Records follow one another without a NUL between them. One that would pass the limit is
        // left out whole and k is not advanced, so the count byte covers complete records only and
        // the front end can continue at first + k.
        if (pos + n > VIP_PAYLOAD_MAX)
            break;
        std::memcpy(f + pos, rec, static_cast<size_t>(n));
        pos += n;
    }
    f[count_at] = static_cast<uint8_t>(k);
    r->reply_len = static_cast<uint16_t>(pos);
}

// The smaller of what is left and the list limit. With 8 circuits and a limit of 6, first 0 gives
// 6 and first 6 gives 2. Callers have already turned away first >= count, so the result is at
// least 1.
int32_t Up_to(int32_t first, int32_t count, int32_t most) { return count - first < most ? count - first : most; }

void Vip_circuit_list(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (!Own_unit(f[CIRCUIT_UNIT_AT]))
        return;
    const int32_t sg = f[VIP_HEADER], first = f[VIP_HEADER + 1], ca = f[VIP_HEADER + 2];
    // A group out of range counts as having no circuits. That avoids reading past the table and
    // leads straight to the past-the-end reply below.
    const int32_t count = sg < SUCTION_GROUPS ? pv::rfct_num_of_circuits(sg) : 0;
    if (first >= count) {
        r->reply_len = PAST_THE_END;
        return;
    }
    // The case index stays the same through the list; only the circuit advances.
    Record_list(r, CIRCUIT_UNIT_AT + AFTER_UNIT, first, Up_to(first, count, CIRCUITS_PER_LIST),
                [sg, ca](char* out, size_t size, int32_t c) { Vip_circuit_record(out, size, sg, c, ca); });
}

void Vip_hvac_list(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (!Own_unit(f[OBJECT_UNIT_AT]))
        return;
    const int32_t first = f[VIP_HEADER];
    // Capped at the table size, so each index handed to Vip_hvac_record is one it accepts.
    const int32_t count = pv::hvac_num_of_ahu() < HVAC_UNITS ? pv::hvac_num_of_ahu() : HVAC_UNITS;
    if (first >= count) {
        r->reply_len = PAST_THE_END;
        return;
    }
    Record_list(r, OBJECT_UNIT_AT + AFTER_UNIT, first, Up_to(first, count, OBJECTS_PER_LIST), Vip_hvac_record);
}

void Vip_lighting_list(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (!Own_unit(f[OBJECT_UNIT_AT]))
        return;
    const int32_t first = f[VIP_HEADER];
    const int32_t count = pv::lite_num_of_zones() < LIGHT_ZONES ? pv::lite_num_of_zones() : LIGHT_ZONES;
    if (first >= count) {
        r->reply_len = PAST_THE_END;
        return;
    }
    Record_list(r, OBJECT_UNIT_AT + AFTER_UNIT, first, Up_to(first, count, OBJECTS_PER_LIST), Vip_lighting_record);
}

// The mode of a CT unit from its status record: bytes 2 to 4 as one number, byte 4 highest.
int32_t Ct_mode(const uint8_t (&st)[sizeof pv::hvac_ct_nvostatus(0)])
{
    const uint32_t v = st[2] | st[3] << 8 | static_cast<uint32_t>(st[4]) << 16;
    // The order of the tests is the priority, since several bits can be set at once: 0x0C in byte
    // 2 has bits 4 and 8 and gives 1, not 2. The 0x2000 test looks at bit 0x20 of byte 3. An
    // all-zero record, as for a unit without a node, gives 4.
    if (v & 4) return 1;
    if (v & (1 | 2)) return 0;
    if (v & (8 | 16)) return 2;
    if (v & 32) return 3;
    if (v & 0x2000) return 5;
    return 4;
}

// The alarm cause of a CT unit, "" when none.
const char* Ct_alarm_cause(const uint8_t (&st)[sizeof pv::hvac_ct_nvostatus(0)], int32_t r)
{
    // The first match wins, from fire down to inverter fault. Fire and phase loss can also come
    // from this controller's own inputs when the unit is set to shut down on them, so a cause can
    // appear even if the unit's record is all zero. The fire input is common to the units; the
    // phase loss input belongs to unit r.
    const int32_t b = st[20];
    if ((b & 32) || (pv::hvfn_shtdwn_on_fire_alarm(r - 1) && Digital_on(pv::hvac_mntr_fire())))
        return Vip_phrase_text(FPH_Fire);
    if ((b & 8) || (pv::hvac_shtdwn_phloss_enabl(r - 1) && Digital_on(pv::hvac_mntr_phloss(r - 1))))
        return Vip_phrase_text(FPH_Phase_Loss);
    if (b & 4) return Vip_phrase_text(FPH_No_Airflow);
    if (b & 1) return Vip_phrase_text(FPH_High_Temp);
    if (b & 2) return Vip_phrase_text(FPH_Low_Temp);
    if (b & 16) return Vip_phrase_text(FPH_Inv_Fault);
    return "";
}
}  // namespace

// Each circuit type fills the same set of variables from its own tables, and one pair of prints at
// the end lays them out. The head is 38 characters: name 25, letter 1, temperature 6, target 6.
// Eighteen digits and a "$" follow. The widths are minimums, so a value with more digits than its
// field shifts all that comes after it.
char* Vip_circuit_record(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca)
{
    if (size == 0)
        return out;
    if (sg < 0 || sg >= SUCTION_GROUPS || ct < 0 || ct >= CIRCUITS || ca < 0 || ca >= CASES) {
        std::snprintf(out, size, "g error");
        return out;
    }
    // One-based copies for the Db_ calls and the name functions; the pv accessors take the
    // zero-based originals.
    const int32_t g = sg + 1, c = ct + 1, a = ca + 1;
    const RFCT_TYPE type = pv::rfct_type(sg, ct);
    if (type == RFCT_TYPE_NOT_AVAILABLE) {
        std::snprintf(out, size, "err");
        return out;
    }
    char name[NAME_WORK] = {};
    char letter = ' ';
    double temp = 0.0, target = 0.0;
    BDPT_REC rec{};
    // tempctl starts at 1 so that types without such a setting still print their target; 0 makes
    // the target print as 0.0.
    int32_t count = 0, control = 0, type2 = 0, manual = 0, tempctl = 1;
    bool blank_temp = false;
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS:
        count = pv::rfct_num_of_sensors_per_circ(sg, ct);
        if (count > 0) {
            Db_getbp(&rec, rfct_case_temp, g, c, a);
            if (rec.point != 0)
                Db_gets_in_lang(name, vip_lang, anlg_name, rfct_case_temp, g, c, a);
            temp = Sensor_value(rec.point);
            // The alternative target applies only while dual temperature is enabled and its input
            // is on. An enabled circuit without an input point stays on the normal target.
            const bool dual = pv::rfct_dual_temp_enable(sg, ct) && Digital_on(pv::rfct_dual_temp(sg, ct));
            target = (dual ? pv::rfct_alt_target_temp(sg, ct) : pv::rfct_target_temp(sg, ct)) / 10.0;
        } else {
            Vip_circuit_name_by_sg(name, sizeof name, g, c);
            blank_temp = true;
        }
        manual = pv::rfct_manual_defr_state(sg, ct);
        tempctl = pv::rfct_temp_cntl_enabl(sg, ct);
        letter = Letter_own(g, c, a);
        break;
    case RFCT_TYPE_SUBCOOLER: {
        const int32_t k = pv::rfct_subc_index(sg, ct);
        // Index 0 means no subcooler is assigned. The record then goes out with an empty name, a
        // blank letter and zero readings.
        if (k >= 1 && k <= SUBCOOLERS) {
            Db_getbp(&rec, rfsc_temp, k);
            const int32_t out_point = pv::rfsc_outp(k - 1, 0);
            if (out_point >= 1)
                Db_gets_in_lang(name, vip_lang, digi_name, rfsc_outp, k, 1);
            // Blanks just the last character that is not a space, so "LOOP 1" becomes "LOOP" with
            // two blanks. The search stops before the first character, which is always kept.
            if (pv::rfsc_num_of_valves(k - 1) > 1) {
                // The valve number at the name's end gives way to a blank.
                for (size_t i = std::strlen(name); i-- > 1;)
                    if (name[i] != ' ') {
                        name[i] = ' ';
                        break;
                    }
            }
            temp = Sensor_value(rec.point);
            // The middle of cut-in and cut-out, both in tenths: 400 and 360 add up to 760, and 760
            // / 20 is 38.0.
            target = (pv::rfsc_cutin_sp(k - 1, 0) + pv::rfsc_cutout_sp(k - 1, 0)) / 20.0;
            // An override is tested first, so it shows as M whether the output is on or off.
            letter = out_point >= 1 && pv::digi_override_status(out_point - 1) != 0 ? 'M'
                     : Digital_on(out_point)                                       ? 'I'
                                                                                    : 'O';
        }
        count = 1;
        type2 = 1;
        break;
    }
    case RFCT_TYPE_N59X_CASE_CTRL: {
        count = pv::rf59_num_of_qzc594s_in_circ(sg, ct);
        if (pv::rf59_type(sg, ct) == RF59_TYPE_2) {
            type2 = 1;
            // Inverted: method 0 sets the flag. The flag picks the delta temperature below, and
            // its absence the defrost temperature.
            control = pv::rf59_temp_cntl_mthd(sg, ct) == 0 ? 1 : 0;
        }
        Db_getbp(&rec, rf59_addr, g, c, a);
        const int32_t n = rec.point;
        Node_name(name, sizeof name, n);
        if (n >= 1) {
            temp = (type2 == 0 ? pv::octl_case_temp(n - 1)
                    : control ? pv::octl_delta_case_temp(n - 1)
                              : pv::octl_hist_defrost_temp(n - 1)) / 10.0;
            target = pv::octl_target_temp(n - 1) / 10.0;
            letter = Letter_59x(pv::octl_regulator_status(n - 1));
        }
        // Only the first kind takes its method as tempctl, where method 0 prints the target as
        // 0.0. For type 2 the method has been used in control and tempctl stays 1.
        if (type2 == 0)
            tempctl = pv::rf59_temp_cntl_mthd(sg, ct);
        break;
    }
    case RFCT_TYPE_DERU: {
        count = pv::rfdm_num_of_dm_in_circ(sg, ct);
        Db_getbp(&rec, rfdm_addr, g, c, a);
        const int32_t n = rec.point;
        Node_name(name, sizeof name, n);
        if (n >= 1) {
            const auto& d = pv::octl_dm_current_value(n - 1);
            temp = Le_word(d, 8) / 10.0;
            target = Le_word(d, 10) / 10.0;
            switch (Le_word(d, 6)) {
            case 1: letter = 'D'; break;
            case 2: letter = 'R'; break;
            case 3: letter = 'T'; break;
            case 4: letter = 'F'; break;
            case 5: letter = (d[1] & 1) ? 'I' : 'O'; break;
            default: letter = ' '; break;
            }
        }
        break;
    }
    case RFCT_TYPE_RUZ: {
        count = pv::rfdc_num_of_dc_in_circ(sg, ct);
        Db_getbp(&rec, rfdc_addr, g, c, a);
        const int32_t n = rec.point;
        Node_name(name, sizeof name, n);
        if (n >= 1) {
            const auto& s = pv::octl_dc_status(n - 1);
            const auto& t = pv::octl_dc_system_temps(n - 1);
            // Byte offset of the second word in both records. A circuit set to the auxiliary
            // control shows that word's temperature and target, and its name gets "-2" to tell it
            // from the circuit on the first.
            const int32_t at = pv::rfdc_aux_refr_control(sg, ct) != 0 ? 2 : 0;
            if (at != 0)
                std::strncat(name, "-2", sizeof name - std::strlen(name) - 1);
            temp = Le_word(t, at) / 10.0;
            target = Le_word(s, at) / 10.0;
            switch (s[18]) {
            case 1: letter = 'R'; break;
            case 2: letter = 'D'; break;
            case 4: letter = 'P'; break;
            case 8: letter = 'F'; break;
            default: letter = ' '; break;
            }
            // Comes after the switch because it overrides whatever letter the state gave.
            if (s[20] == 1)
                letter = 'O';
        }
        break;
    }
    default:
        // Generic-node circuits and unknown types: the circuit's name, no letter of their own.
        Vip_circuit_name_by_sg(name, sizeof name, g, c);
        break;
    }
    temp = Clamp_temp(temp);
    if (target > TEMP_MAX)
        target = TEMP_MAX;
    // The blank form puts six spaces where the number would stand, so the target keeps its column.
    int n = blank_temp ? std::snprintf(out, size, "%-25.25s%c      ", name, letter)
                       : std::snprintf(out, size, "%-25.25s%c%6.1f", name, letter, temp);
    // snprintf returns the length it wanted, so a result of size or more means the text was cut.
    // The record is terminated by then, and going on would point past the buffer.
    if (n < 0 || static_cast<size_t>(n) >= size)
        return out;
    int m = std::snprintf(out + n, size - static_cast<size_t>(n), "%6.1f", tempctl == 0 ? 0.0 : target);
    if (m < 0 || static_cast<size_t>(n + m) >= size)
        return out;
    n += m;
    std::snprintf(out + n, size - static_cast<size_t>(n), "%01d%02d%01d%02d%02d%02d%02d%02d%02d%02d$", control, count,
                  type2, Param_value_number(type), Bdpt_kind_number(rec.kind_asked), rec.node, rec.board, rec.channel, manual, tempctl);
    return out;
}

namespace {
// The status of unit `no` by its name, or "----" until the HVAC task has worked it out (the stored
// code means nothing before: a new unit would read "Down - Fire").
const char* Hvac_mode_text(int32_t no, int32_t mode)
{
    return Hvac_status_known(no) ? Vip_list_text(LIS_HVAC_STATUS, mode) : HVAC_STATUS_NOT_WORKED_OUT;
}
}  // namespace

char* Vip_hvac_record(char* out, size_t size, int32_t u)
{
    if (size == 0)
        return out;
    if (u < 0 || u >= HVAC_UNITS) {
        out[0] = 0;
        return out;
    }
    const int32_t r = u + 1;
    char name[NAME_WORK];
    Vip_fixed_text(name, sizeof name, pv::hvac_unit_name(u));
    BDPT_REC rec{};
    double temp = 0.0;
    bool have_temp = true;
    // The stored status serves the RTC and default branches; the CT branch replaces it with the
    // mode decoded from the unit's own record.
    int32_t mode = pv::hvac_status(u), set_a = 0, set_b = 0;
    char mode_text[NAME_WORK * 2], state[NAME_WORK];
    switch (pv::hvac_cntl_mthd(u)) {
    case HVAC_CNTL_MTHD_RTC: {
        Db_getbp(&rec, rtc_addr, r);
        temp = pv::hvac_calc_cool_temp(u) / 10.0;
        std::snprintf(mode_text, sizeof mode_text, "%s", Hvac_mode_text(r, mode));
        // The fan status is the high half of byte 16: 0x35 gives 3. Without a node it is 0.
        const int32_t fan = rec.point >= 1 ? pv::octl_rtc_current_value(rec.point - 1)[16] >> 4 : 0;
        std::snprintf(state, sizeof state, "%s", Vip_list_text(LIS_FAN_STATUS, fan));
        set_a = pv::hvht_aux_target(u, 0);
        set_b = pv::hvcl_target(u, 0);
        break;
    }
    case HVAC_CNTL_MTHD_CT_DASH_65: case HVAC_CNTL_MTHD_CT_DASH_1024: {
        Db_getbp(&rec, hvac_ct_addr, r);
        const int32_t n = rec.point;
        uint8_t st[sizeof pv::hvac_ct_nvostatus(0)] = {};
        int32_t word = CT_NO_TEMP;
        if (n >= 1) {
            std::memcpy(st, pv::hvac_ct_nvostatus(n - 1), sizeof st);
            word = Le_word(pv::hvac_ct_nvotemps(n - 1), 6);
        }
        // Without a reading the text shows "n/a", but the number is still clamped and sent: 32767
        // / 10 becomes 999.0, so the tail carries 9990.
        have_temp = word != CT_NO_TEMP;
        temp = word / 10.0;
        mode = Ct_mode(st);
        const char* cause = Ct_alarm_cause(st, r);
        std::snprintf(mode_text, sizeof mode_text, "%s%s%s", Vip_list_text(LIS_DEVUZ_STATUS, mode), *cause ? "-" : "",
                      cause);
        std::snprintf(state, sizeof state, "fan stat error");
        set_a = pv::hvac_ct_occupied_setpoint(u, 2);
        set_b = pv::hvac_ct_occupied_setpoint(u, 0);
        break;
    }
    default:
        Db_getbp(&rec, hvac_zone_temp, r, 1);
        // A unit without cooling stages has its heating temperature shown instead.
        temp = (pv::hvcl_num_of_cool_stages(u) != 0 ? pv::hvac_calc_cool_temp(u) : pv::hvac_calc_heat_temp(u)) / 10.0;
        std::snprintf(mode_text, sizeof mode_text, "%s", Hvac_mode_text(r, mode));
        std::snprintf(state, sizeof state, "%s", Vip_list_text(LIS_FAN_STATUS, pv::hvac_fan_status(u)));
        set_a = pv::hvht_aux_target(u, 0);
        set_b = pv::hvcl_target(u, 0);
        break;
    }
    temp = Clamp_temp(temp);
    // Zeroes the start of the buffer, up to its size, so the bytes behind the text's NUL are
    // defined as well.
    std::memset(out, 0, size < RECORD_CLEAR ? size : RECORD_CLEAR);
    int n = have_temp ? std::snprintf(out, size, "%-31s %-20s %6.1f %-30s", name, mode_text, temp, state)
                      : std::snprintf(out, size, "%-31s %-20s %6s %-30s", name, mode_text, "n/a", " ");
    if (n < 0 || static_cast<size_t>(n) >= size)
        return out;
    // The tail stands between two "$" signs and begins with a fixed 00. Temperature goes out in
    // tenths and the two set points as stored. A minus sign counts toward the four places, so -5.0
    // is sent as -050.
    std::snprintf(out + n, size - static_cast<size_t>(n), "$%02d%02d%02d%02d%02d%02d%02d%02d%04d%04d%04d$", 0,
                  pv::hvcl_num_of_cool_stages(u), pv::hvht_num_of_aux_heat_stages(u), Bdpt_kind_number(rec.kind_asked), rec.node,
                  rec.board, rec.channel, mode, static_cast<int16_t>(static_cast<int32_t>(temp * 10)),
                  static_cast<int16_t>(set_a), static_cast<int16_t>(set_b));
    return out;
}

char* Vip_lighting_record(char* out, size_t size, int32_t z)
{
    if (size == 0)
        return out;
    if (z < 0 || z >= LIGHT_ZONES) {
        out[0] = 0;
        return out;
    }
    const int32_t r = z + 1;
    char name[NAME_WORK], state[NAME_WORK];
    Vip_zone_name(name, sizeof name, r);
    // A print width only pads and never cuts, so the name is cut to 12 here and the state to 21
    // below. The digits then start at column 33.
    name[ZONE_NAME_MAX] = 0;
    const int32_t status = pv::lite_zone_status(z);
    if (status == ZONE_MANAGER_OVERRIDE) {
        std::snprintf(state, sizeof state, "%s", Vip_phrase_text(FPH_Manager_s_Override));
        // The first enabled override that selects this zone supplies the time left. If none does,
        // the plain override text set above remains.
        const int32_t overrides = Db_parm_info(DBI_DIM_COUNT, movr_timed_override_enable, 1);
        for (int32_t e = 0; e < overrides; ++e)
            if (pv::movr_timed_override_enable(e) && pv::movr_zones_selected(e, z)) {
                // Seconds, split for display: 3725 gives 01:02:05.
                const int32_t left = pv::movr_timer_remaining(e);
                std::snprintf(state, sizeof state, "%s %02d:%02d:%02d", Vip_phrase_text(FPH_Mgr_Override), left / 3600,
                              left / 60 % 60, left % 60);
                break;
            }
    } else {
        std::snprintf(state, sizeof state, "%s", Vip_list_text(LIS_LIGHTING_ZONE_STATUS, status));
    }
    state[ZONE_STATE_MAX] = 0;
    int n = std::snprintf(out, size, "%-12s%-21s%02d%01d%01d%01d$", name, state, status, pv::lite_zone_type(z),
                          pv::lite_num_of_relays(z), pv::lite_num_of_scheds(z));
    // All twelve schedules are written, however many the zone uses, so each sits at a fixed place
    // of 16 characters behind the "$". n grows by the length wanted, and the size test ends the
    // loop once the buffer is full.
    for (int32_t k = 0; k < ZONE_SCHEDULES && n >= 0 && static_cast<size_t>(n) < size; ++k)
        n += std::snprintf(out + n, size - static_cast<size_t>(n), "%02d%04d%04d%03d%03d", pv::lite_sched_type(z, k),
                           pv::lite_sched_ontime(z, k), pv::lite_sched_offtime(z, k), pv::lite_sched_days(z, k),
                           pv::lite_sched_hdays(z, k));
    return out;
}

// Ties each sub-code to its handler. The single and list forms of an object share one record
// builder, so a layout change there reaches both.
void Vip_records_install()
{
    Vip_set_handler(VIP_SUB_REFR_STRUCTURE, Vip_structure);
    Vip_set_handler(VIP_SUB_CIRCUIT_RECORD, Vip_circuit_one);
    Vip_set_handler(VIP_SUB_LIGHTING_RECORD, Vip_lighting_one);
    Vip_set_handler(VIP_SUB_HVAC_RECORD, Vip_hvac_one);
    Vip_set_handler(VIP_SUB_CIRCUIT_RECORDS, Vip_circuit_list);
    Vip_set_handler(VIP_SUB_HVAC_RECORDS, Vip_hvac_list);
    Vip_set_handler(VIP_SUB_LIGHTING_RECORDS, Vip_lighting_list);
}
