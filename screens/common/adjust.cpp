/*
 * Fills bdpt_list with the rows of the adjustment screens, one Init function for each kind of
 * equipment and point. Each Init function calls Start, which copies the screen's selection into
 * local_dim and empties the list, then adds vector rows for the selected element and explicit rows
 * for elements it walks. Counts and switches are read at local_dim, so a walk must set a dimension
 * there before it reads anything that depends on it. The Vector and Explicit helpers leave out
 * elements without an assigned point, and once the list is full further rows are dropped without a
 * message.
 */
#include "screens/common/adjust.h"

#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"

namespace {

// Page sizes that the Init functions pass to Start; they set how many rows a page shows, not how
// many the list may hold.
constexpr int32_t ROWS_TEN = 10, ROWS_EIGHT = 8, ROWS_FOUR = 4;
constexpr MMI_ID SCREEN_COND_SERVICE_3 = 6868;   // on the stack: the exhaust-fan screens
constexpr int32_t RI4_COOL_STAGES = 4;
constexpr int32_t AUX_STAGING = 1, AUX_GAS_VALVE = 2, AUX_GAS_STAGING = 3;
// These two are stored choices, not fan counts; the output counts they select are on the next
// line.
constexpr int32_t COND_FANS_SIX = 1, COND_FANS_EIGHT = 2;
constexpr int32_t COND_OUTPUTS_SIX = 6, COND_OUTPUTS_EIGHT = 8;
// Fixed walk lengths with no configured count behind them: the assigned-point test alone decides
// which of these elements get a row.
constexpr int32_t SPLITS = 3, WCC_PUMPS = 2;

// bdpt_list_len is both the number of rows and the index of the next free one, so an entry may be
// written only while this is false.
bool Full() { return bdpt_list_len >= BDPT_LIST_SIZE; }

// Has to run before any row is added. Walks change local_dim freely, and because it is a copy,
// cur_dim and with it the operator's selection stay as they were.
void Start(int32_t rows)
{
    flds_per_page = rows;
    local_dim = cur_dim;
    bdpt_list_len = 0;
}

// The row stores the parameter but no element, its indexes being 0. The assignment test in Vector
// is made at local_dim as it stands at that moment, which is why the Init functions add their
// vector rows before any walk has moved local_dim.
void Add_vector_row(int32_t pnum)
{
    if (Full())
        return;
    BDPT_LIST_ENTRY& e = bdpt_list[bdpt_list_len++];
    e.vector_flag = 1;
    e.pnum = static_cast<uint32_t>(pnum);
    e.index[0] = e.index[1] = e.index[2] = 0;
    e.flag = 0;
}

// A vector row when the element at local_dim has its point.
void Vector(int32_t pnum)
{
    if (!Full() && Bdpt_is_assigned(pnum))
        Add_vector_row(pnum);
}

// The table's length is deduced from its type, so a parameter added to a table is picked up
// without a count to maintain. Table order is row order.
template <size_t N>
void Vectors(const uint16_t (&pnums)[N])
{
    for (uint16_t p : pnums)
        Vector(p);
}

// An explicit row: the walked indexes go into local_dim at the parameter's dimensions first, and
// the row is added when that element has its point.
void Explicit(int32_t pnum, int32_t i1, int32_t i2, int32_t i3)
{
    // Leaving here also leaves local_dim untouched, so a walk that needs a dimension for its own
    // reads sets it itself instead of counting on this function.
    if (Full())
        return;
    // A parameter number without a definition adds no row.
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    const PARM_DEF& d = parm_def[di];
    const int32_t idx[3] = {i1, i2, i3};
    // Only the dimensions the parameter has are written. With one dimension, i1 alone is used for
    // the test, while i2 and i3 are merely stored in the row. The values stay in local_dim after
    // the return and affect later reads there.
    for (int32_t j = 0; j < d.num_dims && j < 3; ++j)
        local_dim[d.dim_kind[j]] = idx[j];
    if (Bdpt_is_assigned(pnum))
        Add_adjust_row(pnum, i1, i2, i3);
}

// A count or switch read at the element local_dim selects.
int32_t At(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, local_dim); }

// Keeps a configured count usable as a loop end: with max 8, a count of -3 becomes 0 and one of 12
// becomes 8.
int32_t Bounded(int32_t n, int32_t max) { return n < 0 ? 0 : n > max ? max : n; }

