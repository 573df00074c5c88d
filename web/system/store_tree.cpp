/*
 * Answers the XML read requests that list the store's equipment: each Xml_read_ function puts the
 * unit's name, one device element per object and a closing total under the root it is given. A row
 * starts as two ITEMS lists, attributes and children, filled from database parameters, a POINT
 * record and the texts of shared formatters; LIST::Add then attaches it and counts it. Counters
 * passed by reference number the rows across the whole reply, so the order of the walks decides
 * the indexes. A row that cannot be added makes the request return 0, except in Xml_read_others,
 * where it ends just the list it belongs to.
 */
#include "web/system/store_tree.h"

#include "alarm/alarmtext.h"
#include "db/dbcall.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/utf8.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/kind_codes.h"
#include "web/engine/status_types.h"
#include "web/common/point_status.h"
#include "web/common/object_texts.h"
#include "web/common/reply.h"
#include "format/plant_walks.h"
#include "format/refr_formats.h"
#include "format/value_formats.h"
#include "web/hvac/requests.h"

#include <cstdio>
#include <cstring>

namespace {
// The object counts the lists walk; a stored count above its table is walked within the table.
constexpr int32_t RACK_POSITIONS = DIM_SIZE_RK;
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t DEVICE_SLOTS = 10;
// Also bounds the breakers of a contactor in Zone_rows, which is why the assertion below ties the
// two dimensions together.
constexpr int32_t PANEL_CIRCUITS = DIM_SIZE_LPCIR;
static_assert(DIM_SIZE_CHCIR == DIM_SIZE_LPCIR, "a contactor's breakers are walked with a panel's bound");
constexpr int32_t ZONE_SHIFT = 3;            // a breaker's zone field: the upper five bits
constexpr int32_t LEAK_ZONES = DIM_SIZE_ZONE;   // zones one detector watches
constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;
constexpr int32_t POINT_LIST_SIZE = 256;     // a count, then up to 255 point numbers

// Values of the rows.
constexpr BDPT_KIND NODETYPE_NONE = BDPT_KIND_INVALID;
// Written for rows that have no device-library entry by their kind. A generic node without a slot
// carries the -1 of GN_SLOT instead, so the two cases stay distinguishable in the reply.
constexpr int32_t FILEX_NONE = 255;
constexpr int32_t INDENT_RACK = 0, INDENT_RAIL_RELAY = 1, INDENT_ITEM = 2, INDENT_EVAP = 4;
constexpr int32_t COND_SENSOR_TEMP = 3;      // rfcd_cntl_sensor_type of a temperature-controlled one
constexpr int32_t GN_ALARM_CIRCUIT_BASE = 20;   // a generic circuit's alarm definition: 20 + evaporator
// Equal to the number evaporator 1 of a generic circuit uses (20 + 1); the point record passed
// with it tells a pack's alarm from a circuit's.
constexpr int32_t GN_ALARM_PACK = 21;
constexpr int32_t ZONE_RELAYS = 1, ZONE_CONTACTORS = 2, ZONE_PANELS = 0;
constexpr int32_t RAIL_METHOD_DEWPOINT = 2;
constexpr int32_t INSIDE_HUMIDITY_INSTANCE = 1;

// read_generic's object kinds (stypeindex).
constexpr int32_t GENERIC_REFR = 1, GENERIC_HVAC = 2, GENERIC_METER = 3;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A stored count bounded by the first dimension of the parameter it counts.
int32_t Count_of(int32_t count_pnum, int32_t table_pnum, int32_t dim = 0)
{
    // A negative index means the parameter is not in the table; the room is then 0 and the
    // caller's loop does not run.
    const int32_t di = Db_parm_index(table_pnum);
    const int32_t room = di < 0 ? 0 : Db_dim_count(parm_def[di], dim);
    const int32_t n = Db_getval(count_pnum);
    // Clamps into 0 to room: with room for 8, a stored 12 gives 8 and a stored -1 gives 0. Callers
    // count from 1 up to and including the result, so it has to be a valid last index.
    return n < 0 ? 0 : n > room ? room : n;
}

// ---- Texts -----------------------------------------------------------------------------------

struct TEXT {
    // Fixed buffer passed around by value, so helpers can return text without allocating. The
    // initializer zeroes the whole array, which makes a fresh TEXT a valid empty string.
    char s[XML_TEXT_SIZE] = "";
};
// A code-page text made UTF-8 in place.
char* Utf8(TEXT& t)
{
    // Works in the caller's buffer and returns the same pointer, so Utf8(name) can be passed
    // straight into a row. The pointer is good for as long as the TEXT itself. No size goes along:
    // the buffer's extent rests on TEXT's fixed XML_TEXT_SIZE.
    Xml_text_to_utf8(t.s);
    return t.s;
}
TEXT Phrase(uint32_t phrase)
{
    // The phrase is returned as Xml_phrase_text wrote it, without a pass through Utf8; callers put
    // it into rows the same way.
    TEXT t;
    Xml_phrase_text(phrase, t.s, XML_TEXT_SIZE);
    return t;
}
TEXT Temp_units()
{
    TEXT t;
    Temperature_units_text(t.s, sizeof t.s);
    Utf8(t);
    return t;
}
TEXT Stored_name(int32_t pnum, int32_t point)
{
    TEXT t;
    // Point numbers start at 1. For 0 or less the lookup is skipped and the name stays empty, as
    // for a panel that has no point number.
    if (point > 0)
        Db_gets(t.s, pnum, DB_IDX_POINT, point);
    // Guarantees a terminator before the conversion walks the string, even if the stored name
    // fills the buffer.
    t.s[XML_TEXT_SIZE - 1] = '\0';
    Utf8(t);
    return t;
}
// "prefix value unit" with the prefix (the OffLn or Defr phrase) left out when empty.
TEXT Prefixed_value(const char* prefix, const char* value, const char* unit)
{
    // With "OffLn", "0.0" and "°F" the result is "OffLn 0.0 °F"; with a null or empty prefix it is
    // "0.0 °F". Value and unit must already be UTF-8. An empty value still leaves its separating
    // blank.
    TEXT t;
    if (prefix && prefix[0])
        Format_utf8(t.s, sizeof t.s, "%s %s %s", prefix, value, unit);
    else
        Format_utf8(t.s, sizeof t.s, "%s %s", value, unit);
    return t;
}

// ---- Rows ------------------------------------------------------------------------------------

constexpr size_t ROW_ITEMS_MAX = 24;
// The attributes or children of one row, in order.
struct ITEMS {
    // Filled through chained calls, and the order of the calls is the order of the items. An item
    // refers to its text by pointer, so the buffers a row names must stay alive until LIST::Add
    // returns. Items past ROW_ITEMS_MAX are dropped without an error; the longest rows here, those
    // of racks and single-entry groups, use 21 of the 24.
    XML_ITEM item[ROW_ITEMS_MAX];
    size_t n = 0;
    ITEMS& Int(const char* name, int32_t v)
    {
        if (n < ROW_ITEMS_MAX)
            item[n++] = Xml_item_int(name, v);
        return *this;
    }
    ITEMS& Kind(const char* name, BDPT_KIND v)
    {
        if (n < ROW_ITEMS_MAX)
            item[n++] = Xml_item_kind(name, v);
        return *this;
    }
    ITEMS& Text(const char* name, const char* v)
    {
        if (n < ROW_ITEMS_MAX)
            item[n++] = Xml_item_text(name, v);
        return *this;
    }
};

// A row's point: its record and printed address.
struct POINT {
    // Starts zeroed, so a default POINT has no node and no point number. The helpers below also
    // fill rec.text, which the rows write as addr.
    BDPT_REC rec{};
    bool Has_node() const { return rec.node != 0; }
    int32_t Alarm() const { return Point_in_alarm(&rec) != ALARM_FIND_NONE ? 1 : 0; }
};
POINT Point_from_parm(int32_t pnum, int32_t i1 = -1, int32_t i2 = -1, int32_t i3 = -1)
{
    // The first negative index ends the index list: (rfcp_outp, sg, cp) leaves i3 at -1 and reads
    // with two indexes. An index given after a negative one would be ignored.
    POINT p;
    if (i1 < 0)
        Db_getbp(&p.rec, pnum);
    else if (i2 < 0)
        Db_getbp(&p.rec, pnum, i1);
    else if (i3 < 0)
        Db_getbp(&p.rec, pnum, i1, i2);
    else
        Db_getbp(&p.rec, pnum, i1, i2, i3);
    // Fills the printed address in the record; without it the addr attribute of the row would lack
    // its text.
    Bdpt_to_text(&p.rec);
    return p;
}
POINT Point_of_kind(BDPT_KIND kind, int32_t number)
{
    // For points stored as a plain number of a known kind, such as a zone's relays or a panel,
    // where no parameter holds the full record.
    POINT p;
    Bdpt_lookup(&p.rec, kind, number);
    Bdpt_to_text(&p.rec);
    return p;
}

// The online state of a row run by a node: its node's status is not 0.
int32_t Node_online(const POINT& p) { return Ref_comm_status(&p.rec) != 0 ? 1 : 0; }

// The generic-node rule of a row run by a node: online and alarm from the node's status (no node:
// both 0; status 0 offline and in alarm; 1, 2 and 6 online with the row's own alarm test; 3 and
// 4 in alarm; 5 and above 6 online without alarm).
struct DEVLIST_NODE_STATE {
    // Both fields are 0 or 1 and go into the attributes unchanged.
    int32_t online;
    int32_t alarm;
};
// Node states (dbsy_node_status).
constexpr int32_t NODE_OFFLINE = 0, NODE_ONLINE = 1, NODE_STARTING = 2, NODE_ERROR = 3, NODE_LOST = 4,
                  NODE_ONLINE_B = 6;
bool Asks_alarm_test(int32_t status)
{
    return status == NODE_ONLINE || status == NODE_STARTING || status == NODE_ONLINE_B;
}

// The generic-node rule with the row's own alarm test (run only when the state asks for it).
template <class F>
DEVLIST_NODE_STATE Gn_state(const POINT& p, F&& alarm_test)
{
    // Tested before the status is read: a point without a node shows as offline but raises no
    // alarm, unlike a node that is configured and silent.
    if (!p.Has_node())
        return {0, 0};
    const int32_t status = Ref_comm_status(&p.rec);
    // An offline node is in alarm by itself, so the row's own test is not run.
    if (status == NODE_OFFLINE)
        return {0, 1};
    // For example, status 2 with a test that finds an alarm gives {1, 1}, and status 2 with a test
    // that finds none gives {1, 0}.
    if (Asks_alarm_test(status))
        return {1, alarm_test() ? 1 : 0};
    if (status == NODE_ERROR || status == NODE_LOST)
        return {1, 1};
    // Reached by states outside the named ones, such as 5 or 7: online, and the row's own alarms
    // are not looked up.
    return {1, 0};
}

// The device-library slot of the generic node at position node: filex (0-9, -1 none) and the
// model name ("not cfg" without a slot).
struct GN_SLOT {
    // The defaults, -1 and an empty model, also serve rows that are not generic and so never call
    // Gn_slot.
    int32_t filex = -1;
    TEXT model;
};
GN_SLOT Gn_slot(int32_t node)
{
    GN_SLOT g;
    // The range test comes first so that a point number outside the node table never becomes an
    // index; it is treated like a node without a slot.
    const int32_t slot = In(node, 1, GN_NODES) ? Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) : 0;
    // Slots are stored from 1 and reported from 0: a stored 3 gives filex 2 and the name of entry
    // 3. A stored 0, or anything above 10, gives filex -1 and "not cfg".
    if (In(slot, 1, DEVICE_SLOTS)) {
        g.filex = slot - 1;
        Db_gets(g.model.s, octl_generic_device_name, slot);
        g.model.s[XML_TEXT_SIZE - 1] = '\0';
        Utf8(g.model);
    } else {
        std::snprintf(g.model.s, sizeof g.model.s, "not cfg");
    }
    return g;
}

