/*
 * Answers message boxes and key boxes from one of three sources, tried in this order: a test
 * script, the installed window function, or standard error with a default answer. A script
 * therefore wins even when a window function is installed. Both kinds of box draw on the same
 * script position, so the order in which boxes appear decides which answer each one gets. The
 * reset entry at the end puts the shared state back to its start values.
 */
#include "host/host_msgbox.h"
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
HOST_MSGBOX_FN message_box = nullptr;
HOST_KEYBOX_FN key_box = nullptr;
bool scripted = false;
char script[512];
const char* script_at = nullptr;

// The next scripted answer, or 0 when the script is used up.
int Next_answer()
{
    if (!script_at || !*script_at)
        return 0;
    // Items are matched whole and without trimming, so in "ok, no" the second item is " no", which
    // matches nothing and gives 0.
    const char* end = std::strchr(script_at, ',');
    const size_t n = end ? static_cast<size_t>(end - script_at) : std::strlen(script_at);
    int answer = 0;
    if (n == 2 && strncasecmp(script_at, "ok", 2) == 0)
        answer = IDOK;
    else if (n == 6 && strncasecmp(script_at, "cancel", 6) == 0)
        answer = IDCANCEL;
    else if (n == 3 && strncasecmp(script_at, "yes", 3) == 0)
        answer = IDYES;
    else if (n == 2 && strncasecmp(script_at, "no", 2) == 0)
        answer = IDNO;
    // On the last item this stops at the terminator, so later calls keep returning 0.
    script_at = end ? end + 1 : script_at + n;
    return answer;
}

// A scripted box on standard output, and its answer (0 once the script is used up).
int Scripted_answer(const char* caption, const char* text)
{
    std::printf("MSGBOX [%s] %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stdout);
    return Next_answer();
}

// A box nobody can see, on standard error.
void Unseen_box(const char* caption, const char* text)
{
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
}

}

int Host_default_button(uint32_t flags)
{
    switch (flags & MB_BUTTON_MASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
    }
}

void Host_set_message_box(HOST_MSGBOX_FN fn) { message_box = fn; }

void Host_set_message_box_script(const char* answers)
{
    // Null turns scripting off, while an empty list keeps it on and gives each box its default
    // answer.
    scripted = answers != nullptr;
    std::snprintf(script, sizeof script, "%s", answers ? answers : "");
    script_at = script;
}

bool Host_message_box_scripted() { return scripted; }

bool Host_message_box_shown() { return message_box != nullptr; }

int Host_message_box(HOST_WINDOW owner, uint32_t flags, const char* caption, const char* text)
{
    if (scripted) {
        const int answer = Scripted_answer(caption, text);
        return answer ? answer : Host_default_button(flags);
    }
    if (message_box)
        return message_box(owner, flags, caption ? caption : "", text ? text : "");
    Unseen_box(caption, text);
    return Host_default_button(flags);
}

void Host_set_key_box(HOST_KEYBOX_FN fn) { key_box = fn; }

int Host_key_box(HOST_WINDOW owner, const char* caption, const char* text, char key)
{
    if (scripted) {
        const int answer = Scripted_answer(caption, text);
        // 0 means a used-up script or an unknown word; both choose the key.
        return answer == 0 || answer == IDOK || answer == IDYES ? key : 0;
    }
    if (key_box)
        return key_box(owner, caption ? caption : "", text ? text : "", key);
    Unseen_box(caption, text);
    return key;
}

namespace {
// No windowing layer and no script.
void Host_msgbox_reset()
{
    message_box = nullptr;
    key_box = nullptr;
    scripted = false;
    script[0] = '\0';
    script_at = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/msgbox", Host_msgbox_reset};
}
