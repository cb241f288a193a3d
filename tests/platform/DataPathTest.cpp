#include "platform/DataPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

TEST(DataPath, FindsDataBesideTheProgramThenInTheInstalledShareFolder)
{
    const fs::path root = fs::temp_directory_path() / ("zorvex-datapath-" + std::to_string(getpid()));
    fs::remove_all(root);
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // created under the case's root
        const char* expected;              // relative to bin/
    };
    const Case cases[] = {
        {"build tree", {"bin/Data"}, ""},
        {"installed", {"bin", "share/zorvex/Data"}, "../share/zorvex/"},
        {"both: the program's own wins", {"bin/Data", "share/zorvex/Data"}, ""},
        {"neither: beside the program", {"bin", "share/zorvex"}, ""},
    };
    for (const Case& c : cases) {
        const fs::path base = root / c.name;
        for (const char* folder : c.folders)
            fs::create_directories(base / folder);
        const std::string bin = (base / "bin").string() + "/";
        EXPECT_EQ(platform::FindDataBase(bin), bin + c.expected) << c.name;
    }
    fs::remove_all(root);
}