// A count read at local_dim, bounded by the size of dimension `dk`.
int32_t Count(int32_t count_pnum, int32_t dk) { return Bounded(At(count_pnum), dim_kind[dk].count); }

// The explicit rows of `pnum` for the second index walked from 1 to n.
void Explicit_each(int32_t pnum, int32_t i1, int32_t n, int32_t i3 = 1)
{
    // A count of 0 adds nothing. Every row gets the same third index, 1 unless the caller passes
    // another.
    for (int32_t i2 = 1; i2 <= n; ++i2)
        Explicit(pnum, i1, i2, i3);
}

// The averaging sensors of the rack's condenser.
void Average_sensors()
{
    // The rack is held in a local because Explicit writes to local_dim during the walk. Rows come
    // out in pairs, temperature then pressure of sensor 1, then of sensor 2.
    const int32_t rack = local_dim[DK_RK];
    const int32_t n = Count(rfcd_avg_cond_num, DK_CNDAV);
    for (int32_t s = 1; s <= n; ++s) {
        Explicit(rfcd_avg_cond_temp, rack, s, 1);
        Explicit(rfcd_avg_cond_pres, rack, s, 1);
    }
}

// Both counts belong to the whole site configuration and are read without an element, yet the walk
// may still move local_dim. A caller that reads at local_dim afterwards has to put its own
// dimension back.
void Humidity_and_dewpoint_sensors()
{
    const int32_t humidity = Bounded(Db_getval(hvac_num_humi_sensors), dim_kind[DK_HS].count);
    for (int32_t s = 1; s <= humidity; ++s)
        Explicit(glob_inside_humidity, s, 1, 1);
    const int32_t dewpoint = Bounded(Db_getval(hvac_num_dept_sensors), dim_kind[DK_HS].count);
    for (int32_t s = 1; s <= dewpoint; ++s)
        Explicit(glob_dewpoint_sensor, s, 1, 1);
}

// The compressor sensors of the suction group in local_dim.
void Compressor_sensors(int32_t sg)
{
    // The count is read at the suction group in local_dim but the rows carry the argument, so the
    // caller must make sure that both name the same group.
    const int32_t n = Count(rfcp_num_of_comp, DK_CP);
    for (int32_t c = 1; c <= n; ++c) {
        local_dim[DK_CP] = c;
        Explicit(rfcp_dsch_temp, sg, c, 1);
        Explicit(rfcp_oil_psi, sg, c, 1);
    }
}

void Circuit_sensors(int32_t sg, int32_t ct)
{
    // Set before the count, which is read for this circuit. It stays set on return, and
    // Circuit_subcooler relies on that when it is called next.
    local_dim[DK_CT] = ct;
    const int32_t n = Count(rfct_num_of_sensors_per_circ, DK_CA);
    for (int32_t s = 1; s <= n; ++s) {
        Explicit(rfct_case_temp, sg, ct, s);
        Explicit(rfct_anlg_defr_term, sg, ct, s);
    }
}

// The subcooler of the circuit in local_dim, once per circuit that names it.
void Circuit_subcooler()
{
    // An index of 0 or one past the subcooler dimension means no row, and the check keeps such a
    // value from being used as an element.
    const int32_t sc = At(rfct_subc_index);
    if (sc >= 1 && sc <= dim_kind[DK_SC].count)
        Explicit(rfsc_temp, sc, 0, 0);
}

// For every suction-group slot of the rack: the global suction group, set in local_dim.
template <class F>
void For_rack_suction_groups(F each)
{
    // The slot count is read once, before the loop changes the suction group in local_dim.
    const int32_t slots = Count(refr_num_of_sctn_grps_per_rack, DK_SG);
    for (int32_t slot = 1; slot <= slots; ++slot) {
        const int32_t sg = Sctn_grp_of_rack_slot(&local_dim, slot);
        // A slot that yields no valid group is skipped and does not end the walk, so groups in
        // later slots are still listed.
        if (sg < 1 || sg > dim_kind[DK_SG].count)
            continue;
        // Has to precede the callback, whose compressor and circuit counts are read at this group.
        // After the walk local_dim keeps the last group visited.
        local_dim[DK_SG] = sg;
        each(sg);
    }
}

