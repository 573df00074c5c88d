// Paths the host keeps for the whole program.
#pragma once

// The database path: where database files, the RAM image and the storage files live.  Always
// ends in "/".
extern char szDbPath[260];
