// The LCD refresh.  Targets: rendering all 960 cells into the graphic frame within 1 ms; the
// refresh after one changed cell within 5 us.  Measured in each graphic type on a screen full of
// text with a few icons and a graph line, as the MMI leaves it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmistart.h"

namespace {

constexpr int32_t ICO_MENU = 6559;
constexpr int32_t ICO_CALC = 6533;

void Fill_screen(uint8_t type)
{
    Lcd_reset();
    Build_mmicode_map();
    lcd.type = type;
    Lcd_init(lcd_video_buf);
    std::memcpy(lcd.active->icon_y, mmi_icon_y, sizeof mmi_icon_y);
    for (int32_t row = 0; row < LCD_ROWS; ++row)
        Lcd_write_text(0, row, "The quick brown fox jumps over the lazy.", LCD_COLUMNS,
                       static_cast<uint8_t>(row % 3 == 0 ? 1 : 0));
    Lcd_put_icon(ICO_MENU, 0, 2, 5, 0, 0, 0);
    Lcd_put_icon(ICO_CALC, 0, 10, 8, 0, 0x80, 0);
    auto* layer = reinterpret_cast<uint8_t*>(lcd.active->overlay[150]);
    std::memset(layer, 0x22, LCD_LAYER_ROW_BYTES);   // a graph line across row 15
    Lcd_refresh_frame();
}

void BM_RenderAllCells(benchmark::State& state)
{
    Fill_screen(static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        lcd.full_redraw = 1;
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(lcd_video_buf[0]);
    }
}
BENCHMARK(BM_RenderAllCells)->Arg(LCD_MODE_MONO)->Arg(LCD_MODE_C16)->Arg(LCD_MODE_C256)
    ->Unit(benchmark::kMicrosecond);

void BM_RefreshOneChangedCell(benchmark::State& state)
{
    Fill_screen(static_cast<uint8_t>(state.range(0)));
    uint8_t attribute = 0;
    for (auto _ : state) {
        attribute ^= 1;
        Lcd_set_attr(17, 11, 1, attribute);
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(lcd_video_buf[0]);
    }
}
BENCHMARK(BM_RefreshOneChangedCell)->Arg(LCD_MODE_MONO)->Arg(LCD_MODE_C16)->Arg(LCD_MODE_C256)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
