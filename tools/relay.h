// The relay "ZAR 46": carries the unit link between the simulators of one desktop.
//
// It registers the services "ZAR 46" and "ZAR 461" to "ZAR 469" and accepts the topic
// "MsgTopic".  A program that connects to it is a peer: the relay opens its own conversation into
// the peer's service (named by the peer, and taken only when that service belongs to the very
// program that connected) and pokes the peer's messages there as item "Vuzidoz", without
// waiting.  At its start the relay connects to the controller's service when a controller runs
// already, so that the controller connects back.
//
// A peer's address and role come from its connection, never from what a frame says.  The
// controller is the peer whose service is "VUD 81"; only it sends from controller addresses
// (below 100) and only it sends to front ends.  Only the programs' own front-end services
// ("Zuv 81", and "Zuv 81" with a digit) speak for front ends: a peer of another name is carried
// nothing.  A front end's first unit-link message (items "VUD 81 Item" and "Zuv 81 Item") binds
// the front-end address and link port it sends from to its connection, unless another peer holds
// that address; from then on it sends from that address only, and only to the controller.  An
// address is free again when its peer leaves, or once its peer has sent nothing for
// RELAY_ADDRESS_IDLE_PERIODS keep-alive periods (a working front end speaks at least once a
// period): the next front end that claims it gets it.  A front end whose connect request (821) is
// refused because another peer holds its address is told so, by an error notice 103 ("already
// connected") from its controller's address, and asks again every keep-alive period.  A message
// that breaks these rules is refused.  Messages for the controller travel on a conversation of the
// sender's own into the controller's service, so each peer has its own bounded queue there; a
// message the controller drops, or that the relay cannot pass on, is reported back to its sender
// with its transaction number (Link_tell_dropped).  "Closing Window" and the end of either
// conversation drop the peer.
//
// At most MAX_PEERS programs are peers at once.  When a program connects and every place is
// taken, a peer that is not one of the programs' own services ("VUD 81", "Zuv 81", "Zuv 81" and
// a digit) gives way to one that is, the longest silent first; any peer but the controller that
// has been silent for RELAY_IDLE_MS gives way to any newcomer.
//
// The log has one line per connection, binding and departure, and one per kind of refusal of a
// front end's messages (the later ones of a kind are counted); messages passed on are counted,
// not logged.  Refused connections, and the messages of peers that are not the programs' own,
// are counted: the first is logged, then at most one line every RELAY_SUMMARY_MS sums up those
// refused since.
//
// The relay runs in the direct dispatch mode of the link transport: a program calls
// Relay_start and then keeps calling Link_poll and Relay_tick; tests run it in their own process
// that way.
#pragma once
#include <cstdint>
#include <cstdio>

// A peer that has sent nothing for this long gives way to a newcomer when every place is taken.
constexpr uint32_t RELAY_IDLE_MS = 120000;
// The programs' keep-alive period, unless their QZ817_LINK_PERIODS shortens it.
constexpr uint32_t RELAY_KEEP_ALIVE_MS = 30000;
// An address whose peer has been silent for this many keep-alive periods is free again.
constexpr uint32_t RELAY_ADDRESS_IDLE_PERIODS = 2;
// Refusals counted since the last line are summed up at most this often.
constexpr uint32_t RELAY_SUMMARY_MS = 60000;

// Starts the relay; lines go to `log` (none: no lines).  `keep_alive_ms` is the programs'
// keep-alive period.  False when its services cannot be registered (another relay runs).
bool Relay_start(FILE* log, uint32_t keep_alive_ms = RELAY_KEEP_ALIVE_MS);
// Work that falls due with time (the summary line of refusals counted); called after each poll.
void Relay_tick();
// Ends every conversation and gives the services up.
void Relay_stop();
// Programs connected now.
int Relay_peer_count();
// Messages passed on, and messages refused or not delivered, since the start.
long Relay_routed();
long Relay_dropped();
// Connections refused since the start.
long Relay_refused_connections();
