// The shown screen's key routine: takes the keys the screen's key function would get, in its
// place, and answers as a key function does (non-zero: the key was handled).  A slot of the shown
// screen that its init function may fill; the engine clears it with refresh_hook before every init.
#pragma once
#include <cstdint>

using MMI_KEY_HOOK = uint8_t (*)(int32_t key);
extern MMI_KEY_HOOK screen_key_hook;
