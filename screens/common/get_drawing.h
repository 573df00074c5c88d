// Get members that decorate rather than show a value: underlined or framed texts, boxes and lines
// drawn in the LCD's pixel plane, icons that animate or show the state of a compressor, its
// unloaders or a condenser fan; with the suction group's target and measured pressure shown as
// saturation temperatures and the system time waiting to be set.
//
// A drawing field's row and column give its top left cell; its parameter number and first index
// carry sizes and offsets (100 added marks a thick line or a box one column further right), its
// attribute the colour.
#pragma once
#include <cstdint>

void Underline_string();
void Underline_mmi_fld();
void Underover_mmi_fld();
void Custom_border();
void Custom_horizontal_line();
void Custom_vertical_line();
void Animate_icon();
void Animate_icon_if_on();
void Animate_icon_pattern();
void Animate_evap_cond_fan_icon();
void Get_system_time();
void Get_top_unloader_icon();
void Get_top_unloader_icon_patt();
void Get_bottom_unloader_icon();
void Get_bottom_unloader_icon_patt();
void Get_suct_target_as_temp();
void Get_act_or_conv_suct_temp();

// The first pattern bit of compressor k (1-9) of suction group sg: the bits of the compressors
// before it, one for each and one per unloader.
int32_t Compressor_pattern_bit(int32_t sg, int32_t k);
