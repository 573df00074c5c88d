// The character-set tools' cell renderer on Qt: one character of the LCD font drawn into a
// one-cell image and read back as one-bit rows.
#pragma once

// Installs it as the character-set tools' renderer (win/charset.h); Qt_charcell_forget removes it.
void Qt_charcell_install();
void Qt_charcell_forget();