// One request's reply: the rows added and the error of the first that could not be.
struct LIST {
    // The rows member counts elements that were added completely. It supplies the closing total,
    // and Point_list also uses it as the index of the next row.
    XML_NODE* root;
    int32_t rows = 0;
    // Initialized when the LIST is created, so one reply uses the same unit text throughout.
    TEXT temp = Temp_units();   // the temperature unit text, read once for the rows
    // Adds one device row; the added element, or none when memory ran out.  The row's value is
    // the line its LCD screen shows, which glues a number to its unit ("OffLn 0.0°F"): a page
    // shows them apart.
    XML_NODE* Add(const ITEMS& attrs, const ITEMS& children)
    {
        // Works on a copy because the value text is redirected to a local buffer and the caller's
        // list is const.
        ITEMS shown = attrs;
        char spaced[XML_TEXT_SIZE];
        for (size_t k = 0; k < shown.n; ++k) {
            XML_ITEM& it = shown.item[k];
            // Affects just text items named "value"; a number under that name passes unchanged.
            // There is one buffer for the row, so a row may carry one such item.
            if (it.kind == XV_TEXT && it.text && std::strcmp(it.name, "value") == 0) {
                std::snprintf(spaced, sizeof spaced, "%s", it.text);
                // Rewrites the text in place and is given the buffer size, because separating a
                // number from its unit can lengthen the text.
                Space_number_units(spaced, sizeof spaced);
                it.text = spaced;
            }
        }
        XML_NODE* d = Xml_add_child(root, "device", 1);
        // The element is already attached to the root when its attributes and children are added.
        // If one of these steps fails, the element is not taken out again and is not counted; the
        // callers give up on the list.
        if (!d || !Xml_set_value_attr(d, shown.item, shown.n) || !Xml_add_value_elem(d, children.item, children.n))
            return nullptr;
        ++rows;
        return d;
    }
    // Has to come after the last Add, since it writes the count as it stands at that moment.
    bool Total() { return Xml_add_value_elem(root, {Xml_item_int("total", rows)}) != nullptr; }
};

bool Unit_names(XML_NODE* root, bool with_store)
{
    // Called before the first row, so the names come ahead of the devices in the root. A failure
    // here ends the request before any row is built.
    TEXT unit, store;
    Db_gets(unit.s, syst_qzc81_name);
    unit.s[XML_TEXT_SIZE - 1] = '\0';
    Utf8(unit);
    // Lists that do not show the store name leave here and skip its lookup.
    if (!with_store)
        return Xml_add_value_elem(root, {Xml_item_text("unit_name", unit.s)}) != nullptr;
    Db_gets(store.s, syst_store_name);
    store.s[XML_TEXT_SIZE - 1] = '\0';
    Utf8(store);
    return Xml_add_value_elem(root, {Xml_item_text("unit_name", unit.s), Xml_item_text("store_name", store.s)}) !=
           nullptr;
}

// The point record of a suction group: its pack node's, else its suction pressure's.
POINT Group_point(int32_t sg)
{
    return Db_getval(rfgn_pack, sg) != 0 ? Point_from_parm(rfgn_pack, sg) : Point_from_parm(rfsg_sctn_psi, sg);
}
// Such a group shows a blank instead of a value. In the device list it also changes the row's
// combo, its counter and what a double click carries.
bool Single_entry(int32_t sg) { return Db_getval_of<refr_type_of_rack>(sg) == REFR_TYPE_OF_RACK_SINGLE; }
TEXT Group_value(int32_t sg)
{
    // Value and unit come from separate formatters and are joined without a prefix: a group's text
    // does not say whether it is offline.
    TEXT v, u;
    Suction_group_value_text(v.s, sizeof v.s, sg);
    Suction_group_units_text(u.s, sizeof u.s, sg);
    return Prefixed_value(nullptr, Utf8(v), Utf8(u));
}

// ---- read_devices --------------------------------------------------------------------------

struct DEVICE_COUNTERS {
    // Indexes start at 0 and run over the whole reply, not per rack. The all counter is shared by
    // racks, groups and compressors, while condensers and circuits do not move it: a first rack
    // with a condenser, one group and two compressors uses 0 to 3, and the next rack gets 4.
    int32_t cond = 0, single = 0, group = 0, comp = 0, evap = 0, all = 0;
};

bool Rack_row(LIST& list, int32_t r, int32_t position, DEVICE_COUNTERS& c, int32_t condenser)
{
    // Named as the LCD and the rack's page name it: a rack without an id of its own by its letter.
    TEXT name;
    // Also fills a name for a rack that has no id, so the name child is taken from here and not
    // from the stored id.
    Rack_name_text(name.s, sizeof name.s, r);
    ITEMS a;
    a.Int("host", this_81_addr).Kind("nodetype", NODETYPE_NONE).Text("addr", "").Int("filex", 0).Text("modelname", "");
    // The comboindex is the position among the existing racks, while arg1 below carries the rack
    // number. If racks 2 and 5 exist, they get comboindex 0 and 1 but arg1 2 and 5.
    a.Int("combo", COMBO_RACK).Int("comboindex", position).Int("comboindexall", c.all++).Int("bpidx", 0).Int("node", 0);
    a.Int("alarm", 0).Int("online", 1).Int("mod", 0).Int("point", 0).Int("condenser", condenser).Text("value", "");
    a.Int("arg1", r).Int("arg2", 0).Int("arg3", 0).Int("dblclk", 1).Int("indent", INDENT_RACK);
    ITEMS ch;
    ch.Text("name", Utf8(name)).Text("type", "RACK_ONLY").Int("stype", STYPE_RACK);
    XML_NODE* d = list.Add(a, ch);
    if (!d)
        return false;
    // Added after the row because it hangs below the device element and carries an attribute of
    // its own, which the flat ITEMS list cannot express.
    XML_NODE* id_elem = Xml_add_value_elem(d, {Xml_item_int("rack_id", r)});
    // The pv accessor counts racks from 0, the database calls in this walk from 1, hence r - 1.
    return id_elem && Xml_set_value_attr(id_elem, {Xml_item_int("num_suction", pv::refr_num_of_sctn_grps_per_rack(r - 1))});
}

