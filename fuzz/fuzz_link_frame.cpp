// Bytes from another program arrive on a conversation: read them as frames, and feed them through
// a real socket to a conversation whose callback handles whatever frames survive.  Every frame
// the reader takes must lie within the bytes given; nothing may hang or read outside its buffer.
#include "host/host_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
LINK_INST inst = 0;
std::string service_path;

uint32_t Callback(void*, const LINK_CB_ARGS& a)
{
    if (a.type == LINK_XTYP_POKE && a.size > LINK_FRAME_MAX)
        std::abort();
    return a.type == LINK_XTYP_CONNECT ? 1 : LINK_FACK;
}

void Start()
{
    char tmpl[] = "/tmp/qz817-fuzz-link-XXXXXX";
    if (!mkdtemp(tmpl))
        std::abort();
    setenv("QZ817_LINK_DIR", tmpl, 1);
    inst = Link_initialize(Callback, nullptr, LINK_DISPATCH_DIRECT);
    if (!inst || !Link_name_service(inst, "Fuzz", true))
        std::abort();
    service_path = std::string(tmpl) + "/Fuzz";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!inst)
        Start();
    // The reader alone, frame after frame.
    size_t at = 0;
    while (at < size) {
        LINK_FRAME f{};
        const long used = Link_parse_frame(data + at, size - at, &f);
        if (used <= 0)
            break;
        if (static_cast<size_t>(used) > size - at || f.size > LINK_FRAME_MAX)
            std::abort();
        at += static_cast<size_t>(used);
    }
    // The same bytes on a conversation.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", service_path.c_str());
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        std::abort();
    fcntl(fd, F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else
            Link_poll(0);   // room comes when the conversation is read
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;
    }
    close(fd);
    while (Link_poll(0) > 0) {
    }
    return 0;
}
