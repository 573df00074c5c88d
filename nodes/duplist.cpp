/*
 * Finds network addresses claimed by more than one node and turns a single entry of the result
 * into a display line. The builder compares the node database pairwise first, then the controllers
 * found over IP, and both passes append to one caller-owned array through a shared count. A line
 * is made later from an entry's saved fields plus a time looked up at that moment, so the list has
 * to be built first and its count handed along.
 */
#include "nodes/duplist.h"

#include <cstring>

#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"

namespace {
constexpr uint8_t LETTER_RCO = 'C';
constexpr uint8_t LETTER_NO_TIME = 'H';
constexpr int32_t NODE_ADDRESSES = 199;   // node addresses 1-199
constexpr int32_t RCO_NODES = 99;
constexpr int32_t NODE_DB_SIZE = DIM_SIZE_NODE;
constexpr int32_t SUBNETS = 19;
constexpr uint8_t IP_SUBNET = 18;
constexpr uint8_t IP_KIND = '>';
constexpr int32_t IP_CONTROLLERS = 250;
constexpr int32_t MAC_TEXT_FROM = 9;      // the MAC text's tenth character on
constexpr int32_t NO_ADDRESS = -1;

// Each character of letters is a board-type letter of its own: "9=E" maps '9', '=' and 'E' to the
// same kind.
struct LETTER_KIND {
    const char* letters;
    BDPT_KIND kind;
};
constexpr LETTER_KIND letter_kinds[] = {
    {"16", BDPT_KIND_59X}, {"2", BDPT_KIND_RO}, {"4", BDPT_KIND_VO}, {"5", BDPT_KIND_SI}, {"8", BDPT_KIND_RT},
    {"9=E", BDPT_KIND_EM}, {":D", BDPT_KIND_LP}, {";", BDPT_KIND_RX}, {"<", BDPT_KIND_CM}, {"?", BDPT_KIND_DM},
    {"@", BDPT_KIND_CT}, {"A", BDPT_KIND_DC}, {"B", BDPT_KIND_CH}, {"F", BDPT_KIND_CR}, {">GIJKLMNO", BDPT_KIND_GN},
    {"C", BDPT_KIND_RCO},
};
// IP items are passed over because their position is a computed number that could equal a real
// node's index.
bool Position_listed(const DUP_NODE_ITEM* list, int32_t count, int32_t position)
{
    for (int32_t i = 0; i < count; ++i)
        if (list[i].position == position && list[i].subnet != IP_SUBNET)
            return true;
    return false;
}

void Dup_add_node_item(DUP_NODE_ITEM* list, int32_t* count, int32_t position)
{
    if (*count >= DUP_LIST_SIZE || Position_listed(list, *count, position))
        return;
    DUP_NODE_ITEM& item = list[(*count)++];
    item = DUP_NODE_ITEM{};
    item.subnet = pv::ndb_subnet(position);
    item.address = pv::ndb_addr(position);
    item.position = static_cast<uint8_t>(position);
    item.kind = pv::ndb_board_type(position);
    const int32_t s = item.subnet, a = item.address;
    // The range tests come first so that the table is read only with indexes 0-18 and 0-198:
    // subnet 3, address 20 reads entry (2, 19). Among nodes sharing an address, at most one can be
    // the owner.
    item.owner = s >= 1 && s <= SUBNETS && a >= 1 && a <= NODE_ADDRESSES && pv::ndb_node_to_idx(s - 1, a - 1) == position;
}

void Dup_add_ip_item(DUP_NODE_ITEM* list, int32_t* count, int32_t controller, int32_t address)
{
    if (*count >= DUP_LIST_SIZE)
        return;
    DUP_NODE_ITEM& item = list[*count];
    item = DUP_NODE_ITEM{};
    item.subnet = IP_SUBNET;
    item.address = static_cast<uint8_t>(address);
    // The position stays inside the node database: the board type it names gives such an item
    // no time of its own unless it has a text.
    item.position = static_cast<uint8_t>((*count + controller) % NODE_DB_SIZE);
    item.kind = IP_KIND;
    item.owner = pv::smgt_jtc_select_node(controller) != 0;
    const auto& mac = pv::smgt_jtc_detected_mac(controller);
    const size_t mac_size = sizeof mac;
    // Copies at most 11 characters and stops at the end of the MAC buffer or at its terminator;
    // the item was cleared above, so the text stays terminated.
    for (size_t i = 0; i + MAC_TEXT_FROM < mac_size && i + 1 < DUP_TEXT_SIZE && mac[i + MAC_TEXT_FROM]; ++i)
        item.text[i] = mac[i + MAC_TEXT_FROM];
    ++*count;
}

void Find_duplicate_ip_addrs(DUP_NODE_ITEM* list, int32_t* count)
{
    int32_t n = pv::smgt_rscn_tot_nodes(0);
    if (n > IP_CONTROLLERS)
        n = IP_CONTROLLERS;
    int32_t address[IP_CONTROLLERS];
    for (int32_t k = 0; k < n; ++k)
        address[k] = pv::smgt_jtc_lon_address(k);
    int32_t added_ip[IP_CONTROLLERS];
    int32_t added = 0;
    const auto add = [&](int32_t k) {
        // Controllers are told apart by their detected IP, so one that matches several others is
        // still listed once.
        const int32_t ip = pv::smgt_jtc_detected_ip(k, 0);
        for (int32_t i = 0; i < added; ++i)
            if (added_ip[i] == ip)
                return;
        Dup_add_ip_item(list, count, k, address[k] & 0xFF);
        if (added < IP_CONTROLLERS)
            added_ip[added++] = ip;
    };
    for (int32_t k = 0; k < n; ++k)
        for (int32_t m = k + 1; m < n; ++m)
            if (address[k] != NO_ADDRESS && address[k] == address[m]) {
                add(k);
                add(m);
                // Striking out m keeps its group from being walked again: with address 7 at
                // controllers 0, 1 and 2, the pass for 0 handles all three and the later passes
                // find nothing. It must follow add(m), which still reads address[m].
                address[m] = NO_ADDRESS;
            }
}

}  // namespace

