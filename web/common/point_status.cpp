/*
 * Turns database readings into short display texts and a communication byte. The value text
 * depends on the parameter asked for, while both communication functions go through Comm_byte,
 * which picks the status table and its index by the record's kind. Point, node, module and channel
 * numbers are range checked before they index a table.
 */
#include "web/common/point_status.h"

#include "db/dbget.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "http/xmlkey.h"
#include "http/xmltext.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"

#include <cstdio>

namespace {
constexpr int32_t POINTS = DIM_SIZE_BPIDX;
constexpr int32_t UNIT_TEXT_SIZE = 32;
// Kind number plus one, the same row rule the default case of Comm_byte uses.
constexpr int32_t GN_NODE_ROW = Bdpt_kind_number(BDPT_KIND_GN) + 1;       // its row of the generic nodes
constexpr int32_t NODE_ADDRESSES = 199, RCO_NODES = 99, RCO_MODULES = 9, CAL_POINTS = DIM_SIZE_CALPT;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t Comm_byte(const BDPT_REC& rec)
{
    switch (rec.kind) {
    case BDPT_KIND_RCO:
        return In(rec.node, 1, RCO_NODES) && In(rec.board, 1, RCO_MODULES)
                   ? Db_getval(dbsy_node_status_rco, rec.node, rec.board)
                   : 0;
    case BDPT_KIND_CTL:
        return In(rec.node, 1, NODE_ADDRESSES) ? Db_getval(dbsy_node_status, GN_NODE_ROW, rec.node) : 0;
    case BDPT_KIND_CAL: return In(rec.channel, 1, CAL_POINTS) ? Db_getval(dbsy_point_status_cal, rec.channel) : 0;
    default:
        // The node's row of its kind, as the point's online text reads it.
        return rec.kind <= BDPT_KIND_LAST && In(rec.node, 1, NODE_ADDRESSES)
                   ? Db_getval(dbsy_node_status, Bdpt_kind_number(rec.kind) + 1, rec.node)
                   : 0;
    }
}
}  // namespace

void Mon_point_value_text(char* text, size_t size, int32_t pnum, int32_t point)
{
    if (!text || size == 0)
        return;
    // Terminated before the checks, so a bad point or another parameter leaves an empty text.
    text[0] = '\0';
    if (!In(point, 1, POINTS))
        return;
    if (pnum == anlg_current_value) {
        uint8_t row = 0;
        // Must come before the conversion, which needs the row set here.
        const int32_t unit = Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, point);
        const double v = Xml_convert_unit(Db_getfval(anlg_current_value, DB_IDX_POINT, point), row, xml_units);
        char units[UNIT_TEXT_SIZE];
        Xml_list_phrase_text(XML_LIST_UNITS, unit, units, UNIT_TEXT_SIZE);
        // 21.5 with the unit text "degC" gives "  21.5deg"; a shorter unit is padded to three
        // characters.
        std::snprintf(text, size, "%6.1f%-3.3s", v, units);
    } else if (pnum == digi_current_value) {
        Xml_phrase_text(Db_getval(digi_current_value, DB_IDX_POINT, point) != 0 ? FPH_On : FPH_Off, text,
                        static_cast<int32_t>(size));
    }
}

int32_t Ref_comm_status(const BDPT_REC* rec)
{
    if (!rec || rec->addr == 0)
        return 0;
    return Comm_byte(*rec);
}

void Ref_comm_fail_text(char* text, size_t size, const BDPT_REC* rec)
{
    if (!text || size == 0 || !rec)
        return;
    // Comm_byte is called directly, so unlike in Ref_comm_status an address of 0 does not end the
    // lookup.
    const int32_t state = Comm_byte(*rec);
    // With a node but no point, neither branch writes.
    if (rec->point != 0 && rec->node != 0 && state == 0)
        std::snprintf(text, size, "***");
    else if (rec->node == 0)
        Xml_phrase_text(FPH_Uncfg, text, static_cast<int32_t>(size));
}
