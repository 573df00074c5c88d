// The Options dialog, the colour dialog and the LCD font dialog on Qt, and the re-texting of a
// dialog's controls.  Test hooks: QZ817_COLOUR_DIALOG ("cancel", or a colour 0x00BBGGRR that is
// chosen at once) and QZ817_FONT_DIALOG ("cancel", or "face[,weight]" chosen at once) stand in
// for the colour and font dialogs.
#pragma once
#include <cstdint>

#include "win/settings.h"

class QDialog;
class QImage;
class QWidget;

// Every child whose object name is a host phrase id (3910-4229) gets that phrase's text in the
// current language.
void Retext_window(QWidget* window);
// Installs the Options and Font commands.
void Qt_options_install();
// The Options dialog, not yet shown (tests drive it through its widgets: "pages", "title",
// "sample" and the buttons named by their ids).  Modal over the owner when run with exec().
QDialog* Qt_options_dialog_create(QWidget* owner);
// The sample of a page at the given size, in the working colours.
QImage Options_sample_image(int32_t page, int width, int height);
// The system colour dialog: the chosen colour, or the one passed in after Cancel.  The caption is
// the phrase's text; the custom colours are written afterwards either way.
COLORREF Choose_colour(QWidget* owner, COLORREF colour, uint32_t phrase);
// The LCD font dialog (fixed-pitch faces, a style, no size).  True after OK.
bool Choose_lcd_font(QWidget* owner);
// The font dialog, not yet shown ("faces", "styles", "sample", "ok", "cancel").
QDialog* Qt_font_dialog_create(QWidget* owner);
struct MAIN_WINDOW_COMMANDS;
// Fills the Options and Font entries of the main window's commands.
void Qt_options_commands(MAIN_WINDOW_COMMANDS& commands);
