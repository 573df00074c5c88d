/*
 * Fills the fields of the gateway, node and module rows from the node database, the scan counters
 * and the module status records. Each member works on the field in global_v_fld and returns at
 * once when there is none. Most rows find their subject through list_arg1, whose entries are
 * 0-based node indexes, or module addresses on the module status page; the member pages of one
 * module take its address from list_dim1. The field's parameter number selects between several
 * answers where one member serves several columns. Finished numbers and lines leave through the
 * Fv_ calls.
 */
#include "screens/nodes/get_network.h"

#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/line_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t NODE_DB_SIZE = 120;        // node database entries
constexpr int32_t GATEWAYS = 4;
constexpr int32_t NODE_ADDRESSES = 199;
constexpr int32_t QZ2_MODULES = 99;          // module addresses 1-99
constexpr int32_t QZ2_SUB_MODULES = 9;       // sub-module counts k = 1-9
constexpr int32_t QZ2_COUNT_ROW = 2;         // dbsy_point_count_mod row of the sub-module counts
constexpr int32_t QZ2_MASK_BITS = 16;        // answer mask of bytes 0-1
constexpr int32_t QZ2_STATE = 6, QZ2_STATE_CMD = 7, QZ2_ERROR = 8, QZ2_CONFIGURED = 10, QZ2_REPORTED = 11;
constexpr uint8_t QZ2_NOT_REPORTED = 0xff;
constexpr int32_t COUNT_PARAMETER = 999;     // the field asks for a count instead of a parameter
constexpr int32_t SUBNET_SHARED_ROW = 9, SUBNET_SHARED = 15;   // row 9 counts subnet 15 as well
constexpr int32_t DEVLIST_KEY_COMPARED = 13;  // characters of a device-list id compared with a key
constexpr int32_t MODEL_KEY_SIZE = 9, VERSION_SIZE = 6;
constexpr const char ALT_MODEL_KEY[] = "QZD-102";  // nodes that show their alternate model id
constexpr int32_t LINE = 96;                 // line buffers (the field value cuts them to its area)

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Caps the stored count at the table size, so a count above 120 cannot carry the loops over the
// nodes past the last entry; a negative count leaves those loops empty.
int32_t Nodes_in_use()
{
    const int32_t n = pv::ndb_no_nodes();
    return n < NODE_DB_SIZE ? n : NODE_DB_SIZE;
}

// Entry e of list_arg1 (entry 0 holds the count): its element e + 1.
int32_t Arg1_entry(int32_t e) { return List_byte(list_arg1, e + 1); }

// The node index (0-based) of the focused row, -1 when the row names none in use.
int32_t Row_node()
{
    const int32_t e = List_entry();
    // Entry 0 holds the count, so with a count of 3 the rows 1 to 3 can name nodes and row 4 gives
    // -1.
    if (e < 1 || e > Arg1_entry(0))
        return -1;
    const int32_t n = Arg1_entry(e);
    // The index is checked against the nodes in use as well, so a caller that has ruled out -1 can
    // index the ndb_ tables with it.
    return n < Nodes_in_use() ? n : -1;
}

// The length of the stored field is passed along with the buffer size; the result is returned so
// that the call can stand as an argument.
const char* Model_key(char* buf, size_t size, int32_t n)
{
    return Text_field(buf, size, pv::ndb_generic_model_id(n), sizeof pv::ndb_generic_model_id(0));
}

// The stored version "1234" shown "12.34" (as far as it goes).
void Pointed_version(char* out, size_t size, const char* v)
{
    // The precisions in the format do the cutting: "1234" gives "12.34", "123" gives "12.3", and
    // characters past the fourth are dropped. Two characters or fewer have no second part and get
    // no point.
    const size_t len = std::strlen(v);
    if (len <= 2)
        Format_text(out, size, "%s", v);
    else
        Format_text(out, size, "%.2s.%.2s", v, v + 2);
}

// An index outside the table, such as the -1 of Row_node, gives 0, which is no valid address for
// Udp_count.
int32_t Node_address(int32_t n) { return n >= 0 && n < NODE_DB_SIZE ? pv::ndb_addr(n) : 0; }

