#include "screens/nav/keys.h"

#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/msgbuf.h"
#include "mmi_gen/mmi_ids.h"
#include "screens_gen/cond_members.h"
#include "screens/common/evaplist.h"
#include "screens/common/hvacscreen.h"
#include "screens/nav/switching.h"

namespace {

constexpr int32_t FAN_STYLE_MULTI = 1;
constexpr int32_t RF59_TYPE_597 = 2;

// The walk of re-posted keys: the screen and the key it runs on, and the object it started from.
struct WALK {
    bool active;
    MMI_ID screen;
    int32_t key;
    int64_t origin;
};
WALK walk{};

// Whether the key continues the walk under way: a walk is the re-posted key of the shown screen;
// a key on another screen, or another key, starts afresh (a walk whose key was taken elsewhere,
// by a message box or a screen change, never stands in for a new one).
bool Walk_on(int32_t key) { return walk.active && walk.screen == current_screen_moi && walk.key == key; }

bool Step_key(int32_t key) { return key == KEY_PREVIOUS || key == KEY_NEXT; }

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t Clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// Position pos (0 to n - 1) moved by the key, wrapping.
int32_t Step_pos(int32_t key, int32_t pos, int32_t n)
{
    if (key == KEY_NEXT)
        return pos + 1 < n ? pos + 1 : 0;
    if (key == KEY_PREVIOUS)
        return pos > 0 ? pos - 1 : n - 1;
    return pos;
}

// Steps a plain sequence 1..count of the selection entry `kind`.
bool Step_count(int32_t key, int32_t kind, int32_t count)
{
    const int32_t at = cur_dim[kind];
    if (!In(at, 1, count))
        return false;
    cur_dim[kind] = Step_pos(key, at - 1, count) + 1;
    return true;
}

int32_t Node_of(int32_t addr_pnum, int32_t index)
{
    BDPT_REC rec{};
    return Db_getbp(&rec, addr_pnum, index) == DB_AOK ? rec.point : 0;
}

void Select_node(int32_t node)
{
    cur_dim[DK_OCTL] = node;
    cur_dim[DK_DFILE] = node ? Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) : 0;
}

int64_t Pack(int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0, int32_t e = 0)
{
    auto byte = [](int32_t v) { return static_cast<int64_t>(static_cast<uint32_t>(v) & 0xFFFF); };
    return byte(a) << 48 | byte(b) << 32 | byte(c) << 16 | byte(d) << 8 | byte(e);
}

int64_t Rack_object() { return Pack(cur_dim[DK_RK]); }
int64_t Group_object() { return Pack(cur_dim[DK_RK], cur_dim[DK_SG]); }
int64_t Hvac_object() { return Pack(cur_dim[DK_AH]); }
int64_t Screen_object() { return Pack(current_screen_moi); }

// The same screen again after a step.
uint8_t Same_screen() { Key_goto_screen(current_screen_moi); return 1; }

// Screen ids of a circuit family by circuit type: own I/O, subcooler, 59x, 59x model 597, JTC,
// DERU, RUZ, generic.
struct CIRCUIT_SCREENS {
    MMI_ID own, subcooler, s59x, s597, jtc, deru, ruz, generic;
};

bool Step_evaporator_walk(int32_t key, int32_t stop_at, RFCT_TYPE* type, int32_t* row, int32_t* from, int32_t* to);

