#include "nodes/duplist.h"

#include <cstring>

#include "db_gen/pv.h"

namespace {
constexpr uint8_t LETTER_RCO = 'C';
constexpr uint8_t LETTER_NO_TIME = 'H';
constexpr int32_t KIND_RCO = 20;
constexpr int32_t NODE_ADDRESSES = 199;   // node addresses 1-199
constexpr int32_t RCO_NODES = 99;
constexpr int32_t NODE_DB_SIZE = 120;

struct LETTER_KIND {
    const char* letters;
    int32_t kind;
};
constexpr LETTER_KIND letter_kinds[] = {
    {"16", 4}, {"2", 1}, {"4", 3}, {"5", 2}, {"8", 5}, {"9=E", 6}, {":D", 7}, {";", 8}, {"<", 9},
    {"?", 11}, {"@", 12}, {"A", 13}, {"B", 14}, {"F", 15}, {">GIJKLMNO", 16}, {"C", KIND_RCO},
};
}  // namespace

int32_t Dup_board_kind(uint8_t letter)
{
    for (const LETTER_KIND& k : letter_kinds)
        if (letter != 0 && std::strchr(k.letters, letter))
            return k.kind;
    return 0;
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
    const uint8_t board = item.position < NODE_DB_SIZE ? pv::ndb_board_type(item.position) : 0;
    const int32_t a = item.address;
    if (board == LETTER_RCO) {
        line->time = a >= 1 && a <= RCO_NODES ? static_cast<uint32_t>(pv::dbsy_last_msg_time_rco(a - 1, 0)) : 0;
    } else if (board == LETTER_NO_TIME) {
        line->time = 0;
    } else if (item.text[0]) {
        line->time = static_cast<uint32_t>(pv::syst_rscn_last_sec());
        std::memcpy(line->text, item.text, DUP_TEXT_SIZE);
        line->text[DUP_TEXT_SIZE - 1] = '\0';
    } else {
        const int32_t kind = Dup_board_kind(board);
        line->time = kind < KIND_RCO && a >= 1 && a <= NODE_ADDRESSES
                         ? static_cast<uint32_t>(pv::dbsy_last_msg_time(kind, a - 1))
                         : 0;
    }
    return true;
}