// The counter rows are ordered by network address, not by node index: address 1 is row 0. The
// argument which is 1 or 2 and names the column.
int32_t Udp_count(int32_t n, int32_t which)
{
    const int32_t a = Node_address(n);
    return In(a, 1, NODE_ADDRESSES) ? pv::rscn_ip_udp_lost(a - 1, which - 1) : 0;
}

// Callers must test the result: an address outside 1-99 gives a null pointer.
const uint8_t* Qz2_record(int32_t m) { return In(m, 1, QZ2_MODULES) ? pv::dbsy_qz2_status(m - 1) : nullptr; }

// Counts how many of the nine entries are non-zero; their values are not added up.
int32_t Qz2_found(int32_t m)
{
    int32_t found = 0;
    for (int32_t k = 1; k <= QZ2_SUB_MODULES; ++k)
        if (Db_getval(dbsy_point_count_mod, QZ2_COUNT_ROW, k, m) != 0)
            ++found;
    return found;
}

// Shows one byte of the status record of the module in list_dim1, or 0 when that address has no
// record.
void Qz2_byte_value(int32_t at)
{
    const uint8_t* r = Qz2_record(pv::list_dim1());
    Fv_int(r ? r[at] : 0, 0);
}

// The device name of the device list for a model key: the entry whose id begins with the key and,
// for a node with a device slot, whose file is the slot's; "" when none is found.
void Device_list_name(char* out, size_t size, const char* key, int32_t address)
{
    out[0] = '\0';
    BDPT_REC rec{};
    Bdpt_set_direct(&rec, BDPT_KIND_GN, address);
    // A point outside the node slots leaves slot 0, and the entry is then chosen by its key alone.
    const int32_t slot = In(rec.point, 1, NODE_SLOTS) ? pv::octl_generic_file_idx(rec.point - 1) : 0;
    char file[24] = {};
    const bool by_file = In(slot, 1, DEVICE_SLOT_COUNT);
    if (by_file)
        Db_gets(file, octl_generic_filename, slot);
    const int32_t count = Db_getval(octl_generic_devlist_num);
    for (int32_t i = 1; i <= count; ++i) {
        char id[24] = {};
        if (Db_gets(id, octl_generic_devlist_id, i) != 0)
            break;   // past the list's dimension
        // The comparison includes the terminators, so a key shorter than 13 characters must equal
        // the id as a whole; only from 13 characters on is the rest of both ignored.
        if (std::strncmp(id, key, DEVLIST_KEY_COMPARED) != 0)
            continue;
        if (by_file) {
            char entry_file[24] = {};
            Db_gets(entry_file, octl_generic_devlist_filename, i);
            if (std::strcmp(entry_file, file) != 0)
                continue;
        }
        char name[24] = {};
        Db_gets(name, octl_generic_devlist_name, i);
        Format_text(out, size, "%s", name);
        return;
    }
}

}  // namespace

void Get_circuit_leak()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The field's own parameter, read at the current selection, holds the detector number; 0 means
    // that none is assigned and shows the phrase for none.
    const int32_t v = Db_getval(f->pnum, DB_IDX_VECTOR, cur_dim);
    Fv_int(v, 0);
    if (v == 0) {
        Fv_text(Phrase_text(FPH_None));
        return;
    }
    char name[LINE] = {};
    if (Db_gets(name, glob_leak_name, v) != 0)
        name[0] = '\0';   // a detector number past the detectors names none
    Fv_text(name);
}

// Answers two questions by the field's parameter: with COUNT_PARAMETER the nodes in use whose
// model is a gateway, otherwise the gateway entries with a non-zero address.
void Get_gateways()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    int32_t count = 0;
    if (f->pnum == COUNT_PARAMETER) {
        char key[MODEL_KEY_SIZE + 1];
        for (int32_t n = 0; n < Nodes_in_use(); ++n)
            if (Dev_gateway_model(Model_key(key, sizeof key, n), sizeof key) != 0)
                ++count;
    } else {
        for (int32_t g = 0; g < GATEWAYS; ++g)
            if (pv::rscn_ip_gw_addr(g) != 0)
                ++count;
    }
    Fv_int(count, 0);
}

void Get_node_subnet()
{
    if (!global_v_fld)
        return;
    const int32_t row = Field_ordinal();
    int32_t count = 0;
    for (int32_t n = 0; n < Nodes_in_use(); ++n) {
        const int32_t s = pv::ndb_subnet(n);
        // Row 9 adds the nodes of subnets 9 and 15; another row counts only the subnet of its own
        // number.
        if (s == row || (row == SUBNET_SHARED_ROW && s == SUBNET_SHARED))
            ++count;
    }
    Fv_int(count, 0);
}