uint8_t Circuit_key_screen(int32_t key, const CIRCUIT_SCREENS& ids)
{
    if (!Step_key(key))
        return 0;
    // A walk over the evaporators compares places in the walk, which no step rewrites (the
    // selection's rack, case and subcooler are set from the place it lands on, so they need not
    // agree with the selection it started from).  It never passes over its start.
    const int32_t stop_at = Walk_on(key) ? static_cast<int32_t>(walk.origin) : -1;
    RFCT_TYPE type = RFCT_TYPE_OWN_SENSORS;
    int32_t row = 0, from = 0, to = 0;
    if (!Step_evaporator_walk(key, stop_at, &type, &row, &from, &to))
        return 0;
    Prepare_evaporator_list();
    const int32_t found = Evap_list_find(cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA]);
    current_evaporator = found ? found : In(row, 1, evap_num - 1) ? row : 0;
    MMI_ID screen = 0;
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS: screen = ids.own; break;
    case RFCT_TYPE_SUBCOOLER: screen = ids.subcooler; break;
    case RFCT_TYPE_N59X_CASE_CTRL:
        screen = Db_getval(rf59_type, DB_IDX_VECTOR, cur_dim) == RF59_TYPE_597 ? ids.s597 : ids.s59x;
        break;
    case RFCT_TYPE_NOT_AVAILABLE: screen = ids.jtc; break;
    case RFCT_TYPE_DERU: screen = ids.deru; break;
    case RFCT_TYPE_RUZ: screen = ids.ruz; break;
    case RFCT_TYPE_GENERIC: screen = ids.generic; break;
    default: break;
    }
    return Key_goto_or_repost(screen, key, from, to);
}

// The condenser screen of the stepped rack among a (air-cooled), b (air-cooled, paired fans),
// c (evaporative) and e (evaporative, paired fans).
MMI_ID Condenser_screen(MMI_ID a, MMI_ID b, MMI_ID c, MMI_ID e)
{
    const int32_t rack = cur_dim[DK_RK];
    const RFCD_COND_STYLE style = Db_getval_of<rfcd_cond_style>(rack);
    const bool paired = Db_getval(rfcd_air_paired_fans, rack) != 0;
    if (c == SCN_01_0313 && style == RFCD_COND_STYLE_EVAPORATIVE && Db_getval(rfcd_fan_style, rack) == FAN_STYLE_MULTI)
        c = SCN_01_0301;
    if (style == RFCD_COND_STYLE_AIR_COOLED)
        return paired ? b : a;
    if (style == RFCD_COND_STYLE_EVAPORATIVE)
        return paired ? e : c;
    return 0;
}

uint8_t Condenser_key_screen(int32_t key, MMI_ID a, MMI_ID b, MMI_ID c, MMI_ID e)
{
    if (!Step_key(key))
        return 0;
    const int64_t origin = Rack_object();
    if (!Step_rack(key))
        return 0;
    return Key_goto_or_repost(Condenser_screen(a, b, c, e), key, origin, Rack_object());
}

uint8_t Overview_key_screen(int32_t key, MMI_ID a, MMI_ID b, MMI_ID c, MMI_ID e)
{
    // The start is the group as the step writes it: a rack that disagrees with the group is put
    // in line first, so that the walk comes back to it.
    if (!Step_key(key) || !Step_suction_group(0, false))
        return 0;
    const int64_t origin = Group_object();
    if (!Step_suction_group(key, false))
        return 0;
    // The overview starts at the group's first compressor and circuit.
    cur_dim[DK_CP] = 1;
    cur_dim[DK_CT] = 1;
    return Key_goto_or_repost(Condenser_screen(a, b, c, e), key, origin, Group_object());
}

// A ring of screens: the next or previous one from the shown screen; 0 off the ring.
template <size_t N>
MMI_ID Ring_step(int32_t key, const MMI_ID (&ring)[N], const bool* present = nullptr)
{
    int32_t at = -1;
    for (size_t i = 0; i < N; ++i)
        if (ring[i] == current_screen_moi)
            at = static_cast<int32_t>(i);
    if (at < 0)
        return 0;
    int32_t pos = at;
    for (size_t tries = 0; tries < N; ++tries) {
        pos = Step_pos(key, pos, static_cast<int32_t>(N));
        if (!present || present[pos])
            return ring[pos];
    }
    return 0;
}

template <size_t N>
uint8_t Ring_key(int32_t key, const MMI_ID (&ring)[N], const bool* present = nullptr)
{
    if (!Step_key(key))
        return 0;
    const int64_t origin = Screen_object();
    return Key_goto_or_repost(Ring_step(key, ring, present), key, origin, Screen_object());
}