bool Condenser_row(LIST& list, int32_t r, const POINT& p, DEVICE_COUNTERS& c, int32_t condenser)
{
    // The point p comes from the caller and is that of the rack's first suction group, so address,
    // node, board and channel in this row are the group's. The alarm is the condenser's own.
    TEXT name, value, unit;
    Condenser_name_text(name.s, sizeof name.s, r);
    Condenser_value_text(value.s, sizeof value.s, r);
    // The value is a temperature or a pressure depending on the control sensor, and the unit must
    // follow the same choice.
    if (Db_getval(rfcd_cntl_sensor_type, r) == COND_SENSOR_TEMP)
        Temperature_units_text(unit.s, sizeof unit.s);
    else
        Pressure_units_text(unit.s, sizeof unit.s);
    const TEXT shown = Prefixed_value(nullptr, Utf8(value), Utf8(unit));
    ITEMS a;
    a.Int("host", this_81_addr).Kind("nodetype", NODETYPE_NONE).Text("addr", p.rec.text).Int("combo", COMBO_CONDENSER);
    a.Int("comboindex", c.cond++).Int("bpidx", p.rec.point).Int("node", p.rec.node);
    a.Int("alarm", Condenser_in_alarm(r) ? 1 : 0).Int("online", 1).Int("mod", p.rec.board).Int("point", p.rec.channel);
    a.Int("condenser", condenser).Int("dblclk", 0).Text("value", shown.s).Int("indent", INDENT_ITEM);
    ITEMS ch;
    ch.Text("name", Utf8(name)).Text("type", "COND").Int("stype", STYPE_CONDENSER);
    return list.Add(a, ch) != nullptr;
}

bool Group_row(LIST& list, int32_t r, int32_t sg, const POINT& p, DEVICE_COUNTERS& c, int32_t condenser)
{
    // Builds two shapes of row. A single-entry group has no node type, a blank value, and rack and
    // group as arguments for a double click; any other group shows its value and has no arguments.
    TEXT name;
    Suction_group_label_text(name.s, sizeof name.s, r, sg);
    const bool single = Single_entry(sg);
    const TEXT value = single ? TEXT{} : Group_value(sg);
    ITEMS a;
    a.Int("host", this_81_addr).Kind("nodetype", single ? NODETYPE_NONE : BDPT_KIND_SI).Text("addr", p.rec.text);
    a.Int("filex", FILEX_NONE).Text("modelname", "").Int("combo", single ? COMBO_RACK_GROUP : COMBO_PACK_GROUP);
    // The conditional evaluates one side only, so just the counter of the chosen combo advances
    // and both sequences stay without gaps.
    a.Int("comboindex", single ? c.single++ : c.group++).Int("comboindexall", c.all++).Int("bpidx", p.rec.point);
    a.Int("node", p.rec.node).Int("alarm", Suction_group_in_alarm(sg) ? 1 : 0).Int("online", 1);
    a.Int("mod", p.rec.board).Int("point", p.rec.channel).Int("condenser", condenser);
    a.Text("value", single ? " " : value.s).Int("dblclk", single ? 1 : 0);
    if (single)
        a.Int("arg1", r).Int("arg2", sg).Int("arg3", 0);
    a.Int("indent", INDENT_ITEM);
    ITEMS ch;
    ch.Text("name", Utf8(name)).Text("type", "RACK").Int("stype", STYPE_GROUP);
    return list.Add(a, ch) != nullptr;
}

bool Compressor_rows(LIST& list, int32_t sg, DEVICE_COUNTERS& c, int32_t condenser)
{
    const int32_t di = Db_parm_index(rfcp_outp);
    // Dimension 1 is the second one, compressors within a group; dimension 0 would be the number
    // of groups.
    const int32_t room = di < 0 ? 0 : Db_dim_count(parm_def[di], 1);
    const int32_t comps = Db_getval(rfcp_num_of_comp, sg);
    // Bounded by the stored count and by the table, so a count larger than the table does not lead
    // to reads past its last compressor. An unknown parameter gives room 0 and no rows.
    for (int32_t cp = 1; cp <= comps && cp <= room; ++cp) {
        TEXT name, value;
        Compressor_name_text(name.s, sizeof name.s, sg, cp);
        // The state code is turned into its list text, so the value is a word from the status list
        // and not a number.
        Xml_list_entry_text(value.s, LIS_COMPRESSOR_STATUS, Compressor_state_code(sg, cp));
        const POINT p = Point_from_parm(rfcp_outp, sg, cp);
        ITEMS a;
        a.Int("host", this_81_addr).Kind("nodetype", BDPT_KIND_OI).Text("addr", p.rec.text).Int("filex", FILEX_NONE);
        a.Text("modelname", "").Int("combo", COMBO_COMPRESSOR).Int("comboindex", c.comp++);
        a.Int("comboindexall", c.all++).Int("bpidx", p.rec.point).Int("node", p.rec.node).Int("alarm", p.Alarm());
        a.Int("online", 1).Int("mod", p.rec.board).Int("point", p.rec.channel).Int("condenser", condenser);
        a.Text("value", value.s).Int("dblclk", 1).Int("indent", INDENT_ITEM);
        ITEMS ch;
        ch.Text("name", Utf8(name)).Text("type", "COMPRESSOR").Int("stype", STYPE_COMPRESSOR);
        if (!list.Add(a, ch))
            return false;
    }
    return true;
}

bool Evaporator_row(LIST& list, int32_t r, int32_t sg, int32_t ct, int32_t e, RFCT_TYPE type, DEVICE_COUNTERS& c)
{
    const bool generic = type == RFCT_TYPE_GENERIC;
    // The evaporators of a generic circuit share one node, stored under index 1, whatever e is.
    // With sensors of its own, each evaporator is identified by its case temperature input.
    const POINT p = generic ? Point_from_parm(rfgn_addr, sg, ct, 1) : Point_from_parm(rfct_case_temp, sg, ct, e);
    GN_SLOT slot;
    // A circuit with its own sensors keeps online 1, as it has no generic node whose status could
    // be asked.
    DEVLIST_NODE_STATE st{1, 0};
    int32_t defrost = 0;
    if (generic) {
        slot = Gn_slot(p.rec.point);
        // The shared node tells its evaporators apart by alarm definition: evaporator 2 looks for
        // 20 + 2 = 22. The lambda runs just in the node states that ask for it.
        st = Gn_state(p, [&] { return Alarm_find_point_alarm(&p.rec, GN_ALARM_CIRCUIT_BASE + e, 0) != ALARM_FIND_NONE; });
        // Circuit_in_defrost takes group, circuit and evaporator counted from 0, while
        // Circuit_in_alarm and the text functions take them from 1. Keep the subtractions when
        // changing these calls.
        defrost = Circuit_in_defrost(&p.rec, GN_ALARM_CIRCUIT_BASE + e, sg - 1, ct - 1, e - 1);
    } else {
        slot.model.s[0] = '\0';
        st.alarm = Circuit_in_alarm(sg, ct, e) ? 1 : 0;
        defrost = Circuit_in_defrost(nullptr, 0, sg - 1, ct - 1, e - 1);
    }
    TEXT name, temp;
    Circuit_name_text(name.s, sizeof name.s, r, sg, ct, e, 0);
    Circuit_temp_text(temp.s, sizeof temp.s, sg, ct, e);
    // Offline takes precedence over defrost in the text. The defrost attribute is set
    // independently, so a row can read as offline and still report defrost 1.
    const TEXT prefix = !st.online ? Phrase(FPH_OffLn) : defrost ? Phrase(FPH_Defr) : TEXT{};
    const TEXT value = Prefixed_value(prefix.s, Utf8(temp), list.temp.s);
    ITEMS a;
    a.Int("host", this_81_addr).Kind("nodetype", generic ? BDPT_KIND_GN : BDPT_KIND_SI).Text("addr", p.rec.text);
    a.Int("filex", generic ? slot.filex : FILEX_NONE).Text("modelname", slot.model.s).Int("combo", COMBO_CIRCUIT);
    a.Int("comboindex", c.evap++).Int("bpidx", p.rec.point).Int("alarm", st.alarm).Int("online", st.online);
    a.Int("defrost", defrost ? 1 : 0).Int("node", p.rec.node).Int("mod", p.rec.board).Int("point", p.rec.channel);
    a.Int("dblclk", 0).Text("value", value.s).Int("indent", INDENT_EVAP);
    ITEMS ch;
    ch.Text("name", Utf8(name)).Text("type", generic ? "EVAP" : "EVAPIO");
    ch.Int("stype", generic ? STYPE_GENERIC_CIRCUIT : STYPE_CIRCUIT);
    return list.Add(a, ch) != nullptr;
}