// The condenser Init functions also serve the exhaust-fan screens. Which list they build depends
// on the screen stack at the time of the call, not on a stored setting.
bool Exhaust_fans() { return Screen_on_stack(SCREEN_COND_SERVICE_3) != 0; }

// Cooling stages of the HVAC unit: four under the RI4 method.
int32_t Cool_stages()
{
    // Under RI4 the configured stage count is not consulted. Either way the read is made at
    // local_dim, which must hold the wanted HVAC unit.
    if (Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, local_dim) == HVAC_CNTL_MTHD_RI4)
        return RI4_COOL_STAGES;
    return Count(hvcl_num_of_cool_stages, DK_CLS);
}

// Aux heat stages listed: 1 to n for staging, 2 to n for gas/staging, none otherwise.
int32_t First_aux_stage(int32_t type)
{
    // The 0 doubles as "no stages", so callers can test the result and use it as the loop start.
    // With three stages configured, type 1 lists 1, 2 and 3, type 3 lists 2 and 3, and type 2
    // lists none.
    return type == AUX_STAGING ? 1 : type == AUX_GAS_STAGING ? 2 : 0;
}

constexpr uint16_t RACK_SI_VECTORS[] = {
    rfcd_dsch_psi, rfcp_oil_fan_temp, rfcp_oil_sump_temp, rfcd_inlet_temp, rfcd_dleg_temp, rfcd_dleg_psi,
    rfcd_cond_temp, rfcd_wcc_tower_sump_temp, rfsu_liq_lvl_anlg_inp, rfcd_anlg_evap_sump_lvl, rfcd_anlg_evap_flow,
    rfcd_unique_outside_temp};
// These go through Explicit, not Vectors: the rack list walks several suction groups, so each row
// has to carry its own group index.
constexpr uint16_t SUCTION_SG_SENSORS[] = {rfsg_sctn_psi, rfsg_current_sctn_temp, rfsg_despht_in,
                                           rfsg_despht_out, rfsg_despht_temp, rfsg_hot_gas_return};
constexpr uint16_t SUCT_SI_VECTORS[] = {rfsg_despht_in, rfsg_despht_out, rfsg_despht_temp,
                                        rfsg_sctn_psi, rfcd_dsch_psi, rfsg_current_sctn_temp,
                                        rfcd_dleg_temp, rfcp_oil_fan_temp, rfcp_oil_sump_temp};
constexpr uint16_t COND_SI_WATER[] = {rfcd_dsch_psi, rfcd_cond_temp, rfcd_wcc_tower_sump_temp,
                                      rfcd_wcc_water_in_temp, rfcd_wcc_water_out_temp};
constexpr uint16_t COND_SI_OTHER[] = {rfcd_dsch_psi, rfcd_inlet_temp, rfcd_dleg_psi, rfcd_dleg_temp,
                                      rfcd_cond_temp, rfcd_anlg_evap_sump_lvl, rfcd_anlg_evap_flow,
                                      rfcd_unique_outside_temp};
constexpr uint16_t HTRM_SI_VECTORS[] = {rfcd_dsch_psi, rfsu_liq_lvl_anlg_inp};
constexpr uint16_t RCVR_SI_VECTORS[] = {rfcd_dsch_psi, rfcd_dleg_temp, rfsu_liq_lvl_anlg_inp};
constexpr uint16_t EXHAUST_RO_VECTORS[] = {rffn_inv_run, rffn_inv_reset, rffn_inv_bypass};
constexpr uint16_t AIR_RO_VECTORS[] = {rfcd_inv_run, rfcd_inv_reset, rfcd_spr_valve, rfcd_bleed_valve,
                                       rfcd_inv_bypass, rfcd_split_fan, rfcd_split_vlv};
constexpr uint16_t EVAP_RO_VECTORS[] = {rfcd_inv_run, rfcd_inv_reset, rfcd_inv_bypass, rfcd_evap_louver,
                                        rfcd_evap_dump_vlv, rfcd_evap_fill_vlv};
constexpr uint16_t WATER_RO_VECTORS[] = {rfcd_inv_run, rfcd_inv_reset, rfcd_inv_bypass, rfcd_wcc_tower_fan,
                                         rfcd_wcc_tower_spray};
