#include "platform/FileLock.h"
#include "Common/SystemFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::FileLock;

// The lock a capture holds on its target: a second taker is turned away while it is held, the
// file goes when it is let go, and a name that cannot be made is a failure with the system's reason.
TEST(FileLock, ASecondTakerIsTurnedAwayUntilTheFirstLetsGo)
{
    TempFolder folder;
    const std::string name = folder / ".show.mp4.capture-lock";
    std::string why;
    FileLock first, second;
    ASSERT_EQ(first.Lock(name, why), FileLock::Result::Locked) << why;
    EXPECT_EQ(second.Lock(name, why), FileLock::Result::Busy);
    EXPECT_TRUE(std::filesystem::exists(common::PathFromUtf8(name)));
    first.Release();
    EXPECT_FALSE(std::filesystem::exists(common::PathFromUtf8(name))) << "the lock's file is left behind";
    EXPECT_EQ(second.Lock(name, why), FileLock::Result::Locked) << why;

    FileLock nowhere;
    why.clear();
    EXPECT_EQ(nowhere.Lock(folder / "no-such-folder/.x.capture-lock", why), FileLock::Result::Failed);
    EXPECT_FALSE(why.empty());
}
