// A rendezvous directory of its own for each test of the link transport, removed afterwards, and
// the main loop of a program in one step: read the sockets, run the posted requests.
#pragma once
#include "host/host_clock.h"
#include "host/host_link.h"
#include "host/host_pump.h"
#include "tests/support/host_fixture.h"

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

class LinkDir {
public:
    LinkDir()
    {
        char tmpl[] = "/tmp/qz817-test-link-XXXXXX";
        const char* d = mkdtemp(tmpl);
        path_ = d ? d : "/tmp";
        setenv("QZ817_LINK_DIR", path_.c_str(), 1);
    }
    ~LinkDir()
    {
        unsetenv("QZ817_LINK_DIR");
        if (DIR* d = opendir(path_.c_str())) {
            while (const dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    unlink((path_ + "/" + e->d_name).c_str());
            closedir(d);
        }
        rmdir(path_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Until nothing more arrives: read every socket (running direct callbacks) and dispatch the
// posted ones.  Everything runs in this process, so what was written can be read at once.
inline void Settle_link()
{
    for (int round = 0; round < 1000; ++round) {
        Host_run_until(Host_tick_ms());
        if (Link_poll(0) == 0) {
            Host_run_until(Host_tick_ms());
            if (Link_poll(0) == 0)
                return;
        }
    }
}
