#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "screens/history/webputs.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "flash/histcfg.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/history/meter_actions.h"
#include "format/point_formats.h"
#include "web/engine/item_callbacks.h"
#include "host/host_install.h"
#include "web/nodes/comm_rows.h"
#include "web/history/rows.h"

#include <cstdio>
#include <initializer_list>

namespace {
constexpr int32_t LIST_ENTRIES = 600;
constexpr int32_t LDP_COUNT = 600;
constexpr int32_t VIEW_SLOTS = 5;
constexpr int32_t VIEWS = 2;
constexpr int32_t CMD_AUTOCONFIG = 1, CMD_CLEAR_CONFIG = 2, CMD_CLEAR_LOG = 3, CMD_START = 4, CMD_SUSPEND = 5,
                  CMD_RESUME = 6;
constexpr int32_t CLEAR_CONFIG = 1, CLEAR_LOG = 0;
constexpr int32_t NTYPE_LIGHT_PANEL = Bdpt_kind_number(BDPT_KIND_LP), NTYPE_LIGHT_CHANNEL = Bdpt_kind_number(BDPT_KIND_CH),
                  NTYPE_METER = Bdpt_kind_number(BDPT_KIND_EM), NTYPE_GENERIC = Bdpt_kind_number(BDPT_KIND_GN);

int32_t Entry(const FIELD_CTX* f)
{
    const int32_t e = f->index2;
    return e >= 1 && e <= Db_getval(list_count) && e <= LIST_ENTRIES ? e : 0;
}

// The current time in seconds, as the history stamps it.
int32_t Now() { return static_cast<int32_t>(Time_to_seconds()); }

int32_t View() { return Db_getval(hist_disp_auto_view) + 1; }
}  // namespace

int32_t Put_hist_point_logging(FIELD_CTX* f)
{
    const int32_t e = Entry(f);
    if (e == 0 || f->ival < 0)
        return Web_put_refused();
    const int32_t ldp = Db_getval(list_ldp, e);
    if (ldp >= 1 && ldp <= LDP_COUNT) {
        if (Db_getval(hist_ldp_samp_rate, ldp) == f->ival)
            return Web_put_outcome(0);
        Hist_cmd_delete_point(ldp);
    }
    if (f->ival == 0)
        return Web_put_outcome(0);
    const int32_t kind = Db_getval(list_nodetype, 1);
    if (kind == HIST_KIND_PARAM) {
        const int32_t odp = Db_getval(list_odp, e);
        if (odp < 1 || odp > Db_getval(odp_num_of_allocated_odps))
            return Web_put_refused();
        return Hist_cmd_set_point(odp, kind, f->ival, 0, 0, 0, Now()) == DB_AOK ? Web_put_outcome(0)
                                                                                 : Web_put_refused();
    }
    // A point history cannot log is refused, never answered as logged.
    return Hist_cmd_set_point(Db_getval(list_pnum, e), kind, f->ival, Db_getval(list_arg1, e), Db_getval(list_arg2, e),
                              Db_getval(list_arg3, e), Now()) == DB_AOK
               ? Web_put_outcome(0)
               : Web_put_refused();
}

int32_t Put_hist_command(FIELD_CTX* f)
{
    const auto suspend = [] {
        if (Db_getval(hist_state) == HIST_STATE_COLLECTING)
            Gl_putval(HIST_STATE_SUSPENDED, hist_state);
    };
    switch (f->index2) {
    case CMD_AUTOCONFIG:
        if (f->ival != 0)
            Hist_cmd_autoconfig(f->ival, Now());
        return Web_put_outcome(0);
    case CMD_CLEAR_CONFIG:
    case CMD_CLEAR_LOG:
        suspend();
        Hist_cmd_clear(f->index2 == CMD_CLEAR_CONFIG ? CLEAR_CONFIG : CLEAR_LOG);
        return Web_put_outcome(0);
    case CMD_START:
    case CMD_RESUME:
        return Web_put_outcome(Gl_putval(HIST_STATE_COLLECTING, hist_state));
    case CMD_SUSPEND:
        suspend();
        return Web_put_outcome(0);
    default:
        return Web_put_refused();
    }
}