// The unit's node by its control method, and its device slot.
void Select_hvac_node()
{
    const int32_t unit = cur_dim[DK_AH];
    int32_t node = 0;
    switch (Db_getval_of<hvac_cntl_mthd>(unit)) {
    case HVAC_CNTL_MTHD_RTC: node = Node_of(rtc_addr, unit); break;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024: node = Node_of(hvac_ct_addr, unit); break;
    case HVAC_CNTL_MTHD_CARRIER: node = Node_of(hvcr_addr, unit); break;
    case HVAC_CNTL_MTHD_GENERIC: node = Node_of(hvgn_addr, unit); break;
    default: break;
    }
    Select_node(node);
}

uint8_t Hvac_key_screen(int32_t key, MMI_ID screen, int64_t origin)
{
    return Key_goto_or_repost(screen, key, origin, Hvac_object());
}

// One evaporator of the whole plant, in walk order.
struct EVAP_STEP {
    RFCT_TYPE type;
    uint8_t rack, sg, ct, ca;
    uint8_t skip;      // a generic case without a device: passed over
    uint16_t row;      // 1-based position within its rack
};
EVAP_STEP evap_walk[REFR_RACKS * EVAP_ENTRIES_MAX / REFR_SLOTS_PER_RACK];

// The walk holds each evaporator once: a suction group that a second slot names (of another rack
// or of its own) is walked where it comes first.  A step finds where it stands by the selection,
// so a place held twice would send it back to the first of the two, round the places between them
// for ever, never reaching the start of a walk that began elsewhere.  Rows still count every
// evaporator of the rack, as its list shows them.
int32_t Build_evap_walk()
{
    constexpr int32_t capacity = static_cast<int32_t>(sizeof evap_walk / sizeof evap_walk[0]);
    bool walked[REFR_SCTN_GRPS][REFR_CIRCUITS][REFR_CASES + 1] = {};
    int32_t racks[REFR_RACKS];
    const int32_t nr = Existing_racks(racks);
    int32_t n = 0;
    for (int32_t r = 0; r < nr; ++r) {
        int32_t row = 0;
        For_each_rack_evaporator(racks[r], GENERIC_BY_NODES, [&](int32_t sg, int32_t ct, RFCT_TYPE type, int32_t ca) {
            ++row;
            if (n >= capacity || !In(sg, 1, REFR_SCTN_GRPS) || !In(ct, 1, REFR_CIRCUITS) || !In(ca, 0, REFR_CASES))
                return;
            bool& place = walked[sg - 1][ct - 1][ca];
            if (place)
                return;
            place = true;
            // A generic case whose node has no device is passed over.
            const bool skip = type == RFCT_TYPE_GENERIC && Node_slot(Case_node(rfgn_addr, sg, ct, ca)) == 0;
            evap_walk[n++] = EVAP_STEP{type, static_cast<uint8_t>(racks[r]),
                                       static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                                       static_cast<uint8_t>(ca), static_cast<uint8_t>(skip),
                                       static_cast<uint16_t>(row)};
        });
    }
    return n;
}

}  // namespace

void Key_goto_screen(MMI_ID screen)
{
    walk.active = false;
    Dialog_dismiss();
    if (const SCREEN_DEF* s = Shown_screen())
        Call_button_fn(s->exit_fn);
    page_num = 1;
    page_offset = 0;
    Screen_show(screen);
    Refresh_request(REFRESH_ENTER);
}

bool Key_goto_or_repost(MMI_ID screen, int32_t key, int64_t origin, int64_t now)
{
    if (screen != 0) {
        Key_goto_screen(screen);
        return true;
    }
    if (!Walk_on(key)) {
        walk = WALK{true, current_screen_moi, key, origin};
    } else if (now == walk.origin) {
        // Round the whole family without a screen: the walk ends where it began.
        walk.active = false;
        return true;
    }
    Send_key_msg(static_cast<uint8_t>(key));
    return false;
}

