/*
 * Holds the start-up states of three control tasks, which begin as CTL_FRESH and return to it
 * through a reset registered at task rank.
 */
#include "control/common/task_states.h"

#include "host/host_reset.h"

uint8_t HVAC_init_message_count = CTL_FRESH;
uint8_t light_init_message_count = CTL_FRESH;
uint8_t bool_init_message_count = CTL_FRESH;

namespace {
void Task_states_reset()
{
    HVAC_init_message_count = CTL_FRESH;
    light_init_message_count = CTL_FRESH;
    bool_init_message_count = CTL_FRESH;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/common/task_states", Task_states_reset};
}
