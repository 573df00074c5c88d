/*
 * Fills the field being displayed with the results of a network scan: selection marks, gateway and
 * node addresses, scan progress, and the SNMP details of one node. The detail getters share one
 * path: the shown index gives a LON address, the address is searched for in the SNMP records, and
 * the wanted element is read from the record found. Results go out through the shared field value,
 * and without a current field nothing is written.
 */
#include "screens/nodes/get_netscan.h"

#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/get_generic.h"
#include "screens/nodes/get_nodelists.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t SNMP_RECORDS = 120;
constexpr int32_t NDB_ID_BYTES = 8;
// Fits the longest dotted address, 15 characters, and its terminator.
constexpr int32_t IP_TEXT_SIZE = 16;

// Elements of an SNMP record.
constexpr int32_t RSV_IP = 1, RSV_ORDER_TAIL = 2, RSV_SW_VERSION = 3, RSV_ORDER_HEAD = 4, RSV_LON = 5;
// Positions count separately in the integer, text and reserved arrays: element 2 is the flash
// write count here but the host name among the texts. Each constant belongs with its own
// parameter.
constexpr int32_t INT_MAJOR = 1, INT_FLASH_WRITES = 2, INT_CONTROL_ID = 5, INT_HEAP_TOTAL = 7,
                  INT_HEAP_FREE = 8, INT_NETPAGE_FREE = 9, INT_NETPAGE_LOW = 10, INT_HEAP_LOW = 11;
constexpr int32_t STR_MINOR = 1, STR_HOST = 2, STR_MAC = 3;

// Bytes of the scan progress word.
constexpr int32_t PROGRESS_SCANNING = 0xff;
constexpr int32_t PROGRESS_QUIET = 0xfe;

// The record of the node on the detail screen; 0 none.
int32_t Shown_record()
{
    // Two steps, because the records are not ordered like the scan list: the shown index yields an
    // address, and the address finds the record.
    const int32_t s = Db_getval(smgt_jtc_show_idx);
    return Find_snmp_jtc_record(static_cast<uint16_t>(Db_getval(smgt_jtc_lon_address, s)));
}

// An integer element of the shown node's record; without a record value 0 and no text.
void Snmp_value(int32_t pnum, int32_t element)
{
    if (!global_v_fld)
        return;
    const int32_t r = Shown_record();
    Fv_int(r ? Db_getval(pnum, r, element) : 0, 0);
}

// Without a record the text stays empty, so the field goes blank.
void Snmp_text(int32_t element)
{
    if (!global_v_fld)
        return;
    const int32_t r = Shown_record();
    char text[FV_TEXT_SIZE] = "";
    if (r)
        Read_text_at(text, sizeof text, smgt_jtc_nonpnu_str, r, element);
    Fv_text(text);
}

void Selected_mark(bool selected)
{
    if (global_v_fld)
        Fv_text(Check_mark(selected));
}

// The gateway of the row: list_arg1 [o] + 1.
int32_t Row_gateway() { return Db_getval(list_arg1, Row_ordinal()) + 1; }

}  // namespace

// Returns the first match if an address occurs twice. Both sides are compared as 16 bits, so a
// stored value that reads back as -32767 still equals address 0x8001.
int32_t Find_snmp_jtc_record(uint16_t lon)
{
    for (int32_t r = 1; r <= SNMP_RECORDS; ++r)
        if (static_cast<uint16_t>(Db_getval(smgt_jtc_nonpnu_rsv, r, RSV_LON)) == lon)
            return r;
    return SNMP_RECORD_NONE;
}

void Get_rscn_chan_select() { Selected_mark(Db_getval(rscn_channel_select, Row_ordinal()) != 0); }
void Get_rscn_node_select() { Selected_mark(Db_getval(smgt_jtc_select_node, Row_entry()) != 0); }
void Get_rscn_NG640_chan_select() { Selected_mark(Db_getval(list_arg2, Row_ordinal()) != 0); }

void Get_rscn_node_ipaddr()
{
    if (!global_v_fld)
        return;
    const int32_t e = Row_entry();
    const uint32_t ip = static_cast<uint32_t>(Db_getval(smgt_jtc_detected_ip, e, 1));
    // Word 1 holds the address, and 0 there means that none was detected.
    if (ip == 0) {
        Fv_text(Phrase_text(FPH_Not_found));
        return;
    }
    char text[IP_TEXT_SIZE] = "";
    Ip_addr_to_text(ip, text, sizeof text);
    // A selected node whose second word is still 0 has not answered since it was chosen.
    const bool unsure = Db_getval(smgt_jtc_select_node, e) != 0 && Db_getval(smgt_jtc_detected_ip, e, 2) == 0;
    Fv_printf("%s%s", text, unsure ? " (?)" : "");
}

void Get_ip_address()
{
    if (!global_v_fld)
        return;
    const uint32_t v = static_cast<uint32_t>(Db_getval(rscn_ip_current, 1));
    // The highest nonzero byte of the three decides the text: 0x030000 gives "Installing 3",
    // 0x0502 gives "Found device 5" with the low byte ignored, and 0x0002 gives "Gateway 2".
    const int b2 = static_cast<int>((v >> 16) & 0xff), b1 = static_cast<int>((v >> 8) & 0xff), b0 = static_cast<int>(v & 0xff);
    if (b2)
        Fv_printf("Installing %d", b2);
    else if (b1 == PROGRESS_SCANNING)
        Fv_text("Gateway Scanning");
    else if (b1 == PROGRESS_QUIET)
        Fv_text("");
    else if (b1)
        Fv_printf("Found device %d", b1);
    else if (b0)
        Fv_printf("Gateway %d", b0);
    else
        Fv_text("");
}

