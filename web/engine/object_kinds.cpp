// The table of the plant's object kinds and the walks over it.
#include "web/engine/object_kinds.h"

#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/pointkind.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/hvac_formats.h"
#include "format/plant_walks.h"
#include "web/common/object_texts.h"

namespace {
// The node type of a request that names none.
constexpr BDPT_KIND NODETYPE_ANY = BDPT_KIND_INVALID;

// An object number the plant has no object for: it must be 1 to `count`.  0 names no object: a
// request that names the object's kind itself (`named`) is refused for it, while a page asked
// without any object (its tab's own kind, the rack of the I/O address page) is let through.
bool Beyond(int32_t value, int32_t count, bool named)
{
    // With a count of 8, the numbers 1 to 8 pass, 9 and -1 are always beyond, and 0 is beyond only
    // when named. With a count of 0 every number but 0 is beyond.
    return value == 0 ? named : value < 1 || value > count;
}

// Existence decides here, not a count, so a rack number is not taken as good merely because it is
// small. The same holds for groups below.
bool Rack_missing(int32_t rack, bool named)
{
    return rack == 0 ? named : !Rack_exists(rack);
}

bool Group_missing(int32_t sg, bool named)
{
    return sg == 0 ? named : !Group_exists(sg);
}

// The circuit is judged within its group, so the group comes first. An unnamed request may give
// group 2 and circuit 0, which asks for the group without a circuit; the same request when named
// is refused.
bool Circuit_missing(int32_t sg, int32_t ct, bool named)
{
    // Without a group there is no circuit count to compare with, so a circuit number given alone
    // is refused even on an unnamed request.
    if (sg == 0)
        return named || ct != 0;
    // The order matters: the group's circuit count is asked for only once the group is known to
    // exist.
    return Group_missing(sg, named) || Beyond(ct, Circuit_count(sg), named);
}

// A group's generic drive: the group must exist and hold that many drives.
bool Drive_missing(int32_t sg, int32_t drive, bool named)
{
    if (sg == 0)
        return named || drive != 0;
    // The pv accessors count from 0, hence sg - 1. The group test to the left keeps a group that
    // does not exist from being used as an index.
    return Group_missing(sg, named) || Beyond(drive, pv::rfct_num_of_drives(sg - 1), named);
}

// Searches the slots of all racks for the group, since the plant keeps the relation from rack to
// group. The result is the first rack that holds it, or 0 when none does.
int32_t Rack_of_group(int32_t sg)
{
    // Group 0 must not reach the search: a slot without a group could match it and name a rack for
    // no group. First_group_of_rack likewise takes only values above 0 as groups.
    if (sg <= 0)
        return 0;
    for (int32_t rack = 1; rack <= RACKS; ++rack)
        for (int32_t j = 1; j <= RACK_SLOTS; ++j)
            if (pv::refr_sctn_grp_index(rack - 1, j - 1) == sg)
                return rack;
    return 0;
}

// The other direction of Rack_of_group. First means first in slot order, not the lowest number:
// slots holding 0, 5 and 2 give group 5.
int32_t First_group_of_rack(int32_t rack)
{
    if (rack <= 0)
        return 0;
    for (int32_t j = 1; j <= RACK_SLOTS; ++j) {
        const int32_t sg = pv::refr_sctn_grp_index(rack - 1, j - 1);
        if (sg > 0)
            return sg;
    }
    return 0;
}

// --- Whether the object exists.
bool Never_missing(const KIND_REQUEST&) { return false; }
// These wrappers give the tests the one signature that a row's "missing" member takes, and settle
// which numbers of the request count: a is the object itself, or the group when b names a circuit
// or a drive in it.
bool Group_object_missing(const KIND_REQUEST& r) { return Group_missing(r.a, r.named); }
bool Circuit_object_missing(const KIND_REQUEST& r) { return Circuit_missing(r.a, r.b, r.named); }
bool Drive_object_missing(const KIND_REQUEST& r) { return Drive_missing(r.a, r.b, r.named); }
bool Rack_object_missing(const KIND_REQUEST& r) { return Rack_missing(r.a, r.named); }
// The counts are asked for at each call, not kept, so a changed plant setup shows in the next
// request.
bool Hvac_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::hvac_num_of_ahu(), r.named); }
bool Zone_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::lite_num_of_zones(), r.named); }
bool Schedule_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::gsp_count(), r.named); }
bool Meter_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::emon_num_of_meters(), r.named); }
bool Input_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::mis_oi_count(), r.named); }
bool Relay_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::mis_ro_count(), r.named); }
bool Sensor_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::mis_si_count(), r.named); }
bool Output_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::mis_vo_count(), r.named); }
// A node is one of the node places the node lists show; a calculated point one of the calculated
// points the store defines places for.
bool Node_missing(const KIND_REQUEST& r) { return Beyond(r.a, dim_kind[DK_OCTL].count, r.named); }
bool Calc_point_missing(const KIND_REQUEST& r) { return Beyond(r.a, dim_kind[DK_CALPT].count, r.named); }
// A lighting channel is any; a lighting panel one of the plant's panels.
bool Lighting_node_missing(const KIND_REQUEST& r)
{
    return r.nodetype == BDPT_KIND_LP && Beyond(r.a, pv::lite_num_of_panels(), r.named);
}
// A leak detector, zoned or not: its zone rows name the detector too.
bool Leak_missing(const KIND_REQUEST& r) { return Beyond(r.a, pv::glob_leak_number_of_detectors(), r.named); }
// Whether a leak detector reports by zones; the detector type is kept per detector.
bool Detector_zoned(int32_t leak)
{
    // The range test stands before the read because the detector number is the index of the stored
    // type. Detector 0, meaning none selected, therefore counts as not zoned.
    return leak >= 1 && leak <= dim_kind[DK_LEAK].count && Db_getval_of<glob_leak_type>(leak) == GLOB_LEAK_TYPE_HGM;
}
// A group's compressor page may name no compressor.
bool Compressor_missing(const KIND_REQUEST& r)
{
    // Unlike a circuit, compressor 0 passes even on a named request. For a group with 4
    // compressors, b = 0 to 4 pass and b = 5 is missing. The test of r.a keeps r.a - 1 from
    // becoming -1 when no group is given.
    return Group_missing(r.a, r.named) || (r.a != 0 && r.b != 0 && Beyond(r.b, pv::rfcp_num_of_comp(r.a - 1), r.named));
}
// A generic controller's object: the kind its status type names.
bool Generic_missing(const KIND_REQUEST& r)
{
    // The status type decides how a and b are read: a is an air handler for HVAC and a suction
    // group for the other three. A status type not listed here has no object to check and is never
    // reported missing.
    switch (r.stype) {
    case STYPE_HVAC: return Hvac_missing(r);
    case STYPE_GENERIC_CIRCUIT: return Circuit_object_missing(r);
    case STYPE_GENERIC_PACK: return Group_object_missing(r);
    case STYPE_DRIVE: return Drive_object_missing(r);
    default: return false;
    }
}