int32_t Put_hist_display_point(FIELD_CTX* f)
{
    const int32_t e = Entry(f);
    const int32_t view = View();
    if (e == 0 || view < 1 || view > VIEWS || f->ival < 0 || f->ival > 1)
        return Web_put_refused();
    const int32_t ldp = Db_getval(list_ldp, e);
    if (f->ival == 1) {
        for (int32_t s = 1; s <= VIEW_SLOTS; ++s)
            if (Db_getval(hist_disp_dp, s, view) == 0)
                return Web_put_outcome(Gl_putval(ldp, hist_disp_dp, s, view));
        // All five taken: the newest replaces the fifth.
        return Web_put_outcome(Gl_putval(ldp, hist_disp_dp, VIEW_SLOTS, view));
    }
    for (int32_t s = 1; s <= VIEW_SLOTS; ++s)
        if (Db_getval(hist_disp_dp, s, view) == ldp)
            return Web_put_outcome(Gl_putval(0, hist_disp_dp, s, view));
    return Web_put_outcome(0);
}

int32_t Clear_hist_display(FIELD_CTX*)
{
    const int32_t view = View();
    if (view < 1 || view > VIEWS)
        return Web_put_refused();
    for (int32_t s = 1; s <= VIEW_SLOTS; ++s)
        Gl_putval(0, hist_disp_dp, s, view);
    return Web_put_outcome(0);
}

namespace {
constexpr int32_t NODES = DIM_SIZE_OCTL;
constexpr int32_t BYTE_BITS = 8, BYTE_MASK = 0xff;

// The device slot (1-10) of generic node `node` (1-120), 0 for none.
int32_t Generic_slot(int32_t node)
{
    if (node < 1 || node > NODES)
        return 0;
    const int32_t slot = pv::octl_generic_file_idx(node - 1);
    return Dev_slot(slot) ? slot : 0;
}

// Whether device parameter `parm` (1-300) of `slot` shows on a page of group `group`: every
// parameter on a meter page and on the page of all groups (0), else those of the page's group and
// those of group 16, which shows with every group.
bool In_page_group(const DEVICE_SLOT* d, int32_t parm, int32_t group, bool meter_page)
{
    if (meter_page || group == 0)
        return true;
    if (!d || parm < 1 || parm > DEVICE_PARM_COUNT)
        return false;
    const int32_t g = d->parm[parm - 1].group;
    return g == group || g == DEV_GROUP_ALL;
}
}  // namespace

// The logged points of the selection's kind, as the LCD's history display list of that kind
// lists them.  A node (or a meter) named by the selection keeps the list to its points, a generic
// node's to the page's parameter group (a meter of a generic node to every group); without one the
// list holds the logged points of every node (or meter) of the kind.  An ordinary meter's points
// are logged under the meter kind, a generic meter's under its generic node.
void Refresh_hist_logged_list(DIMS_VECTOR* selection)
{
    const int32_t type = selection ? (*selection)[DK_NTYPE] : 0;
    const int32_t group = selection ? (*selection)[DK_GROUP] : 0;
    const int32_t node = selection ? (*selection)[DK_OCTL] : 0;
    const DEVICE_SLOT* device = Dev_slot(Generic_slot(node));
    // A meter page whose meter runs on a generic node lists that node's values.
    const bool generic_meter = type == NTYPE_METER && node >= 1 && device;
    const int32_t kind_listed = generic_meter ? NTYPE_GENERIC : type;
    Gl_putval(kind_listed, list_nodetype, 1);
    int32_t n = 0;
    for (int32_t ldp = 1; ldp <= LDP_COUNT && n < LIST_ENTRIES; ++ldp) {
        if (Db_getval(hist_ldp_samp_rate, ldp) == 0 || Db_getval(hist_ldp_param_num, ldp) == 0)
            continue;
        const int32_t kind = Db_getval(hist_ldp_node_type, ldp);
        const int32_t a1 = Db_getval(hist_ldp_param_args, ldp, 1);
        bool take = kind == kind_listed;
        if (type == NTYPE_LIGHT_PANEL)
            take = kind == NTYPE_LIGHT_PANEL || kind == NTYPE_LIGHT_CHANNEL;
        else if (kind_listed == NTYPE_GENERIC && node >= 1)
            take = kind == NTYPE_GENERIC && a1 == node &&
                   In_page_group(device,
                                 (Db_getval(hist_ldp_param_args, ldp, 2) << BYTE_BITS) |
                                     (Db_getval(hist_ldp_param_args, ldp, 3) & BYTE_MASK),
                                 group, generic_meter);
        else if (type == NTYPE_METER && node >= 1)
            take = kind == NTYPE_METER && a1 == node;
        if (!take)
            continue;
        ++n;
        Gl_putval(Db_getval(hist_ldp_param_num, ldp), list_pnum, n);
        Gl_putval(a1, list_arg1, n);
        Gl_putval(Db_getval(hist_ldp_param_args, ldp, 2), list_arg2, n);
        Gl_putval(Db_getval(hist_ldp_param_args, ldp, 3), list_arg3, n);
        Gl_putval(ldp, list_ldp, n);
        // Every entry is of the list's kind (the list is shared with the alarm lists, whose
        // entries keep an alarm number here).
        Gl_putval(0, list_lkup, n);
    }
    Gl_putval(n, list_count);
}

