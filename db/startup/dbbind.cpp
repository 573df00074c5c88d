/*
 * Fills the kernel's two binding tables, kp and tp, with what the pv::ptr accessors return, then
 * leaves the display units to Db_units_bind. From then on the kernel and the database share one
 * copy of each value listed here. A parameter dropped from the lists would stay in the kernel's
 * own storage, so the two sides would no longer see each other's changes.
 */
#include "db/startup/dbbind.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"

void Db_bind_kernel_vars()
{
    namespace p = pv::ptr;
    // Member and accessor carry the same name on each line. A mismatch between two of the same
    // type would still compile and tie the kernel to the wrong parameter.
    kp.info_pool_buffers = p::info_pool_buffers();
    kp.info_task_task_buffers = p::info_task_task_buffers();
    kp.info_task_timer_buffers = p::info_task_timer_buffers();
    kp.info_task_execute_time = p::info_task_execute_time();
    kp.erro_no_receiver = p::erro_no_receiver();
    kp.info_msg_trashed_by_router = p::info_msg_trashed_by_router();
    kp.info_buffer_free_error = p::info_buffer_free_error();
    kp.info_trashed_message = p::info_trashed_message();
    kp.rese_last_reset_cause = p::rese_last_reset_cause();
    kp.syst_bufstats_enable_pc = p::syst_bufstats_enable_pc();
    kp.syst_max_buff_fail_task = p::syst_max_buff_fail_task();
    kp.syst_max_buff_fail_timer = p::syst_max_buff_fail_timer();
    kp.syst_max_buff_fail_lon = p::syst_max_buff_fail_lon();
    kp.syst_max_buff_fail_alarm = p::syst_max_buff_fail_alarm();
    kp.erro_enable_interrupts = p::erro_enable_interrupts();
    kp.syst_io_network_status = p::syst_io_network_status();
    kp.syst_81_version_info = p::syst_81_version_info();
    kp.refr_sctn_grp_index = p::refr_sctn_grp_index();

    // The sf and fb members are parallel sets of month, week, day and time.
    tp.syst_current_year = p::syst_current_year();
    tp.syst_current_month = p::syst_current_month();
    tp.syst_current_day = p::syst_current_day();
    tp.syst_current_time = p::syst_current_time();
    tp.syst_current_min_sec = p::syst_current_min_sec();
    tp.syst_current_bit_day = p::syst_current_bit_day();
    tp.syst_dst_enable = p::syst_dst_enable();
    tp.syst_dst_sf_month = p::syst_dst_sf_month();
    tp.syst_dst_sf_week = p::syst_dst_sf_week();
    tp.syst_dst_sf_day = p::syst_dst_sf_day();
    tp.syst_dst_sf_time = p::syst_dst_sf_time();
    tp.syst_dst_fb_month = p::syst_dst_fb_month();
    tp.syst_dst_fb_week = p::syst_dst_fb_week();
    tp.syst_dst_fb_day = p::syst_dst_fb_day();
    tp.syst_dst_fb_time = p::syst_dst_fb_time();
    tp.syst_dst_active = p::syst_dst_active();
    tp.syst_utc_time_zone_offset = p::syst_utc_time_zone_offset();

    Db_units_bind();
}