// --- The plant's first object.
void First_kind_group(int32_t* a, int32_t*)
{
    *a = First_group();
}
// Looks at the plant's first group only. When that group has no circuits, *b keeps the 0 that
// Kind_row_first_object wrote before the call, so the result is a group without a circuit.
void First_circuit(int32_t* a, int32_t* b)
{
    First_kind_group(a, b);
    if (*a != 0 && Circuit_count(*a) > 0)
        *b = 1;
}
void First_rack(int32_t* a, int32_t*)
{
    // Filled by Existing_racks; the first entry is read only when the count says there is one, as
    // the array starts uninitialised.
    int32_t racks[REFR_RACKS];
    *a = Existing_racks(racks) > 0 ? racks[0] : 0;
}

// --- The selection elements.
void Select_group(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    (*d)[DK_SG] = Dim_instance(DK_SG, r.a);
    (*d)[DK_RK] = Rack_of_group((*d)[DK_SG]);
}
// Circuit and case are only held to the size of their dimensions here. A circuit number that fits
// the dimension but exceeds the group's own count is kept; Circuit_object_missing is the test that
// refuses it.
void Select_circuit(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    Select_group(r, d);
    (*d)[DK_CT] = Dim_instance(DK_CT, r.b);
    (*d)[DK_CA] = Dim_instance(DK_CA, r.c);
}
// The drive number is likewise held to its dimension alone, while Drive_object_missing compares it
// with the group's count of drives.
void Select_drive(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    Select_group(r, d);
    (*d)[DK_RFDRV] = Dim_instance(DK_RFDRV, r.b);
}
void Select_compressor(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    // Goes through Select_group so that the rack element is filled too: the compressor row's
    // variant test, Rack_generic, reads the rack and not the group.
    Select_group(r, d);
    (*d)[DK_CP] = Dim_instance(DK_CP, r.b);
}
// Here the rack is given and the group is derived, the reverse of Select_group. The rack element
// has to be written first, because the group is looked up from its checked value; a rack out of
// range gives 0 for both.
void Select_rack(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    (*d)[DK_RK] = Dim_instance(DK_RK, r.a);
    (*d)[DK_SG] = First_group_of_rack((*d)[DK_RK]);
}
// Serves the kinds whose request carries one number. The dimension is fixed in the row, as in
// Select_one<DK_AH>, and only that element is written; the rest of the selection stays as the
// caller set it.
template <int32_t KIND>
void Select_one(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    (*d)[KIND] = Dim_instance(KIND, r.a);
}
// The node of a meter: its generic node or its own.
int32_t Meter_node(int32_t em)
{
    // The inner read chooses which of the two address parameters applies, and the outer one reads
    // it for this meter. The meter number must already be in range: Select_meter and
    // Select_meter_points pass only a nonzero Dim_instance result, and Meter_name tests the range
    // itself.
    return Db_getval(Db_getval_of<emon_is_an_emon>(em) == EMON_IS_AN_EMON_GENERIC ? emgn_addr : emon_addr, em);
}
void Select_meter(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    const int32_t em = Dim_instance(DK_EM, r.a);
    (*d)[DK_EM] = em;
    // With no valid meter the node element is left as it was, not cleared.
    if (em)
        (*d)[DK_OCTL] = Meter_node(em);
}
// One request number serves two dimensions, and the node type tells which. Number 3 with the panel
// type gives panel 3 and channel 0; with another type it gives panel 0 and channel 3. Clearing the
// other element keeps an earlier selection from showing through.
void Select_lighting_node(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    const bool panel = r.nodetype == BDPT_KIND_LP;
    (*d)[DK_LP] = panel ? Dim_instance(DK_LP, r.a) : 0;
    (*d)[DK_CH] = panel ? 0 : Dim_instance(DK_CH, r.a);
}
// Fills the elements for every generic kind at once without looking at the status type. A request
// with a = 2 and b = 3 selects air handler 2, group 2, circuit 3 and drive 3, each if its
// dimension reaches that far. Code that reads the selection must pick by status type, as
// Generic_name does.
void Select_generic(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    (*d)[DK_AH] = Dim_instance(DK_AH, r.a);
    // Also sets the group, its rack and the case.
    Select_circuit(r, d);
    (*d)[DK_RFDRV] = Dim_instance(DK_RFDRV, r.b);
}
// The zone follows from the detector element just written, so the two lines must stay in this
// order. A zoned detector starts at zone 1; an unzoned or invalid one gets zone 0.
void Select_leak(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    (*d)[DK_LEAK] = Dim_instance(DK_LEAK, r.a);
    (*d)[DK_ZONE] = Detector_zoned((*d)[DK_LEAK]) ? 1 : 0;
}
// The request counts point indexes from 0 and the selection from 1. With a dimension of 64, index
// 0 becomes 1 and 63 becomes 64, while 64 and -1 both become 0, for none.
void Select_point_index(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    (*d)[DK_BPIDX] = r.bpidx + 1 <= dim_kind[DK_BPIDX].count && r.bpidx >= 0 ? r.bpidx + 1 : 0;
}
// The points of one node type: every kind's first point.
void Select_points_of_type(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    (*d)[DK_NTYPE] = r.a;
    (*d)[DK_MISRO] = (*d)[DK_MISVO] = (*d)[DK_MISOI] = (*d)[DK_MISSI] = 1;
}
// The number a is used twice, as the node type by the call below and as the meter. It is stored
// unchecked as the node type, but checked against the dimension as a meter.
void Select_meter_points(const KIND_REQUEST& r, DIMS_VECTOR* d)
{
    Select_points_of_type(r, d);
    const int32_t em = Dim_instance(DK_EM, r.a);
    (*d)[DK_EM] = em;
    // The meter's node is selected only outside configuration, for a request of the meter node
    // type and with a valid meter. In any other case the node element keeps its earlier value.
    if (!r.isconfigure && r.nodetype == BDPT_KIND_EM && em)
        (*d)[DK_OCTL] = Meter_node(em);
}

