// Default rules: the defaults that depend on the element (which sensor, suction group or user),
// on the product the program runs as, on the clock or on the definition table itself.  The
// parameter data names a rule per row (db/params/fields/rules.txt); the table generator points the
// row's `default_rule` at it.
//
// A rule receives the callback record with the parameter number, the definition row, the
// element's selection vector (its 1-based index under each of the row's dimension kinds) and the
// value to change: a number preset to the row's default (tenths for floats), or for texts and
// records the address of an element-sized buffer preset to the default fill byte (a text ending
// in NUL).  A rule changes that value or leaves it; it never fails.  It reads the element size
// from the definition row and never writes beyond it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"

// Running a row's rule for one element, the one way the put engine, the reset and the loader do
// it (d is the definition of row `row`).  The element is given by its zero-based position in each of the row's dimensions (at most
// 3); its selection vector holds the 1-based index under each dimension's kind, and a kind
// outside the table is left out, so a rule never sees an index it cannot hold.  A row without a
// rule keeps the value.
constexpr int RULE_POSITIONS = 3;
// The rule's value of a number as stored (tenths for floats), given the value it starts from.
int32_t Db_rule_number(const PARM_DEF& d, int32_t row, const int32_t pos[RULE_POSITIONS], uint8_t lang,
                       int32_t value);
// The rule applied in place to a text or record element of the row's element size, which starts
// as elem holds it; a text keeps its terminator.
void Db_rule_bytes(const PARM_DEF& d, int32_t row, const int32_t pos[RULE_POSITIONS], uint8_t lang,
                   unsigned char* elem);

// The rule run for the elements of one row in turn (the reset of a whole row): the selection
// vector is cleared once for the row and each element's indexes written over the last one's,
// instead of a cleared vector for every element.  The result is Db_rule_number's and
// Db_rule_bytes' own: the element's kinds are the same for every element of the row, and a rule
// reads the vector, never writes it.
struct DB_RULE_WALK {
    const PARM_DEF* d;
    int32_t row;
    uint8_t lang;
    DIMS_VECTOR dims;
};
void Db_rule_walk_begin(DB_RULE_WALK* w, const PARM_DEF& d, int32_t row, uint8_t lang);
int32_t Db_rule_walk_number(DB_RULE_WALK* w, const int32_t pos[RULE_POSITIONS], int32_t value);
void Db_rule_walk_bytes(DB_RULE_WALK* w, const int32_t pos[RULE_POSITIONS], unsigned char* elem);

// Rows whose default stays the row's constant default.
void Default_keep(PARM_CB_ARGS* args);

// Self-description of the definition table: the element under PARAM describes row index - 1.
void Default_parm_addr(PARM_CB_ARGS* args);
void Default_parm_count(PARM_CB_ARGS* args);
void Default_parm_number(PARM_CB_ARGS* args);
void Default_parm_dim1(PARM_CB_ARGS* args);
void Default_parm_dim2(PARM_CB_ARGS* args);
void Default_parm_dim3(PARM_CB_ARGS* args);
void Default_parm_is(PARM_CB_ARGS* args);
void Default_parm_esize(PARM_CB_ARGS* args);
void Default_quik_prl(PARM_CB_ARGS* args);

// Refrigeration.
void Default_refr_inverter_diff_mult(PARM_CB_ARGS* args);
void Default_refr_accum_small_adj(PARM_CB_ARGS* args);
void Default_refr_accum_medium_diff(PARM_CB_ARGS* args);
void Default_refr_accum_medium_adj(PARM_CB_ARGS* args);
void Default_refr_accum_large_diff(PARM_CB_ARGS* args);
void Default_refr_accum_large_adj(PARM_CB_ARGS* args);
void Default_refr_suct_dewpt(PARM_CB_ARGS* args);
void Default_rfsg_edited_name(PARM_CB_ARGS* args);
void Default_rfcd_split_name(PARM_CB_ARGS* args);

// HVAC and lighting.
void Default_hvcd_stage_sp(PARM_CB_ARGS* args);
void Default_hvac_ct_nvotemps(PARM_CB_ARGS* args);
void Default_hvac_ct_nvochanvals(PARM_CB_ARGS* args);
void Default_hvac_ct_occupied_setpoint(PARM_CB_ARGS* args);
void Default_hvac_ct_unoccupied_setpoint(PARM_CB_ARGS* args);
void Default_hvac_ct_lockout_setpoint(PARM_CB_ARGS* args);
void Default_lite_cutler_breaker_timing(PARM_CB_ARGS* args);

