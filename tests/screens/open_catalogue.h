// The real catalogue opened for the suites that walk it: a copy in which every item condition
// and tab condition holds, so that every row of every array is shown.
#pragma once
#include "web/engine/page.h"

#include <deque>
#include <utility>
#include <vector>

namespace open_catalogue_detail {
inline uint8_t Always(FIELD_CTX*) { return 1; }
}  // namespace open_catalogue_detail

// The real catalogue with every item condition and tab condition replaced by one that holds:
// copies of its pages, tabs and arrays; everything else (gets, labels, set-ups) as installed.
struct OpenCatalogue {
    WEB_CATALOGUE catalogue{};
    std::deque<PAGE_DEF> pages;
    std::deque<TAB_DEF> tabs;
    std::deque<std::vector<SCREEN_ITEM>> items;
    std::vector<const PAGE_DEF*> page_list;
    // Real tab -> its open copy.
    std::vector<std::pair<const TAB_DEF*, const TAB_DEF*>> copies;

    const TAB_DEF* Copy(const TAB_DEF* tab)
    {
        if (!tab)
            return nullptr;
        for (const auto& c : copies)
            if (c.first == tab)
                return c.second;
        TAB_DEF t = *tab;
        t.condition = nullptr;
        if (tab->items) {
            items.emplace_back(tab->items, tab->items + tab->count);
            for (SCREEN_ITEM& i : items.back())
                if (i.condition)
                    i.condition = open_catalogue_detail::Always;
            t.items = items.back().data();
        }
        tabs.push_back(t);
        copies.emplace_back(tab, &tabs.back());
        return &tabs.back();
    }
    const PAGE_DEF* Copy(const PAGE_DEF* page)
    {
        if (!page)
            return nullptr;
        PAGE_DEF p = *page;
        for (auto& t : p.tabs)
            t = Copy(t);
        pages.push_back(p);
        return &pages.back();
    }
    // The open copy of a page of the real catalogue.
    const PAGE_DEF* Of(const WEB_CATALOGUE& real, const PAGE_DEF* page) const
    {
        for (int32_t k = 0; k < real.page_count; ++k)
            if (real.pages[k] == page)
                return page_list[static_cast<size_t>(k)];
        return nullptr;
    }
    explicit OpenCatalogue(const WEB_CATALOGUE& real)
    {
        catalogue = real;
        for (int32_t k = 0; k < real.page_count; ++k)
            page_list.push_back(Copy(real.pages[k]));
        catalogue.pages = page_list.data();
        for (int32_t m = 0; m < HVAC_METHOD_COUNT; ++m)
            catalogue.hvac_method_pages[m] = Copy(real.hvac_method_pages[m]);
    }
};