bool Circuit_rows(LIST& list, int32_t r, int32_t sg, DEVICE_COUNTERS& c)
{
    const int32_t circuits = Circuit_count(sg);
    for (int32_t ct = 1; ct <= circuits; ++ct) {
        const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
        // Circuits of other types get no row and use up no index, but the circuit number keeps
        // counting past them.
        if (type != RFCT_TYPE_GENERIC && type != RFCT_TYPE_OWN_SENSORS)
            continue;
        // Counts from 0 here too, unlike Circuit_count and the type lookup above.
        const int32_t evaps = Num_evaps_in_circuit(sg - 1, ct - 1);
        for (int32_t e = 1; e <= evaps; ++e)
            if (!Evaporator_row(list, r, sg, ct, e, type, c))
                return false;
    }
    return true;
}

// ---- read_generic ----------------------------------------------------------------------------

// The children of a read_generic row.
bool Generic_add(LIST& list, const ITEMS& a, const char* name, int32_t stypeindex, uint32_t kind_phrase)
{
    // Kept in a local because the child item points at its text until Add returns. The name must
    // already be UTF-8, since nothing is converted here.
    const TEXT kind = Phrase(kind_phrase);
    ITEMS ch;
    ch.Text("name", name).Int("stypeindex", stypeindex).Text("stype", kind.s);
    return list.Add(a, ch) != nullptr;
}

bool Generic_pack_row(LIST& list, int32_t r, int32_t sg)
{
    const POINT p = Point_from_parm(rfgn_pack, sg);
    const GN_SLOT slot = Gn_slot(p.rec.point);
    // A pack node without a device slot is reported online and without alarm, and its status is
    // not asked. This differs from the circuit, HVAC and meter rows, which apply Gn_state whether
    // or not a slot exists.
    DEVLIST_NODE_STATE st{1, 0};
    if (slot.filex >= 0)
        st = Gn_state(p, [&] { return Alarm_find_point_alarm(&p.rec, GN_ALARM_PACK, 0) != ALARM_FIND_NONE; });
    TEXT name;
    Suction_group_name_text(name.s, sizeof name.s, sg);
    const TEXT value = Single_entry(sg) ? TEXT{} : Group_value(sg);
    ITEMS a;
    a.Int("host", this_81_addr).Int("filex", slot.filex).Kind("nodetype", BDPT_KIND_GN).Text("addr", p.rec.text);
    a.Int("bpidx", p.rec.point).Int("node", p.rec.node).Int("alarm", st.alarm).Int("online", st.online);
    a.Int("mod", p.rec.board).Int("point", p.rec.channel);
    // Set for an air-cooled condenser alone, while Xml_read_devices sets its condenser attribute
    // for any style above none.
    a.Int("condenser", Db_getval_of<rfcd_cond_style>(r) == RFCD_COND_STYLE_AIR_COOLED ? 1 : 0);
    a.Text("value", Single_entry(sg) ? " " : value.s);
    return Generic_add(list, a, Utf8(name), GENERIC_REFR, FPH_Refrigeration);
}

bool Generic_circuit_rows(LIST& list, int32_t r, int32_t sg)
{
    const int32_t circuits = Circuit_count(sg);
    for (int32_t ct = 1; ct <= circuits; ++ct) {
        if (Db_getval_of<rfct_type>(sg, ct) != RFCT_TYPE_GENERIC)
            continue;
        const int32_t evaps = Num_evaps_in_circuit(sg - 1, ct - 1);
        for (int32_t e = 1; e <= evaps; ++e) {
            // Read inside the evaporator loop although the point is the same each time; the rows
            // differ in name, temperature and alarm definition.
            const POINT p = Point_from_parm(rfgn_addr, sg, ct, 1);
            const GN_SLOT slot = Gn_slot(p.rec.point);
            const DEVLIST_NODE_STATE st = Gn_state(
                p, [&] { return Alarm_find_point_alarm(&p.rec, GN_ALARM_CIRCUIT_BASE + e, 0) != ALARM_FIND_NONE; });
            TEXT name, temp;
            Circuit_name_text(name.s, sizeof name.s, r, sg, ct, e, 0);
            Circuit_temp_text(temp.s, sizeof temp.s, sg, ct, e);
            // No prefix: unlike in Evaporator_row, the offline state appears in the online
            // attribute alone, and defrost is not reported.
            const TEXT value = Prefixed_value(nullptr, Utf8(temp), list.temp.s);
            ITEMS a;
            a.Int("host", this_81_addr).Int("filex", slot.filex).Kind("nodetype", BDPT_KIND_GN).Text("addr", p.rec.text);
            a.Int("bpidx", p.rec.point).Int("alarm", st.alarm).Int("online", st.online).Int("node", p.rec.node);
            a.Int("mod", p.rec.board).Int("point", p.rec.channel).Text("value", value.s);
            if (!Generic_add(list, a, Utf8(name), GENERIC_REFR, FPH_Refrigeration))
                return false;
        }
    }
    return true;
}

// An upper bound for the unit number, not the number of units present: units can be missing in
// between, so both callers also test hvac_ahu_exists for each one.
int32_t Hvac_count() { return Count_of(hvac_num_of_ahu, hvac_ahu_exists); }

bool Generic_hvac_rows(LIST& list)
{
    const int32_t units = Hvac_count();
    for (int32_t h = 1; h <= units; ++h) {
        if (Db_getval(hvac_ahu_exists, h) == 0 || Db_getval_of<hvac_cntl_mthd>(h) != HVAC_CNTL_MTHD_GENERIC)
            continue;
        const POINT p = Point_from_parm(hvgn_addr, h);
        // A generic unit without an assigned node is left out here, whereas Xml_read_hvac still
        // lists it as offline.
        if (p.rec.point == 0)
            continue;
        const GN_SLOT slot = Gn_slot(p.rec.point);
        const DEVLIST_NODE_STATE st = Gn_state(p, [&] { return Hvac_unit_in_alarm(h) != 0; });
        TEXT value;
        Hvac_unit_value_text(value.s, sizeof value.s, h);
        const TEXT shown = Prefixed_value(nullptr, Utf8(value), list.temp.s);
        TEXT name;
        Db_gets(name.s, hvac_unit_name, h);
        name.s[XML_TEXT_SIZE - 1] = '\0';
        ITEMS a;
        a.Int("host", this_81_addr).Int("filex", slot.filex).Int("alarm", st.alarm).Int("online", st.online);
        a.Kind("nodetype", BDPT_KIND_GN).Text("addr", p.rec.text).Int("bpidx", p.rec.point).Int("node", p.rec.node);
        a.Int("mod", p.rec.board).Int("point", p.rec.channel).Text("value", shown.s);
        if (!Generic_add(list, a, Utf8(name), GENERIC_HVAC, FPH_HVAC))
            return false;
    }
    return true;
}

// Includes meters of each type; Generic_meter_rows filters for the generic ones, and Meter_rows
// lists them together.
int32_t Meter_count() { return Count_of(emon_num_of_meters, emon_is_an_emon); }

bool Generic_meter_rows(LIST& list)
{
    const int32_t meters = Meter_count();
    for (int32_t m = 1; m <= meters; ++m) {
        if (Db_getval_of<emon_is_an_emon>(m) != EMON_IS_AN_EMON_GENERIC)
            continue;
        const POINT p = Point_from_parm(emgn_addr, m);
        // No node assigned means no row, as for the HVAC units above. Meter_rows still shows such
        // a meter.
        if (p.rec.point == 0)
            continue;
        const GN_SLOT slot = Gn_slot(p.rec.point);
        const DEVLIST_NODE_STATE st = Gn_state(p, [&] { return p.Alarm() != 0; });
        TEXT line, name, value;
        // One call fills the whole line and its two parts, and the row uses the parts. LINE_PARTS
        // has a single size for both, which holds because name and value are both TEXT.
        Meter_line_text(line.s, sizeof line.s, m, LINE_PARTS{name.s, value.s, sizeof name.s});
        ITEMS a;
        a.Int("host", this_81_addr).Int("filex", slot.filex).Kind("nodetype", BDPT_KIND_EM).Int("alarm", st.alarm);
        a.Int("online", st.online).Text("addr", p.rec.text).Int("bpidx", p.rec.point).Int("node", p.rec.node);
        a.Int("mod", p.rec.board).Int("point", p.rec.channel).Text("value", Utf8(value));
        if (!Generic_add(list, a, Utf8(name), GENERIC_METER, FPH_Meter))
            return false;
    }
    return true;
}

