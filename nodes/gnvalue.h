// Reads of a generic node (a field node of kind 16 described by the device description in its
// device slot) by the fixed numbers a supervisory front end asks with: a value by channel, the
// defrost state of one case section, and an alarm limit in degrees.  They read only the slots and
// the database and write nothing.
#pragma once
#include <cstdint>

struct BDPT_REC;

// What Gn_channel_value gives when it has no value to give (the front end cannot tell these from
// values and takes them as they come).
constexpr int32_t GN_VALUE_NO_NODE = 0;
constexpr int32_t GN_VALUE_NO_SLOT = 1;
constexpr int32_t GN_VALUE_PACK_OTHER = 2;      // a channel a pack does not have
constexpr int32_t GN_VALUE_EVAP_OTHER = 3;      // a channel an evaporator (or other device) does not have
constexpr int32_t GN_VALUE_NO_ROW = 4;          // the device has no parameter for the channel
// A row whose type letter is none of the known ones.
constexpr int32_t GN_VALUE_UNKNOWN_TYPE = 0;

// Channels with a meaning of their own.
constexpr int32_t GN_CHANNEL_MAIN_SWITCH = 99;
constexpr int32_t GN_CHANNEL_CATEGORY = 100;    // 1: pack, + 2: multi-section evaporator
// Evaporator channels of case section s (1 to 4): status 20 + s, temperature 24 + s, set-point
// 39 + s (its minimum 43 + s, maximum 47 + s), differential 51 + s (minimum 55 + s, maximum 59 + s).
constexpr int32_t GN_CHANNEL_NUM_OF_CASES = 19, GN_CHANNEL_MAX_CASES = 20;
constexpr int32_t GN_CHANNEL_CASE_STATUS = 20, GN_CHANNEL_CASE_TEMP = 24, GN_CHANNEL_CASE_SETPOINT = 39;
constexpr int32_t GN_ITEM_STATUS_FIRST = 21, GN_ITEM_STATUS_LAST = 24;
constexpr int32_t GN_ITEM_TEMP_FIRST = 25, GN_ITEM_TEMP_LAST = 28;
// The pack item code of the suction status text.
constexpr int32_t GN_ITEM_PACK_SUCTION_STATUS = 5;

// The value of channel `channel` of the generic node at position node (1 to 120): the node's raw
// value of the device parameter the channel names, by the parameter's type ('B' 0 or 1, 'F' in
// tenths, the other known letters as stored), or a limit of a set-point parameter in tenths, or
// one of the GN_VALUE_ numbers above.
int32_t Gn_channel_value(int32_t node, int32_t channel);
// 2 when the case section that item code 21 to 28 names is in a defrost state by the device's
// regulation status (the node of the record online, an evaporator slot), else 0.
int32_t Gn_defrost_flag(const BDPT_REC* rec, int32_t item);
// Alarm limit row p (1 to 300) of the generic node at position node with slot 0 to 9, in degrees
// F (celsius: degrees C); relative limits (the slot's alarm set type) are added to the set-point
// of case section s (1 to 4).  0 for a row outside.
double Gn_alarm_limit_value(int32_t slot, int32_t node, int32_t s, int32_t p, int32_t celsius);
