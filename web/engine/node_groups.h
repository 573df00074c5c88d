// The parameter groups of a generic node as the pages list them: the node an address parameter
// names at a selection, its device slot, the groups of the slot's device that a mask leaves shown
// and their names.  The selection counts and picks its groups by these (web/engine/selection.h);
// a write's audit label names its group by them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"
#include "nodes/devslot.h"

// The bit of a group's info word that hides the group from the pages' group lists.
constexpr uint16_t NODE_GROUP_HIDDEN = 1;

// The generic node an address parameter names at the selection (its position), 0 for none.
int32_t Web_group_node(int32_t address_pnum, const DIMS_VECTOR* selection);
// The device slot (1 to 10) of the node an address parameter names, 0 for none.
int32_t Web_group_slot(int32_t address_pnum, const DIMS_VECTOR* selection);
// The n-th group (1-based) of the slot's device that no bit of the mask hides, 0 for none; the
// history pages also count a sixteenth group.
int32_t Web_visible_group_of(const DEVICE_SLOT* d, int32_t n, uint16_t mask, bool history);
// The groups a page lists for the node an address parameter names: the summary and each group
// shown, on the history pages also "all parameters" and a sixteenth; 0 for a node of no groups,
// at most GROUP_NAMES.
int32_t Web_node_group_count(int32_t address_pnum, const DIMS_VECTOR* selection, bool history);
// The n-th group (1-based) of a device slot whose info word has no bit of the mask, 0 for none.
int32_t Xml_kr_visible_group(int32_t slot, int32_t n, uint16_t mask);
// The name of group q of the node the address parameter names ("All parameters" or "Summary"
// for q 0; "err2" no node, "err3" no device slot).
void Xml_kr_group_name(char* out, size_t size, int32_t address_pnum, const DIMS_VECTOR* selection, uint16_t mask,
                       int32_t isconfigure, int32_t q);
