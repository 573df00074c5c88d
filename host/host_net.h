// Network facts of this PC for the web server and the MMI: a free TCP port for the local web
// server, the PC's own address, and its network adapter's hardware address.
//
// Every probe here connects only to this PC itself: its loopback address or an address of one of
// its own interfaces.
#pragma once
#include <cstdint>

// The web server's TCP port as decimal text ("8080" until the probe has run).
extern char web_port_text[8];
// The local web address prefix: scheme, loopback host name and a colon.
constexpr const char* LOCAL_WEB_ADDRESS_START = "http://localhost:";
extern char LocalWebAddress[64];
// This PC's own address as dotted text, once the first port probe has found it ("" before).
extern char own_ip_text[16];
// The network adapter's hardware address, six upper-case hexadecimal pairs joined by "-"
// ("00-1A-2B-3C-4D-5E"); "00-00-00-00-00-00" when the PC has no adapter other than loopback or
// the list cannot be read.
extern char mac_address_text[18];

// 1 when a TCP connection to this PC's own address on the port succeeds, 0 when it is refused
// (or not answered within a second), -1 when no socket can be made or the PC's address cannot be
// found.  The first call looks the address up from the host name (at most 10 addresses, the first
// IPv4 address that belongs to this PC is kept) and copies it to own_ip_text; later calls reuse it.
int32_t Tcp_port_in_use(int32_t port);

// 1 when a TCP connection to the dotted IPv4 address on the port succeeds, else 0.  Only this
// PC's own addresses (loopback or an address of one of its interfaces) are tried; any other
// address, and text that is no dotted address, gives 0 without a connection attempt.
int32_t Tcp_connect_test(int32_t port, const char* dotted);

// Takes the first of the ports 8080 to 8480 that no server answers on this PC (on the loopback
// address or on the PC's own address) into web_port_text.  When a probe fails, or every port up to 8480 is in use, the port is "8080" and
// LocalWebAddress gets its start value back.
void Find_free_web_port();

// Writes the hardware address of the first network interface that is not loopback into
// mac_address_text (see above).
void Read_mac_address();

// Forget the kept own address and any test settings below, and restore the start texts
// (program start and test set-up).
void Host_net_reset();

// Test hooks.  Keep this dotted address as the PC's own address instead of looking it up (it
// must still be a loopback or interface address); null forgets it.
void Host_net_set_own_address(const char* dotted);
// Let Find_free_web_port ask this function instead of Tcp_port_in_use; null restores it.
using PORT_PROBE_FN = int32_t (*)(int32_t port);
void Host_net_set_port_probe(PORT_PROBE_FN probe);
