// Heat reclaim and receiver of a rack, run in the algorithm sub-pass after the rack's suction
// groups: the heat-reclaim stages switched on demand with a daily flush, shutdowns on head
// pressure and receiver level and a minimum off time; the surge valve on a cold drop leg and the
// receiver level alarms.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Heat-reclaim stage statuses (rfhr_algo_status).
enum RFHR_STATUS : uint8_t {
    HR_ON = 0, HR_OFF = 1, HR_MANUAL_ON = 2, HR_MANUAL_OFF = 3, HR_FLUSH = 4,
    HR_SHUT_LOW_DISCH = 5, HR_SHUT_LIQ_LEVEL = 6, HR_SHUT_HIGH_DISCH = 7,
};
constexpr int REFR_HR_STAGES = 4;

// Demand sources (rfhr_type).
constexpr int32_t HR_TYPE_HVAC = 4;
constexpr int32_t HR_TYPE_WATER = 5;
constexpr int32_t HR_TYPE_GLOBAL = 6;

// Receiver level monitoring (rfsu_mntr_liq_lvl_type).
constexpr int32_t LEVEL_ANALOG = 0;
constexpr int32_t LEVEL_SWITCH = 1;

void Heat_reclaim_step();
// Whether now (syst_current_day_min) lies in the window: start <= now < end, or across
// midnight when start >= end.
bool In_time_window(int32_t start, int32_t end);
void Receiver_step();
// Heat reclaim of the current rack is enabled and one of its stages is on (status 0 or 2).
bool Heat_reclaim_running();
