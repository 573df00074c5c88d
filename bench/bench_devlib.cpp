// The device library.  Targets: BM_Dev_load_device_file, the largest built-in description (the
// drive, 290 rows) from "&:edf.zip" into a slot, 1 ms or less; BM_Dev_read_device_list, a
// layout-2 list of 790 rows read from the device directory, installed into the database and
// sorted, 20 ms or less.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/startup/dbbind.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"
#include "system/devlib.h"

namespace {

void Start()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
}

void BM_Dev_load_device_file(benchmark::State& state)
{
    Start();
    // The device directory holds nothing: every read comes from the archive.
    char dir[] = "/tmp/qz_bench_devlib_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s/", dir);
    Db_puts("QZD-102_010x", octl_generic_device_id, 1);
    Db_puts("QZD-102-010x", octl_generic_device_name, 1);
    Db_puts("qzd102.edf", octl_generic_filename, 1);
    Db_putval(34, octl_generic_category, 1, 1);
    for (auto _ : state) {
        Dev_slot_clear(0);
        if (Dev_load_device_file(0) != DEV_LOAD_OK) {
            state.SkipWithError("the description did not load");
            break;
        }
    }
    rmdir(dir);
}
BENCHMARK(BM_Dev_load_device_file)->Unit(benchmark::kMicrosecond);

void BM_Dev_read_device_list(benchmark::State& state)
{
    Start();
    char dir[] = "/tmp/qz_bench_devlib_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string list = "<VELMORA DEVICE LIB REVISION> 1.0\n<FOREIGN_LANGUAGES> 1, Ger,\n<LST_FILE_LAYOUT_TYPE> 2\n"
                       "<START>\nMODEL NAME CAT SUB VER FILE INFO\n";
    // Names in a shuffled order, so that the sort has work to do.
    uint32_t x = 7;
    for (int k = 0; k < DEVLIST_FILE_ENTRIES; ++k) {
        x = x * 1103515245u + 12345u;
        char row[160];
        std::snprintf(row, sizeof row, "M%05u N%05u%c 1 0 %03dx m%05d.edf Device number %d,Gerät Nummer %d,\n",
                      (x >> 8) % 100000, (x >> 12) % 100000, 'a' + k % 26, k % 1000, k, k, k);
        list += row;
    }
    list += "<END>\n";
    const std::string path = std::string(dir) + "/device.lst";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(list.data(), 1, list.size(), f);
    std::fclose(f);
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s/", dir);
    for (auto _ : state) {
        Db_putval(0, octl_generic_devlist_num);
        if (Dev_read_device_list("device.lst") != DEVLIST_OK) {
            state.SkipWithError("the list was not read");
            break;
        }
        Dev_sort_device_list();
    }
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_Dev_read_device_list)->Unit(benchmark::kMillisecond);

}  // namespace
