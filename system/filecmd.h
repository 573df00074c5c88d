// File commands between a front end and its controller: a front end writes one of its files into
// the controller's device-file folder, reads one from there, lists the folder, deletes or renames
// a file.  The two DBIFs pass a file-operation record to and fro (862 to the controller, 863 back)
// until the operation reaches a final state; the file period (scheduler slot 3) ends a stalled
// one with error 2.  A front-end operation starts with an 863 record of a start state that a
// local task (the Session command "FILECMD") sends to its own DBIF.
//
// Record: byte 0 the state, byte 1 the error code, bytes 2-3 the data length n (high byte first,
// at most 512), then the data: a NUL-terminated name (two for a rename), a file block (the first
// one starts with the file's modification time, 4 bytes high byte first, unit local seconds) or
// NUL-terminated names of a listing.
//
// Both ends move file bytes unchanged (binary), write into a temporary file of the same folder
// that takes the target's name only when it is complete, so a failed transfer leaves the old file
// as it was, and refuse peer names that would leave the folder.  One operation runs at a time on
// a unit: a second one is refused with error 3 and the open one runs on; the controller serves
// an open operation only to the front end that opened it.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

enum FCMD_STATE : uint8_t {
    FC_IDLE_CLIENT = 1, FC_IDLE_SERVER = 2,
    FC_WRITE_46 = 3, FC_WRITE_START = 4, FC_WRITE_NEXT = 5, FC_WRITE_DATA = 6, FC_WRITE_DONE = 7,
    FC_READ_46 = 8, FC_READ_START = 9, FC_READ_NEXT = 10, FC_READ_DATA = 11, FC_READ_LAST = 12,
    FC_DIR_46 = 13, FC_DIR_START = 14, FC_DIR_NEXT = 15, FC_DIR_PART = 16, FC_DIR_LAST = 17,
    FC_DELETE_46 = 18, FC_DELETE_START = 19, FC_DELETE_DONE = 20,
    FC_RENAME_46 = 21, FC_RENAME_START = 22, FC_RENAME_DONE = 23,
};
enum FCMD_ERROR : uint8_t {
    FCE_TIMEOUT = 2, FCE_BUSY = 3, FCE_CREATE = 5, FCE_LENGTH = 6, FCE_STATE = 8,
    FCE_SOURCE = 9, FCE_OPEN_LOCAL = 10, FCE_READ_LOCAL = 13,
};
constexpr int FCMD_HEADER = 4;
constexpr int FCMD_DATA_MAX = 512;
constexpr int FCMD_TIME_BYTES = 4;

// The front end's end (863 from its controller or its own start record) and the controller's
// (862 from a connected front end): 1 when the record goes back (sent by DBIF), 0 when not.
int32_t Fcmd_client(MSG_BUF* msg);
int32_t Fcmd_server(MSG_BUF* msg);
// The file period ended: the open operation closes with error 2.
void Fcmd_timeout();
// Closes the open operation (error 0: complete) and clears it.
void Fcmd_close(uint8_t error);
void Fcmd_reset();
// What the file commands ask of the program above them, installed at start by its row of the
// install table (host/host_install.h); an entry left null does nothing.
struct FCMD_SERVICES {
    // Front end: a file went to the controller whole (the program sends the next one of a series).
    void (*file_sent)();
};
void Fcmd_install_services(const FCMD_SERVICES& services);
// An operation is open.
bool Fcmd_busy();
