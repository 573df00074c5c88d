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
// (below 100) and only it sends to front ends.  Every other peer is a front end: its first
// unit-link message (items "VUD 81 Item" and "Zuv 81 Item") binds the front-end address and link
// port it sends from to its connection, unless a connected peer holds that address already;
// from then on it sends from that address only, and only to the controller.  A message that
// breaks these rules is refused.  Messages for the controller travel on a conversation of the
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
// The log has one line per connection, binding and departure, and one per kind of refusal (the
// later ones of a kind are counted); messages passed on are counted, not logged.
//
// The relay runs in the direct dispatch mode of the link transport: a program calls
// Relay_start and then keeps calling Link_poll; tests run it in their own process that way.
#pragma once
#include <cstdint>
#include <cstdio>

// A peer that has sent nothing for this long gives way to a newcomer when every place is taken.
constexpr uint32_t RELAY_IDLE_MS = 120000;

// Starts the relay; lines go to `log` (none: no lines).  False when its services cannot be
// registered (another relay runs).
bool Relay_start(FILE* log);
// Ends every conversation and gives the services up.
void Relay_stop();
// Programs connected now.
int Relay_peer_count();
// Messages passed on, and messages refused or not delivered, since the start.
long Relay_routed();
long Relay_dropped();