void Gateway_info()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t n = Row_node();
    if (n < 0)
        return;
    if (f->pnum == COUNT_PARAMETER) {
        int32_t count = 0;
        // The stored gateway of a node is compared with this row's 0-based node index, not with
        // its network address.
        for (int32_t k = 0; k < Nodes_in_use(); ++k)
            if (pv::ndb_gateway(k) == n)
                ++count;
        Fv_int(count, 0);
        return;
    }
    if (f->pnum == dbsy_node_status) {
        Fv_int(Gn_node_state(Node_address(n)), 0);
        return;
    }
    if (f->pnum == rscn_ip_gw_bus_quality) {
        // A node that is none of the four gateways has no bus quality: 0.
        int32_t quality = 0;
        // The row's node is matched to a gateway entry by IP address. Entries with address 0 are
        // skipped, as a node without an address would otherwise match an unused one.
        for (int32_t g = 0; g < GATEWAYS; ++g)
            if (pv::rscn_ip_gw_addr(g) != 0 && pv::rscn_ip_gw_addr(g) == pv::ndb_ip_addr(n)) {
                quality = pv::rscn_ip_gw_bus_quality(g);
                break;
            }
        Fv_int(quality, 0);
        return;
    }
    char key[MODEL_KEY_SIZE + 1], stored[VERSION_SIZE + 1], version[LINE];
    const int32_t model = Dev_gateway_model(Model_key(key, sizeof key, n), sizeof key);
    const char* model_text = model == 2 ? Phrase_text(FPH_PI_100) : model == 1 ? Phrase_text(FPH_PI_200) : "???";
    Text_field(stored, sizeof stored, pv::ndb_generic_model_version(n), sizeof pv::ndb_generic_model_version(0));
    Pointed_version(version, sizeof version, stored);
    const uint8_t suffix = pv::rscn_ip_gw_sw_suffix(n);
    const size_t len = std::strlen(version);
    // Only a printable character is appended, and only while the terminator still fits. Version
    // "12.34" with suffix "b" becomes "12.34b", which exactly fills the six characters of the
    // column.
    if (suffix >= ' ' && suffix < 0x7f && len + 1 < sizeof version) {
        version[len] = static_cast<char>(suffix);
        version[len + 1] = '\0';
    }
    char line[LINE];
    Format_text(line, sizeof line, "%3d %-6.6s %-6.6s", Node_address(n), model_text, version);
    Fv_text_kind(line);
}

void PI_Deivce_info()
{
    if (!global_v_fld)
        return;
    const int32_t n = Row_node();
    if (n < 0)
        return;
    char key[MODEL_KEY_SIZE + 1], line[LINE];
    Format_text(line, sizeof line, "%3d %-8.8s", Node_address(n), Model_key(key, sizeof key, n));
    Fv_text_kind(line);
}

// A row without a node still writes 0 here, because the -1 passes through Udp_count, whereas the
// text members leave such a field untouched.
void PI_Deivce_info_send()
{
    if (global_v_fld)
        Fv_int(Udp_count(Row_node(), 1), FV_MIN_NONE);
}

void PI_Deivce_info_rec()
{
    if (global_v_fld)
        Fv_int(Udp_count(Row_node(), 2), FV_MIN_NONE);
}

void PI_Deivce_info_lost()
{
    if (!global_v_fld)
        return;
    const int32_t n = Row_node();
    // The subtraction is done unsigned so that it cannot overflow; counts of 5 and 7 come out as
    // -2 after the cast.
    Fv_int(static_cast<int32_t>(static_cast<uint32_t>(Udp_count(n, 1)) - static_cast<uint32_t>(Udp_count(n, 2))), FV_MIN_NONE);
}

