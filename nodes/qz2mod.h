// The status record of one sub-module of a second-generation I/O module (dbsy_qz2_mod_status,
// 17 bytes per module address and sub-module), as the node layer stores what the module reports.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct QZ2_MOD_STATUS {
    uint16_t type;          // the sub-module's type code
    uint8_t status;         // QZ2_NOT_REPORTED until the sub-module has reported
    uint16_t reading[4];    // its four raw readings
    uint8_t spare[6];
};
#pragma pack(pop)
static_assert(sizeof(QZ2_MOD_STATUS) == 17);
static_assert(offsetof(QZ2_MOD_STATUS, status) == 2);
static_assert(offsetof(QZ2_MOD_STATUS, reading) == 3);

constexpr uint8_t QZ2_NOT_REPORTED = 0xff;
