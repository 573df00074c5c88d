// Names of the storage files in the database path, built once at start.
#pragma once

extern char params_file_name[260];    // "params.p81"
extern char staging_file_name[260];   // "latest.l81"
extern char backup_file_name[260];    // "latest.b81"
extern char archead_file_name[260];   // "archead.hst"
extern char arcdata_file_name[260];   // "arcdata.hst"
extern char current_file_name[260];   // "current.hst"

// Builds the six names in szDbPath and clears the flash-storage state.
void Hist_files_init();
