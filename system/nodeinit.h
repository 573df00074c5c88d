// Initialisation downloads of the node kinds that are not generic nodes or CT units.  One entry,
// Node_init_step, keeps the run state (the object worked on and the next init message) and builds
// the downloads of the RTC rooftop controllers and the energy meters from their kind's plan: one
// init message of node parameter items per plan row, each sent after the previous one's reply.
// The JTC download is one message.  The MMI task calls the step again on each reply.
//
// A download keeps the object it started with (the HVAC unit of an RTC, the meter of an energy
// meter) for all its steps, whatever the screens select meanwhile.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"

// Run state: the object worked on and the next init message (0-based).
extern int32_t node_init_pos;
extern int32_t node_init_part;
extern BDPT_REC node_init_rec;   // the node of the object: position (point) and address (node)

// The RTC versions (x 100) from which the download has the given last part; below the lowest,
// RTC_LAST_PART_OLD, and an RTC that drives variable outputs is refused.
constexpr int32_t RTC_VERSION_VARIABLE_OUTPUTS = 111;
// The node parameter that ends every RTC download: clear the node's stored settings.
constexpr int32_t RTC_CLEAR_EEPROM_ITEM = 163;
// MMI ticks the JTC download waits for its reply.
constexpr uint16_t JTC_INIT_TIMEOUT_TICKS = 60;
// What Node_next_init_unit gives when no unit of the range is online.
constexpr int32_t NODE_UNIT_NONE = 0;

// The last init message of an RTC of version `version` (x 100, e.g. 118).
int32_t Rtc_last_part(int32_t version);
// The RTC software version (x 100) the node at position `point` reported.
int32_t Rtc_version(int32_t point);

// The first HVAC unit from `unit` up to octl_init_stop whose RTC is online (offline ones are
// stamped failed on the way); `unit` itself when it already lies above octl_init_stop;
// NODE_UNIT_NONE when no unit of the range is online.
int32_t Node_next_init_unit(int32_t unit);
// The status (1 online) of the node that `addr_pnum` names for `object`, 0 without a network
// address; a node that is not online gets its init time stamped now and its init status 0.
int32_t Node_check_online(int32_t addr_pnum, BDPT_KIND kind, int32_t object);
// The one-message JTC download of the case at the MMI's selection.
void Node_init_jtc();

// Builds the init message `part` of `kind` (RT or EM) for `object` into payload (22 bytes);
// `last` is the download's last part (an RTC's last part is the clear-settings item alone).
// The payload's length.
int32_t Node_init_payload(BDPT_KIND kind, int32_t object, int32_t part, int32_t last, uint8_t* payload);

// Appends item `index` of `kind`, read from its mirroring database parameter at the object's
// indexes (`objects` of them) and the item's element, in the parameter's own type.  A parameter
// the database does not know leaves the payload as it was.  The new length.
int32_t Node_append_item(uint8_t* payload, int32_t length, BDPT_KIND kind, int32_t index, const int32_t* object,
                         int32_t objects);

// The pending-request fields of an init message of `kind`: its time-out and refusal phrases,
// "Operation Successful", the kind's message code, purpose init, waiting.
struct NODE_REQ_ARM;
NODE_REQ_ARM Node_init_request(BDPT_KIND kind);

void Nodeinit_reset();