bool Step_rack(int32_t key)
{
    int32_t racks[REFR_RACKS];
    const int32_t n = Existing_racks(racks);
    for (int32_t i = 0; i < n; ++i)
        if (racks[i] == cur_dim[DK_RK]) {
            cur_dim[DK_RK] = racks[Step_pos(key, i, n)];
            return true;
        }
    return false;
}

bool Step_suction_group(int32_t key, bool packs_only)
{
    struct GROUP {
        int32_t rack, sg;
        bool pack;
    } seq[REFR_RACKS * REFR_SLOTS_PER_RACK];
    int32_t racks[REFR_RACKS];
    const int32_t nr = Existing_racks(racks);
    // Each group once, where it comes first (as the evaporator walk holds it).
    bool listed[REFR_SCTN_GRPS + 1] = {};
    int32_t n = 0, packs = 0;
    for (int32_t r = 0; r < nr; ++r) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(racks[r], groups);
        const bool pack = pv::refr_pack_enable(racks[r] - 1) != 0;
        for (int32_t g = 0; g < ng; ++g) {
            if (listed[groups[g]])
                continue;
            listed[groups[g]] = true;
            seq[n++] = GROUP{racks[r], groups[g], pack};
            packs += pack;
        }
    }
    int32_t at = -1;
    for (int32_t i = 0; i < n && at < 0; ++i)
        if (seq[i].sg == cur_dim[DK_SG])
            at = i;
    // Packs only and no rack with packs: nothing to step to.
    if (at < 0 || (packs_only && packs == 0))
        return false;
    if (Step_key(key)) {
        at = Step_pos(key, at, n);
        for (int32_t tries = 0; packs_only && !seq[at].pack && tries < n; ++tries)
            at = Step_pos(key, at, n);
    }
    cur_dim[DK_RK] = seq[at].rack;
    cur_dim[DK_SG] = seq[at].sg;
    if (packs_only)
        cur_dim[DK_OCTL] = Node_of(rfgn_pack, seq[at].sg);
    return true;
}

bool Step_evaporator(int32_t key, RFCT_TYPE* type, int32_t* row)
{
    int32_t from = 0, to = 0;
    return Step_evaporator_walk(key, -1, type, row, &from, &to);
}

namespace {
// Step_evaporator that also gives the places in the walk before and after the step, and that
// stops on place stop_at (-1 none) even where it would pass over it.
bool Step_evaporator_walk(int32_t key, int32_t stop_at, RFCT_TYPE* type, int32_t* row, int32_t* from, int32_t* to)
{
    const int32_t n = Build_evap_walk();
    // A walk whose start is no longer a place of the plant (the plant lost evaporators between two
    // of its keys) could never come back to it: it starts afresh from where it stands.
    if (stop_at >= n) {
        walk.active = false;
        stop_at = -1;
    }
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT], ca = cur_dim[DK_CA], sc = cur_dim[DK_SC];
    int32_t at = -1;
    for (int32_t i = 0; i < n && at < 0; ++i) {
        const EVAP_STEP& e = evap_walk[i];
        if (e.sg != sg || e.ct != ct)
            continue;
        if (e.type == RFCT_TYPE_SUBCOOLER ? pv::rfct_subc_index(sg - 1, ct - 1) == sc : e.ca == ca)
            at = i;
    }
    if (at < 0)
        return false;
    *from = at;
    if (Step_key(key)) {
        at = Step_pos(key, at, n);
        for (int32_t tries = 0; evap_walk[at].skip && at != stop_at && tries < n; ++tries)
            at = Step_pos(key, at, n);
    }
    *to = at;
    const EVAP_STEP& e = evap_walk[at];
    cur_dim[DK_RK] = e.rack;
    cur_dim[DK_SG] = e.sg;
    cur_dim[DK_CT] = e.ct;
    cur_dim[DK_CA] = e.ca;
    if (e.type == RFCT_TYPE_SUBCOOLER)
        cur_dim[DK_SC] = pv::rfct_subc_index(e.sg - 1, e.ct - 1);
    if (e.type == RFCT_TYPE_GENERIC) {
        Select_node(Case_node(rfgn_addr, e.sg, e.ct, e.ca));
        if (EVAP_ENTRY* line = Current_evap_entry()) {
            line->sg = e.sg;
            line->ct = e.ct;
            line->ca = e.ca;
        }
    }
    *type = e.type;
    *row = e.row;
    return true;
}
}  // namespace

