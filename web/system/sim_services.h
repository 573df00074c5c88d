// What the simulator's own web requests need of the program (win/, higher up): its Session
// commands, the database files and the folder picker, and the menu's task flags.  win/ installs
// the record at start (one row of the install table); tests install fakes.  While none is
// installed the requests that need it fail and the task flags read 0.
#pragma once
#include <cstddef>
#include <cstdint>

// The simulated tasks, in the order of the menu's flags and of sim_read_task's reply.
enum SIM_TASK : int32_t { SIM_TASK_REFR = 0, SIM_TASK_HVAC = 1, SIM_TASK_LIGHT = 2, SIM_TASK_MISC = 3 };
constexpr int32_t SIM_TASKS = 4;
constexpr size_t SIM_PATH_SIZE = 260;

struct WEB_SIM_SERVICES {
    bool (*session_command)(const char* word);
    // Saves the whole database as szDbPath + name (with its extension) with the description; true when
    // the whole file was written.
    bool (*save_database_file)(const char* name, const char* description);
    // The file-name rule of the database files (out of at least 13 bytes).
    void (*make_db_file_name)(char* out, const char* text, bool add_extension);
    // The host's folder picker starting at `start`: the chosen folder (with its separator) into
    // out (SIM_PATH_SIZE bytes) and true, or false when the user cancelled.
    bool (*browse_for_directory)(const char* start, char* out);
    // The menu's flag of a task.
    uint8_t* (*task_flag)(int32_t task);
};
extern WEB_SIM_SERVICES web_sim_services;
void Web_set_sim_services(const WEB_SIM_SERVICES& services);
