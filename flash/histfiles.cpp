#include "flash/histfiles.h"
#include "host/host_paths.h"
#include "host/host_reset.h"

#include <cstdio>
#include <initializer_list>

char params_file_name[260];
char staging_file_name[260];
char backup_file_name[260];
char archead_file_name[260];
char arcdata_file_name[260];
char current_file_name[260];

namespace {
// No names until Hist_files_init.
void Hist_files_reset()
{
    for (char* name : {params_file_name, staging_file_name, backup_file_name, archead_file_name,
                       arcdata_file_name, current_file_name})
        name[0] = '\0';
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/histfiles", Hist_files_reset};
}

void Hist_files_init()
{
    const struct {
        char* out;
        const char* name;
    } files[] = {
        {params_file_name, "params.p81"},   {staging_file_name, "latest.l81"},
        {backup_file_name, "latest.b81"},   {archead_file_name, "archead.hst"},
        {arcdata_file_name, "arcdata.hst"}, {current_file_name, "current.hst"},
    };
    for (const auto& f : files)
        std::snprintf(f.out, 260, "%s%s", szDbPath, f.name);
}
