// The hand-written condition members of the Lennox and Carrier UPC units, the imported points and
// the I/O set-up check: the rows of screens/nodes/unit_info.cond.txt marked hand.
#include "Mmi/fieldval.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens/common/evaplist.h"
#include "screens_gen/cond_members.h"

namespace {

// Values at fixed places of the Lennox and Carrier UPC parameter lists.
enum UNIT_VALUE : int32_t {
    LENNOX_SUPPLY_FAN = 28, LENNOX_VAV = 70, LENNOX_DEHUMID = 71, LENNOX_CO2 = 72, LENNOX_SEC_HEAT = 73,
    LENNOX_EXH_FAN = 74, LENNOX_ECON = 75, LENNOX_ECON_TEMP_LOCKOUT = 77, LENNOX_ECON_DEW_LOCKOUT = 80,
    CARRIER_ECON = 60, CARRIER_HMZR = 67, CARRIER_PE = 77, CARRIER_IAQ = 81, CARRIER_CIRCUITS = 82,
    CARRIER_COMP = 83, CARRIER_HEAT = 84, CARRIER_RAT = 85, CARRIER_FAN = 86,
};
constexpr int32_t SUPPLY_FAN_ABOVE = 1;
constexpr int32_t CARRIER_COMP_TWO = 2;
// Carrier heating rows: row 17 for stages 1 or 2, row 18 for stage 2.
constexpr int64_t HEAT_ROW_FIRST = 17, HEAT_ROW_SECOND = 18;
constexpr int32_t HEAT_ONE = 1, HEAT_TWO = 2;
// Carrier circuit rows: the first circuit's rows show for 2 or 3 circuits, the second's for 3.
constexpr int64_t CIRCUIT_ROWS_FIRST[] = {5, 8, 11, 14, 22, 23};
constexpr int64_t CIRCUIT_ROWS_SECOND[] = {6, 9, 12, 15, 24, 25};
constexpr int32_t CIRCUITS_TWO = 2, CIRCUITS_THREE = 3;

// The value of the selected unit's node (hvgn_addr at the selection); false through *ok without
// a node 1 to 120.
int32_t Unit_value(int32_t n, bool* ok)
{
    const int32_t node = Selected_node(hvgn_addr);
    *ok = Cf_in(node, GN_NODE_COUNT);
    return *ok ? Gn_value(node, n) : 0;
}
uint8_t Value_set(int32_t n)
{
    bool ok = false;
    return Unit_value(n, &ok) != 0 && ok ? 1 : 0;
}

bool Row_in(const int64_t (&rows)[6], int64_t row)
{
    for (int64_t r : rows)
        if (r == row)
            return true;
    return false;
}

// The node whose points the generic node cur(OCTL) imports: the HVAC unit, else the meter, that
// stores the node as its address, decoded at its own index; 0 for none.
int32_t Imported_node()
{
    const int32_t node = Cf_cur(DK_OCTL);
    if (!Cf_in(node, Cf_count(DK_OCTL)))
        return 0;
    BDPT_REC rec{};
    for (int32_t u = 1; u <= Cf_count(DK_AH); ++u)
        if (pv::hvgn_addr(u - 1) == node)
            return Db_getbp(&rec, hvgn_addr, u) == DB_AOK ? rec.point : 0;
    for (int32_t m = 1; m <= Cf_count(DK_EM); ++m)
        if (pv::emgn_addr(m - 1) == node)
            return Db_getbp(&rec, emgn_addr, m) == DB_AOK ? rec.point : 0;
    return 0;
}

uint8_t Imports_input(const uint8_t& (*input)(int32_t, int32_t), int32_t inputs)
{
    const int32_t node = Imported_node();
    const int64_t e = Field_row_entry(global_v_fld);
    if (!Cf_in(node, Cf_count(DK_OCTL)) || !Cf_in(e, inputs))
        return 0;
    return input(node - 1, static_cast<int32_t>(e) - 1) != 0 ? 1 : 0;
}

// The I/O set-up check of one input kind: every point k of the kind's address table whose address
// decodes to an input of a module (kind 20) of type "00" (or NUL and a blank), at a module input
// above `first_bad`, is appended to the list (count in element 1).
constexpr uint16_t MODULE_TYPE_UNSET = 0x0020, MODULE_TYPE_00 = 0x3030;   // type code, big-endian
constexpr BDPT_KIND SENSOR_RANGE = BDPT_KIND_SI, ONOFF_RANGE = BDPT_KIND_OI;  // rows of min_devpt
constexpr int32_t MODULE_INPUTS = 8;                                      // p from min_devpt to + 8

uint16_t Module_type_code(int32_t node, int32_t board)
{
    if (!Cf_in(node, Cf_count(DK_RCOND)) || !Cf_in(board, Cf_count(DK_RCOMD)))
        return 0;
    const int32_t module = pv::ndb_rco_module_index(node - 1, board - 1);
    if (!Cf_in(module, Cf_count(DK_MDIDX)))
        return 0;
    // The type code is the second and third character of the module's type record.
    return static_cast<uint16_t>(pv::ndb_rco_mdidx_type_string(module - 1, 1) << 8 |
                                 pv::ndb_rco_mdidx_type_string(module - 1, 2));
}

int32_t List_invalid_inputs(BDPT_KIND kind, BDPT_KIND range, int32_t first_bad, const uint16_t& (*address)(int32_t),
                            void (*list)(int32_t, uint8_t))
{
    int32_t listed = 0;
    for (int32_t k = 1; k <= Cf_count(range == SENSOR_RANGE ? DK_ANLG : DK_DIGI); ++k) {
        const uint16_t addr = address(k - 1);
        if (addr == BDPT_NOT_CONFIGURED || addr == BDPT_SLOT_FREE)
            continue;
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, kind, addr);
        const int32_t p = rec.channel;
        if (rec.kind != BDPT_KIND_RCO || p < min_devpt[range] || p > min_devpt[range] + MODULE_INPUTS || p <= first_bad)
            continue;
        const uint16_t type = Module_type_code(rec.node, rec.board);
        if (type != MODULE_TYPE_UNSET && type != MODULE_TYPE_00)
            continue;
        if (listed + 1 < Cf_count(DK_CLIST))
            list(++listed, static_cast<uint8_t>(k));
    }
    list(0, static_cast<uint8_t>(listed));
    return listed;
}

}  // namespace