// ---- read_lighting ---------------------------------------------------------------------------

struct LIGHTING_COUNTERS {
    // Zones share one set of counters. The circuit counter runs on through relays and breakers,
    // and the panel counter through contactors and then panels, so an index is not the relay or
    // breaker number.
    int32_t zone = 0, dimmer = 0, circuit = 0, panel = 0;
};

// The name and value of a lighting line.
struct LINE {
    // The parts point into this object, so a LINE has to outlive both the formatter call and the
    // Add that uses its texts.
    TEXT line, name, value;
    LINE_PARTS Parts() { return LINE_PARTS{name.s, value.s, sizeof name.s}; }
};

// The point attributes every point row carries after its own: addr, combo, comboindex, bpidx,
// node, mod, point.
void Point_items(ITEMS& a, const POINT& p, int32_t combo, int32_t index)
{
    a.Text("addr", p.rec.text).Int("combo", combo).Int("comboindex", index).Int("bpidx", p.rec.point);
    a.Int("node", p.rec.node).Int("mod", p.rec.board).Int("point", p.rec.channel);
}

bool Zone_rows(LIST& list, int32_t z, LIGHTING_COUNTERS& c)
{
    {
        // The zone itself is a heading without a point: address and point attributes are zero, and
        // arg1 carries the zone number. The row appears even if nothing is assigned to the zone.
        LINE l;
        Lighting_line_text(l.line.s, sizeof l.line.s, LITE_LINE_ZONE, z, 0, 0, true, l.Parts());
        ITEMS a;
        a.Int("host", this_81_addr).Kind("nodetype", NODETYPE_NONE).Int("addr", 0).Int("combo", COMBO_ZONE);
        a.Int("comboindex", c.zone++).Int("bpidx", 0).Int("node", 0).Int("mod", 0).Int("point", 0).Int("alarm", 0);
        a.Int("indent", 0).Int("arg1", z).Text("value", Utf8(l.value));
        ITEMS ch;
        ch.Text("name", Utf8(l.name)).Int("index", z).Text("type", "ZONE").Int("stype", STYPE_ZONE);
        if (!list.Add(a, ch))
            return false;
    }
    if (Db_getval(lite_dimmer_enable, z) != 0) {
        // The parameter holds the number of a variable output, from which the full point record is
        // looked up.
        const POINT p = Point_of_kind(BDPT_KIND_VO, Db_getval(lite_dimmer, z));
        const int32_t online = Node_online(p);
        LINE l;
        // The online state goes into the formatter too, so it must be determined before the line
        // is built.
        Lighting_line_text(l.line.s, sizeof l.line.s, LITE_LINE_DIMMER, z, 0, p.rec.point, online != 0, l.Parts());
        ITEMS a;
        a.Int("host", this_81_addr).Kind("nodetype", BDPT_KIND_VO).Int("alarm", p.Alarm()).Int("online", online);
        a.Text("addr", p.rec.text).Int("combo", COMBO_ZONE).Int("comboindex", c.dimmer++).Int("bpidx", p.rec.point);
        a.Int("node", p.rec.node).Int("mod", p.rec.board).Int("point", p.rec.channel).Int("indent", INDENT_ITEM);
        a.Int("arg1", z).Text("value", Utf8(l.value));
        ITEMS ch;
        ch.Text("name", Utf8(l.name)).Int("index", z).Text("type", "ZONEDIMMER").Int("stype", STYPE_ZONE_DIMMER);
        if (!list.Add(a, ch))
            return false;
    }
    const int32_t type = Db_getval(lite_zone_type, z);
    // The zone type decides where its loads are found: relays are listed in the zone itself, while
    // breakers are found by searching the contactors or panels for the zone's number.
    if (type == ZONE_RELAYS) {
        const int32_t di = Db_parm_index(lite_zone_relays);
        const int32_t room = di < 0 ? 0 : Db_dim_count(parm_def[di], 1);
        const int32_t relays = Db_getval(lite_num_of_relays, z);
        // Limited by the second dimension of lite_zone_relays, so an oversized stored count ends
        // at the table's last relay.
        for (int32_t n = 1; n <= relays && n <= room; ++n) {
            const POINT p = Point_of_kind(BDPT_KIND_RO, Db_getval(lite_zone_relays, z, n));
            const int32_t online = Node_online(p);
            LINE l;
            Lighting_line_text(l.line.s, sizeof l.line.s, LITE_LINE_RELAY, z, n, p.rec.point, online != 0, l.Parts());
            ITEMS a;
            a.Int("host", this_81_addr).Kind("nodetype", BDPT_KIND_RO).Int("alarm", p.Alarm()).Int("online", online);
            Point_items(a, p, COMBO_ZONE, c.circuit++);
            a.Int("indent", INDENT_ITEM).Text("value", Utf8(l.value));
            ITEMS ch;
            ch.Text("name", Utf8(l.name)).Int("index", z).Text("type", "LIGHTING").Int("stype", STYPE_LIGHTING_CIRCUIT);
            if (!list.Add(a, ch))
                return false;
        }
        return true;
    }
    const bool contactors = type == ZONE_CONTACTORS;
    // A type other than the three known ones leaves the zone with its heading and, if enabled, its
    // dimmer.
    if (!contactors && type != ZONE_PANELS)
        return true;
    const int32_t panels =
        contactors ? Count_of(lite_num_of_cutlers, lite_ch_addr) : Count_of(lite_num_of_panels, lite_panel_addr);
    const BDPT_KIND kind = contactors ? BDPT_KIND_CH : BDPT_KIND_LP;
    // The two device families keep the breaker's zone in different parameters. The choice must
    // match the kind, the count and the address parameter used around it.
    const int32_t zone_pnum = contactors ? lite_cutler_zone : lite_dererezid_zone;
    const int32_t di = Db_parm_index(zone_pnum);
    const int32_t circuits = di < 0 ? 0 : Db_dim_count(parm_def[di], 1);
    // Visits each device for each zone, because the link is stored at the breaker and one zone's
    // breakers can be spread over several devices.
    for (int32_t pc = 1; pc <= panels; ++pc) {
        const POINT p = Point_of_kind(kind, Db_getval(contactors ? lite_ch_addr : lite_panel_addr, pc));
        int32_t online = 0;
        if (contactors) {
            online = Node_online(p);
        } else {
            // With a non-zero panel type the panel's own number is used as its node number;
            // otherwise the node of its point record counts. Panel 3 of the first sort therefore
            // asks for the status of node 3.
            const int32_t node = Db_getval(lite_dererezid_type) != 0 ? pc : p.rec.node;
            // The status table is indexed by kind from 1, hence the + 1. Node 0 means none and is
            // tested first, so it reads as offline without a lookup.
            online = node != 0 && Db_getval(dbsy_node_status, Bdpt_kind_number(BDPT_KIND_LP) + 1, node) != 0 ? 1 : 0;
        }
        // Taken once per device: breakers on the same contactor or panel share its alarm and
        // online state.
        const int32_t alarm = p.Alarm();
        for (int32_t k = 1; k <= PANEL_CIRCUITS && k <= circuits; ++k) {
            // A stored 26 is 11010 in binary; shifted right by 3 it gives zone 3, and the lower
            // three bits play no part in the match. Fields 0 to 7 give zone 0, which matches no
            // zone since the walk starts at 1.
            if ((Db_getval(zone_pnum, pc, k) >> ZONE_SHIFT) != z)
                continue;
            LINE l;
            Lighting_line_text(l.line.s, sizeof l.line.s,
                               contactors ? LITE_LINE_CONTACTOR_BREAKER : LITE_LINE_PANEL_BREAKER, z, pc, k,
                               online != 0, l.Parts());
            ITEMS a;
            a.Int("host", this_81_addr).Kind("nodetype", kind).Int("alarm", alarm).Int("online", online);
            Point_items(a, p, COMBO_LIGHTING_NODE, c.circuit++);
            a.Int("indent", INDENT_ITEM).Text("value", Utf8(l.value));
            ITEMS ch;
            ch.Text("name", Utf8(l.name)).Text("type", "LIGHTING").Int("stype", STYPE_LIGHTING_CIRCUIT);
            if (!list.Add(a, ch))
                return false;
        }
    }
    return true;
}