// --- The address parameter whose groups name the object.
int32_t Pack_groups(int32_t) { return rfgn_pack; }
// The status type is unused in these functions. They take it because Generic_groups_of needs it
// and all of them share one signature.
int32_t Circuit_groups(int32_t) { return rfgn_addr; }
int32_t Hvac_groups(int32_t) { return hvgn_addr; }
int32_t Drive_groups(int32_t) { return rfgn_drive; }
// The signature carries no object number, so the meter is taken from the page's selection,
// web_page_dim. That selection must be set for the meter before this is asked, or the answer
// belongs to another meter.
int32_t Meter_groups(int32_t)
{
    const int32_t em = web_page_dim[DK_EM];
    // With no meter selected the stored type is not read, and the answer is the plain meter's
    // address parameter.
    return em >= 1 && Db_getval_of<emon_is_an_emon>(em) == EMON_IS_AN_EMON_GENERIC ? emgn_addr : emon_addr;
}
// Chooses by status type the same parameters that the rows of those kinds name directly. 0 stands
// for no parameter, as it does in Kind_group_address.
int32_t Generic_groups_of(int32_t stype)
{
    switch (stype) {
    case STYPE_HVAC: return hvgn_addr;
    case STYPE_GENERIC_CIRCUIT: return rfgn_addr;
    case STYPE_GENERIC_PACK: return rfgn_pack;
    case STYPE_DRIVE: return rfgn_drive;
    default: return 0;
    }
}

