// The rehearsal before the show draws the first frame of every section and puts back all it
// changed: the whole show captured with and without it gives the same frames, byte for byte.
#include "tests/support/CaptureRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RehearsalRender, TheShowIsTheSameWithAndWithoutTheRehearsal)
{
    TempFolder rehearsed, bare;
    const std::string options = "--CaptureRate=10";
    const render::CaptureRun a = render::CaptureTo(rehearsed.Path(), 96, 54, 0, 128, options);
    const render::CaptureRun b = render::CaptureTo(bare.Path(), 96, 54, 0, 128, options, "ZORVEX_SKIP_REHEARSAL=1");
    ASSERT_EQ(a.exitCode, 0) << a.log;
    ASSERT_EQ(b.exitCode, 0) << b.log;

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(rehearsed.Path()))
        names.insert(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1280u) << "the whole show at 10 frames a second";
    int differing = 0;
    for (const std::string& name : names)
        if (Bytes(fs::path(rehearsed.Path()) / name) != Bytes(fs::path(bare.Path()) / name) && differing++ < 5)
            ADD_FAILURE() << name << " differs: the rehearsal left a state behind";
    EXPECT_EQ(differing, 0);
}

}  // namespace
