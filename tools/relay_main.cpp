// qz817_relay: the relay "ZAR 46" between the simulators of one desktop (see relay.h).
//
// usage: qz817_relay [-q] [--dir DIRECTORY]
//   -q      no log lines
//   --dir   the rendezvous directory (else QZ817_LINK_DIR or the default of the link transport)
// It runs until it is ended by a signal.
#include "tools/relay.h"

#include "host/host_link.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-q") == 0)
            quiet = true;
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            Link_set_dir(argv[++i]);
        else {
            std::fprintf(stderr, "usage: qz817_relay [-q] [--dir DIRECTORY]\n");
            return 2;
        }
    }
    if (!Relay_start(quiet ? nullptr : stdout)) {
        std::fprintf(stderr, "qz817_relay: cannot register the relay services in %s: %s\n", Link_dir(),
                     Link_problem());
        return 1;
    }
    for (;;)
        Link_poll(-1);
}
