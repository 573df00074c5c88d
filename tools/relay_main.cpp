// qz817_relay: the relay "ZAR 46" between the simulators of one desktop (see relay.h).
//
// usage: qz817_relay [-q] [--dir DIRECTORY]
//   -q      no log lines
//   --dir   the rendezvous directory (else QZ817_LINK_DIR or the default of the link transport)
// The programs' keep-alive period is the second number of QZ817_LINK_PERIODS when that is set
// (as the programs read it), else 30 s.  It runs until it is ended by a signal.
#include "tools/relay.h"

#include "host/host_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The relay wakes at least this often for the work that falls due with time.
constexpr int TICK_MS = 1000;
constexpr long MS_PER_S = 1000;
constexpr long PERIOD_S_MAX = 86400;

// The keep-alive period of "s,s,s,s" (its second number) in ms; 0 when it gives none.
uint32_t Keep_alive_ms(const char* periods)
{
    const char* comma = periods ? std::strchr(periods, ',') : nullptr;
    if (!comma)
        return 0;
    char* end = nullptr;
    const long s = std::strtol(comma + 1, &end, 10);
    return end != comma + 1 && s >= 1 && s <= PERIOD_S_MAX ? static_cast<uint32_t>(s * MS_PER_S) : 0;
}
}  // namespace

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
    const uint32_t keep_alive = Keep_alive_ms(std::getenv("QZ817_LINK_PERIODS"));
    if (!Relay_start(quiet ? nullptr : stdout, keep_alive ? keep_alive : RELAY_KEEP_ALIVE_MS)) {
        std::fprintf(stderr, "qz817_relay: cannot register the relay services in %s: %s\n", Link_dir(),
                     Link_problem());
        return 1;
    }
    for (;;) {
        Link_poll(TICK_MS);
        Relay_tick();
    }
}