constexpr uint16_t EXHAUST_OI_VECTORS[] = {rffn_inv_proof, rffn_inv_fault};
constexpr uint16_t AIR_OI_VECTORS[] = {rfcd_inv_proof, rfcd_inv_fault};
constexpr uint16_t EVAP_OI_VECTORS[] = {rfcd_inv_proof, rfcd_inv_fault, rfcd_digi_evap_sump_lvl,
                                        rfcd_digi_evap_flow};
constexpr uint16_t WATER_OI_VECTORS[] = {rfcd_inv_proof, rfcd_inv_fault, rfcd_wcc_tower_spray_proof,
                                         rfcd_wcc_tower_fan_proof, rfcd_wcc_water_flow};
constexpr uint16_t EVAP_RO_ADJ[] = {rfct_defr_term, rfct_temp_cntl, rfct_fan_cntl, rfct_defr,
                                    rfct_antisweat, rfct_pump_out_valve, rfct_equalize_valve};
constexpr uint16_t EVAP_OI_ADJ[] = {rfct_box_door, rfct_dual_temp, rfct_digi_defr_term, rfct_shutdown_circ,
                                    rfct_mon_defr_oi, rfct_clean_oi, rfct_mon_digi_oi};
constexpr uint16_t HVAC_SI_VECTORS[] = {glob_outside_air_temp, hvdh_outside_humidity, hvac_discharge_air_temp,
                                        hvac_discharge_air_hum, hvac_entering_air_temp, hvac_entering_air_hum,
                                        hvac_outside_damper, hvdh_outside_dewpoint};
constexpr uint16_t HVAC_RO_VECTORS[] = {hvfn_outp, hvfn_inv_bypass, hvfn_inv_reset, hvfn_lo_speed,
                                        hvfn_hi_speed, hvdm_outside_damper, hvdh_outp};
constexpr uint16_t HVAC_OI_VECTORS[] = {hvac_mntr_smoke, hvac_mntr_phloss, hvac_mntr_fire, hvac_nsetbk_override,
                                        hvac_mntr_digi_input, hvcl_frzprot_stat, hvfn_inp, hvfn_inv_proof,
                                        hvfn_inv_fault, hvfn_lo_speed_inp, hvfn_hi_speed_inp, hvdh_inp};
constexpr uint16_t LITE_OI_VECTORS[] = {lite_switch_override, lite_burglar_override, lite_fire_override,
                                        lite_shutdown_input, lite_zone_share_shtdwn_input};

}  // namespace

// Makes no assignment test; Explicit has done that before calling, and other callers have to
// decide for themselves whether the row belongs in the list.
void Add_adjust_row(int32_t pnum, int32_t i1, int32_t i2, int32_t i3)
{
    if (Full())
        return;
    BDPT_LIST_ENTRY& e = bdpt_list[bdpt_list_len++];
    e.vector_flag = 0;
    e.pnum = static_cast<uint32_t>(pnum);
    // Each index is narrowed to 8 bits, so only 0 to 255 come through unchanged.
    e.index[0] = static_cast<uint8_t>(i1);
    e.index[1] = static_cast<uint8_t>(i2);
    e.index[2] = static_cast<uint8_t>(i3);
    e.flag = 0;
}

void Add_kind_row(BDPT_KIND kind, int32_t i1, int32_t i2, int32_t i3)
{
    // The entry keeps the kind in its byte.
    if (bdpt_list_len < BDPT_LIST_SIZE)
        bdpt_list[bdpt_list_len].kind = kind;
    // Fills the entry that has just received its kind, since bdpt_list_len has not moved yet. It
    // assigns no kind, so the value survives, and the parameter number 0 goes with it. Setting the
    // kind after this call would hit the next entry.
    Add_adjust_row(0, i1, i2, i3);
}

// Appends to a list whose first rows the caller has already placed, and so does not call Start;
// the page size stays as it was.
void Build_assigned_point_list(const uint16_t* list, int32_t first)
{
    local_dim = cur_dim;
    // The rows below first are kept and anything after them is overwritten. With first 2, the
    // first assigned parameter lands at index 2, the third row.
    bdpt_list_len = static_cast<uint8_t>(Bounded(first, BDPT_LIST_SIZE));
    // Element 0 of the list holds the number of parameters that follow it. A null list counts as
    // empty, leaving just the caller's own rows.
    const int32_t n = list ? list[0] : 0;
    for (int32_t i = 1; i <= n; ++i)
        Vector(list[i]);
}