// --- The object's name.
bool Group_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    // Takes the group from the selection, so one of the Select functions must have filled it. True
    // tells only that the kind supplies a name; what the text is for group 0 is left to the
    // function called.
    Suction_group_name_text(name, size, d[DK_SG]);
    return true;
}
// The condenser of the selected group's rack and the rack itself, as their page headings name them.
bool Condenser_kind_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    // A condenser request names a group, so the rack read here is the one Select_group derived
    // from it.
    Condenser_name_text(name, size, d[DK_RK]);
    return true;
}
bool Rack_kind_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    Rack_name_text(name, size, d[DK_RK]);
    return true;
}
// The points, by the names their pages show.
bool Input_kind_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    Onoff_input_name(name, size, d[DK_MISOI]);
    return true;
}
bool Relay_kind_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    Relay_output_name(name, size, d[DK_MISRO]);
    return true;
}
bool Sensor_kind_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    Sensor_input_name(name, size, d[DK_MISSI]);
    return true;
}
bool Output_kind_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    Var_output_name(name, size, d[DK_MISVO]);
    return true;
}
bool Circuit_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    // Group, circuit and case are passed on together, since a circuit number means something only
    // within its group.
    Circuit_object_name(name, size, d[DK_SG], d[DK_CT], d[DK_CA]);
    return true;
}
bool Hvac_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    Hvac_unit_name_text(name, size, d[DK_AH]);
    return true;
}
// A meter by the name of its node (name's size is at least that of a node's name).
bool Meter_name(int32_t, const DIMS_VECTOR& d, char* name, size_t)
{
    // Two range tests guard two reads: the meter number before its node is looked up, and the node
    // number before its name is read. When either fails, the name buffer stays as the caller
    // passed it, and the result is still true.
    if (d[DK_EM] >= 1 && d[DK_EM] <= dim_kind[DK_EM].count) {
        const int32_t octl = Meter_node(d[DK_EM]);
        if (octl >= 1 && octl <= dim_kind[DK_OCTL].count)
            Db_gets(name, octl_name, DB_IDX_POINT, octl);
    }
    return true;
}
// A lighting zone by the name its page and the lighting list show; none for a zone out of range.
bool Zone_kind_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    if (d[DK_LZ] < 1 || d[DK_LZ] > dim_kind[DK_LZ].count)
        return false;
    Lite_zone_name(name, size, d[DK_LZ]);
    return true;
}
bool Leak_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    Leak_name_text(name, size, d[DK_LEAK], 0);
    return true;
}
bool Drive_name(int32_t, const DIMS_VECTOR& d, char* name, size_t size)
{
    // A drive is numbered within its group, so both elements are needed.
    Gn_drive_name_text(name, size, d[DK_SG], d[DK_RFDRV]);
    return true;
}
// A generic controller's HVAC unit, circuit or suction group; no name for its other kinds.
bool Generic_name(int32_t stype, const DIMS_VECTOR& d, char* name, size_t size)
{
    // Hands over to the name functions of the plain kinds. This works because Select_generic has
    // filled the elements each of them reads.
    if (stype == STYPE_HVAC)
        Hvac_name(stype, d, name, size);
    else if (stype == STYPE_GENERIC_CIRCUIT)
        Circuit_name(stype, d, name, size);
    else if (stype == STYPE_GENERIC_PACK)
        Group_name(stype, d, name, size);
    // True also for a status type that matched none of the branches, with the buffer left
    // untouched.
    return true;
}

// --- Whether the object takes its alternate pages.
bool Rack_generic(const DIMS_VECTOR& d)
{
    // With rack 0, as for a group that sits in no rack, the type is not read and the answer is
    // false. Db_getval_of takes the rack number counted from 1, unlike the pv accessors.
    return d[DK_RK] > 0 && Db_getval_of<refr_type_of_rack>(d[DK_RK]) == REFR_TYPE_OF_RACK_GENERIC;
}
bool Circuit_generic(const DIMS_VECTOR& d)
{
    // A circuit's type is stored by group and circuit, so both must be selected before it can be
    // read.
    return d[DK_SG] && d[DK_CT] && Db_getval_of<rfct_type>(d[DK_SG], d[DK_CT]) == RFCT_TYPE_GENERIC;
}
bool Hvac_generic(const DIMS_VECTOR& d)
{
    // Air handler 0 means none selected and must not be used as an index.
    return d[DK_AH] && Db_getval_of<hvac_cntl_mthd>(d[DK_AH]) == HVAC_CNTL_MTHD_GENERIC;
}
// A group that a pack controller's node runs keeps the pack page asked for; a group no controller
// runs (its rack set back to its own control, which frees the node) has the standard group page.
bool Pack_node_assigned(const DIMS_VECTOR& d) { return d[DK_SG] > 0 && Db_getval(rfgn_pack, d[DK_SG]) != 0; }
// A drive shows its node's groups once the group and the drive are named.
bool Drive_named(const DIMS_VECTOR& d) { return d[DK_SG] && d[DK_RFDRV]; }
// The same test that Select_leak uses for the zone element, so the zone page and a selected zone
// go together.
bool Leak_zoned(const DIMS_VECTOR& d) { return Detector_zoned(d[DK_LEAK]); }

