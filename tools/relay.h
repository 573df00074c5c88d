// The relay "ZAR 46": carries the unit link between the simulators of one desktop.
//
// It registers the services "ZAR 46" and "ZAR 461" to "ZAR 469" and accepts the topic
// "MsgTopic".  A program that connects to it is a peer: the relay opens its own conversation into
// the peer's service (named by the peer) and pokes the peer's messages there.  A unit-link
// message poked to the relay (items "VUD 81 Item" and "Zuv 81 Item") is routed by its
// destination unit and link port (front ends of one controller share an address and differ by
// port): to the peer that sent messages from that unit and port, else, for a controller address
// (below 100), to the peer whose service is "VUD 81"; it is poked on unchanged as item
// "Vuzidoz", without waiting.  "Percentage" is logged; "Closing Window" and the end of either
// conversation drop the peer.  At its start the relay connects to the controller's service when
// a controller runs already, so that the controller connects back.
//
// The relay runs in the direct dispatch mode of the link transport: a program calls
// Relay_start and then keeps calling Link_poll; tests run it in their own process that way.
#pragma once
#include <cstdio>

// Starts the relay; lines go to `log` (none: no lines).  False when its services cannot be
// registered (another relay runs).
bool Relay_start(FILE* log);
// Ends every conversation and gives the services up.
void Relay_stop();
// Programs connected now.
int Relay_peer_count();
// Messages routed and dropped since the start.
long Relay_routed();
long Relay_dropped();
