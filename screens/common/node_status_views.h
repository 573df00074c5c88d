// The views of the node status screen (`syst_node_stat_display`): which field nodes, modules and
// calculated points its list shows.  The user picks one on the screen's list; the node lists and
// the RTC screens open the screen on the view of the nodes they start to initialise or upload.
// Views 6 to 22 list the nodes of one point kind, the view less NODE_VIEW_FIRST_KIND.
#pragma once
#include <cstdint>

enum NODE_VIEW : int32_t {
    NODE_VIEW_ALL = 0,
    NODE_VIEW_ONLINE = 1,
    NODE_VIEW_OFFLINE = 2,
    NODE_VIEW_QZ2 = 3,             // the controller's own I/O modules
    NODE_VIEW_CONTROLLER = 4,      // the points received from other controllers
    NODE_VIEW_CALCULATIONS = 5,
    NODE_VIEW_FIRST_KIND = 6,
    NODE_VIEW_59X = 10,            // "QZC 59x": case controllers
    NODE_VIEW_RTC = 11,            // "RTC Controls": rooftop controllers
    NODE_VIEW_NA = 16,             // not available: choosing it keeps the view
    NODE_VIEW_DM = 17,
    NODE_VIEW_CARRIER = 21,
    NODE_VIEW_GENERIC = 22,        // generic field nodes
    NODE_VIEW_LAST_KIND = 22,
};
