/*
 * Composes a two-row audit entry in local buffers and passes it to Audit_phrase_entry. The first
 * row joins a node text from the plant values with the command's phrase, and the second comes from
 * Status_text. The position is checked before any read, because it is used as a zero-based index
 * afterwards.
 */
#include "screens/nodes/node_cmd.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"

namespace {
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t FIRST_SECTION = 1;
constexpr int32_t SECTIONS = 4;
// The sizeof operand is not evaluated, so no name is read here.
constexpr int32_t NAME_TEXT = sizeof pv::octl_name(0) + 1;   // the text and its end
constexpr const char* NO_NAME = "err";
constexpr const char* UNKNOWN_STATUS = "unknown";

const char* Status_text(int32_t status)
{
    switch (status) {
    case NODE_CMD_MANUAL_ON: return Phrase_text(FPH_Manual_On);
    case NODE_CMD_MANUAL_OFF: return Phrase_text(FPH_Manual_Off);
    case NODE_CMD_AUTO: return Phrase_text(FPH_Auto);
    case NODE_CMD_ENABLE_ALL: return Phrase_text(FPH_Enable_All);
    case NODE_CMD_DISABLE_ALL: return Phrase_text(FPH_Disable_All);
    default: return UNKNOWN_STATUS;
    }
}
}   // namespace

bool Show_node_cmd_result(int32_t addr_pnum, int32_t position, int32_t section, MMI_ID command, int32_t status)
{
    if (position < 1 || position > GN_NODES)
        return false;
    // The stored texts need not end within their 16 bytes.
    char name[NAME_TEXT] = {};
    const int32_t sect = addr_pnum == rfgn_addr ? section : FIRST_SECTION;
    // A section outside 1-4 skips this copy, leaves the buffer empty and so leads to the name
    // below.
    if (sect >= 1 && sect <= SECTIONS)
        std::memcpy(name, pv::octl_description(position - 1, sect - 1), NAME_TEXT - 1);
    if (name[0] == '\0')
        std::memcpy(name, pv::octl_name(position - 1), NAME_TEXT - 1);
    char first[AUDIT_LINE_SIZE] = {};
    std::snprintf(first, sizeof first, "%s %s", name[0] ? name : NO_NAME, Phrase_text(command));
    char second[AUDIT_LINE_SIZE] = {};
    std::snprintf(second, sizeof second, "%s", Status_text(status));
    Audit_phrase_entry(FPH_Str, first, second);
    // Reached only once an entry is written; a refused position leaves audit_mode as it was.
    audit_mode = AUDIT_NONE;
    return true;
}