bool Panel_rows(LIST& list, bool contactors, LIGHTING_COUNTERS& c)
{
    const int32_t panels =
        contactors ? Count_of(lite_num_of_cutlers, lite_ch_addr) : Count_of(lite_num_of_panels, lite_panel_addr);
    const BDPT_KIND kind = contactors ? BDPT_KIND_CH : BDPT_KIND_LP;
    for (int32_t pc = 1; pc <= panels; ++pc) {
        const int32_t number = Db_getval(contactors ? lite_ch_addr : lite_panel_addr, pc);
        const POINT p = Point_of_kind(kind, number);
        TEXT name = Stored_name(octl_name, number);
        // One non-zero part is enough, so a device on board 2 with node and channel 0 counts as
        // placed.
        const bool placed = p.rec.node != 0 || p.rec.board != 0 || p.rec.channel != 0;
        const TEXT value = placed ? TEXT{} : Phrase(FPH_Not_configured);
        ITEMS a;
        // Here online says that the panel has an address, not that its node answers; the breaker
        // rows of Zone_rows use the node status.
        a.Int("host", this_81_addr).Kind("nodetype", kind).Int("alarm", p.Alarm()).Int("online", placed ? 1 : 0);
        Point_items(a, p, COMBO_LIGHTING_NODE, c.panel++);
        // A placed panel shows its printed address as the value, any other the phrase for not
        // configured.
        a.Int("indent", INDENT_ITEM).Text("value", placed ? p.rec.text : value.s);
        ITEMS ch;
        ch.Text("name", name.s).Text("type", "PANEL").Int("stype", STYPE_LIGHTING_PANEL);
        if (!list.Add(a, ch))
            return false;
    }
    return true;
}

// ---- read_misc -------------------------------------------------------------------------------

struct MISC_COUNTERS {
    // The relay counter is shared by rail heat relays and miscellaneous relays, which have the
    // same combo. Rail_rows runs first, so with two rail relays the first miscellaneous relay gets
    // index 2.
    int32_t meter = 0, rail_sensor = 0, relay = 0, sensor = 0, input = 0, output = 0, leak = 0;
};

int32_t Digital_value(const POINT& p)
{
    // Point number 0 means unassigned; the value is then 0 and the table is not read.
    return p.rec.point != 0 ? Db_getval(digi_current_value, DB_IDX_POINT, p.rec.point) : 0;
}

bool Meter_rows(LIST& list, MISC_COUNTERS& c)
{
    const int32_t meters = Meter_count();
    for (int32_t m = 1; m <= meters; ++m) {
        const bool generic = Db_getval_of<emon_is_an_emon>(m) == EMON_IS_AN_EMON_GENERIC;
        const POINT p = Point_from_parm(generic ? emgn_addr : emon_addr, m);
        const GN_SLOT slot = generic ? Gn_slot(p.rec.point) : GN_SLOT{};
        // A generic meter without a node reports no alarm, in line with Gn_state. For any other
        // meter the point is always tested.
        const int32_t alarm = !generic || p.Has_node() ? p.Alarm() : 0;
        LINE l;
        // The formatter's return value is the online state, and the same call fills the texts, so
        // state and text agree. The rail, leak and miscellaneous rows work the same way.
        const int32_t online = Meter_line_text(l.line.s, sizeof l.line.s, m, l.Parts()) ? 1 : 0;
        ITEMS a;
        a.Int("host", this_81_addr).Kind("nodetype", generic ? BDPT_KIND_GN : BDPT_KIND_EM).Int("alarm", alarm);
        a.Int("online", online).Text("modelname", slot.model.s);
        Point_items(a, p, COMBO_METER, c.meter++);
        a.Text("value", Utf8(l.value));
        ITEMS ch;
        ch.Text("name", Utf8(l.name)).Text("type", "METER").Int("stype", STYPE_METER);
        if (!list.Add(a, ch))
            return false;
    }
    return true;
}

int32_t Rail_relays() { return Count_of(rail_relay_count, rail_heat_relay); }

bool Rail_rows(LIST& list, MISC_COUNTERS& c)
{
    // Without relays and without adaptive control there is no rail heat, and the sensor row is
    // left out too. With adaptive control alone, the sensor row appears without relays.
    if (Db_getval(rail_relay_count) == 0 && Db_getval(rail_use_adaptive) == 0)
        return true;
    {
        // Chooses the point behind the reading: the dewpoint sensor if that method is set, else
        // the inside humidity if the HVAC one is to be used, else the rail's own humidity sensor.
        // The method is tested first, so it overrides the HVAC choice.
        const POINT p = Db_getval(rail_dewpoint_method) == RAIL_METHOD_DEWPOINT ? Point_from_parm(rail_dewpoint)
                        : Db_getval(rail_use_hvac_hum) != 0 ? Point_from_parm(glob_inside_humidity, INSIDE_HUMIDITY_INSTANCE)
                                                            : Point_from_parm(rail_humidity);
        LINE l;
        const int32_t online = Rail_dewpoint_line_text(l.line.s, sizeof l.line.s, l.Parts()) ? 1 : 0;
        TEXT scratch, unit;
        // Called for the unit alone; the value shown comes from the line above, and the scratch
        // text is dropped.
        Rail_dewpoint_text(scratch.s, sizeof scratch.s, unit.s, sizeof unit.s);
        ITEMS a;
        // The alarm is the exact opposite of online; the point's own alarms are not consulted for
        // this row.
        a.Int("host", this_81_addr).Kind("nodetype", BDPT_KIND_SI).Int("alarm", online ? 0 : 1).Int("online", online);
        Point_items(a, p, COMBO_NONE, c.rail_sensor++);
        a.Text("unit", Utf8(unit)).Text("value", Utf8(l.value));
        ITEMS ch;
        ch.Text("name", Utf8(l.name)).Text("type", "SI_RH").Int("stype", STYPE_RAIL);
        if (!list.Add(a, ch))
            return false;
    }
    const int32_t relays = Rail_relays();
    for (int32_t n = 1; n <= relays; ++n) {
        const POINT p = Point_from_parm(rail_heat_relay, n);
        LINE l;
        const int32_t online = Rail_heat_line_text(l.line.s, sizeof l.line.s, n, l.Parts()) ? 1 : 0;
        // Finds the parameter the relay point belongs to, which the alarm test needs together with
        // the relay number. An unassigned relay gives 0 without a lookup.
        const int32_t owner = p.rec.point != 0 ? Db_getval(boot_digi_pnum, DB_IDX_POINT, p.rec.point) : 0;
        // An offline relay is in alarm regardless, and the parameter test is skipped for it.
        const int32_t alarm = !online || Point_parm_in_alarm(n, owner) ? 1 : 0;
        ITEMS a;
        a.Int("host", this_81_addr).Kind("nodetype", BDPT_KIND_RO).Int("alarm", alarm).Int("online", online);
        Point_items(a, p, COMBO_RELAY, c.relay++);
        a.Text("value", Utf8(l.value)).Int("numberval", Digital_value(p)).Int("indent", INDENT_RAIL_RELAY);
        ITEMS ch;
        ch.Text("name", Utf8(l.name)).Text("type", "RO_RH").Int("stype", STYPE_RAIL);
        if (!list.Add(a, ch))
            return false;
    }
    return true;
}

// The miscellaneous points of one kind.
struct MISC_KIND {
    // Describes one kind for Misc_rows, so that the four lists share a single loop. The count is
    // bounded by the table of point_pnum, and the line function must return the online state as
    // its result.
    int32_t count_pnum, point_pnum;
    BDPT_KIND nodetype;
    int32_t combo, stype;
    const char* type;
    int32_t (*line)(char*, size_t, int32_t, const LINE_PARTS&);
    // Each flag adds an attribute. The unit flag fits sensor inputs only, because Misc_rows then
    // calls the sensor formatter with the row number.
    bool numberval, unit;
};

bool Misc_rows(LIST& list, const MISC_KIND& k, int32_t& counter)
{
    const int32_t count = Count_of(k.count_pnum, k.point_pnum);
    for (int32_t n = 1; n <= count; ++n) {
        const POINT p = Point_from_parm(k.point_pnum, n);
        LINE l;
        const int32_t online = k.line(l.line.s, sizeof l.line.s, n, l.Parts()) ? 1 : 0;
        ITEMS a;
        a.Int("host", this_81_addr).Kind("nodetype", k.nodetype).Int("alarm", p.Alarm()).Int("online", online);
        // The counter belongs to the caller, so numbering goes on from whatever rows were counted
        // there before.
        Point_items(a, p, k.combo, counter++);
        // Declared outside the condition on purpose: the unit item points into it, and it must
        // still exist when Add runs below.
        TEXT unit;
        if (k.unit) {
            TEXT scratch;
            Sensor_input_display_text(scratch.s, sizeof scratch.s, n, unit.s, sizeof unit.s);
            a.Text("unit", Utf8(unit));
        }
        a.Text("value", Utf8(l.value));
        if (k.numberval)
            a.Int("numberval", Digital_value(p));
        ITEMS ch;
        ch.Text("name", Utf8(l.name)).Text("type", k.type).Int("stype", k.stype);
        if (!list.Add(a, ch))
            return false;
    }
    return true;
}