namespace {
constexpr int32_t NTYPE_DRIVE = Bdpt_kind_number(BDPT_KIND_RX);
constexpr int32_t NTYPE_PARAM = HIST_KIND_PARAM;
constexpr uint16_t DRIVE_PARMS[] = {octl_rxt_output_pct_in, octl_rxt_output_hz_in, octl_rxt_drv_current_in,
                                    octl_rxt_run, octl_rxt_reset};
constexpr int32_t POINTS_MAX = DIM_SIZE_BPIDX;
constexpr int32_t METER_COUNT = DIM_SIZE_EM;
constexpr int32_t METER_PHASES = 3;

// The logged data point that already records node type `type`, parameter `pnum` and indexes.
int32_t Logged_as(int32_t type, int32_t pnum, int32_t a1, int32_t a2, int32_t a3)
{
    for (int32_t ldp = 1; ldp <= LDP_COUNT; ++ldp)
        if (Db_getval(hist_ldp_samp_rate, ldp) != 0 && Db_getval(hist_ldp_node_type, ldp) == type &&
            Db_getval(hist_ldp_param_num, ldp) == pnum && Db_getval(hist_ldp_param_args, ldp, 1) == a1 &&
            Db_getval(hist_ldp_param_args, ldp, 2) == a2 && Db_getval(hist_ldp_param_args, ldp, 3) == a3)
            return ldp;
    return 0;
}

void Add_entry(int32_t* n, int32_t type, int32_t pnum, int32_t a1, int32_t a2, int32_t a3, int32_t odp)
{
    if (*n >= LIST_ENTRIES)
        return;
    const int32_t e = ++*n;
    Gl_putval(pnum, list_pnum, e);
    Gl_putval(a1, list_arg1, e);
    Gl_putval(a2, list_arg2, e);
    Gl_putval(a3, list_arg3, e);
    Gl_putval(odp, list_odp, e);
    Gl_putval(odp ? 0 : Logged_as(type, pnum, a1, a2, a3), list_ldp, e);
}

// The values of meter `meter` (1-80, 0 when the selection names none) on node `node`: its
// energy, load and peak, and a three-phase meter's phase and power values or another's daily energy.
void Add_meter_values(int32_t* n, int32_t node, int32_t meter)
{
    const bool wnp = meter >= 1 && meter <= METER_COUNT && Db_getval_of<emon_is_an_emon>(meter) == EMON_IS_AN_EMON_WN_PLUS;
    for (const uint16_t p : {octl_emon_acc_kwh_hourly, octl_emon_cur_kw, octl_emon_peak_kw})
        Add_entry(n, NTYPE_METER, p, node, 0, 0, 0);
    if (wnp) {
        for (const uint16_t p : {emon_wnp_phase_voltage, emon_wnp_phase_current})
            for (int32_t phase = 1; phase <= METER_PHASES; ++phase)
                Add_entry(n, NTYPE_METER, p, node, phase, 0, 0);
        for (const uint16_t p : {emon_wnp_reactive_pwr, emon_wnp_phase_frequency, emon_wnp_pfavg, emon_wnp_total_pwr})
            Add_entry(n, NTYPE_METER, p, node, 0, 0, 0);
    } else {
        Add_entry(n, NTYPE_METER, octl_emon_acc_kwh_daily, node, 0, 0, 0);
    }
}

constexpr int32_t PANEL_CHANNELS = 42;

// The 42 channels of the lighting panel of the selection: the channel board's node when the
// vector names one, else the panel's own node; nothing without a node.
void Add_panel_channels(int32_t* n, const DIMS_VECTOR& sel)
{
    const bool board = sel[DK_CH] >= 1;
    const int32_t node = board ? Db_getval(lite_ch_addr, sel[DK_CH])
                         : sel[DK_LP] >= 1 ? Db_getval(lite_panel_addr, sel[DK_LP])
                                           : 0;
    if (node < 1)
        return;
    const int32_t pnum = board ? lite_cutler_state_actual : lite_dererezid_state_actual;
    for (int32_t ch = 1; ch <= PANEL_CHANNELS; ++ch) {
        Add_entry(n, NTYPE_LIGHT_PANEL, pnum, node, ch, 0, 0);
        Gl_putval(1, list_enable, *n);
    }
}

// The loggable device parameters of generic node `node`: those not hidden, whose group is in the
// general view and, but on a meter page, on the page's group; the parameter number goes in the
// second and third index (high and low byte).
void Add_generic_parms(int32_t* n, int32_t node, int32_t group, bool meter_page)
{
    const DEVICE_SLOT* d = Dev_slot(Generic_slot(node));
    if (!d)
        return;
    const int32_t count = d->parm_count < DEVICE_PARM_COUNT ? d->parm_count : DEVICE_PARM_COUNT;
    for (int32_t p = 1; p <= count && *n < LIST_ENTRIES; ++p) {
        const DEVICE_PARM& parm = d->parm[p - 1];
        const int32_t g = parm.group;
        if ((parm.hide & 1) != 0 || (g >= 1 && g <= DEV_GROUPS && (d->group_info[g - 1] & DEV_GROUP_INFO_NOT_IN_VIEW)))
            continue;
        if (!In_page_group(d, p, group, meter_page))
            continue;
        Add_entry(n, NTYPE_GENERIC, octl_generic_value, node, p >> BYTE_BITS, p & BYTE_MASK, 0);
        Gl_putval(1, list_enable, *n);
    }
}
}  // namespace

