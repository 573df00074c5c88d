// The CT rooftop units' initialisation download and upload (Ct_init_step, declared with the other
// node steps in system/nodesteps.h): thirteen fixed-layout records of the HVAC unit's settings,
// one per reply, built by Ct_build_record.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"
#include "system/nodesteps.h"

// Modes of Ct_init_step.
constexpr int32_t CT_MODE_INIT = 0;         // a download step
constexpr int32_t CT_MODE_UPLOAD = 1;       // an upload step: the same records asked back
constexpr int32_t CT_MODE_INIT_AUDIT = 5;   // a download step that writes the audit entry first

// Run state: the unit the download started with, its node and the next record (0-based).
struct CT_RUN {
    uint8_t active;
    uint8_t mode;
    int32_t unit;
    int32_t part;
    BDPT_REC rec;
};
extern CT_RUN ct_init_run;

// Builds record `number` (100 to 1200) of HVAC unit `unit` into buffer (32 bytes), traced with the
// node address `address` when both console traces are on; the record's size, 0 for a number that
// is not a CT record.
int32_t Ct_build_record(int32_t number, uint8_t* buffer, int32_t unit, int32_t address);

void Ct_init_reset();
