// A stand-in for the windowing layer's menus and the real phrase archive, shared by the menu and
// the main-window suites.
#pragma once
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "win/mainmenu.h"

#include <string>
#include <vector>

// Keeps menus in memory so that suites can build, change and inspect them without a real window.
// Install_fake_menus resets the store to an empty bar and registers lambdas that work on
// fake_menus; the code under test then calls them through the menu services. Fake_menu turns a
// handle into its record, and the text and check helpers read the result back. Call
// Install_fake_menus before building menus.
struct FAKE_ITEM {
    uint32_t id;          // 0 for a separator
    MENU_HANDLE popup;    // 0 for a command
    std::string text;
    bool checked;
};
struct FAKE_MENU {
    bool alive = true;
    std::vector<FAKE_ITEM> items;
};
// Menu handle h is fake_menus[h - 1]; handle 1 is the bar.
inline std::vector<FAKE_MENU> fake_menus;

// Gives null for handle 0, for a number past the end and for a menu no longer alive. The pointer
// goes stale once another menu is created, since the vector may move its records.
inline FAKE_MENU* Fake_menu(MENU_HANDLE h)
{
    return h >= 1 && h <= fake_menus.size() && fake_menus[h - 1].alive ? &fake_menus[h - 1] : nullptr;
}

inline void Install_fake_menus()
{
    fake_menus.assign(1, FAKE_MENU{});
    Menu_set_services(MENU_SERVICES{
        [] {
            // The new size is the handle: with only the bar present, the first popup becomes
            // handle 2.
            fake_menus.push_back(FAKE_MENU{});
            return static_cast<MENU_HANDLE>(fake_menus.size());
        },
        [](MENU_HANDLE m, MENU_HANDLE popup, uint32_t id, const char* text) {
            FAKE_MENU* menu = Fake_menu(m);
            if (!menu)
                return false;
            menu->items.push_back(FAKE_ITEM{popup ? 0u : id, popup, text, false});
            return true;
        },
        [](MENU_HANDLE m) {
            FAKE_MENU* menu = Fake_menu(m);
            if (menu)
                menu->items.push_back(FAKE_ITEM{0, 0, "-", false});
            return menu != nullptr;
        },
        [](MENU_HANDLE m, uint32_t item, uint32_t flags, const char* text) {
            FAKE_MENU* menu = Fake_menu(m);
            if (!menu)
                return false;
            // By position, the item number is a zero-based index and may name a popup entry;
            // otherwise it is a command id, and popup entries are skipped.
            if (flags & MF_BYPOSITION) {
                if (item >= menu->items.size())
                    return false;
                menu->items[item].text = text;
                return true;
            }
            for (FAKE_ITEM& i : menu->items)
                if (i.id == item && i.popup == 0)
                    i.text = text;
            return true;
        },
        [](MENU_HANDLE m) { return Fake_menu(m) != nullptr; },
        [](MENU_HANDLE m, uint32_t id, bool on) {
            // Goes exactly one level down, from the given menu to its popups; commands placed
            // directly on that menu keep their state.
            if (FAKE_MENU* menu = Fake_menu(m))
                for (FAKE_ITEM& bar_item : menu->items)
                    if (FAKE_MENU* popup = Fake_menu(bar_item.popup))
                        for (FAKE_ITEM& i : popup->items)
                            if (i.id == id)
                                i.checked = on;
        },
        nullptr,
    });
}

// The texts of a menu, "|" between them.
inline std::string Fake_menu_texts(MENU_HANDLE h)
{
    std::string out;
    if (FAKE_MENU* m = Fake_menu(h))
        for (const FAKE_ITEM& i : m->items)
            out += (out.empty() ? "" : "|") + i.text;
    return out;
}

// Returns the state of the first command with this id in handle order, or false when there is
// none.
inline bool Fake_checked(uint32_t id)
{
    for (const FAKE_MENU& m : fake_menus)
        for (const FAKE_ITEM& i : m.items)
            if (i.id == id && i.popup == 0)
                return i.checked;
    return false;
}

// The phrase tables from the program's own archive.
inline void Load_real_phrases()
{
    Mmi_set_lng_reader(Unzip_read_member);
    Mmi_build_tables();
}