bool Step_hvac_unit(int32_t key)
{
    const int32_t units = Clamp(Db_getval(hvac_num_of_ahu), dim_kind[DK_AH].count);
    if (!Step_count(key, DK_AH, units))
        return false;
    Select_hvac_node();
    return true;
}

bool Step_meter(int32_t key)
{
    const int32_t meters = Clamp(Db_getval(emon_num_of_meters), dim_kind[DK_EM].count);
    if (!Step_count(key, DK_EM, meters))
        return false;
    Select_node(Node_of(emgn_addr, cur_dim[DK_EM]));
    return true;
}

bool Step_lighting_zone(int32_t key)
{
    return Step_count(key, DK_LZ, Clamp(Db_getval(lite_num_of_zones), dim_kind[DK_LZ].count));
}

uint8_t Prev_next_refr_circuit_status(int32_t key)
{
    if (key == KEY_F2 && current_screen_moi == SCN_01_0265) {
        put_screen_on_stack = 1;
        Screen_goto(SCN_04_0009);
        return 1;
    }
    const MMI_ID generic = Db_getval(syst_use_voz_screens) ? SCN_01_0281 : SCN_01_1078;
    return Circuit_key_screen(key, {SCN_01_0209, SCN_01_0215, SCN_01_0202, SCN_01_1100, 0, SCN_01_0210,
                                    SCN_01_0228, generic});
}

uint8_t Prev_next_refr_circuit_settings(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0211, SCN_01_0216, SCN_01_0204, SCN_01_1101, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_schedule(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0218, 0, SCN_01_0223, 0, 0, SCN_01_0252, SCN_01_0234, 0});
}

uint8_t Prev_next_refr_circuit_service_menu(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0212, SCN_01_0220, SCN_01_0205, SCN_01_1102, 0, SCN_01_0255,
                                    SCN_01_0235, 0});
}