// Lists the whole rack: its own sensors, the shared ones, then for each suction group its sensors,
// compressors and circuits. The order matters when the list fills up, as the circuits of the last
// groups are the first to be lost.
void Init_refr_SI_adj()
{
    Start(ROWS_TEN);
    Vectors(RACK_SI_VECTORS);
    Explicit(rfct_dry_bulb_temp, 1, 1, 1);
    Explicit(glob_outside_air_temp, 1, 1, 1);
    Explicit(hvdh_outside_humidity, 1, 1, 1);
    const int32_t rack = local_dim[DK_RK];
    Explicit(rfsu_vessel_psi, rack, 0, 0);
    Humidity_and_dewpoint_sensors();
    Average_sensors();
    For_rack_suction_groups([](int32_t sg) {
        for (uint16_t p : SUCTION_SG_SENSORS)
            Explicit(p, sg, 1, 1);
        Compressor_sensors(sg);
        const int32_t circuits = Count(rfct_num_of_circuits, DK_CT);
        // The Full test only saves database reads, since no further row could be added anyway.
        for (int32_t ct = 1; ct <= circuits && !Full(); ++ct) {
            Circuit_sensors(sg, ct);
            Circuit_subcooler();
        }
    });
}

void Init_refr_suct_SI_adj()
{
    Start(ROWS_TEN);
    Vectors(SUCT_SI_VECTORS);
    Compressor_sensors(local_dim[DK_SG]);
}

void Init_refr_cond_SI_adj()
{
    Start(ROWS_TEN);
    // Tested before the condenser style, so on the exhaust-fan screens the style has no influence
    // on the list.
    if (Exhaust_fans()) {
        Vector(glob_outside_air_temp);
        const int32_t n = Bounded(Db_getval(rffn_exh_rm_sensors), dim_kind[DK_EF].count);
        for (int32_t s = 1; s <= n; ++s)
            Explicit(rffn_exha_rm_temp, s, 1, 1);
        return;
    }
    if (Db_getval_of<rfcd_cond_style>(DB_IDX_VECTOR, local_dim) == RFCD_COND_STYLE_WATER_COOLED) {
        Vectors(COND_SI_WATER);
        return;
    }
    Vectors(COND_SI_OTHER);
    Average_sensors();
    // The shared outside temperature is offered only when the condenser does not use a sensor of
    // its own; that one is among the vector rows above.
    if (!At(rfcd_use_unique_outside_temp))
        Explicit(glob_outside_air_temp, 1, 1, 1);
    Explicit(hvdh_outside_humidity, 1, 1, 1);
}

void Init_refr_circ_SI_adj()
{
    Start(ROWS_TEN);
    // Both are taken before the first Explicit call, which may write to local_dim.
    const int32_t sg = local_dim[DK_SG], ct = local_dim[DK_CT];
    Explicit(rfsg_hot_gas_return, sg, 0, 0);
    Circuit_sensors(sg, ct);
}

void Init_refr_htrm_SI_adj()
{
    Start(ROWS_TEN);
    Vectors(HTRM_SI_VECTORS);
    const int32_t rack = local_dim[DK_RK];
    Explicit_each(rfhr_water_temp, rack, Count(rfhr_num_of_stages, DK_RKHRS));
}

void Init_refr_rcvr_SI_adj()
{
    Start(ROWS_TEN);
    Vectors(RCVR_SI_VECTORS);
    Explicit(rfsu_vessel_psi, local_dim[DK_RK], 0, 0);
}

void Init_refr_subcool_SI_adj()
{
    Start(ROWS_TEN);
    For_rack_suction_groups([](int32_t) {
        const int32_t circuits = Count(rfct_num_of_circuits, DK_CT);
        for (int32_t ct = 1; ct <= circuits; ++ct) {
            // Nothing else sets the circuit here, as Circuit_sensors is not called, and the
            // subcooler index is read at this circuit.
            local_dim[DK_CT] = ct;
            Circuit_subcooler();
        }
    });
}

