/*
 * Forwards each MMI query about points and device slots to a function pointer in one shared table,
 * and gives 0 or an empty text where that pointer is null. The text calls empty the buffer, run
 * the service, then force a terminator into the last byte. Mmi_set_node_services replaces the
 * whole table at once; Nodesvc_reset, registered with the host reset, clears it.
 */
#include "Mmi/nodesvc.h"

#include "host/host_reset.h"

namespace {

MMI_NODE_SERVICES services{};

void Empty(char* out, int32_t size)
{
    if (out && size > 0)
        out[0] = '\0';
}

// Makes sure the text the service wrote ends within the buffer.
void Terminate(char* out, int32_t size)
{
    // A text that fills an 8-byte buffer to the end loses its last character here; a shorter one
    // keeps its own terminator.
    if (out && size > 0)
        out[size - 1] = '\0';
}

}  // namespace

void Mmi_set_node_services(const MMI_NODE_SERVICES& s) { services = s; }

void Mmi_io_point_name(char* out, int32_t size, int32_t point, int32_t mode)
{
    Empty(out, size);
    if (out && size > 0 && services.io_point_name) {
        services.io_point_name(out, size, point, mode);
        Terminate(out, size);
    }
}

int32_t Mmi_device_parm_count(int32_t slot)
{
    return services.device_parm_count ? services.device_parm_count(slot) : 0;
}

void Mmi_device_parm_name(char* out, int32_t size, int32_t slot, int32_t parm)
{
    Empty(out, size);
    if (out && size > 0 && services.device_parm_name) {
        services.device_parm_name(out, size, slot, parm);
        Terminate(out, size);
    }
}

int32_t Mmi_drop_list_count(int32_t slot, int32_t list)
{
    return services.drop_list_count ? services.drop_list_count(slot, list) : 0;
}

void Mmi_drop_list_text(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry)
{
    Empty(out, size);
    if (out && size > 0 && services.drop_list_text) {
        services.drop_list_text(out, size, slot, list, entry);
        Terminate(out, size);
    }
}

int32_t Mmi_humidity_parm(int32_t slot, int32_t which)
{
    return services.humidity_parm ? services.humidity_parm(slot, which) : 0;
}

// The program installs the services again at every start.
void Nodesvc_reset() { services = MMI_NODE_SERVICES{}; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/nodesvc", Nodesvc_reset};
}