uint8_t Prev_next_refr_circuit_service_RO(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0214, SCN_01_0217, SCN_01_0207, SCN_01_1103, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_service_OI(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0224, 0, 0, 0, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_service_SI(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0213, SCN_01_0227, SCN_01_0221, SCN_01_1105, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_service_EEPR(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0239, 0, 0, 0, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_service_defr(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0226, 0, 0, 0, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_service_alm(int32_t key)
{
    return Circuit_key_screen(key, {SCN_01_0237, 0, SCN_01_0238, SCN_01_0238, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_service_cln(int32_t key)
{
    return Circuit_key_screen(key, {0, 0, SCN_01_0206, 0, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_circuit_service_shut(int32_t key)
{
    return Circuit_key_screen(key, {0, 0, SCN_01_0208, SCN_01_1104, 0, 0, 0, 0});
}

uint8_t Prev_next_refr_condenser_status(int32_t key)
{
    return Condenser_key_screen(key, SCN_01_0301, SCN_01_0301, SCN_01_0313, SCN_01_0301);
}

uint8_t Prev_next_refr_condenser_settings(int32_t key)
{
    return Condenser_key_screen(key, SCN_01_0303, SCN_01_0303, SCN_01_0320, SCN_01_0320);
}

uint8_t Prev_next_refr_condenser_serv_menu(int32_t key)
{
    return Condenser_key_screen(key, SCN_01_0308, SCN_01_0308, SCN_01_0321, SCN_01_0321);
}

uint8_t Prev_next_refr_condenser_serv_RO(int32_t key)
{
    return Condenser_key_screen(key, SCN_01_0309, SCN_01_0309, SCN_01_0309, SCN_01_0309);
}

uint8_t Prev_next_refr_condenser_serv_OI(int32_t key)
{
    return Condenser_key_screen(key, SCN_01_0310, SCN_01_0310, SCN_01_0310, SCN_01_0310);
}

uint8_t Prev_next_refr_condenser_serv_SI(int32_t key)
{
    return Condenser_key_screen(key, SCN_01_0311, SCN_01_0311, SCN_01_0311, SCN_01_0311);
}

uint8_t Prev_next_refr_condenser_serv_maint(int32_t key)
{
    return Condenser_key_screen(key, SCN_01_0312, SCN_01_0312, SCN_01_0316, SCN_01_0316);
}

uint8_t Prev_next_refr_overview(int32_t key)
{
    return Overview_key_screen(key, SCN_01_0803, SCN_01_0801, SCN_01_0802, SCN_01_0802);
}

uint8_t Prev_next_rack(int32_t key)
{
    return Step_key(key) && Step_rack(key) ? Same_screen() : 0;
}

uint8_t Prev_next_suction(int32_t key)
{
    return Step_key(key) && Step_suction_group(key, false) ? Same_screen() : 0;
}

uint8_t Prev_next_main_menu(int32_t key)
{
    static const MMI_ID ring[] = {SCN_01_0001, SCN_02_0001, SCN_03_0001, SCN_04_0001,
                                  SCN_12_0001, SCN_11_0201, SCN_05_0101, SCN_06_0001,
                                  SCN_07_0101, SCN_08_0001, SCN_09_0001, SCN_10_0001};
    bool present[sizeof ring / sizeof ring[0]];
    for (bool& p : present)
        p = true;
    // Refrigeration, HVAC and lighting take part only when the plant has them.
    present[0] = Db_getval(refr_num_of_sctn_groups) != 0;
    present[1] = Db_getval(hvac_num_of_ahu) != 0;
    present[2] = Db_getval(lite_num_of_zones) != 0;
    return Ring_key(key, ring, present);
}

uint8_t Prev_next_store_info(int32_t key)
{
    static const MMI_ID ring[] = {SCN_06_0101, SCN_06_0201, SCN_06_0301, SCN_06_0801,
                                  SCN_06_0701, SCN_06_0501, SCN_06_0601, SCN_06_0602};
    return Ring_key(key, ring);
}

uint8_t Prev_next_config_menu(int32_t key)
{
    static const MMI_ID ring[] = {SCN_09_0101, SCN_02_0002, SCN_03_0301, SCN_11_0101, SCN_04_0002};
    return Ring_key(key, ring);
}

uint8_t Prev_next_hvac(int32_t key)
{
    return Step_key(key) && Step_hvac_unit(key) ? Same_screen() : 0;
}

uint8_t Prev_next_hvac_status(int32_t key)
{
    if (!Step_key(key) && key != KEY_PGUP)
        return 0;
    const int64_t origin = Hvac_object();
    if (!Step_hvac_unit(key))
        return 0;
    if (key == KEY_PGUP) {
        if (!Lennox_device())
            return 0;
        if (current_screen_moi == SCN_02_1072)
            return Hvac_key_screen(key, SCN_02_1068, origin);
        if (current_screen_moi == SCN_02_1073)
            return Hvac_key_screen(key, SCN_02_1071, origin);
        return 0;
    }
    MMI_ID screen = 0;
    Hvac_status_screen_for_unit(&screen, false);
    return Hvac_key_screen(key, screen, origin);
}

uint8_t Prev_next_hvac_service_menu(int32_t key)
{
    if (!Step_key(key))
        return 0;
    const int64_t origin = Hvac_object();
    if (!Step_hvac_unit(key))
        return 0;
    const HVAC_CNTL_MTHD m = Db_getval_of<hvac_cntl_mthd>(cur_dim[DK_AH]);
    const MMI_ID screen = m == HVAC_CNTL_MTHD_RTC                             ? SCN_02_0501
                          : m == HVAC_CNTL_MTHD_CT_DASH_65 || m == HVAC_CNTL_MTHD_CT_DASH_1024 ? SCN_02_1222
                          : m >= HVAC_CNTL_MTHD_CARRIER                        ? 0
                                                                       : SCN_02_0106;
    return Hvac_key_screen(key, screen, origin);
}

uint8_t Prev_next_hvac_setting(int32_t key)
{
    if (!Step_key(key) && key != KEY_PGUP)
        return 0;
    const int64_t origin = Hvac_object();
    if (!Step_hvac_unit(key))
        return 0;
    MMI_ID screen = 0;
    if (key == KEY_PGUP) {
        if (Munters_device())
            screen = SCN_02_1067;
        else if (Lennox_device())
            screen = SCN_02_1068;
        else
            return 0;
    } else {
        Get_hvac_setting_screen(&screen);
    }
    return Hvac_key_screen(key, screen, origin);
}

uint8_t Prev_next_hvac_schedule(int32_t key)
{
    if (!Step_key(key))
        return 0;
    const int64_t origin = Hvac_object();
    if (!Step_hvac_unit(key))
        return 0;
    MMI_ID screen = 0;
    Get_hvac_schedule_screen(&screen);
    return Hvac_key_screen(key, screen, origin);
}

uint8_t Prev_next_hvac_same_type(int32_t key)
{
    if (!Step_key(key))
        return 0;
    const int32_t unit = cur_dim[DK_AH];
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(unit);
    const int32_t units = Clamp(Db_getval(hvac_num_of_ahu), dim_kind[DK_AH].count);
    for (int32_t steps = 0; steps < units; ++steps) {
        if (!Step_hvac_unit(key))
            return 0;
        if (Db_getval_of<hvac_cntl_mthd>(cur_dim[DK_AH]) == method)
            break;
    }
    return Same_screen();
}

uint8_t Prev_next_hvac_config_menu(int32_t key)
{
    if (!Step_key(key))
        return 0;
    static const MMI_ID by_method[] = {SCN_02_1001, SCN_02_1021, SCN_02_1031, SCN_02_1101,
                                       SCN_02_1200, SCN_02_1200, SCN_02_1051, SCN_02_1060};
    const int64_t origin = Hvac_object();
    if (!Step_hvac_unit(key))
        return 0;
    const int32_t m = Db_getval(hvac_cntl_mthd, cur_dim[DK_AH]);
    const MMI_ID screen = In(m, 0, static_cast<int32_t>(sizeof by_method / sizeof by_method[0]) - 1) ? by_method[m] : 0;
    return Hvac_key_screen(key, screen, origin);
}

uint8_t Prev_next_meter_config_menu(int32_t key)
{
    if (!Step_key(key) || !Step_meter(key))
        return 0;
    static const MMI_ID same[] = {SCN_12_0502, SCN_12_0503, SCN_12_0506, SCN_12_0509,
                                  SCN_12_0510, SCN_12_0511, SCN_12_0512};
    for (MMI_ID s : same)
        if (current_screen_moi == s)
            return Same_screen();
    return 0;
}

uint8_t Prev_next_lite(int32_t key)
{
    return Step_key(key) && Step_lighting_zone(key) ? Same_screen() : 0;
}

uint8_t Ignore_menu_key_and_exit_key(int32_t key) { return key == KEY_HOME || key == KEY_ESC; }

uint8_t Close_popup_generic(int32_t)
{
    Close_dialog();
    return 1;
}

uint8_t Keypress_main_menu_0001(int32_t key)
{
    if (key != KEY_F1)
        return 0;
    put_screen_on_stack = 1;
    Screen_goto(SCN_00_0100);
    return 1;
}

void Keys_reset()
{
    walk = WALK{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/nav/keys", Keys_reset};
}
