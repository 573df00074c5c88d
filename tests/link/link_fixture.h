// The fixture of the unit-link suites: a database at its defaults (every module at its start,
// by the reset table), the link tasks (R232, MODM, ETHR) replaced by recorders of what leaves the unit, and a
// clock task stand-in that moves `syst_current_on_sec` with the virtual clock.
#pragma once
#include "db/changes/chg_uconn.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbstartup.h"
#include "db/startup/dbstream.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "link/dbif.h"
#include "link/dde.h"
#include "link/globalput.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/vip.h"
#include "link/xfer.h"
#include "host/host_link.h"
#include "tests/support/db_fixture.h"

#include <cstring>
#include <string>
#include <vector>

// A message that left the unit, and the link task that took it.
struct LINK_SENT {
    TASK_ID task;
    MSG_BUF msg;
};
extern std::vector<LINK_SENT> link_sent;
extern std::vector<MSG_BUF> rtim_received;
extern int link_exits;

class LinkTest : public QzDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // DBIF of a controller (unit 0) or of a front end (unit 100 + net, controller 0, port).
    static void Start_controller();
    static void Start_front_end(int unit = 100, int port = 1);
    // A message from `source` (unit << 8 | task) to `destination`, handed to the router.
    static void Receive(uint16_t code, uint16_t source, uint16_t destination, uint8_t command,
                        const std::vector<uint8_t>& payload = {}, uint8_t tag = 0, int port = 0);
    // The messages of a code that left the unit, oldest first; the record is cleared by Clear_sent.
    static std::vector<MSG_BUF> Sent(uint16_t code);
    static void Clear_sent() { link_sent.clear(); }
    // Lets `seconds` pass in steps of a second, moving the running seconds counter with the clock.
    static void Run_seconds(int seconds);
    // A front end connects to the controller (connect request and the acknowledgement of the
    // identity block); returns its connection slot.
    static int Connect_front_end(int unit, int port = 1);
    // The front end acknowledges the upload that runs: block 1 (record level 0), then every
    // stream block as it comes.
    static void Ack_upload(int unit, int port);
    // The front end gets an upload from its controller (unit 0): the identity block, then the
    // stream of every row of this database.  Returns the final block's number.
    static int Feed_upload(const std::vector<uint8_t>& identity, int port = 1);
};

inline std::vector<uint8_t> Bytes_of(const MSG_BUF& m)
{
    return std::vector<uint8_t>(m.payload, m.payload + m.length);
}
