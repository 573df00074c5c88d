// The holiday and general-purpose schedule screens' actions: how many holidays are configured,
// the schedule list's pages, the nodes that follow a schedule (case lights, night set-back,
// shut-down, defrost) listed and linked or unlinked one by one or all at once, the defrost times
// spread evenly over the day, and every schedule confirmed or not at once.  The schedule is
// `cur_dim` GSP; the BOOL task evaluates what they store.
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"

constexpr int32_t HOLIDAYS = DIM_SIZE_HD;
constexpr int32_t GSP_LIST_ROWS = 15;
constexpr int32_t GSP_NODE_ROWS = 12;
constexpr int32_t HOLIDAY_ROWS = 3;

// Put members.
void Set_number_of_holidays();
void GSP_calc_defrost();
void Set_generic_sched_check();
void Enable_disable_all_GSP();
void Show_GSP_service_dialog();
// Init members.
void Init_GSP_list();
void Init_holidays();
void Init_GSP_node_list();
void Init_sched_detail();
