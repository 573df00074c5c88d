// The host seam: everything the firmware may ask of the PC it runs on.  Firmware folders reach the
// host only through the functions listed here; each header states its contract in full.
//
// Clock (host_clock.h)
//   Host_tick_ms, Host_unix_time, Host_local_time, Host_wait_until, Host_sleep_ms;
//   tests: Host_clock_use_virtual, Host_clock_use_real, Host_clock_is_virtual,
//   Host_clock_advance.
// Time zone of the PC (host_zone.h)
//   Host_zone_offset, Host_zone_keeps_dst, Host_zone_dst_test, Host_zone_local_time;
//   tests: Host_zone_use_virtual, Host_zone_use_real.
// Host timers (host_timer.h)
//   Host_set_timer, Host_set_timer_proc, Host_timer_proc, Host_kill_timer, Host_next_timer_due, Host_take_due_timer,
//   Host_kill_all_timers; the main window hwnd_main.
// Kernel timer back end (win_timer.h)
//   Win_timer_create, Win_timer_start, Win_timer_read, Win_timer_delete, Win_timer_expiry,
//   Win_timer_reset_all; the 150 records of timer_table.
// Lines of a byte stream (host_lines.h)
//   Host_lines_feed, Host_lines_end.
// Message pump (host_pump.h)
//   Host_post_message, Host_post_call, Host_post_quit, Host_post_close, Pump_messages,
//   Host_peek_message, Host_dispatch, Host_dispatch_top_level, Host_run_until,
//   Host_set_after_dispatch, Host_set_exit_handler, Host_set_close_handler, Host_set_wait_hook,
//   Host_dispatch_nested, Host_in_nested_pump, Host_leave_nested, Host_clear_messages.
// Console and report levels (host_console.h)
//   PcPrintf, Host_debug_output, Host_debug_watched, Host_set_console_sink,
//   Host_set_console_mirror, Host_set_console_fallback,
//   Set_db_error_report_level, Db_error_report_wanted, Host_console_reset; the switches
//   pcprintf_to_screen, pcprintf_to_file, useSession, session_out_full, szLogFile, iPcMon,
//   mon_reads, mon_writes, mon_octl.
// Message boxes (host_msgbox.h)
//   Host_message_box, Host_default_button, Host_set_message_box, Host_set_message_box_script.
// Beep and clipboard (host_ui.h)
//   Host_error_beep, Host_clipboard_put_text, Host_clipboard_get_text, Host_set_ui_services.
// LCD window (host_lcd.h)
//   bAmxStyle, lcd_video_buf, Lcd_draw_text, Lcd_fill_rect, Lcd_draw_icon, Lcd_draw_polyline,
//   Lcd_draw_number, Lcd_draw_box, Lcd_flush, Display_wake_hook, Host_set_lcd_painters,
//   Lcd_scrollbar_place, Lcd_scrollbar_position, Lcd_scrollbar_hide, Host_set_lcd_scrollbar.
// Main window services (host_window.h)
//   Restore_main_window, Show_main_window_inactive, Destroy_main_window,
//   Host_set_window_services.
// Settings files (host_ini.h)
//   Ini_file_path, Ini_read_text, Ini_read_int, Ini_write_text, Ini_write_int, Ini_file_reads.
// Paths (host_paths.h)
//   szDbPath.
// Files and directories (host_file.h)
//   Host_file_open, Host_file_read, Host_file_write, Host_file_seek, Host_file_close,
//   Host_file_truncate, Host_file_remove, Host_file_rename, Host_dir_make, Host_dir_remove,
//   Host_file_replace_begin, Host_file_replace_write, Host_file_replace_commit,
//   Host_file_replace_abort, Host_file_replace, Host_file_replace_clean, Host_dir_current,
//   Host_dir_change, Host_dir_open, Host_dir_read, Host_dir_close, Host_dir_fd,
//   Host_own_output_find, Host_dir_last_is_own_output.
// Files below one folder, reached by descriptor (host_beneath.h)
//   Host_beneath_begin, Host_beneath_end, Host_beneath_check, Host_beneath_holds, Host_at;
//   tests: Host_beneath_use_openat2, Host_beneath_reset.
// File status (host_filestat.h)
//   Host_file_stat, Host_file_link_stat, Host_dir_entry_stat, Host_file_set_mode, Host_file_set_time.
// Starting programs (host_spawn.h)
//   Exec_program.
// The program's own file (host_program.h)
//   Host_program_path.
// Calls from other threads onto the main thread (host_xthread.h)
//   Host_xthread_call, Host_xthread_run_pending, Host_xthread_wake_fd, Host_xthread_clear_wake,
//   Host_xthread_waiting, Host_xthread_in_job, Host_xthread_refuse_waiting, Host_xthread_close,
//   Host_xthread_open.
// Reset table (host_reset.h)
//   Reset_register and the registration line RESET_REGISTRATION, Reset_all; tests:
//   Reset_count, Reset_entry, Reset_find.
// Runtime invariants (host_assert.h)
//   QZ_ASSERT (active in the debug and sanitizer builds, empty in release), Qz_assert_failed.
// Install table (host_install.h)
//   Install_register and the registration line INSTALL_REGISTRATION, Install_ranks, Install_all;
//   tests: Install_count, Install_entry, Install_find.
// Network (host_net.h)
//   Tcp_port_in_use, Tcp_connect_test, Find_free_web_port, Read_mac_address, Host_net_reset;
//   web_port_text, LocalWebAddress, own_ip_text, mac_address_text.
// Outgoing TCP connections that never block (host_tcp.h)
//   Host_tcp_connect_start, Host_tcp_connect_poll, Host_tcp_send, Host_tcp_recv, Host_tcp_close.
// PNG images (host_png.h)
//   Png_encode_rgb, Png_encode_indexed, Png_encode_bound, Png_decode_size, Png_decode_rgb,
//   Png_write_file, Png_read_file; PNG_RESULT, PNG_MAX_SIDE, PNG_MAX_FILE.
// Link transport between programs (host_link.h)
//   Link_initialize, Link_uninitialize, Link_name_service, Link_connect, Link_disconnect,
//   Link_poke, Link_get_last_error, Link_query_partner, Link_set_dir, Link_dir,
//   Link_set_watcher, Link_readable, Link_poll, Link_parse_frame.
#pragma once

#include "host/host_beneath.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_file.h"
#include "host/host_filestat.h"
#include "host/host_lines.h"
#include "host/host_ini.h"
#include "host/host_install.h"
#include "host/host_link.h"
#include "host/host_msgbox.h"
#include "host/host_net.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "host/host_program.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "host/host_spawn.h"
#include "host/host_tcp.h"
#include "host/host_timer.h"
#include "host/host_ui.h"
#include "host/host_window.h"
#include "host/host_xthread.h"
#include "host/host_zone.h"
#include "host/win_timer.h"
