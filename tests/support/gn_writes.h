// The generic-node parameter writes that went out, read from the messages handed to the network:
// each write (command 6) with the read-back (command 2) that follows it.
#pragma once
#include <cstdint>
#include <vector>

#include "nodes/gnmsg.h"

struct GN_SENT_WRITE {
    int32_t position;   // node position 0-119
    int32_t parm;       // device parameter 1-300 (the read-back's index)
    int32_t value;
    int32_t mode;       // message mode of the write
};

inline std::vector<GN_SENT_WRITE> Gn_sent_writes()
{
    std::vector<GN_SENT_WRITE> out;
    for (int32_t i = 0; Gn_msg_at(i + 1); ++i) {
        const GN_MSG_SENT& w = *Gn_msg_at(i);
        const GN_MSG_SENT& r = *Gn_msg_at(i + 1);
        if (w.payload[0] != GN_CMD_WRITE || r.payload[0] != GN_CMD_READ || r.position != w.position)
            continue;
        out.push_back(GN_SENT_WRITE{w.position, Gn_msg_first_index(r), Gn_msg_write_value(w), w.mode});
        ++i;
    }
    return out;
}
