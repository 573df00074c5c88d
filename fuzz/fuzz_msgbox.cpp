// The message-box answer list (QZ817_MSGBOX) comes from the environment of test scripts, and box
// texts carry file names and command words: answer a row of boxes of any buttons from any list,
// and check every answer against the documented rule.  The list is read item by item at the
// commas; "ok", "cancel", "yes" and "no" (any case) answer with their button; any other item,
// and every box once the list is used up, takes the box's first button ("Yes" for the yes/no
// boxes, else "OK").  The boxes also go through the simulator's box, whose text may name its
// caption ("@caption\ntext").
#include "fuzz/fuzz_world.h"
#include "host/host_msgbox.h"
#include "win/console.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

namespace {
// The list is copied into 512 bytes: longer lists are not compared with the rule.
constexpr size_t SCRIPT_KEPT = 511;
constexpr size_t BOX_TEXT_MAX = 300;
constexpr uint16_t SCRIPT_LENGTH_MASK = 0x3FF;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

int First_button(uint32_t flags)
{
    const uint32_t buttons = flags & 0x0F;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// The answers the list gives, in order (0: the box's first button).
std::vector<int> Expected_answers(const char* script)
{
    std::vector<int> answers;
    const char* p = script;
    while (*p) {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        int a = 0;
        if (n == 2 && strncasecmp(p, "ok", 2) == 0)
            a = IDOK;
        else if (n == 6 && strncasecmp(p, "cancel", 6) == 0)
            a = IDCANCEL;
        else if (n == 3 && strncasecmp(p, "yes", 3) == 0)
            a = IDYES;
        else if (n == 2 && strncasecmp(p, "no", 2) == 0)
            a = IDNO;
        answers.push_back(a);
        if (!end)
            break;
        p = end + 1;
    }
    return answers;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Fuzz_world_reset();
    FUZZ_READER in{data, size, 0};
    // The first word: whether there is a list (top bit clear) and its length in bytes; the list
    // ends at its first zero byte, as an environment value does.
    const uint16_t head = in.Word();
    const bool scripted = !(head & 0x8000);
    const size_t wanted = head & SCRIPT_LENGTH_MASK;
    std::unique_ptr<char[]> script(new char[wanted + 1]);
    const size_t got = in.Bytes(script.get(), wanted);
    script[got] = '\0';
    std::vector<int> expected;
    if (scripted) {
        Host_set_message_box_script(script.get());
        expected = Expected_answers(script.get());
    }
    const bool compare = scripted && std::strlen(script.get()) <= SCRIPT_KEPT;
    if (!scripted)
        Host_set_message_box_script(nullptr);

    for (size_t box = 0; in.More() && box < 64; ++box) {
        const uint8_t how = in.Byte();
        const uint32_t flags = in.Byte();
        const size_t text_len = in.Byte() % BOX_TEXT_MAX;
        std::unique_ptr<char[]> text(new char[text_len + 1]);
        const size_t k = in.Bytes(text.get(), text_len);
        text[k] = '\0';
        int answer;
        if (how & 1)
            answer = Sim_message_box(static_cast<HOST_WINDOW>(how >> 1 & 3), flags, "%s",
                                     text.get());
        else
            answer = Host_message_box(static_cast<HOST_WINDOW>(how >> 1 & 3), flags,
                                      (how & 8) ? nullptr : text.get(),
                                      (how & 16) ? nullptr : text.get() + k / 2);
        Check(answer == IDOK || answer == IDCANCEL || answer == IDYES || answer == IDNO);
        if (compare) {
            const int want = box < expected.size() && expected[box] ? expected[box]
                                                                     : First_button(flags);
            Check(answer == want);
        } else if (!scripted) {
            Check(answer == First_button(flags));   // the fuzz world's own box
        }
    }
    return 0;
}
