// A program of this user that speaks the link transport's frames by hand on a raw socket, as a
// hostile one would.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// A raw connection to a service of the rendezvous directory; -1 when none.
inline int Raw_connect(const std::string& dir, const char* service)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s/%s", dir.c_str(), service);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The connect request that names a service, a topic and (as the sender's own) `partner`.
inline std::vector<uint8_t> Connect_frame(const char* service, const char* topic, const char* partner)
{
    std::vector<uint8_t> body;
    for (const char* s : {service, topic, partner})
        body.insert(body.end(), s, s + std::strlen(s) + 1);
    std::vector<uint8_t> f = {static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8),
                              1, 0, 0, 0, 0, 0};
    f.reserve(f.size() + body.size());
    f.insert(f.end(), body.begin(), body.end());
    return f;
}