void Init_refr_suct_RO_adj()
{
    Start(ROWS_TEN);
    const int32_t sg = local_dim[DK_SG];
    const int32_t n = Count(rfcp_num_of_comp, DK_CP);
    // Read once for the group. It gates the oil reset row of each compressor and also the oil rows
    // of the rack after the loop.
    const bool oil = At(rfcp_oil_mntr_enabl) != 0;
    for (int32_t c = 1; c <= n; ++c) {
        local_dim[DK_CP] = c;
        Explicit(rfcp_outp, sg, c, 1);
        // The number of unloaders is a setting of the single compressor, so it depends on the
        // compressor index set just above.
        const int32_t unloaders = Count(rfcp_num_of_unld, DK_UL);
        for (int32_t u = 1; u <= unloaders; ++u)
            Explicit(rfcp_unld, sg, c, u);
        // The unloader rows have gone through Explicit, which writes to local_dim. Setting the
        // compressor again makes sure the control type below is read for this one.
        local_dim[DK_CP] = c;
        if (oil)
            Explicit(rfcp_oil_reset, sg, c, 1);
        if (At(rfcp_inv_cntl_type) != 0) {
            Explicit(rfcp_inv_reset, sg, c, 1);
            Explicit(rfcp_inv_bypass, sg, c, 1);
        }
        // No setting is consulted for this row; it appears wherever its point is assigned.
        Explicit(rfcp_bitzer_reset, sg, c, 1);
    }
    const int32_t rack = local_dim[DK_RK];
    // The pump, fan and heater rows need oil monitoring and a nonzero compressor type, and each
    // then its own enable as well.
    if (At(rfcp_type) != 0 && oil) {
        if (At(rfcp_oil_pump_cntl_enabl))
            Explicit(rfcp_oil_pump, rack, 1, 1);
        if (At(rfcp_oil_fan_cntl_enabl))
            Explicit(rfcp_oil_fan, rack, 1, 1);
        if (At(rfcp_oil_htr_cntl_enabl))
            Explicit(rfcp_oil_htr, rack, 1, 1);
    }
    Explicit(rfct_defr_mast_hot_gas_vlv, rack, 1, 1);
    Explicit(rfsg_despht_relay, sg, 0, 0);
}

void Init_refr_suct_OI_adj()
{
    Start(ROWS_TEN);
    const int32_t sg = local_dim[DK_SG], rack = local_dim[DK_RK];
    if (At(refr_mntr_phloss_enabl)) {
        Explicit(rfrk_phloss, rack, 1, 1);
        Explicit(rfsg_phloss, sg, 1, 1);
    }
    const int32_t n = Count(rfcp_num_of_comp, DK_CP);
    // The digital-input setting has to be exactly 1; any other value leaves out the oil rows even
    // with monitoring enabled.
    const bool oil = At(rfcp_oil_mntr_enabl) != 0 && At(rfcp_oil_mntr_digi_inp_enabl) == 1;
    for (int32_t c = 1; c <= n; ++c) {
        local_dim[DK_CP] = c;
        Explicit(rfcp_inp, sg, c, 1);
        if (oil)
            Explicit(rfcp_oil_mntr, sg, c, 1);
        if (At(rfcp_inv_cntl_type) != 0) {
            Explicit(rfcp_inv_proof, sg, c, 1);
            Explicit(rfcp_inv_fault, sg, c, 1);
        }
    }
}

void Init_refr_cond_RO_adj()
{
    Start(ROWS_TEN);
    const int32_t rack = local_dim[DK_RK];
    if (Exhaust_fans()) {
        Vectors(EXHAUST_RO_VECTORS);
        const int32_t n = Bounded(Db_getval(rffn_num_of_fans), dim_kind[DK_EF].count);
        for (int32_t f = 1; f <= n; ++f)
            Explicit(rffn_fan_outp, f, 1, 1);
        return;
    }
    // A style other than the three handled below leaves the list empty.
    const RFCD_COND_STYLE style = Db_getval_of<rfcd_cond_style>(DB_IDX_VECTOR, local_dim);
    const int32_t fans = Count(rfcd_num_of_fans, DK_FN);
    if (style == RFCD_COND_STYLE_AIR_COOLED) {
        Vectors(AIR_RO_VECTORS);
        // Paired fans share an output, so half as many rows are walked: 8 fans give 4. The
        // division drops a remainder, so 7 give 3.
        const int32_t listed = At(rfcd_air_paired_fans) ? fans / 2 : fans;
        Explicit_each(rfcd_fan_outp, rack, listed);
        // No count is read for the splits. All three are tried, and those without an assigned
        // point drop out.
        for (int32_t s = 1; s <= SPLITS; ++s) {
            Explicit(rfcd_split_fan_multi, rack, s, 1);
            Explicit(rfcd_split_vlv_multi, rack, s, 1);
        }
    } else if (style == RFCD_COND_STYLE_EVAPORATIVE) {
        Vectors(EVAP_RO_VECTORS);
        Explicit_each(rfcd_fan_outp, rack, fans);
        Explicit_each(rfcd_evap_pump_outp, rack, Count(rfcd_evap_num_of_pumps, DK_PP));
    } else if (style == RFCD_COND_STYLE_WATER_COOLED) {
        Vectors(WATER_RO_VECTORS);
        Explicit_each(rfcd_wcc_pump_ctrl, rack, WCC_PUMPS);
    }
}

