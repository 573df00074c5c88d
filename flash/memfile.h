// In-memory files: a record with a name beginning "&:", a buffer, its length and capacity and a
// time stamp, accepted by the file operations wherever a path is.  A path beginning "&:" names
// the registered record of that name; an unregistered one is a missing file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/datetime.h"

constexpr size_t MEM_FILE_NAME_SIZE = 64;   // the name with its terminator
constexpr int MEM_FILE_MAX = 16;            // records registered at once

struct MEM_FILE {
    char name[MEM_FILE_NAME_SIZE];   // "&:..."
    uint8_t* buffer;
    int32_t length;                  // bytes in use
    int32_t capacity;                // bytes of the buffer
    FILE_DATE stamp;                 // seconds field: local time, unconverted
};

// True when the path names an in-memory file (begins "&:").
bool Is_mem_file_path(const char* path);
// Makes the record reachable by its name: 0, or -1 when the name does not begin "&:", is not
// terminated within its field, or the table is full.  Registering a record again changes nothing.
int Mem_file_register(MEM_FILE* mf);
// Removes the record from the table (nothing when it is not there).
void Mem_file_unregister(MEM_FILE* mf);
// The registered record of that name, or null.
MEM_FILE* Mem_file_find(const char* path);
// Empties the table (program start and tests).
void Mem_file_reset();
