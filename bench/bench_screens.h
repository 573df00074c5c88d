// Screen fixtures shared by the screen benchmarks: a rack of suction groups and circuits, point
// addresses with their index entries, and a screen's fields run through the get dispatch.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"

// The circuit kind own I/O; BENCH_KIND_DEFAULT (no circuit type) leaves every circuit of its
// default kind.
constexpr RFCT_TYPE BENCH_CIRCUIT_OWN_IO = RFCT_TYPE_OWN_SENSORS;
constexpr RFCT_TYPE BENCH_KIND_DEFAULT = Param_value_none<RFCT_TYPE>;

// Rack 1 holding suction groups 1 to `groups`, each of `circuits` circuits of kind `kind` with
// `sensors` sensors.
inline void Bench_one_rack(int32_t groups, int32_t circuits, int32_t sensors, RFCT_TYPE kind = BENCH_CIRCUIT_OWN_IO)
{
    pv::refr_num_of_racks() = 1;
    pv::refr_num_of_sctn_groups() = static_cast<uint8_t>(groups);
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = static_cast<uint8_t>(groups);
    for (int32_t g = 0; g < groups; ++g) {
        pv::refr_sctn_grp_index(0, g) = static_cast<uint8_t>(g + 1);
        pv::rfct_num_of_circuits(g) = static_cast<uint8_t>(circuits);
        for (int32_t c = 0; c < circuits; ++c) {
            if (kind != BENCH_KIND_DEFAULT)
                pv::raw::rfct_type(g, c) = kind;
            pv::raw::rfct_num_of_sensors_per_circ(g, c) = static_cast<uint8_t>(sensors);
        }
    }
}

// Gives point `point` of `kind` an address, with its entry in the kind's point index table.
inline void Bench_point_address(BDPT_KIND kind, int32_t point, int32_t address, int32_t index_entry)
{
    const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
    Db_putval(0, k.addr_pnum, DB_IDX_POINT, point);
    Db_putval(address, k.addr_pnum, DB_IDX_POINT, point);
    const int32_t di = Db_parm_index(k.index_pnum);
    if (di >= 0 && index_entry >= 0 && static_cast<uint32_t>(index_entry) < Db_parm_elements(di))
        static_cast<uint8_t*>(parm_def[di].storage)[index_entry] = static_cast<uint8_t>(point);
}

// Every one of the `count` fields through Call_get_fn once an iteration; returns how many fields
// showed a text, on average an iteration.
inline double Bench_get_fields(benchmark::State& state, SCREEN_FIELD* fields, int32_t count)
{
    int64_t shown = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < count; ++i) {
            global_v_fld = &fields[i];
            Call_get_fn(fields[i].get_id);
            shown += field_value.mmi_fld_text[0] != '\0';
        }
        benchmark::DoNotOptimize(field_value.mmi_fld_text[0]);
    }
    global_v_fld = nullptr;
    return static_cast<double>(shown) / static_cast<double>(state.iterations());
}