void Init_refr_cond_OI_adj()
{
    Start(ROWS_TEN);
    const int32_t rack = local_dim[DK_RK];
    if (Exhaust_fans()) {
        Vectors(EXHAUST_OI_VECTORS);
        const int32_t n = Bounded(Db_getval(rffn_num_of_fans), dim_kind[DK_EF].count);
        for (int32_t f = 1; f <= n; ++f)
            Explicit(rffn_fan_inp, f, 1, 1);
        return;
    }
    const RFCD_COND_STYLE style = Db_getval_of<rfcd_cond_style>(DB_IDX_VECTOR, local_dim);
    const int32_t fans = Count(rfcd_num_of_fans, DK_FN);
    if (style == RFCD_COND_STYLE_AIR_COOLED) {
        Vectors(AIR_OI_VECTORS);
        // The pairing setting is not applied to inputs: 8 paired fans have 4 output rows but up to
        // 8 input rows.
        Explicit_each(rfcd_fan_inp, rack, fans);
    } else if (style == RFCD_COND_STYLE_EVAPORATIVE) {
        Vectors(EVAP_OI_VECTORS);
        // For this style a single fan input is offered, while the output list walks all fans.
        Explicit(rfcd_fan_inp, rack, 1, 1);
        Explicit_each(rfcd_evap_pump_inp, rack, Count(rfcd_evap_num_of_pumps, DK_PP));
    } else if (style == RFCD_COND_STYLE_WATER_COOLED) {
        Vectors(WATER_OI_VECTORS);
        Explicit_each(rfcd_wcc_pump_ctrl_proof, rack, WCC_PUMPS);
    }
}

void Init_refr_htrm_RO_adj()
{
    Start(ROWS_FOUR);
    const int32_t rack = local_dim[DK_RK];
    Explicit_each(rfhr_outp, rack, Count(rfhr_num_of_stages, DK_RKHRS));
}

void Init_refr_htrm_OI_adj()
{
    Start(ROWS_FOUR);
    Vector(rfsu_liq_lvl_digi_inp);
    const int32_t rack = local_dim[DK_RK];
    Explicit_each(rfhr_global_inp, rack, Count(rfhr_num_of_stages, DK_RKHRS));
}

void Init_refr_rcvr_RO_adj()
{
    Start(ROWS_FOUR);
    Vector(rfsu_outp);
}

void Init_refr_rcvr_OI_adj()
{
    Start(ROWS_FOUR);
    Vector(rfsu_liq_lvl_digi_inp);
}

void Init_refr_evap_RO_adj()
{
    Start(ROWS_EIGHT);
    Vectors(EVAP_RO_ADJ);
}

void Init_refr_evap_OI_adj()
{
    Start(ROWS_EIGHT);
    Vectors(EVAP_OI_ADJ);
}

void Init_refr_subcool_RO_adj()
{
    Start(ROWS_TEN);
    const int32_t sc = local_dim[DK_SC];
    // The third index is 0 here in place of the default 1.
    Explicit_each(rfsc_outp, sc, Count(rfsc_num_of_valves, DK_SCV), 0);
}