// The rows.  A row's members are written as ".member = value", one kind a row (the build reads
// them too).
constexpr OBJECT_KIND KINDS[] = {
    {.combo = COMBO_CONDENSER, .name = "condenser", .page_stype = STYPE_CONDENSER, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_CONDENSER}, .tab_types = {1}, .io_by_rack = true, .audit_tab_label = false,
     .missing = Group_object_missing, .first = First_kind_group, .select = Select_group, .groups = nullptr,
     .name_text = Condenser_kind_name, .pick = PAGE_PICK::CONDENSER_STYLE, .variant = nullptr, .standard = nullptr,
     .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_GROUP, .name = "group", .page_stype = STYPE_GROUP, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_GENERIC_PACK, STYPE_GROUP}, .tab_types = {2}, .io_by_rack = true, .audit_tab_label = true,
     .missing = Group_object_missing, .first = First_kind_group, .select = Select_group, .groups = Pack_groups,
     .name_text = Group_name, .pick = PAGE_PICK::PAGES, .variant = Rack_generic,
     .standard = &WEB_CATALOGUE::suction_group, .alternate = &WEB_CATALOGUE::generic_pack,
     .alternate_groups = rfgn_pack, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_RACK_GROUP, .name = "rack_group", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {}, .io_by_rack = false, .audit_tab_label = true, .missing = Group_object_missing,
     .first = First_kind_group, .select = Select_group, .groups = Pack_groups, .name_text = Group_name,
     .pick = PAGE_PICK::PAGES, .variant = Rack_generic, .standard = &WEB_CATALOGUE::suction_group,
     .alternate = &WEB_CATALOGUE::generic_pack, .alternate_groups = rfgn_pack, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_CIRCUIT_STATUS, .name = "circuit_status", .page_stype = 0, .generic_stype = 0,
     .alias = COMBO_CIRCUIT, .stypes = {STYPE_GENERIC_CIRCUIT, STYPE_CIRCUIT}, .tab_types = {3}, .io_by_rack = true,
     .audit_tab_label = false, .missing = Circuit_object_missing, .first = First_circuit, .select = Select_circuit,
     .groups = Circuit_groups, .name_text = Circuit_name, .pick = PAGE_PICK::PAGES, .variant = Circuit_generic,
     .standard = &WEB_CATALOGUE::circuit, .alternate = &WEB_CATALOGUE::generic_circuit,
     .alternate_groups = rfgn_addr, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_CIRCUIT, .name = "circuit", .page_stype = STYPE_CIRCUIT, .generic_stype = STYPE_GENERIC_CIRCUIT,
     .alias = 0, .stypes = {}, .tab_types = {4}, .io_by_rack = true, .audit_tab_label = true,
     .missing = Circuit_object_missing, .first = First_circuit, .select = Select_circuit, .groups = Circuit_groups,
     .name_text = Circuit_name, .pick = PAGE_PICK::PAGES, .variant = Circuit_generic,
     .standard = &WEB_CATALOGUE::circuit, .alternate = &WEB_CATALOGUE::generic_circuit,
     .alternate_groups = rfgn_addr, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_HVAC, .name = "hvac", .page_stype = STYPE_HVAC, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_HVAC}, .tab_types = {5}, .io_by_rack = false, .audit_tab_label = true, .missing = Hvac_missing,
     .first = nullptr, .select = Select_one<DK_AH>, .groups = Hvac_groups, .name_text = Hvac_name,
     .pick = PAGE_PICK::PAGES, .variant = Hvac_generic, .standard = &WEB_CATALOGUE::hvac,
     .alternate = &WEB_CATALOGUE::generic_hvac, .alternate_groups = hvgn_addr, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_ZONE, .name = "zone", .page_stype = STYPE_ZONE, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_ZONE, STYPE_ZONE_DIMMER, STYPE_LIGHTING_CIRCUIT}, .tab_types = {7}, .io_by_rack = false,
     .audit_tab_label = false, .missing = Zone_missing, .first = nullptr, .select = Select_one<DK_LZ>,
     .groups = nullptr, .name_text = Zone_kind_name, .pick = PAGE_PICK::NONE, .variant = nullptr, .standard = nullptr,
     .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_SCHEDULE, .name = "schedule", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {8}, .io_by_rack = true, .audit_tab_label = false, .missing = Schedule_missing, .first = nullptr,
     .select = Select_one<DK_GSP>, .groups = nullptr, .name_text = nullptr, .pick = PAGE_PICK::NONE,
     .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_METER, .name = "meter", .page_stype = STYPE_METER, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_METER}, .tab_types = {9}, .io_by_rack = false, .audit_tab_label = true,
     .missing = Meter_missing, .first = nullptr, .select = Select_meter, .groups = Meter_groups,
     .name_text = Meter_name, .pick = PAGE_PICK::NONE, .variant = nullptr, .standard = nullptr, .alternate = nullptr,
     .alternate_groups = 0, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_LIGHTING_NODE, .name = "lighting_node", .page_stype = 0, .generic_stype = 0, .alias = 0,
     .stypes = {}, .tab_types = {11}, .io_by_rack = false, .audit_tab_label = false, .missing = Lighting_node_missing,
     .first = nullptr, .select = Select_lighting_node, .groups = nullptr, .name_text = nullptr,
     .pick = PAGE_PICK::NONE, .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_NODE, .name = "node", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Node_missing, .first = nullptr,
     .select = Select_one<DK_OCTL>, .groups = nullptr, .name_text = nullptr, .pick = PAGE_PICK::NONE,
     .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_GENERIC, .name = "generic", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {}, .io_by_rack = false, .audit_tab_label = true, .missing = Generic_missing, .first = nullptr,
     .select = Select_generic, .groups = Generic_groups_of, .name_text = Generic_name,
     .pick = PAGE_PICK::BY_STATUS_TYPE, .variant = nullptr, .standard = nullptr, .alternate = nullptr,
     .alternate_groups = 0, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_LEAK, .name = "leak", .page_stype = STYPE_LEAK, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_LEAK}, .tab_types = {12}, .io_by_rack = false, .audit_tab_label = false,
     .missing = Leak_missing, .first = nullptr, .select = Select_leak, .groups = nullptr, .name_text = Leak_name,
     .pick = PAGE_PICK::PAGES, .variant = Leak_zoned, .standard = &WEB_CATALOGUE::leak,
     .alternate = &WEB_CATALOGUE::leak_zone, .alternate_groups = 0, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_CALC_POINT, .name = "calc_point", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {13}, .io_by_rack = false, .audit_tab_label = false, .missing = Calc_point_missing, .first = nullptr,
     .select = Select_one<DK_CALPT>, .groups = nullptr, .name_text = nullptr, .pick = PAGE_PICK::NONE,
     .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_INPUT, .name = "input", .page_stype = STYPE_INPUT, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_INPUT}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false,
     .missing = Input_missing, .first = nullptr, .select = Select_one<DK_MISOI>, .groups = nullptr,
     .name_text = Input_kind_name, .pick = PAGE_PICK::POINT, .variant = nullptr, .standard = nullptr, .alternate = nullptr,
     .alternate_groups = 0, .keeps_page = nullptr, .point_assign = mis_oi},
    {.combo = COMBO_RELAY, .name = "relay", .page_stype = STYPE_RELAY, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_RELAY}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false,
     .missing = Relay_missing, .first = nullptr, .select = Select_one<DK_MISRO>, .groups = nullptr,
     .name_text = Relay_kind_name, .pick = PAGE_PICK::POINT, .variant = nullptr, .standard = nullptr, .alternate = nullptr,
     .alternate_groups = 0, .keeps_page = nullptr, .point_assign = mis_ro},
    {.combo = COMBO_SENSOR, .name = "sensor", .page_stype = STYPE_SENSOR, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_SENSOR}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false,
     .missing = Sensor_missing, .first = nullptr, .select = Select_one<DK_MISSI>, .groups = nullptr,
     .name_text = Sensor_kind_name, .pick = PAGE_PICK::POINT, .variant = nullptr, .standard = nullptr, .alternate = nullptr,
     .alternate_groups = 0, .keeps_page = nullptr, .point_assign = mis_si},
    {.combo = COMBO_OUTPUT, .name = "output", .page_stype = STYPE_OUTPUT, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_OUTPUT}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false,
     .missing = Output_missing, .first = nullptr, .select = Select_one<DK_MISVO>, .groups = nullptr,
     .name_text = Output_kind_name, .pick = PAGE_PICK::POINT, .variant = nullptr, .standard = nullptr, .alternate = nullptr,
     .alternate_groups = 0, .keeps_page = nullptr, .point_assign = mis_vo},
    {.combo = COMBO_INPUT_POINT, .name = "input_point", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Never_missing, .first = nullptr,
     .select = Select_point_index, .groups = nullptr, .name_text = nullptr, .pick = PAGE_PICK::NONE,
     .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_RELAY_POINT, .name = "relay_point", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Never_missing, .first = nullptr,
     .select = Select_point_index, .groups = nullptr, .name_text = nullptr, .pick = PAGE_PICK::NONE,
     .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_SENSOR_POINT, .name = "sensor_point", .page_stype = 0, .generic_stype = 0, .alias = 0,
     .stypes = {}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Never_missing,
     .first = nullptr, .select = Select_point_index, .groups = nullptr, .name_text = nullptr, .pick = PAGE_PICK::NONE,
     .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_OUTPUT_POINT, .name = "output_point", .page_stype = 0, .generic_stype = 0, .alias = 0,
     .stypes = {}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Never_missing,
     .first = nullptr, .select = Select_point_index, .groups = nullptr, .name_text = nullptr, .pick = PAGE_PICK::NONE,
     .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_POINTS_OF_TYPE, .name = "points_of_type", .page_stype = 0, .generic_stype = 0, .alias = 0,
     .stypes = {}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Never_missing,
     .first = nullptr, .select = Select_points_of_type, .groups = nullptr, .name_text = nullptr,
     .pick = PAGE_PICK::POINT, .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_DRIVE, .name = "drive", .page_stype = STYPE_DRIVE, .generic_stype = 0, .alias = 0,
     .stypes = {STYPE_DRIVE}, .tab_types = {18}, .io_by_rack = true, .audit_tab_label = true,
     .missing = Drive_object_missing, .first = First_kind_group, .select = Select_drive, .groups = Drive_groups,
     .name_text = Drive_name, .pick = PAGE_PICK::PAGES, .variant = Drive_named,
     .standard = &WEB_CATALOGUE::generic_drive, .alternate = &WEB_CATALOGUE::generic_drive,
     .alternate_groups = rfgn_drive, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_METER_POINTS, .name = "meter_points", .page_stype = 0, .generic_stype = 0, .alias = 0,
     .stypes = {}, .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Never_missing,
     .first = nullptr, .select = Select_meter_points, .groups = nullptr, .name_text = nullptr,
     .pick = PAGE_PICK::NONE, .variant = nullptr, .standard = nullptr, .alternate = nullptr, .alternate_groups = 0, .keeps_page = nullptr,
     .point_assign = 0},
    {.combo = COMBO_PACK_GROUP, .name = "pack_group", .page_stype = STYPE_GENERIC_PACK, .generic_stype = 0,
     .alias = 0, .stypes = {}, .tab_types = {21, 22, 23}, .io_by_rack = false, .audit_tab_label = false,
     .missing = Group_object_missing, .first = First_kind_group, .select = Select_group, .groups = Pack_groups,
     .name_text = Group_name, .pick = PAGE_PICK::PAGES, .variant = Rack_generic,
     .standard = &WEB_CATALOGUE::suction_group, .alternate = &WEB_CATALOGUE::generic_pack,
     .alternate_groups = rfgn_pack, .keeps_page = Pack_node_assigned, .point_assign = 0},
    {.combo = COMBO_RACK, .name = "rack", .page_stype = STYPE_GROUP, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Rack_object_missing,
     .first = First_rack, .select = Select_rack, .groups = nullptr, .name_text = Rack_kind_name, .pick = PAGE_PICK::PAGES,
     .variant = Rack_generic, .standard = nullptr, .alternate = &WEB_CATALOGUE::generic_pack,
     .alternate_groups = rfgn_pack, .keeps_page = nullptr, .point_assign = 0},
    {.combo = COMBO_COMPRESSOR, .name = "compressor", .page_stype = 0, .generic_stype = 0, .alias = 0, .stypes = {},
     .tab_types = {}, .io_by_rack = false, .audit_tab_label = false, .missing = Compressor_missing,
     .first = First_kind_group, .select = Select_compressor, .groups = nullptr, .name_text = nullptr,
     .pick = PAGE_PICK::PAGES, .variant = Rack_generic, .standard = nullptr,
     .alternate = &WEB_CATALOGUE::generic_pack, .alternate_groups = rfgn_pack, .keeps_page = nullptr,
     .point_assign = 0},
};

