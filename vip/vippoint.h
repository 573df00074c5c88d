// The point addresses of VIP requests and what the replies report about a point or field node:
// its record, its defrost flag, its value by kind and sub-item, and a generic node's status
// texts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/dbpoint.h"

// The 4-byte point address of a request: point kind 0 to 16, node, module, point (for node kinds
// only kind and node count).
struct VIP_POINT_ADDR {
    uint8_t kind;
    uint8_t node;
    uint8_t module;
    uint8_t point;
};
static_assert(sizeof(VIP_POINT_ADDR) == 4);

// The point an address names: the record's point is its position within the kind (for node kinds
// the node's position), 0 when the address names nothing or the kind is above 16.
BDPT_REC* Vip_point_lookup(BDPT_REC* rec, const VIP_POINT_ADDR& addr);
// 2 when the case of the point is defrosting (sensor inputs: the circuit whose case sensor it is;
// 594-family, Dizavi Zerozo and RUZ nodes: their own state), else 0.
int32_t Vip_point_defrost_flag(const BDPT_REC* rec);
// The status text of a generic node (position 1 to 120) for item code 5 (packs: the suction
// status) or 21 to 24 (others: case status 1 to 4): "?" without a node, "??" without a loaded
// device description, "err" for another item.  out: size bytes, always terminated.
char* Gn_status_item_text(char* out, size_t size, int32_t node, int32_t item);

// The value of a point of kind 0 to 16 (the record from Vip_point_lookup) for sub-item n, as a
// front end polls it: the stored value (16 bits, or 32 for energy meters and generic nodes) and
// the status byte (bit 0 alarm, bit 1 defrost, for roof-top controllers the high nibble of byte 20
// of the node's record).  Kind 15 has none.
struct VIP_POINT_VALUE {
    int32_t value;
    uint8_t status;
    uint8_t wide;        // 1: the value is sent as 32 bits
};
// False for a kind without values (15, or above 16).  with_status: false skips the alarm and
// defrost reads (the single-value request reports the alarm itself); may_be_in_alarm: false when
// the caller knows that no active alarm-log entry concerns the point (its alarm bit is then 0
// without a search of the log).
bool Vip_point_value(const BDPT_REC* rec, BDPT_KIND kind, int32_t n, bool with_status, VIP_POINT_VALUE* out,
                     bool may_be_in_alarm = true);

// The sub-items of the lighting panels (breaker n + 1, 1 to 42).
constexpr int32_t VIP_BREAKERS = 42;

// The tag of point `index` of `kind` (0 to 16), exactly 16 characters (blank-padded or cut); 16
// blanks for another kind.  out: size bytes.
char* Vip_point_tag(char* out, size_t size, BDPT_KIND kind, int32_t index);
