#include "platform/sdl/KnownFaces.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

// The face asked for wins in any folder; a lighter file of it beats a bold stand-in and is
// emboldened; without it the closest face stands in; names compare without case.
TEST(KnownFaces, PicksTheFaceAskedForThenTheClosestStandIn)
{
    struct Case {
        const char* name;
        std::vector<const char*> first, second;  // files in the two folders searched
        const char* face;
        int weight;
        const char* expected;  // "" when none will do
        bool needsBold;
    };
    const Case cases[] = {
        {"bold file of the face", {"DejaVuSans-Bold.ttf"}, {"verdanab.ttf"}, "Verdana", 700, "verdanab.ttf", false},
        {"regular file, emboldened", {}, {"verdana.ttf", "DejaVuSans-Bold.ttf"}, "Verdana", 700, "verdana.ttf", true},
        {"closest stand-in", {"arialbd.ttf"}, {"DejaVuSans-Bold.ttf"}, "Verdana", 700, "DejaVuSans-Bold.ttf", false},
        {"regular weight", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}, {}, "dejavu sans", 400, "DejaVuSans.ttf", false},
        {"unknown face", {}, {"tahoma.ttf"}, "Comic Sans MS", 700, "tahoma.ttf", true},
        {"nothing known", {"other.ttf"}, {}, "Verdana", 700, "", false},
    };
    for (const Case& c : cases) {
        TempFolder first, second;
        for (auto [folder, files] : {std::pair{&first, &c.first}, std::pair{&second, &c.second}})
            for (const char* file : *files)
                std::ofstream(*folder / file) << "font";
        gfx::FontFile file;
        const bool found = gfx::FindKnownFace({fs::path(first.Path()) / "missing", first.Path(), second.Path()}, c.face,
                                              c.weight, file);
        EXPECT_EQ(found, *c.expected != '\0') << c.name;
        if (found) {
            EXPECT_EQ(fs::path(file.path).filename(), c.expected) << c.name;
            EXPECT_EQ(file.needsBold, c.needsBold) << c.name;
        }
    }
}
