/*
 * Checks where the program looks for its data and how a path is joined to that place. FindDataBase
 * is tried on real folder trees under the temporary folder, while DataPath is checked on strings
 * alone after SetDataBase. The base is shared by the whole process, so the test that changes it
 * also restores it.
 */
#include "platform/DataPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

TEST(DataPath, FindsDataBesideTheProgramThenInTheInstalledShareFolder)
{
    // The process id keeps test runs at the same time apart; the removal clears what an earlier
    // run with the same id left behind.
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
        // The trailing slash matters: expected is appended as it stands, so the installed case
        // wants "bin/../share/zorvex/", with the ".." not resolved.
        const std::string bin = (base / "bin").string() + "/";
        EXPECT_EQ(platform::FindDataBase(bin), bin + c.expected) << c.name;
    }
    fs::remove_all(root);
}

// A path from a root stays as it is; a relative one goes under the data base, which gets one
// separator at its end.
TEST(DataPath, RootedPathsStayAndRelativeOnesGoUnderTheBase)
{
    // Kept for the restore at the end, so that tests run later in this process find the base they
    // started with.
    const std::string saved = platform::DataPath("");
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/zorvex", "Data/Circle.fo", "/opt/zorvex/Data/Circle.fo"},
        {"/opt/zorvex/", "Data/Circle.fo", "/opt/zorvex/Data/Circle.fo"},
        {"/opt/zorvex/", "/srv/Data/Circle.fo", "/srv/Data/Circle.fo"},
#ifdef _WIN32
        {"C:\\Demo\\", "Data/Circle.fo", "C:\\Demo\\Data/Circle.fo"},
        {"C:\\Demo", "Data/Circle.fo", "C:\\Demo/Data/Circle.fo"},
        {"C:\\Demo\\", "D:\\Data\\Circle.fo", "D:\\Data\\Circle.fo"},
        {"C:\\Demo\\", "\\Data\\Circle.fo", "\\Data\\Circle.fo"},
        {"C:\\Demo\\", "D:Circle.fo", "D:Circle.fo"},
        {"C:\\Demo\\", "\\\\server\\share\\Circle.fo", "\\\\server\\share\\Circle.fo"},
#else
        {"/opt/zorvex/", "C:Circle.fo", "/opt/zorvex/C:Circle.fo"},  // a name like any other here
#endif
    };
    for (const Case& c : cases) {
        platform::SetDataBase(c.base);
        EXPECT_EQ(platform::DataPath(c.path), c.expected) << c.base << " + " << c.path;
    }
    platform::SetDataBase(saved);
}