void Get_ng640_ip_addr()
{
    if (!global_v_fld)
        return;
    // Unsigned, so that the shift brings in zeros: a top byte of 0xC0 prints as 192 and not as
    // -64.
    const uint32_t ip = static_cast<uint32_t>(Db_getval(rscn_ip_gw_ndb_ip_addr, Row_gateway()));
    Fv_printf("%d.%d.%d.%d", static_cast<int>(ip >> 24), static_cast<int>((ip >> 16) & 0xff),
              static_cast<int>((ip >> 8) & 0xff), static_cast<int>(ip & 0xff));
}

void Get_ng640_model()
{
    if (!global_v_fld)
        return;
    char text[FV_TEXT_SIZE];
    Read_text_at(text, sizeof text, rscn_ip_gw_model_id, Row_gateway());
    Fv_text(text);
}

void Get_ng640_lon_addr()
{
    if (global_v_fld)
        Fv_int(Db_getval(rscn_ip_gw_ndb_addr, Row_gateway()), 0);
}

void Get_unknown_node_id()
{
    if (!global_v_fld)
        return;
    field_value.mmi_fld_kind = FV_TEXT;
    const int32_t e = Row_entry();
    // Rows past the end of the list are blanked before list_arg1 is read, as their entries name no
    // node.
    if (Row_ordinal() <= 0 || e > Db_getval(list_count)) {
        Fv_text("");
        return;
    }
    const int32_t node = Db_getval(list_arg1, e) + 1;
    // One element longer than the id, so that b[k] matches the database's count from 1.
    int b[NDB_ID_BYTES + 1] = {};
    // The mask keeps each byte to two digits: a byte read back as -1 prints as ff, not ffffffff.
    for (int32_t k = 1; k <= NDB_ID_BYTES; ++k)
        b[k] = Db_getval(ndb_id_string, node, k) & 0xff;
    Fv_printf("0x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x hex", b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
}

void Get_Snmp_jtc_controlID() { Snmp_value(smgt_jtc_nonpnu_int, INT_CONTROL_ID); }

void Get_Snmp_jtc_ip()
{
    if (!global_v_fld)
        return;
    const int32_t r = Shown_record();
    char text[IP_TEXT_SIZE] = "";
    if (r)
        Ip_addr_to_text(static_cast<uint32_t>(Db_getval(smgt_jtc_nonpnu_rsv, r, RSV_IP)), text, sizeof text);
    Fv_text(text);
    // Comes after the text is set, so the field carries the number 0 beside it.
    field_value.mmi_fld_value.i = 0;
}

void Get_Snmp_jtc_host() { Snmp_text(STR_HOST); }
void Get_Snmp_jtc_mac() { Snmp_text(STR_MAC); }

void Get_Snmp_jtc_Lon_Addr()
{
    if (!global_v_fld)
        return;
    // Takes the address straight from the scan list, so it shows even when no SNMP record matches
    // the node.
    const int32_t s = Db_getval(smgt_jtc_show_idx);
    Fv_int(Db_getval(smgt_jtc_lon_address, s), 0);
}

void Get_Snmp_jtc_majv() { Snmp_value(smgt_jtc_nonpnu_int, INT_MAJOR); }
// The minor version is stored as text, unlike the major one, so it needs the text getter.
void Get_Snmp_jtc_minv() { Snmp_text(STR_MINOR); }
// The head and tail of the order number lie apart in the record, at elements 4 and 2, and are
// shown by two separate fields.
void Get_Snmp_jtc_odrhead() { Snmp_value(smgt_jtc_nonpnu_rsv, RSV_ORDER_HEAD); }
void Get_Snmp_jtc_odrtail() { Snmp_value(smgt_jtc_nonpnu_rsv, RSV_ORDER_TAIL); }
void Get_Snmp_jtc_swv() { Snmp_value(smgt_jtc_nonpnu_rsv, RSV_SW_VERSION); }
void Get_Snmp_jtc_heapTot() { Snmp_value(smgt_jtc_nonpnu_int, INT_HEAP_TOTAL); }
void Get_Snmp_jtc_heapFree() { Snmp_value(smgt_jtc_nonpnu_int, INT_HEAP_FREE); }
void Get_Snmp_jtc_heapLowWater() { Snmp_value(smgt_jtc_nonpnu_int, INT_HEAP_LOW); }
void Get_Snmp_jtc_netpage_free() { Snmp_value(smgt_jtc_nonpnu_int, INT_NETPAGE_FREE); }
void Get_Snmp_jtc_netpage_lowwater() { Snmp_value(smgt_jtc_nonpnu_int, INT_NETPAGE_LOW); }
void Get_Snmp_jtc_num_flash_write() { Snmp_value(smgt_jtc_nonpnu_int, INT_FLASH_WRITES); }