void Generic_IO_info()
{
    if (!global_v_fld)
        return;
    const int32_t n = Row_node();
    if (n < 0)
        return;
    const int32_t a = Node_address(n);
    char model[MODEL_KEY_SIZE + 1], stored[VERSION_SIZE + 1], key[LINE], version[LINE], name[LINE];
    Model_key(model, sizeof model, n);
    Text_field(stored, sizeof stored, pv::ndb_generic_model_version(n), sizeof pv::ndb_generic_model_version(0));
    // The look-up key joins model and version with an underscore and uses the version without its
    // point, so it must be built from the stored text.
    Format_text(key, sizeof key, "%s_%s", model, stored);
    Pointed_version(version, sizeof version, stored);
    Device_list_name(name, sizeof name, key, a);
    // Without a device-list entry the gateway models supply the name, and a node that is no
    // gateway either is shown as unconfigured.
    if (!name[0]) {
        switch (Dev_gateway_model(model, sizeof model)) {
        case 1: Format_text(name, sizeof name, "%s", DEV_GATEWAY1_MODEL); break;
        case 2: Format_text(name, sizeof name, "%s", DEV_GATEWAY2_MODEL); break;
        default: Format_text(name, sizeof name, "%s", Phrase_text(FPH_Uncfg)); break;
        }
    }
    // The model is exchanged only after the name look-ups, which need the generic model id.
    if (std::strcmp(model, ALT_MODEL_KEY) == 0)
        Text_field(model, sizeof model, pv::ndb_alt_model_id(n), sizeof pv::ndb_alt_model_id(0));
    char line[LINE];
    Format_text(line, sizeof line, "%3d  %-8.8s  %-16.16s  %-5.5s", a, model, name, version);
    Fv_text_kind(line);
}

void QZ2_IO_Status()
{
    if (!global_v_fld)
        return;
    const int32_t e = Page_row_entry();
    // A row without an entry becomes address 0, for which Qz2_record returns null, and the field
    // is left alone.
    const int32_t m = e >= 0 ? Arg1_entry(e) : 0;
    const uint8_t* r = Qz2_record(m);
    if (!r)
        return;
    const int32_t configured = r[QZ2_CONFIGURED], found = Qz2_found(m);
    // The larger count decides: with 3 configured and 5 found, five columns are drawn.
    const int32_t columns = configured > found ? configured : found;
    // Byte 0 carries columns 1-8 and byte 1 columns 9-16: the bytes 0x05 and 0x01 mark columns 1,
    // 3 and 9 as answering.
    const uint32_t mask = static_cast<uint32_t>(r[0] | r[1] << 8);
    char line[FV_TEXT_SIZE];
    Format_text(line, sizeof line, "%3d  %3d/%-3d ", m, found, configured);
    // The columns that no longer fit the field's text are left off.
    for (int32_t j = 0; j < columns; ++j) {
        const size_t len = std::strlen(line);
        // Room is needed for a blank, a two-character word and the terminator.
        if (len + 3 >= sizeof line)
            break;
        // The not-reported mark is tested first and overrides the mask for the whole row; columns
        // past the 16 mask bits show the error word.
        const char* word = r[QZ2_REPORTED] == QZ2_NOT_REPORTED ? "**"
                           : j < QZ2_MASK_BITS && (mask >> j & 1u) ? Phrase_text(FPH_OK)
                                                                   : Phrase_text(FPH_Er);
        Format_text(line + len, sizeof line - len, " %s", word);
    }
    Fv_text_kind(line);
}

// The module comes from list_dim1 instead of the row, and the two counts stand as found, then
// configured.
void QZ2CM_addr_cfg_ins()
{
    if (!global_v_fld)
        return;
    const int32_t m = pv::list_dim1();
    const uint8_t* r = Qz2_record(m);
    if (!r)
        return;
    char line[LINE];
    Format_text(line, sizeof line, "%3d   %d   %d ", m, Qz2_found(m), r[QZ2_CONFIGURED]);
    Fv_text_kind(line);
}

void QZ2CM_state()
{
    if (global_v_fld)
        Qz2_byte_value(QZ2_STATE);
}

void QZ2CM_state_cmd()
{
    if (global_v_fld)
        Qz2_byte_value(QZ2_STATE_CMD);
}

void QZ2CM_error()
{
    if (global_v_fld)
        Qz2_byte_value(QZ2_ERROR);
}

void QZ2_Module_Info()
{
    if (!global_v_fld)
        return;
    // The line starts out zeroed, so it is a valid empty text even if the formatter writes
    // nothing.
    char line[LINE] = {};
    Format_qz2_module_info(line, sizeof line, pv::list_dim1(), Field_ordinal(), pv::list_count(), false);
    Fv_text_kind(line);
}