int32_t Find_duplicate_node_addrs(DUP_NODE_ITEM* list, int32_t* count)
{
    int32_t n = 0;
    for (int32_t i = 0; i < DUP_LIST_SIZE; ++i)
        std::memset(list[i].text, 0, DUP_TEXT_SIZE);
    int32_t nodes = pv::ndb_no_nodes();
    if (nodes > NODE_DB_SIZE)
        nodes = NODE_DB_SIZE;
    for (int32_t i = 0; i < nodes; ++i)
        for (int32_t j = i + 1; j < nodes; ++j)
            if (pv::ndb_subnet(i) == pv::ndb_subnet(j) && pv::ndb_addr(i) == pv::ndb_addr(j)) {
                // A node sharing its address with two others comes up more than once; the position
                // check drops the repeats.
                Dup_add_node_item(list, &n, i);
                Dup_add_node_item(list, &n, j);
            }
    Find_duplicate_ip_addrs(list, &n);
    if (count)
        *count = n;
    return n;
}

BDPT_KIND Dup_board_kind(uint8_t letter)
{
    // strchr would find the string's terminator for letter 0, so 0 is ruled out and falls through
    // to the default kind.
    for (const LETTER_KIND& k : letter_kinds)
        if (letter != 0 && std::strchr(k.letters, letter))
            return k.kind;
    return BDPT_KIND_OI;
}

bool Get_duplicate_node_item(const DUP_NODE_ITEM* list, int32_t count, int32_t index, DUP_NODE_LINE* line)
{
    if (!line)
        return false;
    *line = DUP_NODE_LINE{};
    if (!list || index < 0 || index >= count || index >= DUP_LIST_SIZE)
        return false;
    const DUP_NODE_ITEM& item = list[index];
    line->subnet = item.subnet;
    line->address = item.address;
    line->kind = item.kind;
    line->owner = item.owner;
    // An IP controller's position names no entry of the node database: whatever node sits there,
    // the item takes the time of the last rescan and its own text.
    if (item.subnet == IP_SUBNET && item.kind == IP_KIND) {
        line->time = static_cast<uint32_t>(pv::syst_rscn_last_sec());
        std::memcpy(line->text, item.text, DUP_TEXT_SIZE);
        line->text[DUP_TEXT_SIZE - 1] = '\0';
        return true;
    }
    // The board type is read afresh to choose the time, while the line's kind is the letter saved
    // when the list was built.
    const uint8_t board = item.position < NODE_DB_SIZE ? pv::ndb_board_type(item.position) : 0;
    const int32_t a = item.address;
    if (board == LETTER_RCO) {
        // Times are indexed from 0, so address 5 reads entry 4.
        line->time = a >= 1 && a <= RCO_NODES ? static_cast<uint32_t>(pv::dbsy_last_msg_time_rco(a - 1, 0)) : 0;
    } else if (board == LETTER_NO_TIME) {
        line->time = 0;
    } else if (item.text[0]) {
        line->time = static_cast<uint32_t>(pv::syst_rscn_last_sec());
        std::memcpy(line->text, item.text, DUP_TEXT_SIZE);
        line->text[DUP_TEXT_SIZE - 1] = '\0';
    } else {
        const BDPT_KIND kind = Dup_board_kind(board);
        line->time = kind <= BDPT_KIND_LAST && a >= 1 && a <= NODE_ADDRESSES
                         ? static_cast<uint32_t>(pv::dbsy_last_msg_time(kind, a - 1))
                         : 0;
    }
    return true;
}
