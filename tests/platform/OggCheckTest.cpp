// The soundtrack's check on the build's own track: whole as built, and each way it can break.
#include "platform/OggCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using State = platform::OggCheck::State;

// A file that cannot be opened gives an empty vector, which the size check at the start of the
// test reports.
std::vector<uint8_t> Track()
{
    std::ifstream in(std::string(ZORVEX_BIN_DIR) + "/Data/DP by Dorv.ogg", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OggCheck, TellsAWholeTrackFromACutADamagedAndAnUnplayableOne)
{
    const std::vector<uint8_t> whole = Track();
    // Guarantees that the resize to 1000000 below really shortens the track, and that the fixed
    // offsets lie inside it.
    ASSERT_GT(whole.size(), 2000000u);
    const platform::OggCheck intact = platform::CheckOgg(whole);
    EXPECT_EQ(intact.state, State::Whole) << intact.problem;
    EXPECT_GT(intact.seconds, 120.0);
    EXPECT_TRUE(intact.problem.empty());

    std::vector<uint8_t> cut = whole, flipped = whole, notOgg = whole;
    cut.resize(1000000);
    // Flips one bit in the middle byte; the length stays the same, so size alone cannot give it
    // away.
    flipped[flipped.size() / 2] ^= 0x40;
    // An Ogg stream opens with the letters OggS, so this spoils the very first page.
    notOgg[0] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        State state;
    };
    // Twenty bytes are fewer than the 27 of an Ogg page's fixed header.
    const Case cases[] = {
        {"cut", cut, State::Cut},
        {"flipped", flipped, State::Damaged},
        {"empty", {}, State::Unplayable},
        {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 20), State::Unplayable},
        {"not Ogg", notOgg, State::Unplayable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::OggCheck check = platform::CheckOgg(c.bytes);
        EXPECT_EQ(check.state, c.state) << check.problem;
        EXPECT_FALSE(check.problem.empty());
        if (c.state != State::Unplayable) {
            // What comes before the fault plays: about 40 % of the track for the cut one.
            EXPECT_GT(check.seconds, 0.3 * intact.seconds);
            // The wide bounds allow for bytes and seconds not matching evenly: for a 200 second
            // track, anything between 60 and 140 passes.
            EXPECT_LT(check.seconds, 0.7 * intact.seconds);
        }
    }
}

}  // namespace
