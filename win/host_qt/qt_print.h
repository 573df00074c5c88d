// Printing on Qt: Print Screen and Print Points into the Qt print system (a printer or a PDF),
// Print Setup, the Print Options dialog (Page Setup) and the Printing dialog.  Test hook:
// QZ817_PRINT_PDF=<file> opens no print dialog and sends the job to that PDF (written whole when
// the job ends, and not at all when the job prints no page).
#pragma once
#include <cstdint>

class QDialog;
class QWidget;
struct MAIN_WINDOW_COMMANDS;

enum PRINT_WHAT : int32_t { PRINT_WHAT_SCREEN = 0, PRINT_WHAT_POINTS = 1 };

void Print_start(QWidget* owner, int32_t what);
void Print_setup(QWidget* owner);
void Page_setup(QWidget* owner);
// The Print Options dialog, not yet shown ("4167", "4187", "4185" radio buttons, "109" and "110"
// edits, "4180" OK, "4168" Cancel).  Accepting it sets the print options.
QDialog* Qt_print_options_create(QWidget* owner);
// Moves the window so that it is centred over its owner and stays on the screen.
void Center_window(QWidget* window, QWidget* owner);
// Fills the print entries of the main window's commands.
void Qt_print_commands(MAIN_WINDOW_COMMANDS& commands);
// Test hook: the next Printing dialog cannot be made.
void Qt_print_fail_next_dialog();