void Refresh_hist_point_list(DIMS_VECTOR* selection)
{
    int32_t type = selection ? (*selection)[DK_NTYPE] : -1;
    // A meter that is a generic node lists its device's parameters, every group.
    const int32_t em = selection ? (*selection)[DK_EM] : 0;
    const bool generic_meter =
        type == NTYPE_METER && em >= 1 && em <= METER_COUNT && Db_getval_of<emon_is_an_emon>(em) == EMON_IS_AN_EMON_GENERIC;
    if (generic_meter)
        type = NTYPE_GENERIC;
    Gl_putval(0, list_count);
    Gl_putval(0, list_mmi_bp, 1);
    int32_t n = 0;
    if (type >= Bdpt_kind_number(BDPT_KIND_OI) && type <= Bdpt_kind_number(BDPT_KIND_VO)) {
        uint8_t points[POINTS_MAX + 2] = {};
        Bdpt_list_by_name(points, sizeof points, Bdpt_kind_from_number(type), nullptr, "");
        const int32_t pnum = type <= Bdpt_kind_number(BDPT_KIND_RO) ? digi_current_value : anlg_current_value;
        for (int32_t i = 0; i < points[0] && i < POINTS_MAX; ++i) {
            Gl_putval(points[1 + i], list_mmi_bp, i + 2);
            Add_entry(&n, type, pnum, points[1 + i], 0, 0, 0);
        }
        Gl_putval(points[0], list_mmi_bp, 1);
    } else if (type == NTYPE_DRIVE) {
        const int32_t node = (*selection)[DK_OCTL];
        if (node >= 1)
            for (const uint16_t p : DRIVE_PARMS)
                Add_entry(&n, type, p, node, 0, 0, 0);
    } else if (type == NTYPE_PARAM) {
        const int32_t count = Db_getval(odp_num_of_allocated_odps);
        for (int32_t odp = 1; odp <= count && odp <= ODP_MAX; ++odp)
            Add_entry(&n, type, Db_getval(odp_param_num, odp), Db_getval(odp_param_args, odp, 1),
                      Db_getval(odp_param_args, odp, 2), Db_getval(odp_param_args, odp, 3), odp);
    } else if (type == NTYPE_METER) {
        const int32_t node = (*selection)[DK_OCTL];
        if (node >= 1) {
            Add_meter_values(&n, node, (*selection)[DK_EM]);
        } else {
            // No meter selected: the values of every meter of the plant that is no generic node
            // (a generic meter's are its node's, listed with the controllers).
            const int32_t meters = Db_getval(emon_num_of_meters);
            for (int32_t m = 1; m <= meters && m <= METER_COUNT; ++m) {
                const EMON_IS_AN_EMON kind = Db_getval_of<emon_is_an_emon>(m);
                const int32_t addr = Db_getval(emon_addr, m);
                if (kind != EMON_IS_AN_EMON_WATT_NODE && kind != EMON_IS_AN_EMON_GENERIC && addr >= 1)
                    Add_meter_values(&n, addr, m);
            }
        }
    } else if (type == NTYPE_LIGHT_PANEL) {
        Add_panel_channels(&n, *selection);
    } else if (type == NTYPE_GENERIC && ((*selection)[DK_OCTL] >= 1 || generic_meter)) {
        Add_generic_parms(&n, (*selection)[DK_OCTL], (*selection)[DK_GROUP], generic_meter);
    } else if (type == NTYPE_GENERIC) {
        // No node selected: the loggable values of every generic node, node by node.
        for (int32_t node = 1; node <= NODES; ++node)
            Add_generic_parms(&n, node, 0, false);
    } else {
        // Any other type lists nothing.
        Gl_putval(NTYPE_PARAM, list_nodetype, 1);
        return;
    }
    Gl_putval(type, list_nodetype, 1);
    Gl_putval(n, list_count);
}

