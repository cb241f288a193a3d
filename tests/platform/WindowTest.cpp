#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/Window.h"

namespace {

TEST(Window, MessageBoxTextGoesToStderrWithPlainNewlines)
{
    ASSERT_TRUE(platform::InitVideo(true));
    EXPECT_FALSE(platform::HasDisplay());
    testing::internal::CaptureStderr();
    platform::ShowMessageBox(u"ZORVEX", u"Second line \u00e9\r\nFirst line", true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Second line \xC3\xA9\nFirst line\n");
}

TEST(Window, EmptySizeIsRefusedWithAMessage)
{
    platform::WindowDesc desc;
    desc.caption = "empty";
    desc.hidden = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::CreateMainWindow(desc), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("0x0"), std::string::npos);
}

TEST(Window, CloseRequestArrivesAsAnEvent)
{
    platform::WindowDesc desc{"events", "Events", 32, 32, false, 0, true};
    auto window = platform::CreateMainWindow(desc);
    if (!window)
        GTEST_SKIP() << "no window can be made here";
    platform::Event event;
    while (window->PollEvent(event)) {
    }
    window->PostCloseRequest();
    bool closed = false;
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
    EXPECT_GE(platform::PerformanceCounter(), first);
    const platform::DisplayMode desktop = platform::DesktopDisplayMode();
    EXPECT_GT(desktop.width, 0u);
    EXPECT_GT(desktop.height, 0u);
    for (const platform::DisplayMode& mode : platform::ListDisplayModes())
        EXPECT_TRUE(mode.bitsPerPixel == 32 || mode.bitsPerPixel == 24);
}

TEST(Window, WritePngKeepsPixelsAndRefusesBadInput)
{
    const std::string path = (std::filesystem::temp_directory_path() / "zorvex-platform-test.png").string();
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};  // 2x2, top row first
    ASSERT_TRUE(platform::WritePng(path, 2, 2, rgb));
    int w = 0, h = 0, channels = 0;
    uint8_t* read = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 12), rgb);
    stbi_image_free(read);
    std::remove(path.c_str());

    EXPECT_FALSE(platform::WritePng(path, 4, 4, rgb)) << "too few pixels";
    EXPECT_FALSE(platform::WritePng("/nonexistent-folder/x.png", 2, 2, rgb));
}

}  // namespace