bool Leak_rows(LIST& list, MISC_COUNTERS& c)
{
    const int32_t detectors = Count_of(glob_leak_number_of_detectors, glob_leak_type);
    const int32_t di = Db_parm_index(glob_leak_monitor_zone);
    const int32_t zones = di < 0 ? 0 : Db_dim_count(parm_def[di], 1);
    for (int32_t d = 1; d <= detectors; ++d) {
        // Detectors of this type watch several zones and get a row per monitored zone; the others
        // get one row.
        const bool zoned = Db_getval_of<glob_leak_type>(d) == GLOB_LEAK_TYPE_HGM;
        // One point per detector, so the zone rows of one detector share address and alarm, while
        // online and value are obtained per zone.
        const POINT p = Point_from_parm(zoned ? glob_leak_yoko_ppm : glob_leak_detect, d);
        // For an unzoned detector q runs from 0 to 0, a single pass. A zoned one with zones 1 and
        // 3 monitored makes two rows, with arg2 1 and 3.
        for (int32_t q = zoned ? 1 : 0; q <= (zoned ? LEAK_ZONES : 0); ++q) {
            // The bound is tested before the lookup, so q is not used as an index past the table's
            // second dimension.
            if (zoned && (q > zones || Db_getval(glob_leak_monitor_zone, d, q) == 0))
                continue;
            LINE l;
            const int32_t online = Leak_line_text(l.line.s, sizeof l.line.s, d, q, l.Parts()) ? 1 : 0;
            ITEMS a;
            a.Int("host", this_81_addr).Kind("nodetype", NODETYPE_NONE).Int("alarm", p.Alarm()).Int("online", online);
            Point_items(a, p, COMBO_LEAK, c.leak++);
            a.Int("arg1", d);
            if (zoned)
                a.Int("arg2", q);
            a.Text("value", Utf8(l.value));
            ITEMS ch;
            ch.Text("name", Utf8(l.name)).Text("type", "LEAK").Int("stype", STYPE_LEAK);
            if (!list.Add(a, ch))
                return false;
        }
    }
    return true;
}

// ---- Point lists -----------------------------------------------------------------------------

struct POINT_LIST_KIND {
    // The name parameter must be of the sort the kind uses: digital names for inputs and relays,
    // analog names for sensors and variable outputs.
    BDPT_KIND kind;
    int32_t combo, stype;
    int32_t name_pnum;
    const char* type;
    bool numberval, sensor;
};

uint8_t Point_list(XML_NODE* root, const POINT_LIST_KIND& k)
{
    LIST list{root};
    if (!Unit_names(root, false))
        return 0;
    uint8_t points[POINT_LIST_SIZE] = {};
    Bdpt_list_by_name(points, POINT_LIST_SIZE, k.kind, nullptr, "");
    // Entry 0 is the count and the numbers follow from 1. A count in one byte is at most 255,
    // which is also the last index of the array.
    for (int32_t i = 1; i <= points[0]; ++i) {
        const int32_t n = points[i];
        const POINT p = Point_of_kind(k.kind, n);
        const TEXT name = Stored_name(k.name_pnum, n);
        ITEMS a;
        a.Kind("nodetype", k.kind).Int("alarm", p.Alarm());
        // The number of rows added so far serves as the index: the first row gets 0, and each
        // successful Add moves it on.
        Point_items(a, p, k.combo, list.rows);
        // Outside the condition so that both texts outlive the Add call below.
        TEXT value, unit;
        if (k.sensor) {
            Xml_si_value_text(value.s, n, unit.s);
            a.Text("value", value.s).Text("unit", unit.s);
        }
        if (k.numberval)
            a.Int("numberval", Db_getval(digi_current_value, DB_IDX_POINT, n));
        ITEMS ch;
        ch.Text("name", name.s).Text("type", k.type).Int("stype", k.stype);
        if (!list.Add(a, ch))
            return 0;
    }
    return list.Total() ? 1 : 0;
}
}  // namespace

uint8_t Xml_read_devices(XML_NODE* root, XML_ARG*)
{
    LIST list{root};
    if (!Unit_names(root, true))
        return 0;
    // One place per possible rack; Existing_racks fills it and returns how many entries are valid.
    int32_t racks[RACK_POSITIONS];
    const int32_t count = Existing_racks(racks);
    DEVICE_COUNTERS c;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = racks[i];
        // True for any condenser style, but a separate condenser row follows for air-cooled ones
        // only.
        const int32_t condenser = Db_getval_of<rfcd_cond_style>(r) > RFCD_COND_STYLE_NONE ? 1 : 0;
        if (!Rack_row(list, r, i, c, condenser))
            return 0;
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(r, groups);
        for (int32_t g = 0; g < ng; ++g) {
            const int32_t sg = groups[g];
            const POINT p = Group_point(sg);
            // Done at the first group, whose point the condenser row borrows, and ahead of the
            // pack test below. A rack whose first group is run by a pack node therefore still
            // shows its condenser; a rack without groups shows none.
            if (g == 0 && Db_getval_of<rfcd_cond_style>(r) == RFCD_COND_STYLE_AIR_COOLED && !Condenser_row(list, r, p, c, condenser))
                return 0;
            // A group run by a pack node is left out together with its compressors and circuits;
            // Xml_read_generic lists the pack and its generic circuits.
            if (Db_getval(rfgn_pack, sg) != 0)
                continue;
            // The calls run from left to right, which puts a group's row ahead of its compressors
            // and these ahead of its circuits. The first failure stops the rest.
            if (!Group_row(list, r, sg, p, c, condenser) || !Compressor_rows(list, sg, c, condenser) ||
                !Circuit_rows(list, r, sg, c))
                return 0;
        }
    }
    return list.Total() ? 1 : 0;
}

uint8_t Xml_read_generic(XML_NODE* root, XML_ARG*)
{
    LIST list{root};
    if (!Unit_names(root, true))
        return 0;
    int32_t racks[RACK_POSITIONS];
    const int32_t count = Existing_racks(racks);
    for (int32_t i = 0; i < count; ++i) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(racks[i], groups);
        for (int32_t g = 0; g < ng; ++g) {
            // The pack row depends on the node, but the generic circuits below are listed for
            // groups with and without one.
            if (Db_getval(rfgn_pack, groups[g]) != 0 && !Generic_pack_row(list, racks[i], groups[g]))
                return 0;
            if (!Generic_circuit_rows(list, racks[i], groups[g]))
                return 0;
        }
    }
    if (!Generic_hvac_rows(list) || !Generic_meter_rows(list))
        return 0;
    return list.Total() ? 1 : 0;
}

uint8_t Xml_read_lighting(XML_NODE* root, XML_ARG*)
{
    LIST list{root};
    if (!Unit_names(root, false))
        return 0;
    // One set of counters for zones, contactors and panels, so the indexes run through the entire
    // reply.
    LIGHTING_COUNTERS c;
    const int32_t zones = Count_of(lite_num_of_zones, lite_zone_type);
    for (int32_t z = 1; z <= zones; ++z)
        if (!Zone_rows(list, z, c))
            return 0;
    // Contactors come before panels and share the panel counter: after two contactors the first
    // panel has index 2.
    if (!Panel_rows(list, true, c) || !Panel_rows(list, false, c))
        return 0;
    return list.Total() ? 1 : 0;
}

