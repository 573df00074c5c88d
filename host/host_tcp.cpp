/*
 * Wraps non-blocking IPv4 stream sockets, using the descriptor itself as the handle. A caller
 * starts a connection, polls it until the result is 1, then sends and receives. A failed poll,
 * send or receive leaves the descriptor open, so the caller still has to close it.
 */
#include "host/host_tcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
bool Set_nonblocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}
}  // namespace

int32_t Host_tcp_connect_start(uint32_t addr, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (!Set_nonblocking(fd)) {
        ::close(fd);
        return -1;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = addr;
    // EINPROGRESS is the normal answer of a non-blocking connect; the outcome comes later through
    // Host_tcp_connect_poll.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int32_t Host_tcp_connect_poll(int32_t handle, int32_t wait_ms)
{
    if (handle < 0)
        return -1;
    pollfd p{handle, POLLOUT, 0};
    const int r = ::poll(&p, 1, wait_ms < 0 ? 0 : wait_ms);
    if (r < 0)
        return errno == EINTR ? 0 : -1;
    if (r == 0)
        return 0;
    // A failed connect also wakes the poll, so readiness alone proves nothing; SO_ERROR holds the
    // outcome, and reading it clears it.
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0)
        return -1;
    return (p.revents & (POLLERR | POLLNVAL)) ? -1 : 1;
}

int32_t Host_tcp_send(int32_t handle, const void* data, int32_t length)
{
    if (handle < 0 || length < 0)
        return -1;
    if (length == 0)
        return 0;
    const ssize_t n = ::send(handle, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    return static_cast<int32_t>(n);
}

int32_t Host_tcp_recv(int32_t handle, void* buffer, int32_t size)
{
    // A size of 0 must not reach recv: its result of 0 would be taken below for a peer that
    // closed.
    if (handle < 0 || size <= 0)
        return handle < 0 ? -1 : 0;
    const ssize_t n = ::recv(handle, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    if (n == 0)
        return -1;
    return static_cast<int32_t>(n);
}

void Host_tcp_close(int32_t handle)
{
    if (handle >= 0)
        ::close(handle);
}