namespace {
constexpr int32_t METERS = DIM_SIZE_EM;
constexpr int32_t MSG_KIND_BUSY = 6;
constexpr int32_t PUT_BUSY = 100;
constexpr int32_t EMGN_REGISTERS[] = {26, 27, 28};

// A reset of meter EM of the row, run as the keypad's on the row's meter: the LCD's selection and
// value area are kept (the request cycle puts the selection back; the value area here).
int32_t Meter_reset(FIELD_CTX* f, void (*reset)())
{
    const int32_t m = Field_selection_dim(f, DK_EM);
    if (!f->selection || m < 1 || m > METERS)
        return Web_put_refused();
    const EMON_IS_AN_EMON kind = Db_getval_of<emon_is_an_emon>(m);
    if (kind != EMON_IS_AN_EMON_PULSE && kind != EMON_IS_AN_EMON_ECI_KW && node_req.busy != NODE_REQ_IDLE) {
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(FPH_Busy_Channel));
        item_put_msg_kind = MSG_KIND_BUSY;
        return Web_put_outcome(PUT_BUSY);
    }
    cur_dim = *f->selection;
    const FIELD_VALUE kept = field_value;
    reset();
    field_value = kept;
    f->ival = Now();
    return Web_put_outcome(0);
}
}  // namespace

int32_t Reset_emon_totals(FIELD_CTX* f) { return Meter_reset(f, Reset_KWH_counter); }
int32_t Reset_emon_totals2(FIELD_CTX* f) { return Meter_reset(f, Reset_KWH_counter); }
int32_t Reset_emon_peak(FIELD_CTX* f) { return Meter_reset(f, Reset_peakKW_value); }

int32_t Send_emgn_reset(FIELD_CTX* f)
{
    const int32_t m = Field_selection_dim(f, DK_EM);
    const int32_t n = static_cast<int32_t>(sizeof EMGN_REGISTERS / sizeof EMGN_REGISTERS[0]);
    if (m < 1 || m > METERS || f->index2 < 1 || f->index2 > n)
        return Web_put_refused();
    return Web_put_outcome(Emon_node_write_reg(m, EMGN_REGISTERS[f->index2 - 1]) ? 0 : PUT_BUSY);
}

// The rate and graph rows of the history point screens (built in web/) put through the above.
extern "C" void Web_hist_row_puts_install()
{
    Web_set_hist_row_callbacks(WEB_HIST_ROW_CALLBACKS{Put_hist_point_logging, Put_hist_display_point});
    // The meter nodes' rows of the field node screen reset a meter's totals.
    Web_set_meter_row_callbacks(WEB_METER_ROW_CALLBACKS{Reset_emon_totals2});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/history/webhist", Web_hist_row_puts_install};
}  // namespace