// Each kind once, each status type and each tab type of one kind only.
constexpr bool Rows_sound()
{
    for (size_t i = 0; i < std::size(KINDS); ++i) {
        // COMBO_NONE is what the lookups below answer for "no kind", so no row may carry that
        // number or one below it.
        if (KINDS[i].combo <= COMBO_NONE)
            return false;
        // Starting at i + 1 compares each pair of rows once and never a row with itself. A value
        // repeated inside one row is therefore not looked for; it would do no harm, as both
        // entries lead to the same kind.
        for (size_t j = i + 1; j < std::size(KINDS); ++j) {
            if (KINDS[i].combo == KINDS[j].combo)
                return false;
            // A 0 is an empty place in the list and is skipped; otherwise any two rows without
            // status types would clash.
            for (int32_t s : KINDS[i].stypes)
                for (int32_t t : KINDS[j].stypes)
                    if (s != 0 && s == t)
                        return false;
            // The same for the tab types: 3 stands in the circuit_status row only and 4 in the
            // circuit row only, so each leads to one kind.
            for (int32_t s : KINDS[i].tab_types)
                for (int32_t t : KINDS[j].tab_types)
                    if (s != 0 && s == t)
                        return false;
        }
    }
    return true;
}
// The lookups below stop at the first match, so a value in two rows would silently hide the later
// row. Checking while compiling makes such a table fail the build, and lets rows stand in any
// order.
static_assert(Rows_sound(), "object kinds: a kind, a status type or a tab type twice");
}  // namespace

