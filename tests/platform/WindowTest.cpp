#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/Window.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

TEST(Window, MessageBoxTextGoesToStderrWithPlainNewlines)
{
    ASSERT_TRUE(platform::InitVideo(true));
    EXPECT_FALSE(platform::HasDisplay());
    testing::internal::CaptureStderr();
    platform::ShowMessageBox(u"ZORVEX", u"Second line \u00e9\r\nFirst line", true);
    // The title does not appear, CR LF has become one LF, a newline ends the text, and U+00E9
    // comes out as its two UTF-8 bytes C3 A9.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Second line \xC3\xA9\nFirst line\n");
}

TEST(Window, EmptySizeIsRefusedWithAMessage)
{
    platform::WindowDesc desc;
    desc.caption = "empty";
    desc.hidden = true;
    testing::internal::CaptureStderr();
    // Neither width nor height was set, so the refusal has to quote the default size, 0x0.
    EXPECT_EQ(platform::CreateMainWindow(desc), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("0x0"), std::string::npos);
}

TEST(Window, CloseRequestArrivesAsAnEvent)
{
    platform::WindowDesc desc{"events", 32, 32, false, 0, true};
    auto window = platform::CreateMainWindow(desc);
    if (!window)
        GTEST_SKIP() << "no window can be made here";
    platform::Event event;
    // Creating a window can queue events of its own; they are taken out before the close request
    // is posted.
    while (window->PollEvent(event)) {
    }
    window->PostCloseRequest();
    bool closed = false;
    // Other events may arrive around the request, so the whole queue is read and one match is
    // enough.
    while (window->PollEvent(event))
        closed = closed || event.type == platform::Event::Type::CloseRequest;
    EXPECT_TRUE(closed);
    EXPECT_FALSE(platform::IsKeyDown(platform::Key::Escape));
}

TEST(Window, CounterAndDisplayModes)
{
    ASSERT_TRUE(platform::InitVideo(true));
    EXPECT_GT(platform::PerformanceFrequency(), 0u);
    const uint64_t first = platform::PerformanceCounter();
    // Two reads may fall within the same tick, so equal values pass; only a step backwards fails.
    EXPECT_GE(platform::PerformanceCounter(), first);
    const platform::DisplayMode desktop = platform::DesktopDisplayMode();
    EXPECT_GT(desktop.width, 0u);
    EXPECT_GT(desktop.height, 0u);
    // An empty list passes too: the loop only restricts the depth of the modes that are listed.
    for (const platform::DisplayMode& mode : platform::ListDisplayModes())
        EXPECT_TRUE(mode.bitsPerPixel == 32 || mode.bitsPerPixel == 24);
}

// The offscreen driver has no mode worth listing, so the filter is shown on modes given to it.
TEST(Window, OnlyModesABackBufferCanTakeAreListed)
{
    const std::vector<platform::DisplayMode> given = {
        {1920, 1080, 60, 32}, {1280, 720, 0, 24}, {800, 600, 60, 16},  {640, 480, 60, 8},
        {0, 0, 0, 32},        {1024, 0, 60, 32},  {1024, 768, 75, 32}, {320, 200, 70, 15},
    };
    const std::vector<platform::DisplayMode> usable = platform::UsableDisplayModes(given);
    // Of the eight modes, 800x600, 640x480 and 320x200 drop out for their 16, 8 and 15 bits, and
    // 0x0 and 1024x0 for a side of zero. A refresh rate of 0 is no reason to drop one, as 1280x720
    // shows. The count is asserted because the loop indexes the three expected rows, in the order
    // given.
    ASSERT_EQ(usable.size(), 3u);
    const uint32_t expected[][4] = {{1920, 1080, 60, 32}, {1280, 720, 0, 24}, {1024, 768, 75, 32}};
    for (size_t i = 0; i < usable.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(usable[i].width, expected[i][0]);
        EXPECT_EQ(usable[i].height, expected[i][1]);
        EXPECT_EQ(usable[i].refreshRate, expected[i][2]);
        EXPECT_EQ(usable[i].bitsPerPixel, expected[i][3]);
    }
}

TEST(Window, WritePngKeepsPixelsAndRefusesBadInput)
{
    const TempFolder folder;
    const std::string path = folder / "pixels.png";
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};  // 2x2, top row first
    ASSERT_TRUE(pictures::WritePng(path, 2, 2, rgb));
    int w = 0, h = 0, channels = 0;
    uint8_t* read = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 12), rgb);
    stbi_image_free(read);

    EXPECT_FALSE(pictures::WritePng(path, 4, 4, rgb)) << "too few pixels";
    EXPECT_FALSE(pictures::WritePng("/nonexistent-folder/x.png", 2, 2, rgb));
}

