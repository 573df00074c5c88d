// The fixture of the high-side suites: rack 1 (and 2 when asked) configured, points wired by
// slot, countdowns ticked second by second, and alarm slots to see what was raised.
#pragma once
#include <cstdint>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "control/refr/cond_io.h"
#include "control/refr/refr_plant.h"
#include "control/refr/refr_task.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"

// Digital and analog point numbers are shared by their kinds: relays take 1-99, inputs 100-199;
// sensors 1-99, analog outputs 100-199.
constexpr int RO_FAN = 1;            // fan relays 1-12
constexpr int RO_SPLIT_VLV = 20, RO_SPLIT_FAN = 21, RO_SPLIT_MULTI_VLV = 22, RO_SPLIT_MULTI_FAN = 25;
constexpr int RO_BLEED = 28, RO_SPR = 29, RO_INV_RUN = 30, RO_INV_RESET = 31, RO_INV_BYPASS = 32;
constexpr int RO_PUMP = 40, RO_LOUVER = 42, RO_FILL = 43, RO_DUMP = 44, RO_HR = 50, RO_SURGE = 60;
constexpr int RO_WCC_PUMP = 70, RO_TOWER_FAN = 72, RO_SPRAY = 73, RO_EXH_FAN = 80, RO_HOT_GAS = 95;
constexpr int OI_FAN = 101, OI_PHLOSS = 120, OI_INV_FAULT = 121, OI_INV_PROOF = 122;
constexpr int OI_PUMP = 140, OI_FLOW = 143, OI_LEVEL = 160, OI_WCC_PROOF = 170, OI_WCC_FLOW = 172;
constexpr int OI_EXH_FAN = 180;
constexpr int SI_DSCH = 1, SI_DLEG_PSI = 2, SI_DLEG_TEMP = 3, SI_OUTSIDE = 4, SI_DLEG_TEMP2 = 5;
constexpr int SI_AVG = 10, SI_SUMP = 20, SI_WATER = 30, SI_LEVEL = 31, SI_COND_TEMP = 32;
constexpr int SI_TOWER_SUMP = 33, SI_ROOM = 40, SI_HUMIDITY = 50;
constexpr int VO_INV = 100, VO_VALVE = 101, VO_EXH_INV = 102;

// Given as the level of Alarm_slot: 1 trips below the set point, 2 above it.
constexpr int LEVEL_BELOW = 1, LEVEL_ABOVE = 2;
constexpr int R404A = 20;   // refrigerant code

// Slots are numbered from 1 while the pv point tables start at 0, so the point helpers subtract 1.
// SetUp leaves only rack 1 configured; a test that wants rack 2 calls Add_rack(2), which does not
// change the rack selected by Refr_set_rack.
class CondTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Run_all_pending_tasks();
        Alarm_test_install();
        // The time of day is held in seconds and in minutes, and both must say 6:00 (21600 s, 360
        // min). A test that moves one has to move the other.
        pv::syst_current_on_sec() = 100000;
        pv::syst_current_day_sec() = 6 * 3600;
        pv::syst_current_day_min() = 6 * 60;
        pv::syst_cond_algo_interval() = 1;
        Add_rack(1);
        Refr_set_rack(1);
    }
    void TearDown() override
    {
        // Tasks still pending run while the fixture is up, before the base class takes it down.
        Run_all_pending_tasks();
        QzDbTest::TearDown();
    }

    static void Add_rack(int r)
    {
        // The count rises only for a rack not yet marked, so adding the same rack twice counts it
        // once. The mark must therefore be set after this check.
        if (pv::refr_rack_exists(r - 1) == 0)
            ++pv::refr_num_of_racks();
        pv::refr_rack_exists(r - 1) = 1;
        pv::refr_refrigerant(r - 1) = R404A;
    }

    // Point wiring: the assignment names the slot, the kind's table gives it an address.
    static void Wire(uint8_t& assign, BDPT_KIND kind, int slot)
    {
        assign = static_cast<uint8_t>(slot);
        // The address follows from the slot alone: slot 20 gets 0x0114 in whichever table its kind
        // selects.
        const uint16_t address = static_cast<uint16_t>(0x0100 + slot);
        switch (kind) {
        case BDPT_KIND_RO: pv::raw::dbsy_digi_ro_bdpt_num(slot - 1) = address; break;
        case BDPT_KIND_OI: pv::raw::dbsy_digi_oi_bdpt_num(slot - 1) = address; break;
        case BDPT_KIND_SI: pv::raw::dbsy_anlg_si_bdpt_num(slot - 1) = address; break;
        // Every kind other than the three above lands in the analog output table.
        default: pv::raw::dbsy_anlg_vo_bdpt_num(slot - 1) = address; break;
        }
    }
    static void Relay(uint8_t& assign, int slot) { Wire(assign, BDPT_KIND_RO, slot); }
    static void Input(uint8_t& assign, int slot) { Wire(assign, BDPT_KIND_OI, slot); }
    static void Sensor(uint8_t& assign, int slot, float value)
    {
        Wire(assign, BDPT_KIND_SI, slot);
        Set(slot, value);
    }
    // Analog points hold tenths in 16 bits, so values beyond about -3276.8 to 3276.7 do not fit.
    static void Set(int slot, float value) { pv::anlg_current_value(slot - 1) = static_cast<int16_t>(To_tenths(value)); }
    static void Set_digi(int slot, int v) { pv::digi_current_value(slot - 1) = static_cast<uint8_t>(v); }
    static int Out(int slot) { return pv::digi_current_value(slot - 1); }
    static float Analog(int slot) { return Tenths_of(pv::anlg_current_value(slot - 1)); }
    // Sets the override state and the forced value together. No helper here clears the state
    // again, so a test that wants the point released must do it itself.
    static void Manual(int slot, int value)
    {
        pv::raw::digi_override_status(slot - 1) = 2;
        pv::digi_current_value(slot - 1) = static_cast<uint8_t>(value);
    }
    static void Tenths(int16_t& f, float v) { f = static_cast<int16_t>(To_tenths(v)); }

    // An alarm slot for a definition's instance.
    static void Alarm_slot(int slot, ALARM_DEF_NUM def, int i1, int i2, int level, int setpoint_tenths)
    {
        // The set point is passed on as it is, already in tenths, unlike the float that Set and
        // Tenths convert.
        Alarm_test_slot({.slot = slot, .def = def, .i1 = i1, .i2 = i2, .i3 = 0, .level = level,
                         .setpoint = setpoint_tenths});
    }
    // The alarm tables are indexed by the slot itself, without the subtraction used for points.
    // Any other pending value counts as not tripped.
    static bool Tripped(int slot) { return pv::acfg_pend_start(slot) == ALARM_PEND_TRIPPED; }
};
