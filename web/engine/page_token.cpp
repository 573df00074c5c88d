// The part of a page's token that names the selection's object.
#include "web/engine/page_token.h"

#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "http/xmlvalue.h"
#include "web/engine/kind_codes.h"
#include "web/engine/object_kinds.h"
#include "web/engine/selection.h"

#include <cstring>

namespace {
// The objects a page's object belongs to, named in its token by the number element that selects
// each and the kind whose name it shows.
struct PARENT_NAME {
    int32_t dim;
    int32_t combo;
};
constexpr PARENT_NAME PARENT_NAMES[] = {
    {DK_RK, COMBO_RACK},
    {DK_SG, COMBO_GROUP},
    {DK_CT, COMBO_CIRCUIT},
    {DK_AH, COMBO_HVAC},
};
// The point a point's page is (opened from a link row or a list), named by its kind's element.
struct POINT_NAME {
    int32_t dim;
    uint16_t name_pnum;
};
constexpr POINT_NAME POINT_NAMES[] = {
    {DK_DIGI, digi_name},
    {DK_ANLG, anlg_name},
};
// Room for any name the database holds (an element holds at most 255 bytes) and its end.
constexpr size_t TOKEN_NAME_SIZE = UINT8_MAX + 1;

// The digest `h` gone on with what names the selection's object to the user: its kind, its name,
// the names of the objects it belongs to and of the point it is.
uint32_t Object_identity(uint32_t h, int32_t stype)
{
    h = Page_token_hash(h, &web_object_combo, sizeof web_object_combo);
    char name[TOKEN_NAME_SIZE] = "";
    if (web_object_combo != COMBO_NONE && Kind_object_name(web_object_combo, stype, web_page_dim, name, sizeof name))
        h = Page_token_hash(h, name, std::strlen(name) + 1);
    for (const PARENT_NAME& p : PARENT_NAMES) {
        if (web_page_dim[p.dim] == 0)
            continue;
        name[0] = '\0';
        if (Kind_object_name(p.combo, 0, web_page_dim, name, sizeof name))
            h = Page_token_hash(h, name, std::strlen(name) + 1);
    }
    for (const POINT_NAME& p : POINT_NAMES) {
        if (web_page_dim[p.dim] == 0)
            continue;
        name[0] = '\0';
        Db_gets(name, p.name_pnum, DB_IDX_POINT, web_page_dim[p.dim]);
        h = Page_token_hash(h, name, std::strlen(name) + 1);
    }
    return h;
}
}  // namespace

uint32_t Web_object_token(int32_t stype) { return Object_identity(PAGE_TOKEN_SEED, stype) & PAGE_TOKEN_MASK; }

uint32_t Web_selection_token(const PAGE_DEF* page, int32_t index, int32_t stype)
{
    const int32_t place[] = {static_cast<int32_t>(Page_handle(page)), index};
    uint32_t h = Page_token_hash(PAGE_TOKEN_SEED, place, sizeof place);
    for (const int32_t kind : WEB_OBJECT_NUMBER_KINDS) {
        const int32_t number = web_page_dim[kind];
        h = Page_token_hash(h, &number, sizeof number);
    }
    h = Object_identity(h, stype);
    const int32_t forms[] = {Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time)};
    return Page_token_hash(h, forms, sizeof forms);
}

bool Web_page_token_attr(XML_NODE* root, uint32_t token)
{
    return Xml_set_value_attr(root, {Xml_item_int("layout", static_cast<int32_t>(token & PAGE_TOKEN_MASK))});
}
