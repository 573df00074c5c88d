// Rack, pack, schedule and plant status fields of the refrigeration overview and set-up screens:
// racks counted over the existing ones, pack and drive names, suction and condenser states, the
// exhaust-fan averaging sensors, the evaporators under the controller's own case algorithm, the
// general-purpose schedules and the meter list.
#pragma once
#include <cstdint>

void Get_rack_id();
void Get_condenser_config();
void Get_number_of_sucts();
void Get_pack_name();
void Get_pack_name_rk();
void Get_drive_name_rk();
void Get_pack_optimize_enable();
void Get_suction_status();
void Get_condenser_outside_temp();
// The condensing temperature of the rack: its condenser sensor, else the saturation temperature of
// its discharge pressure, else "N/A".
void Get_condenser_temp();
void Get_CO2_pressure_name();
void Exhaust_fan_avg_sensor_name();
void Exhaust_fan_avg_sensor_val();
void Exhaust_fan_avg_sensor_excluded();
void Get_this_fan_name();
void Get_voz_case_status();
void Get_voz_case_clean_status();
void Get_voz_alrm_inhibit_status();
void Get_GSP_name();
void Get_GSP_status();
void Get_GSP_Timestamp();
void Get_meter_name();
void Get_light_panel_type();

// The states the two case-algorithm members showed last (one each for the whole program): a
// change asks for a full redraw.
extern int32_t voz_case_status_shown;
extern int32_t voz_clean_status_shown;
void Get_plant_reset();
