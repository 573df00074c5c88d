#!/usr/bin/env bash
# The real program's main window, headless: placed on a size of its table, its LCD written as a
# PNG when it closes, its geometry kept in the settings file.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$1"; }

# Graphic style: the picture is the client area of a size of the table (320 x 240 and steps of
# 32 x 24).
printf '[Zuv 81]\r\nLCDstyle=2\r\n' > QZA46.INI
QZ817_LCD_PNG="$work/graphic.png" bounded "$bin" LOGOFF > out.txt 2>&1 < /dev/null
if [ -s graphic.png ]; then
  read -r w h <<<"$(png_size graphic.png)"
  if [ $(( (w - 320) % 32 )) = 0 ] && [ $(( (h - 240) % 24 )) = 0 ] && [ $(( (w - 320) / 32 )) = $(( (h - 240) / 24 )) ]; then
    pass "graphic LCD of ${w} x ${h} is a size of the table"
  else
    fail "graphic LCD of ${w} x ${h} is no size of the table"
  fi
else
  fail "no graphic screenshot"; tail -5 out.txt
fi
# The graphic style stays chosen: the text style's font is never sized.
if grep -qE '^LCDstyle=2' QZA46.INI && ! grep -qE '^lfHeight=' QZA46.INI; then
  pass "the graphic style stays chosen"
else
  fail "the graphic style fell back"; cat QZA46.INI
fi
if grep -qE '^wLCD810=[0-9]+' QZA46.INI && grep -qE '^xLCD810=0' QZA46.INI; then
  pass "the window's place and size are kept"
else
  fail "the window's place and size are not kept"; cat QZA46.INI
fi

# Text style: 40 x 24 cells of the PC font.
printf '[Zuv 81]\r\nLCDstyle=0\r\n' > QZA46.INI
QZ817_LCD_PNG="$work/text.png" bounded "$bin" LOGOFF > out.txt 2>&1 < /dev/null
if [ -s text.png ]; then
  read -r w h <<<"$(png_size text.png)"
  if [ $((w % 40)) = 0 ] && [ $((h % 24)) = 0 ]; then
    pass "text LCD of ${w} x ${h} holds 40 x 24 whole cells"
  else
    fail "text LCD of ${w} x ${h} does not hold whole cells"
  fi
else
  fail "no text screenshot"; tail -5 out.txt
fi
exit $((fails > 0))