// Node value records.
void Default_octl_rtc_current_value(PARM_CB_ARGS* args);
void Default_octl_dc_status(PARM_CB_ARGS* args);
void Default_octl_dc_system_temps(PARM_CB_ARGS* args);
void Default_octl_dc_input_val1(PARM_CB_ARGS* args);
void Default_octl_dc_input_val2(PARM_CB_ARGS* args);
void Default_octl_dc_status_out(PARM_CB_ARGS* args);
void Default_octl_dm_update_value(PARM_CB_ARGS* args);
void Default_octl_dm_current_value(PARM_CB_ARGS* args);

// Quick transfer and system settings.
void Default_quik_new_db_time(PARM_CB_ARGS* args);
void Default_quik_81_neuron_id(PARM_CB_ARGS* args);
void Default_quik_s81_fname8(PARM_CB_ARGS* args);
void Default_syst_pvcs_revision(PARM_CB_ARGS* args);
void Default_syst_81_cpu_type(PARM_CB_ARGS* args);
void Default_syst_uconn_info(PARM_CB_ARGS* args);
void Default_syst_num_of_qzc81s(PARM_CB_ARGS* args);
void Default_syst_address_of_qzc81(PARM_CB_ARGS* args);
void Default_today(PARM_CB_ARGS* args);        // syst_database_clear_date, erro_clear_date
void Default_lang_enabl(PARM_CB_ARGS* args);   // syst_lang_enabl, audt_lang_enabl
void Default_syst_acct_codes(PARM_CB_ARGS* args);
void Default_syst_dst_sf_week(PARM_CB_ARGS* args);
void Default_syst_dst_sf_time(PARM_CB_ARGS* args);
void Default_syst_dst_fb_month(PARM_CB_ARGS* args);
void Default_syst_dst_fb_week(PARM_CB_ARGS* args);
void Default_syst_dst_fb_time(PARM_CB_ARGS* args);
void Default_syst_connect_origin(PARM_CB_ARGS* args);
void Default_syst_si_current_value_deadband(PARM_CB_ARGS* args);
void Default_syst_io_network_status(PARM_CB_ARGS* args);
void Default_syst_comm_timeout_std(PARM_CB_ARGS* args);
void Default_syst_auth_kr_name(PARM_CB_ARGS* args);
void Default_syst_auth_kr_pass(PARM_CB_ARGS* args);
void Default_syst_auth_kr_level(PARM_CB_ARGS* args);
void Default_syst_auth_kr_level_name(PARM_CB_ARGS* args);
void Default_syst_auth_kr_level_bits(PARM_CB_ARGS* args);
void Default_rese_reset_count(PARM_CB_ARGS* args);

// Communication, audit, calculated points, sensor conversions, Ethernet, alarm outputs.
void Default_comm_init_string(PARM_CB_ARGS* args);
void Default_comm_phone_dial_command(PARM_CB_ARGS* args);
void Default_audt_is_here(PARM_CB_ARGS* args);
void Default_cal_formula_line(PARM_CB_ARGS* args);
void Default_mis_conv_name(PARM_CB_ARGS* args);
void Default_ethe_master_name(PARM_CB_ARGS* args);
void Default_acfg_action_sel(PARM_CB_ARGS* args);
void Default_acfg_action_dly(PARM_CB_ARGS* args);
void Default_acfg_action_use(PARM_CB_ARGS* args);
void Default_alms_battery_low(PARM_CB_ARGS* args);

// Modem initialisation strings by modem type 1-12.
constexpr int MODEM_INIT_COUNT = 12;
extern const char* const modem_init_str[MODEM_INIT_COUNT];

// The revision of a revision string as the version control system writes it ("$Revision: 1.4 $"):
// the text after the first colon, leading white space skipped, up to a dollar sign, white space or
// the end, at most 15 characters; empty without a colon.  Writes at most out_size - 1 characters
// and a terminator (nothing when out_size is 0).
constexpr int REVISION_TEXT_MAX = 15;
void Db_revision_text(const char* rev, char* out, size_t out_size);

// The current date as month * 10000 + day * 100 + year in the century, and the current time as
// hour * 10000 + minute * 100 + second, from the unit's clock.
int32_t Db_date_mdy();
int32_t Db_time_hms();
