#include "host/host_spawn.h"

#include "host/host_console.h"

#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace {
// Children started and not yet reaped: waited for without blocking at each start, so that ended
// programs do not stay behind as zombie processes.  When the table is full the oldest entry is
// dropped (that child is then reaped by no one until the program ends).
constexpr int MAX_CHILDREN = 64;
// Descriptors below this one are standard input, output and error.
constexpr int FIRST_OWN_DESCRIPTOR = 3;
pid_t children[MAX_CHILDREN];
int child_count = 0;

void Reap_children()
{
    int kept = 0;
    for (int i = 0; i < child_count; ++i) {
        int status = 0;
        if (::waitpid(children[i], &status, WNOHANG) == 0)
            children[kept++] = children[i];
    }
    child_count = kept;
}

void Remember_child(pid_t pid)
{
    if (child_count == MAX_CHILDREN) {
        for (int i = 1; i < MAX_CHILDREN; ++i)
            children[i - 1] = children[i];
        --child_count;
    }
    children[child_count++] = pid;
}

void Report(const char* program, int err)
{
    PcPrintf("ERROR attempting \"%s\":\n  ", program);
    switch (err) {
    case ENOENT: PcPrintf("File or Path not found\n"); break;
    case E2BIG: PcPrintf("Arg list exceeds 1024 bytes\n"); break;
    case ENOEXEC: PcPrintf("File is not executable\n"); break;
    case ENOMEM: PcPrintf("Not enough memory\n"); break;
    default: PcPrintf("errno = %d\n", err); break;
    }
}
}

int32_t Exec_program(const char* const argv[])
{
    Reap_children();
    if (!argv || !argv[0] || !argv[0][0]) {
        Report(argv && argv[0] ? argv[0] : "", EINVAL);
        return EINVAL;
    }
    // The program gets standard input, output and error and no other descriptor of ours (the
    // signal pipe, sockets, open files).
    posix_spawn_file_actions_t actions;
    int err = ::posix_spawn_file_actions_init(&actions);
    if (err == 0) {
        err = ::posix_spawn_file_actions_addclosefrom_np(&actions, FIRST_OWN_DESCRIPTOR);
        pid_t pid = 0;
        // posix_spawnp takes the vector as char* const[]; it does not change the texts.
        if (err == 0)
            err = ::posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        if (err == 0)
            Remember_child(pid);
    }
    if (err != 0) {
        Report(argv[0], err);
        return err;
    }
    return 0;
}