uint8_t lennox_VAV_info() { return Value_set(LENNOX_VAV); }
uint8_t lennox_dehumid_info() { return Value_set(LENNOX_DEHUMID); }
uint8_t lennox_co2_info() { return Value_set(LENNOX_CO2); }
uint8_t lennox_sec_heat_info() { return Value_set(LENNOX_SEC_HEAT); }
uint8_t lennox_exh_fan_info() { return Value_set(LENNOX_EXH_FAN); }
uint8_t Lennox_econ_enabled_status() { return Value_set(LENNOX_ECON); }
uint8_t Lennox_econ_temp_lockout() { return Value_set(LENNOX_ECON_TEMP_LOCKOUT); }
uint8_t Lennox_econ_dew_lockout() { return Value_set(LENNOX_ECON_DEW_LOCKOUT); }
uint8_t Carrier_UPC_PE_info() { return Value_set(CARRIER_PE); }
uint8_t Carrier_UPC_IAQ_info() { return Value_set(CARRIER_IAQ); }
uint8_t Carrier_UPC_Econ_info() { return Value_set(CARRIER_ECON); }
uint8_t Carrier_UPC_HMZR_info() { return Value_set(CARRIER_HMZR); }
uint8_t Carrier_UPC_Fan_info() { return Value_set(CARRIER_FAN); }
uint8_t Carrier_UPC_RAT_info() { return Value_set(CARRIER_RAT); }

uint8_t lennox_supply_fan()
{
    bool ok = false;
    return Unit_value(LENNOX_SUPPLY_FAN, &ok) > SUPPLY_FAN_ABOVE && ok ? 1 : 0;
}

uint8_t Lennox_econ_enabled()
{
    // The economizer's page follows only for a unit that has one.
    if (Value_set(LENNOX_ECON)) {
        Cf_next_page(SCN_02_1073);
        return 1;
    }
    Cond_end_paging();
    return 0;
}

uint8_t Carrier_UPC_Heat_info()
{
    bool ok = false;
    const int32_t v = Unit_value(CARRIER_HEAT, &ok);
    const int64_t row = Cf_row();
    return ok && v != 0 &&
                   ((row == HEAT_ROW_FIRST && (v == HEAT_ONE || v == HEAT_TWO)) || (row == HEAT_ROW_SECOND && v == HEAT_TWO))
               ? 1
               : 0;
}

uint8_t Carrier_UPC_circuits_info()
{
    const int64_t row = Cf_row();
    const bool first = Row_in(CIRCUIT_ROWS_FIRST, row);
    if (!first && !Row_in(CIRCUIT_ROWS_SECOND, row))
        return 0;
    bool ok = false;
    const int32_t v = Unit_value(CARRIER_CIRCUITS, &ok);
    return ok && (v == CIRCUITS_THREE || (first && v == CIRCUITS_TWO)) ? 1 : 0;
}

uint8_t Carrier_UPC_comp_info()
{
    bool ok = false;
    return Unit_value(CARRIER_COMP, &ok) == CARRIER_COMP_TWO && ok ? 1 : 0;
}

uint8_t gn_import_si_point() { return Imports_input(pv::octl_generic_si_bdpt, Cf_count(DK_GNSI)); }
uint8_t gn_import_oi_point() { return Imports_input(pv::octl_generic_oi_bdpt, Cf_count(DK_GNOI)); }

uint8_t check_invalid_io_setup()
{
    // Sensor inputs 21 to 25 and on/off inputs 5 to 9 of these modules do not exist.
    constexpr int32_t SENSOR_INPUTS_SERVED = 20, ONOFF_INPUTS_SERVED = 4;
    pv::set::list_bpindex(0, 0);
    pv::set::list_mmi_bp(0, 0);
    const int32_t sensors = List_invalid_inputs(BDPT_KIND_SI, SENSOR_RANGE, SENSOR_INPUTS_SERVED,
                                                pv::dbsy_anlg_si_bdpt_num, pv::set::list_mmi_bp);
    const int32_t onoff = List_invalid_inputs(BDPT_KIND_OI, ONOFF_RANGE, ONOFF_INPUTS_SERVED,
                                              pv::dbsy_digi_oi_bdpt_num, pv::set::list_bpindex);
    return sensors + onoff > 0 ? 1 : 0;
}
