// In-memory files.  A MEM_FILE is a record with a name beginning "&:" that owns a buffer supplied
// by its user (the built-in archives "&:edf.zip" and "&:lng.zip", the scratch records a ZIP
// member is extracted into).  The file interface (flash/fileio.h) accepts a record wherever a
// path is accepted and serves opens, reads, writes, seeks and closes on it itself, with the same
// text mode as disk files.  The interface never allocates, frees or grows the buffer.
//
// Two tables make records reachable without storing addresses in handles:
//  - the name table: records registered by name, so that a path "&:edf.zip" finds its record;
//  - the handle table: records open through File_open, each known by a FILE_HANDLE of 10000 or
//    more (MEM_HANDLE_BASE + slot).  A record opened again keeps its handle; it leaves the table
//    when every open has been closed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/datetime.h"

constexpr size_t MEM_FILE_NAME_SIZE = 282;   // the name with its terminator
constexpr int MEM_FILE_MAX = 32;             // records registered by name at once
constexpr int MEM_HANDLE_MAX = 64;           // records open at once
constexpr int32_t MEM_HANDLE_BASE = 10000;   // handle of the first slot of the handle table

// Overflow modes: what a write that does not fit does.
constexpr uint8_t MEM_STRICT = 0;     // fails (-1, errno 28) after storing what fits
constexpr uint8_t MEM_CUT = 1;        // is shortened
constexpr uint8_t MEM_CUT_DONE = 2;   // cut mode, and at least one write was shortened

struct MEM_FILE {
    char name[MEM_FILE_NAME_SIZE];   // "&:" and free text (a member name after extraction)
    uint8_t binary;                  // 1 when the last open asked for binary mode
    uint8_t overflow;                // MEM_STRICT, MEM_CUT or MEM_CUT_DONE
    uint8_t* buffer;                 // the data bytes, owned by the record's user
    int32_t length;                  // valid bytes in the buffer
    int32_t capacity;                // size of the buffer
    int32_t position;                // offset of the next read or write
    FILE_DATE stamp;                 // seconds field: local time, unconverted
};

// True when the path names an in-memory file (begins "&:").
bool Is_mem_file_path(const char* path);

// Zeroes the record and sets it up: name "&:" followed by `name` (cut to fit), buffer, capacity,
// length (the bytes it already holds, at most capacity) and overflow mode.
void Mem_file_init(MEM_FILE* mf, const char* name, uint8_t* buffer, int32_t capacity,
                   int32_t length, uint8_t overflow);

// The name table.  Registering makes the record reachable by its name: 0, or -1 when the name
// does not begin "&:", is not terminated within its field, or the table is full.  Registering a
// record again changes nothing.
int Mem_file_register(MEM_FILE* mf);
// Removes the record from both tables (nothing when it is not there).
void Mem_file_unregister(MEM_FILE* mf);
// The record a path names: a path that is the name field of a registered or open record is that
// record; otherwise the record registered (or open) under that name.  Null when there is none or
// the path does not begin "&:".
MEM_FILE* Mem_file_find(const char* path);

// The handle table.  Opens the record as File_open does (position 0, binary from the flags,
// length 0 with truncation) and returns its handle, or -1 with errno 22 for a record without the
// "&:" name, errno 24 when the table is full.  A record already open keeps its handle.
int32_t Mem_file_open(MEM_FILE* mf, int32_t flags);
// The open record of a handle, or null.
MEM_FILE* Mem_file_of_handle(int32_t handle);

// Reading, writing, seeking and closing an open record (see flash/fileio.h for the contract).
int32_t Mem_file_read(MEM_FILE* mf, void* dst, int32_t count);
int32_t Mem_file_write(MEM_FILE* mf, const void* src, int32_t count);
int32_t Mem_file_seek(MEM_FILE* mf, int32_t offset, int32_t origin);
int32_t Mem_file_seek_extend(MEM_FILE* mf, int32_t position);
// Clamps the length to 0..capacity and counts one open as closed (the record leaves the handle
// table with the last); 0.
int32_t Mem_file_close(MEM_FILE* mf);

// Empties both tables (program start and tests).
void Mem_file_reset();