void Init_hvac_SI_adj()
{
    Start(ROWS_TEN);
    Vectors(HVAC_SI_VECTORS);
    // Kept for the whole function, because the sensor walks below write to local_dim.
    const int32_t unit = local_dim[DK_AH];
    Explicit_each(hvac_zone_temp, unit, Count(hvac_num_zone_sensors, DK_HS));
    Explicit_each(hvac_supply_air_snsr, unit, Count(hvac_num_supp_sensors, DK_HS));
    Explicit_each(hvac_return_air_snsr, unit, Count(hvac_num_retn_sensors, DK_HS));
    Humidity_and_dewpoint_sensors();
    // Cool_stages reads the control method and stage count at local_dim, so the unit is put back
    // after the shared sensor walks.
    local_dim[DK_AH] = unit;
    const int32_t stages = Cool_stages();
    for (int32_t s = 1; s <= stages; ++s) {
        Explicit(hvcl_coil_temp, unit, s, 1);
        Explicit(hvcl_liq_temp, unit, s, 1);
    }
}

void Init_hvac_RO_adj()
{
    Start(ROWS_TEN);
    Vectors(HVAC_RO_VECTORS);
    const int32_t unit = local_dim[DK_AH];
    const int32_t stages = Cool_stages();
    Explicit_each(hvcl_cool_stages_outp, unit, stages);
    Explicit_each(hvht_htrm_stages, unit, Count(hvht_num_of_htrm_stages, DK_HR));
    // Type 2 lists the gas valve alone, type 3 the valve and the stages from 2 up, type 1 the
    // stages from 1 without a valve.
    const int32_t aux = At(hvht_aux_type);
    if (aux == AUX_GAS_VALVE || aux == AUX_GAS_STAGING)
        Explicit(hvht_gas_valve, unit, 0, 0);
    if (const int32_t first = First_aux_stage(aux)) {
        const int32_t n = Count(hvht_num_of_aux_heat_stages, DK_AUXHS);
        for (int32_t s = first; s <= n; ++s)
            Explicit(hvht_aux_heat_stages, unit, s, 1);
    }
    const int32_t fans = At(hvac_num_cond_fans);
    // Turns the stored choice into a number of outputs: 1 gives 6, 2 gives 8, and any other value
    // gives 0 and so no rows.
    const int32_t outputs = fans == COND_FANS_SIX ? COND_OUTPUTS_SIX : fans == COND_FANS_EIGHT ? COND_OUTPUTS_EIGHT : 0;
    Explicit_each(hvac_cond_out, unit, outputs);
}

void Init_hvac_OI_adj()
{
    Start(ROWS_TEN);
    Vectors(HVAC_OI_VECTORS);
    const int32_t unit = local_dim[DK_AH];
    const int32_t stages = Cool_stages();
    Explicit_each(hvcl_cool_stages_inp, unit, stages);
    Explicit_each(hvht_htrm_inp, unit, Count(hvht_num_of_htrm_stages, DK_HR));
    // Uses the same first stage as the output list, so an input row and an output row with the
    // same index belong to the same stage.
    if (const int32_t first = First_aux_stage(At(hvht_aux_type))) {
        const int32_t n = Count(hvht_num_of_aux_heat_stages, DK_AUXHS);
        for (int32_t s = first; s <= n; ++s)
            Explicit(hvht_aux_heat_inp, unit, s, 1);
    }
}

void Init_lite_SI_adj()
{
    Start(ROWS_TEN);
    Vector(lite_outside_photo);
    // Either the shared photocells or the inside photocell of each zone are listed, never both;
    // the outside and skylight ones do not depend on this switch.
    if (Db_getval(lite_share_photocells)) {
        const int32_t n = Bounded(Db_getval(lite_num_photocells), dim_kind[DK_SFOTO].count);
        for (int32_t p = 1; p <= n; ++p)
            Explicit(lite_shared_photo, p, 1, 1);
    } else {
        const int32_t n = Bounded(Db_getval(lite_num_of_zones), dim_kind[DK_LZ].count);
        for (int32_t z = 1; z <= n; ++z)
            Explicit(lite_inside_photo, z, 1, 1);
    }
    Explicit(lite_skylight_photo, 1, 1, 1);
}

void Init_lite_RO_adj()
{
    Start(ROWS_TEN);
    const int32_t zones = Bounded(Db_getval(lite_num_of_zones), dim_kind[DK_LZ].count);
    for (int32_t z = 1; z <= zones; ++z) {
        // The relay count is read per zone, so the zone must be in local_dim before Count runs.
        local_dim[DK_LZ] = z;
        Explicit_each(lite_zone_relays, z, Count(lite_num_of_relays, DK_ZR));
    }
}

void Init_lite_OI_adj()
{
    Start(ROWS_EIGHT);
    Vectors(LITE_OI_VECTORS);
}
