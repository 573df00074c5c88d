// Files below one folder, reached by descriptor.
//
// A request from outside the program (a remote file command, a web request) may name files only
// below the folder it is given, never outside it nor through a symbolic link.  Checking the text
// of a name is not enough: any level of it may be a symbolic link to anywhere, put there before
// or even between a check and the use.  So such a name is resolved from the folder's open
// descriptor one level at a time: each level is opened relative to the one above it and none may
// be a symbolic link or "..", by openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS where the
// kernel has it, else by openat with O_NOFOLLOW level by level; the last level's name is then
// acted on inside its folder's descriptor (openat with O_NOFOLLOW, unlinkat, renameat, mkdirat,
// fstatat, utimensat and fchmodat without following a link), so a link there is acted on as
// itself, never followed.
//
// While a HOST_BENEATH record is in force on a thread, every host file call of that thread
// (host/host_file.h, host/host_filestat.h) on a path inside the record's folder is resolved so:
// a path with a ".." level or a symbolic link on its way fails (errno EXDEV or ELOOP), and a
// rename between the inside and the outside fails (EXDEV).  Paths elsewhere are not affected,
// so the rest of the program (console log, settings) goes on as before.  A path is inside when
// its text starts with the folder's text as given (leading "./" levels and trailing separators
// aside) and goes on with "/" or ends there; for the current directory ("", "." or "./") every
// relative path is inside.
#pragma once
#include <cstddef>

constexpr size_t HOST_BENEATH_PATH_SIZE = 4096;
constexpr size_t HOST_BENEATH_NAME_SIZE = 256;   // a name of one level and its NUL

struct HOST_BENEATH {
    int root = -1;                                // the folder's descriptor
    size_t folder_len = 0;
    char folder[HOST_BENEATH_PATH_SIZE] = {};     // its path, without trailing separators
    HOST_BENEATH* outer = nullptr;                // the record in force before this one
    bool in_force = false;
    HOST_BENEATH() = default;
    HOST_BENEATH(const HOST_BENEATH&) = delete;
    HOST_BENEATH& operator=(const HOST_BENEATH&) = delete;
    ~HOST_BENEATH();
};

// Puts the record in force for `folder` on this thread (the folder itself is opened as the host
// finds it: a link in its own path is the user's choice of folder): 0, or -1 with errno, nothing
// in force.  Records nest; the innermost one whose folder holds a path applies.
int Host_beneath_begin(HOST_BENEATH* b, const char* folder);
// Ends the record (also at its end of scope); the record in force before it applies again.
void Host_beneath_end(HOST_BENEATH* b);

// Checks every level of `path`, its last one included, inside the folder of the record in force:
// 0 when none is a symbolic link and none leaves the folder (a missing level is no fault: nothing
// below it exists); -1 with errno EXDEV (outside the folder or a ".." level, also for a path
// outside every record), ELOOP (a symbolic link) or ENAMETOOLONG (a name too long to resolve).
int Host_beneath_check(const char* path);

// The host file calls' side.  A path as a host call takes it: either the path itself (dir is the
// current directory's mark) or, for a path inside the folder of a record in force, the
// descriptor of the folder that holds its last level and that level's name, `beneath` set.
struct HOST_AT {
    int dir;                                 // AT_FDCWD, or a descriptor the record owns
    const char* name = nullptr;
    bool beneath = false;                    // never follow a link: not on the way, not at the end
    char leaf[HOST_BENEATH_NAME_SIZE] = {};
    HOST_AT();
    HOST_AT(const HOST_AT&) = delete;
    HOST_AT& operator=(const HOST_AT&) = delete;
    ~HOST_AT();
};
// Resolves a host call's path into `at`: true, or false with errno (the path was refused).
bool Host_at(const char* path, HOST_AT* at);
// Whether a path lies inside the folder of a record in force on this thread.
bool Host_beneath_holds(const char* path);

// Tests: whether openat2 is tried (true, the default) or every path is walked level by level.
void Host_beneath_use_openat2(bool use);
// Drops the records in force and tries openat2 again (program start and tests).
void Host_beneath_reset();
