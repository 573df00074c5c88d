// Logged-point configuration: creating, updating and deleting logged data points (LDPs), the
// automatic configuration of a whole set of LDPs for every kind of point, clearing the history
// (data only, or data and configuration), display conversion of logged values, and the list of
// allocated points (parameter elements that change actions marked as loggable).
#pragma once
#include <cstdint>

#include "db/dbargs.h"
#include "db/pointkind.h"

// History states (`hist_state`).
constexpr uint8_t HIST_STATE_NONE = 0;          // before the first set-up
constexpr uint8_t HIST_STATE_CLEARED = 1;
constexpr uint8_t HIST_STATE_CONFIGURED = 3;
constexpr uint8_t HIST_STATE_SUSPENDED = 4;
constexpr uint8_t HIST_STATE_COLLECTING = 5;

// Node kind of an LDP that logs a plain parameter element (an allocated point).
constexpr uint8_t HIST_KIND_PARAM = 255;
// The same kind held as a point kind: the LDP belongs to no point.
constexpr BDPT_KIND HIST_PARAM_KIND = BDPT_KIND_INVALID;
// Allocated points: at most this many entries.
constexpr int32_t ODP_MAX = 300;
// Operations of Odp_list_update.
constexpr int32_t ODP_ADD = 0xFFFF;
constexpr int32_t ODP_REMOVE = 0xFFDC;

// The senders: each writes its history command into the database command channel, which runs
// it on every unit (through the operations below).  Autoconfig and clear give 1 when the write
// was accepted and the operation's result was not 0, else 0; the others the write's status.
int32_t Hist_cmd_autoconfig(int32_t rate, int32_t stamp);
int32_t Hist_cmd_clear(int32_t mode);
int32_t Hist_cmd_set_point(int32_t pnum, int32_t kind, int32_t rate, int32_t idx1, int32_t idx2, int32_t idx3,
                           int32_t stamp);
int32_t Hist_cmd_delete_point(int32_t ldp);
// Fills in the history entries of the change actions' services record (db/changes/chg_services.h).
void Hist_chg_services_install();

// What the configuration reads of a generic node's device description (node kind 16): the device
// library above this layer installs it at start.  While none is installed no device parameter
// is described, so kind 16 configures nothing and its points are refused.
struct HIST_DEVICE_PARM {
    char type;            // type letter of the description
    uint8_t unit_class;   // unit code
    uint8_t log;          // history flag (0-3) as the description gives it
    uint8_t user_log;     // the same, the user copy (in force while octl_gn_user_enable is set)
};
struct HIST_DEVICE_SERVICES {
    // Device parameter `parm` (1-300) of device slot 1-10 into *out; false for a parameter the
    // slot's loaded description does not define.
    bool (*device_parm)(int32_t slot, int32_t parm, HIST_DEVICE_PARM* out);
    // A raw node value of scaled ('F') parameter `parm` (1-300) of slot 1-10 in tenths, by the
    // exponent its description gives; other parameters' values come back unchanged.
    int32_t (*parm_scale_int)(int32_t raw, int32_t slot, int32_t parm);
};
extern HIST_DEVICE_SERVICES hist_device_services;
// Generic-node values: at most this many are logged per node by the automatic configuration.
constexpr int32_t HIST_GN_AUTO_MAX = 8;
// A device parameter is logged as generic-node value (idx2, idx3): its 1-based number's high and
// low byte.
constexpr int32_t HIST_GN_PARM_BYTE_BITS = 8, HIST_GN_PARM_BYTE_MASK = 0xFF;
// The history flag of a device parameter that the automatic configuration logs.
constexpr uint8_t HIST_GN_LOG_AUTO = 2;

// Clears the history data; `full` also clears the configuration.  Result 1.
int32_t Hist_clear(int32_t full);
// A full clear, then every supported kind configured with rate index `rate` and creation stamp
// `stamp`: 1 when every kind was configured completely, 0 when the LDPs ran out.
int32_t Hist_autoconfig(int32_t rate, int32_t stamp);
// One kind: 1, or 0 when the LDPs ran out or the kind is not supported.
int32_t Hist_kind_autoconfig(BDPT_KIND kind, int32_t rate, int32_t stamp);
// Creates an LDP (ldp 0) or updates LDP `ldp`: 1 or 0.  For kind 255 in create mode `pnum` is a
// 1-based allocated-point index.
int32_t Hist_ldp_create(int32_t pnum, int32_t kind, int32_t rate, int32_t idx1, int32_t idx2,
                        int32_t idx3, int32_t stamp, int32_t ldp);
// Deletes LDP 1-600 (other numbers do nothing); deleting the last one is a full clear.
void Hist_delete_point(int32_t ldp);

// A logged raw value in display units (values in tenths are shown in their unit).
float Hist_value_float(int32_t raw, int32_t ldp);
int32_t Hist_value_int(int32_t raw, int32_t ldp);

// Adds (ODP_ADD) or removes (ODP_REMOVE) every selected element of `pnum`: 0 done, 2 undefined
// parameter, 3 index selection out of range, 6 any other operation.
int32_t Odp_list_update_args(int32_t operation, int32_t pnum, const DB_ARGS& args);
template <class... A>
inline int32_t Odp_list_update(int32_t operation, int32_t pnum, A&&... idx)
{
    return Odp_list_update_args(operation, pnum, Db_args(static_cast<A&&>(idx)...));
}
// Inserts an entry at `position` (0-based), shifting the following ones up; nothing when full.
void Odp_list_insert(int32_t pnum, const uint8_t idx[3], int32_t position);
// Removes the entry at `position`, and every kind-255 LDP that logs it.
void Odp_list_remove(int32_t position);

// Resets every parameter whose name starts with `prefix` to its default.
void Hist_reset_by_name_prefix(const char* prefix);
