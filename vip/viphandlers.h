// The VIP sub-codes this folder answers, and the install functions of its handler groups; the
// folder's row of the install table (vipinstall.cpp) runs them all.
#pragma once
#include <cstdint>

enum VIP_SUB_CODE : uint16_t {
    VIP_SUB_VERSION = 1,
    VIP_SUB_KINDS = 2,
    VIP_SUB_POINT_LIST = 3,
    VIP_SUB_VALUES = 4,
    VIP_SUB_ALARM_ACK = 5,
    VIP_SUB_ALARM_TEXT = 6,
    VIP_SUB_ALARM_GROUP = 7,
    VIP_SUB_AUTH_LEVEL = 8,
    VIP_SUB_AUTH_CHECK = 9,
    VIP_SUB_CONTACT = 10,
    VIP_SUB_POINT_VALUE = 11,
    VIP_SUB_REFR_STRUCTURE = 13,
    VIP_SUB_CASE = 14,
    VIP_SUB_OBJECT_TREE = 20,
    VIP_SUB_HIST_CFG = 22,
    VIP_SUB_ALARM_SETPOINTS = 23,
    VIP_SUB_SAMPLES = 24,
    VIP_SUB_READ_ITEMS = 25,
    VIP_SUB_WRITE_SETPOINTS = 26,
    VIP_SUB_SITE_SUMMARY = 27,
    VIP_SUB_CIRCUIT_RECORD = 28,
    VIP_SUB_LIGHTING_RECORD = 29,
    VIP_SUB_HVAC_RECORD = 30,
    VIP_SUB_DEFROST = 31,
    VIP_SUB_LIGHTING_ZONE = 32,
    VIP_SUB_ALARM_ACKS = 33,
    VIP_SUB_ALARM_TEXTS = 34,
    VIP_SUB_HVAC_RECORDS = 35,
    VIP_SUB_LIGHTING_RECORDS = 36,
    VIP_SUB_CIRCUIT_RECORDS = 37,
    VIP_SUB_FORCE_POINT = 38,
    VIP_SUB_CLOCK_READ = 39,
    VIP_SUB_CLOCK_SET = 40,
    VIP_SUB_NODE_SWITCH = 41,
    VIP_SUB_PACK_STATUS = 42,
};

void Vip_ident_install();
void Vip_tree_install();
void Vip_points_install();
void Vip_values_install();
void Vip_alarms_install();
void Vip_commands_install();
void Vip_setpoints_install();
void Vip_case_install();
void Vip_history_install();
void Vip_records_install();

// Installs every handler of this folder into the VIP request frame (the install table's row).
extern "C" void Vip_handlers_install();