uint8_t Xml_read_hvac(XML_NODE* root, XML_ARG*)
{
    LIST list{root};
    if (!Unit_names(root, false))
        return 0;
    int32_t counter = 0;
    const int32_t units = Hvac_count();
    for (int32_t h = 1; h <= units; ++h) {
        if (Db_getval(hvac_ahu_exists, h) == 0)
            continue;
        const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(h);
        const bool generic = method == HVAC_CNTL_MTHD_GENERIC;
        POINT p;
        BDPT_KIND nodetype = BDPT_KIND_SI;
        // The control method decides which parameter holds the unit's point. The node type stays
        // that of a sensor input except for the CT and generic methods.
        if (method == HVAC_CNTL_MTHD_RTC) {
            p = Point_from_parm(rtc_addr, h);
        } else if (method == HVAC_CNTL_MTHD_CT_DASH_65 || method == HVAC_CNTL_MTHD_CT_DASH_1024) {
            p = Point_from_parm(hvac_ct_addr, h);
            nodetype = BDPT_KIND_CT;
        } else if (generic) {
            p = Point_from_parm(hvgn_addr, h);
            nodetype = BDPT_KIND_GN;
        } else {
            // For the remaining methods the unit is identified by its first zone temperature
            // sensor.
            p = Point_from_parm(hvac_zone_temp, h, 1);
        }
        // Units that are not generic are always reported online; the generic branch below replaces
        // both values with the node's.
        DEVLIST_NODE_STATE st{1, Hvac_unit_in_alarm(h) ? 1 : 0};
        GN_SLOT slot;
        if (generic) {
            st = Gn_state(p, [&] { return Hvac_unit_in_alarm(h) != 0; });
            slot = Gn_slot(p.rec.point);
        }
        TEXT name, value;
        Db_gets(name.s, hvac_unit_name, h);
        name.s[XML_TEXT_SIZE - 1] = '\0';
        Hvac_unit_value_text(value.s, sizeof value.s, h);
        // Shown offline in the text as well, which the generic list does not do.
        const TEXT prefix = st.online ? TEXT{} : Phrase(FPH_OffLn);
        const TEXT shown = Prefixed_value(prefix.s, Utf8(value), list.temp.s);
        ITEMS a;
        a.Int("host", this_81_addr).Int("alarm", st.alarm).Int("online", st.online).Text("modelname", slot.model.s);
        a.Kind("nodetype", nodetype).Int("ahindex", h);
        Point_items(a, p, COMBO_HVAC, counter++);
        a.Text("value", shown.s);
        ITEMS ch;
        ch.Text("name", Utf8(name)).Text("type", "HVAC").Int("stype", STYPE_HVAC);
        if (!list.Add(a, ch))
            return 0;
    }
    return list.Total() ? 1 : 0;
}

uint8_t Xml_read_misc(XML_NODE* root, XML_ARG*)
{
    LIST list{root};
    if (!Unit_names(root, false))
        return 0;
    MISC_COUNTERS c;
    static const MISC_KIND ro{mis_ro_count, mis_ro, BDPT_KIND_RO, COMBO_RELAY, STYPE_RELAY, "RO",
                              Relay_output_line_text, true, false};
    static const MISC_KIND si{mis_si_count, mis_si, BDPT_KIND_SI, COMBO_SENSOR, STYPE_SENSOR, "SI",
                              Sensor_input_line_text, false, true};
    static const MISC_KIND oi{mis_oi_count, mis_oi, BDPT_KIND_OI, COMBO_INPUT, STYPE_INPUT, "OI",
                              Onoff_input_line_text, true, false};
    static const MISC_KIND vo{mis_vo_count, mis_vo, BDPT_KIND_VO, COMBO_OUTPUT, STYPE_OUTPUT, "VO",
                              Var_output_line_text, false, false};
    // This order is the order of the rows, and rail heat has to precede the miscellaneous relays
    // for the shared relay index to run on. Evaluation stops at the first list that fails.
    if (!Meter_rows(list, c) || !Rail_rows(list, c) || !Misc_rows(list, ro, c.relay) ||
        !Misc_rows(list, si, c.sensor) || !Misc_rows(list, oi, c.input) || !Misc_rows(list, vo, c.output) ||
        !Leak_rows(list, c))
        return 0;
    const TEXT oi_name = Phrase(FPH_OnSLASHOff_Inputs), ro_name = Phrase(FPH_Relays), si_name = Phrase(FPH_Sensors),
               vo_name = Phrase(FPH_Variable_Outputs);
    // Headings for the four kinds of points, added to the root after the rows and present even
    // when a kind has no rows.
    if (!Xml_add_value_elem(root, {Xml_item_text("name_oi", oi_name.s), Xml_item_text("name_ro", ro_name.s),
                                   Xml_item_text("name_si", si_name.s), Xml_item_text("name_vo", vo_name.s)}))
        return 0;
    return list.Total() ? 1 : 0;
}

uint8_t Xml_read_others(XML_NODE* root, XML_ARG*)
{
    LIST list{root};
    if (!Unit_names(root, false))
        return 0;
    // A row that cannot be added ends its own list only.
    uint8_t drives[POINT_LIST_SIZE] = {};
    Bdpt_list_by_name(drives, POINT_LIST_SIZE, BDPT_KIND_RX, nullptr, "");
    // The index lives in the loop header and counts the rows of this list, apart from the
    // calculated points below, which start again at 0.
    for (int32_t i = 1, index = 0; i <= drives[0]; ++i) {
        const int32_t n = drives[i];
        const POINT p = Point_of_kind(BDPT_KIND_RX, n);
        const TEXT name = Stored_name(octl_name, n);
        ITEMS a;
        a.Int("host", this_81_addr).Kind("nodetype", BDPT_KIND_RX).Int("alarm", p.Alarm()).Text("addr", p.rec.text);
        // A drive's row opens the node the drive is.
        a.Int("combo", COMBO_NODE).Int("comboindex", index++).Int("bpidx", p.rec.point).Int("node", p.rec.node);
        a.Int("mod", p.rec.board).Int("point", p.rec.channel);
        ITEMS ch;
        ch.Text("name", name.s).Text("type", "RXT").Int("stype", STYPE_DRIVE_NODE);
        if (!list.Add(a, ch))
            break;
    }
    const TEXT ca = Phrase(FPH_Ca);
    for (int32_t n = 1, index = 0; n <= CAL_POINTS; ++n) {
        // A calculated point without a unit is treated as unused. Index and number then part: if
        // points 2 and 5 are in use, they get comboindex 0 and 1 but arg1 2 and 5.
        if (Db_getval(cal_formula_units, n) == 0)
            continue;
        TEXT name;
        // The phrase is limited to 150 bytes ahead of the number, and the number has at least two
        // digits: point 7 ends in -07.
        std::snprintf(name.s, sizeof name.s, "%.150s-%02d", ca.s, static_cast<int>(n));
        ITEMS a;
        a.Int("host", this_81_addr).Int("comboindex", index++).Int("combo", COMBO_CALC_POINT);
        a.Kind("nodetype", NODETYPE_NONE);
        a.Int("arg1", n);
        ITEMS ch;
        ch.Text("name", name.s).Text("type", "CALPT").Int("stype", STYPE_CALC_POINT);
        if (!list.Add(a, ch))
            break;
    }
    // The total counts the rows that were really added, so it stays right after one of the loops
    // above ended early.
    return list.Total() ? 1 : 0;
}

uint8_t Xml_read_schedule(XML_NODE* root, XML_ARG*)
{
    LIST list{root};
    if (!Unit_names(root, false))
        return 0;
    const int32_t count = Count_of(gsp_count, gsp_name);
    const TEXT schedule = Phrase(FPH_Schedule);
    for (int32_t g = 1; g <= count; ++g) {
        TEXT name;
        Db_gets(name.s, gsp_name, g);
        name.s[XML_TEXT_SIZE - 1] = '\0';
        // A schedule without a name gets the phrase and its number, so that it can still be told
        // apart. The phrase is used as it comes; a stored name is converted to UTF-8.
        if (name.s[0] == '\0')
            std::snprintf(name.s, sizeof name.s, "%.150s %d", schedule.s, static_cast<int>(g));
        else
            Utf8(name);
        ITEMS a;
        a.Int("host", this_81_addr).Int("combo", COMBO_SCHEDULE).Kind("nodetype", NODETYPE_NONE).Int("arg1", g);
        ITEMS ch;
        ch.Text("name", name.s).Text("type", "SCHED").Int("stype", STYPE_SCHEDULE);
        if (!list.Add(a, ch))
            return 0;
    }
    return list.Total() ? 1 : 0;
}

uint8_t Xml_read_points_oi(XML_NODE* root, XML_ARG*)
{
    // Inputs and relays report their state through numberval; they carry no value text.
    return Point_list(root, {BDPT_KIND_OI, COMBO_INPUT_POINT, STYPE_ALL_INPUTS, digi_name, "ALL_OI", true, false});
}
uint8_t Xml_read_points_ro(XML_NODE* root, XML_ARG*)
{
    return Point_list(root, {BDPT_KIND_RO, COMBO_RELAY_POINT, STYPE_ALL_RELAYS, digi_name, "ALL_RO", true, false});
}
uint8_t Xml_read_points_si(XML_NODE* root, XML_ARG*)
{
    // Sensors report a formatted value with its unit in place of numberval.
    return Point_list(root, {BDPT_KIND_SI, COMBO_SENSOR_POINT, STYPE_ALL_SENSORS, anlg_name, "ALL_SI", false, true});
}
uint8_t Xml_read_points_vo(XML_NODE* root, XML_ARG*)
{
    // With both flags off, a variable output's row carries its name, address and alarm but no
    // reading.
    return Point_list(root, {BDPT_KIND_VO, COMBO_OUTPUT_POINT, STYPE_ALL_OUTPUTS, anlg_name, "ALL_VO", false, false});
}
