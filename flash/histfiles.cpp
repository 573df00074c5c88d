#include "flash/histfiles.h"
#include "host/host_paths.h"

#include <cstdio>

char params_file_name[260];
char staging_file_name[260];
char backup_file_name[260];
char archead_file_name[260];
char arcdata_file_name[260];
char current_file_name[260];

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