// Gives other units a read-only view while the table itself stays private to this one. The table
// has static storage, so the view and pointers to its rows stay valid while the program runs.
const std::span<const OBJECT_KIND> object_kinds{KINDS};

// Turns a request's number into a selection element: with a dimension of 32, 32 stays 32, while
// 33, 0 and -1 become 0, for none. The kind indexes dim_kind unchecked, so it must be one of the
// DK_ numbers.
int32_t Dim_instance(int32_t kind, int32_t value)
{
    return value >= 1 && value <= dim_kind[kind].count ? value : 0;
}

// Returns a pointer into the constant table, so the caller never frees it. COMBO_NONE and unknown
// numbers give null, which the functions below test before they use the row.
const OBJECT_KIND* Object_kind(int32_t combo)
{
    for (const OBJECT_KIND& k : KINDS)
        if (k.combo == combo)
            return &k;
    return nullptr;
}

// Searches the rows' stypes lists, not their page_stype. The two can differ: STYPE_CIRCUIT leads
// to COMBO_CIRCUIT_STATUS, though it is the page status type of COMBO_CIRCUIT, and
// STYPE_GENERIC_PACK leads to COMBO_GROUP, not to COMBO_PACK_GROUP.
int32_t Stype_combo(int32_t stype)
{
    for (const OBJECT_KIND& k : KINDS)
        for (int32_t s : k.stypes)
            if (s != 0 && s == stype)
                return k.combo;
    return COMBO_NONE;
}