// stb's encoder does not look at what most of its allocations return: with the memory capped a
// little above what the process holds, at several heights, a frame of noise (which compresses to
// more than its size) fails to encode, in a child process, or encodes; it never crashes.
TEST(Window, EncodePngFailsWithoutACrashWhenMemoryRunsOut)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's own allocator does not take a cap on the address space";
#endif
    std::vector<uint8_t> noise(1024 * 1024 * 3);
    uint32_t state = 1;
    for (uint8_t& byte : noise)
        byte = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    int refused = 0;
    for (const rlim_t room : {4u << 20, 5u << 20, 6u << 20, 8u << 20, 12u << 20}) {
        const pid_t child = fork();
        if (child == 0) {
            std::ifstream statm("/proc/self/statm");
            size_t pages = 0;
            statm >> pages;
            const rlim_t held = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
            const rlimit cap{held + room, held + room};
            setrlimit(RLIMIT_AS, &cap);
            std::vector<uint8_t> png;
            const bool encoded = platform::EncodePng(1024, 1024, noise, png);
            std::_Exit(encoded ? 1 : png.empty() ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "crashed with " << room / (1 << 20) << " MB to spare";
        EXPECT_NE(WEXITSTATUS(status), 2);
        refused += WEXITSTATUS(status) == 0;
    }
    EXPECT_GT(refused, 0) << "no cap was tight enough to try";
    std::vector<uint8_t> png;
    EXPECT_TRUE(platform::EncodePng(1024, 1024, noise, png));
    EXPECT_GT(png.size(), noise.size());
}

// A message reaches stderr whole: a NUL inside does not end it, and control characters show as
// \xHH (a tokenizer error about a NUL keeps its closing quote).
TEST(Window, MessageTextKeepsItsLengthAndShowsControlCharacters)
{
    using namespace std::string_literals;
    ASSERT_TRUE(platform::InitVideo(true));
    // The s suffix keeps the literal's full length; built from a plain pointer, the first string
    // would end at its NUL. CR vanishes only in front of LF and is shown as \x0D when alone, while
    // U+0085 counts as a control character although it lies above ASCII.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"Unrecognized character (code=0x0): '\0'."s, "Unrecognized character (code=0x0): '\\x00'."},
        {u"first\r\nsecond\nthird", "first\nsecond\nthird"},
        {u"tab\there, bell\a, escape\x1B[31m, delete\x7F", "tab\\x09here, bell\\x07, escape\\x1B[31m, delete\\x7F"},
        {u"lone CR\rhere", "lone CR\\x0Dhere"},
        {u"C1 \u0085 and \u00e9 \u20AC", "C1 \\x85 and \xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& [text, shown] : cases) {
        testing::internal::CaptureStderr();
        platform::ShowMessageBox(u"ZORVEX", text, true);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), shown + "\n");
    }
}

// Z and X go by the key's label: the key labelled Z on an AZERTY keyboard sits where QWERTY has
// W, and its events carry the scancode of W with the key code of z.
TEST(Window, KeyEventsFollowTheLabelNotThePosition)
{
    platform::WindowDesc desc{"keys", 32, 32, false, 0, true};
    auto window = platform::CreateMainWindow(desc);
    if (!window)
        GTEST_SKIP() << "no window can be made here";
    struct Case {
        SDL_Scancode position;
        SDL_Keycode label;
        platform::Key key;
    };
    // In the first two rows position and label disagree: a lookup by scancode would miss the Z in
    // the first and report a false one in the second.
    const Case cases[] = {
        {SDL_SCANCODE_W, SDLK_z, platform::Key::Z},      // AZERTY Z
        {SDL_SCANCODE_Z, SDLK_w, platform::Key::Other},  // AZERTY W
        {SDL_SCANCODE_Y, SDLK_z, platform::Key::Z},      // QWERTZ Z
        {SDL_SCANCODE_X, SDLK_x, platform::Key::X},
        {SDL_SCANCODE_B, SDLK_x, platform::Key::X},  // Dvorak X
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, platform::Key::Escape},
    };
    platform::Event event;
    while (window->PollEvent(event)) {
    }
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = c.position;
        e.key.keysym.sym = c.label;
        // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        // SDL ends each round of polling once with "nothing pending"; the event follows.
        bool arrived = false;
        // A poll that returns nothing, or an event of another type, leaves arrived false and uses
        // up one of the three tries.
        for (int poll = 0; poll < 3 && !arrived; ++poll)
            arrived = window->PollEvent(event) && event.type == platform::Event::Type::KeyDown;
        ASSERT_TRUE(arrived) << SDL_GetScancodeName(c.position);
        EXPECT_EQ(event.key, c.key) << SDL_GetScancodeName(c.position);
    }
    // Pushing an event does not touch SDL's own keyboard state, so the keys sent above do not
    // count as held.
    EXPECT_FALSE(platform::IsKeyDown(platform::Key::Z));
    EXPECT_FALSE(platform::IsKeyDown(platform::Key::Other));
}

}  // namespace
