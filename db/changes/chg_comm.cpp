/*
 * Reacts to writes of Ethernet and modem settings once the value is in storage. The address and
 * mask checks therefore read the text back through Stored_text and judge that copy. When it fails,
 * Store_error puts an error text in its place, past the put family, so the check isn't started
 * again by its own correction. The DNS, host name and modem actions instead adjust dependent
 * parameters with ordinary puts.
 */
#include "db/changes/chg_comm.h"

#include <arpa/inet.h>
#include <cstring>

#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/util.h"

namespace {
constexpr const char* ERROR_TEXT = "ERROR";
constexpr int32_t MODEM_BRAND_FAST = 7;
constexpr int32_t UART_FAST = 7;
constexpr int32_t UART_NORMAL = 6;
constexpr size_t TEXT_MAX = 64;

// The stored text of a text parameter (the action runs after the store), terminated.
void Stored_text(int32_t pnum, char* out, size_t size)
{
    const int32_t di = Db_parm_index(pnum);
    out[0] = '\0';
    if (di < 0 || !parm_def[di].storage)
        return;
    const size_t n = parm_def[di].elem_size < size - 1 ? parm_def[di].elem_size : size - 1;
    std::memcpy(out, parm_def[di].storage, n);
    out[n] = '\0';
}

// The error text written straight into the storage (no action runs).
void Store_error(int32_t pnum, const char* text)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || !parm_def[di].storage)
        return;
    char* storage = static_cast<char*>(parm_def[di].storage);
    const size_t size = parm_def[di].elem_size;
    // The fill removes the tail of a longer old text and supplies the terminator, as the copy
    // takes at most size - 1 bytes: in 8 bytes, "Error Address" becomes "Error A".
    std::memset(storage, 0, size);
    std::memcpy(storage, text, std::strlen(text) < size - 1 ? std::strlen(text) : size - 1);
    Chg_stored_directly(pnum, 0);
}

bool Is_error_text(const char* text, const char* own)
{
    return std::strcmp(text, own) == 0 || std::strcmp(text, ERROR_TEXT) == 0;
}

// A mask is valid when no bit is set, or when bit 0 is clear and the set bits form one run up to
// bit 31.
bool Mask_valid(uint32_t host_order)
{
    // Adding 1 to a run of ones from bit 0 clears the run. 0xFFFFFE00 has holes 0x1FF, and 0x1FF &
    // 0x200 is 0, so it passes; 0xFF00FF00 leaves 0x00FF0000 and fails.
    const uint32_t holes = ~host_order;
    return (holes & (holes + 1)) == 0 && (host_order & 1) == 0;
}
}  // namespace

DB_STATUS Chg_ethe_address(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    char text[TEXT_MAX];
    Stored_text(args->pnum, text, sizeof text);
    uint32_t addr = 0;
    if (Text_is_blank(text) || Ip_text_to_addr(text, &addr) == 0)
        return DB_AOK;
    const char* own = args->pnum == ethe_default_gateway ? CHG_ERROR_GATEWAY : CHG_ERROR_ADDRESS;
    // An error text already in place stays, which saves another store and change count.
    if (!Is_error_text(text, own))
        Store_error(args->pnum, own);
    return DB_AOK;
}

DB_STATUS Chg_ethe_network_mask(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    char text[TEXT_MAX];
    Stored_text(args->pnum, text, sizeof text);
    if (Text_is_blank(text) || Is_error_text(text, CHG_ERROR_NETMASK))
        return DB_AOK;
    uint32_t addr = 0;
    if (Ip_text_to_addr(text, &addr) != 0) {
        Store_error(args->pnum, CHG_ERROR_NETMASK);
        return DB_AOK;
    }
    // Mask_valid tests bit positions, so the network-order address has to be converted first.
    if (!Mask_valid(ntohl(addr)))
        Store_error(args->pnum, CHG_ERROR_NETMASK);
    return DB_AOK;
}

DB_STATUS Chg_ethe_using_dns(PARM_CB_ARGS* args)
{
    // Every write counts.
    if (Chg_new_num(args) == 0) {
        Db_putval(0, ethe_ntp_server_by_name);
        Db_putval(0, acfg_email_srv_byname);
    }
    return DB_AOK;
}

DB_STATUS Chg_ethe_preferred_hostname(PARM_CB_ARGS*)
{
    // Every write counts: the stored value decides.
    if (pv::ethe_preferred_hostname() == 0)
        Db_puts("", pv::ethe_master() != 0 ? ethe_master_name : ethe_slave_name);
    return DB_AOK;
}

DB_STATUS Chg_comm_modem_brand(PARM_CB_ARGS* args)
{
    // The two sevens are separate codes, one a brand and one a baud setting; other brands get 6.
    if (args->written != 0)
        Db_putval(Chg_new_num(args) == MODEM_BRAND_FAST ? UART_FAST : UART_NORMAL, comm_uart_baud);
    return DB_AOK;
}