// Tab types 21, 22 and 23 all lead to COMBO_PACK_GROUP. A type that no row lists, such as 6, gives
// COMBO_NONE, and so does 0, because empty places are skipped.
int32_t Cfgtype_combo(int32_t type)
{
    for (const OBJECT_KIND& k : KINDS)
        for (int32_t t : k.tab_types)
            if (t != 0 && t == type)
                return k.combo;
    return COMBO_NONE;
}

// Two lookups, from tab type to kind and from kind to row. Type 18 reaches the drive row and gives
// true, 5 reaches the hvac row and gives false, and an unlisted type finds no row and gives false.
bool Cfgtype_lists_rack(int32_t type)
{
    const OBJECT_KIND* k = Object_kind(Cfgtype_combo(type));
    return k && k->io_by_rack;
}

// False for a kind without a row, so false alone does not prove that the object exists. The row's
// test is called without a null check: every row must set "missing", with Never_missing where
// there is nothing to test.
bool Kind_object_missing(int32_t combo, const KIND_REQUEST& r)
{
    const OBJECT_KIND* k = Object_kind(combo);
    return k && k->missing(r);
}

// Looks the row up and passes it on; a caller that already holds the row can call the second
// function directly. An unknown kind passes null, which that function accepts.
void Kind_first_object(int32_t combo, int32_t* a, int32_t* b) { Kind_row_first_object(Object_kind(combo), a, b); }

void Kind_row_first_object(const OBJECT_KIND* k, int32_t* a, int32_t* b)
{
    *a = *b = 0;
    // Kinds that hang on a group or a rack bring their own search, because their first object need
    // not be number 1. Both outputs are already 0 here, so a search may leave one unset.
    if (k && k->first) {
        k->first(a, b);
        return;
    }
    // Any other kind: its object 1, when the plant has one.
    KIND_REQUEST first{};
    // Matters for COMBO_GENERIC only: its test chooses by status type, so its first object is air
    // handler 1 when the plant has one.
    first.stype = STYPE_HVAC;
    // Matters for the lighting node: with no panel type named the request reads as a channel,
    // which is not checked against the count of panels.
    first.nodetype = NODETYPE_ANY;
    first.a = 1;
    // Only a is asked about; b and c stay 0. With no meters configured the meter test refuses
    // number 1 and the result is 0. A null row has no test to refuse it and gives 1.
    first.named = true;
    *a = k && k->missing(first) ? 0 : 1;
}

bool Kind_point_of_other_kind(int32_t combo, BDPT_KIND nodetype, int32_t point)
{
    return Kind_row_point_of_other_kind(Object_kind(combo), nodetype, point);
}

// Tells whether a board point is held by something other than the kind's own parameter. A node
// type past the boards or point 0 names no board point, so there is nothing to compare and the
// answer is false.
bool Kind_row_point_of_other_kind(const OBJECT_KIND* k, BDPT_KIND nodetype, int32_t point)
{
    // Node types 0 and 1 name digital points, 2 and 3 analog points.
    if (nodetype > BDPT_KIND_BOARD_LAST || point == 0)
        return false;
    // Only the input, relay, sensor and output rows set point_assign. Other kinds make no claim on
    // a point, so no point can be wrong for them.
    if (!k || k->point_assign == 0)
        return false;
    const int32_t kind = nodetype <= BDPT_KIND_DIGITAL_LAST ? DK_DIGI : DK_ANLG;
    // A number outside the dimension counts as a point of another kind. Returning here also keeps
    // it from being used as an index in the read below.
    if (point < 1 || point > dim_kind[kind].count)
        return true;
    // Each point stores the number of the parameter it is assigned to. For a relay request on
    // digital point 5, boot_digi_pnum at 5 must equal mis_ro; if it holds mis_oi instead, the
    // point belongs to an input and the result is true.
    const uint16_t holder = kind == DK_DIGI ? boot_digi_pnum : boot_anlg_pnum;
    return Db_getval(holder, DB_IDX_POINT, point) != k->point_assign;
}

// The status type changes the answer only for COMBO_GENERIC. 0 means that the kind is unknown or
// has no parameter groups; for a meter the answer also depends on the page's selection.
int32_t Kind_group_address(int32_t combo, int32_t stype)
{
    const OBJECT_KIND* k = Object_kind(combo);
    return k && k->groups ? k->groups(stype) : 0;
}

// False when the kind has no row, when its row has no name function, or when that function
// declines, as the zone's does for a zone out of range. In the first two cases the name buffer is
// not touched, so its contents count only when the result is true.
bool Kind_object_name(int32_t combo, int32_t stype, const DIMS_VECTOR& d, char* name, size_t size)
{
    const OBJECT_KIND* k = Object_kind(combo);
    return k && k->name_text && k->name_text(stype, d, name, size);
}
