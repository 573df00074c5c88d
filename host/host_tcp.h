// Outgoing TCP connections of the firmware (the network links that deliver alarm records): every
// call returns at once.  A connection is opened with Host_tcp_connect_start and completes in the
// background; the caller polls it and decides itself how long to wait, on the host clock.  Reads
// and writes never block: a read finds what has arrived, a write takes what the socket can hold.
#pragma once
#include <cstdint>

// Starts a connection to the address (network byte order) and port (host order).  Returns the
// connection's handle (0 or more), or -1 when no socket could be made or the address is refused
// at once (then nothing is left open).
int32_t Host_tcp_connect_start(uint32_t addr, uint16_t port);

// The state of a started connection, waiting at most wait_ms of real time for it to change
// (0: not at all): 1 connected, 0 still connecting, -1 failed (refused, unreachable, bad handle).
int32_t Host_tcp_connect_poll(int32_t handle, int32_t wait_ms);

// Sends what the socket can take of the bytes: the count taken (0 to length), -1 on an error
// (the peer is gone).  Never raises a signal.
int32_t Host_tcp_send(int32_t handle, const void* data, int32_t length);

// Reads what has arrived, at most size bytes: the count read (1 or more), 0 when nothing is
// waiting, -1 when the peer closed the connection or on an error.
int32_t Host_tcp_recv(int32_t handle, void* buffer, int32_t size);

// Closes the connection; a handle below 0 is ignored.
void Host_tcp_close(int32_t handle);
