/*
 * Drives the configuration dialog's logic without a window: mode lists go in as plain data,
 * commands are sent by hand, and the controls are read back as plain structs. FillModeList builds
 * the sorted mode list, ConfigDialogProc changes the combo boxes in answer to a command, and OK
 * leaves a choice that ApplyDialogChoice writes into a Settings. OpenDialog holds the list, the
 * controls and the choice for one test, and must have sent Init before the controls mean anything.
 * User input is imitated by setting a control first and then sending the matching command.
 */
#include "app/ConfigDialog.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using platform::ComboBox;
using platform::ConfigDialogControls;
using platform::DialogCommand;
using platform::DialogEnd;

namespace {

std::vector<std::u16string> Texts(const ComboBox& box)
{
    std::vector<std::u16string> texts;
    for (const platform::ComboItem& item : box.items)
        texts.push_back(item.text);
    return texts;
}

// Widens byte by byte, so it is right for ASCII only: a multi-byte UTF-8 character would become
// several wrong code units.
std::u16string Utf16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// A negative selection means that nothing is selected and gives none. An index past the last item
// makes at() throw, which fails the test instead of reading outside the vector.
std::optional<std::u16string> SelectedText(const ComboBox& box)
{
    if (box.selection < 0)
        return std::nullopt;
    return box.items.at(size_t(box.selection)).text;
}

// The dialog as it opens on a display that reports `modes` with `desktop` current.
struct OpenDialog {
    OpenDialog(const std::vector<platform::DisplayMode>& modes, platform::DisplayMode desktop)
    {
        // The list has to be filled before Init, because Init builds the combo boxes from it.
        FillModeList(list, modes, desktop);
        EXPECT_EQ(Send(DialogCommand::Init), DialogEnd::None);
    }
    // The choice persists between calls, so a test can check after any command whether one has
    // been stored.
    DialogEnd Send(DialogCommand command) { return ConfigDialogProc(list, controls, command, choice); }
    // Selects an item as a user would: the selection moves first, then the command tells the
    // dialog to rebuild the rates. The ASSERT leaves just this helper when the text is missing;
    // the calling test goes on with the old selection.
    void PickResolution(const std::u16string& text)
    {
        const std::vector<std::u16string> texts = Texts(controls.resolution);
        const auto found = std::find(texts.begin(), texts.end(), text);
        ASSERT_NE(found, texts.end()) << "no resolution item " << std::string(text.begin(), text.end());
        controls.resolution.selection = int(found - texts.begin());
        EXPECT_EQ(Send(DialogCommand::ResolutionChanged), DialogEnd::None);
    }

    DisplayModeList list;
    ConfigDialogControls controls;
    std::optional<DialogChoice> choice;
};

// Deliberately unsorted, with 1280 x 720 at 60 Hz and 1920 x 1080 at 60 Hz listed twice, so 11
// entries make 9 distinct modes. 640 x 480 lies below the dialog's minimum, and 1920 x 1080 has
// three rates to choose from.
const std::vector<platform::DisplayMode> desktopModes = {
    {1920, 1080, 60}, {1280, 720, 50}, {640, 480, 60},   {1920, 1080, 144}, {1280, 720, 60}, {1920, 1080, 60},
    {1280, 1024, 75}, {800, 600, 56},  {1920, 1200, 60}, {1920, 1080, 120}, {1280, 720, 60},
};

}  // namespace

TEST(ConfigDialogTest, ModeListIsSortedByWidthHeightRateWithoutDuplicates)
{
    DisplayModeList list;
    list.modes = {{1, 1, 1}};  // whatever was there before goes
    FillModeList(list, desktopModes, {1920, 1080, 60});
    // 640 x 480 stays in this list: the 800 x 600 minimum is applied when the combo box is filled,
    // not here.
    const std::vector<OfferedMode> expected = {
        {640, 480, 60},   {800, 600, 56},    {1280, 720, 50},   {1280, 720, 60},  {1280, 1024, 75},
        {1920, 1080, 60}, {1920, 1080, 120}, {1920, 1080, 144}, {1920, 1200, 60},
    };
    EXPECT_EQ(list.modes, expected);
    EXPECT_EQ(list.desktopMode, (OfferedMode{1920, 1080, 60}));
}

TEST(ConfigDialogTest, OpeningOffersResolutionsAndPreselectsTheDesktopMode)
{
    // An empty optional for resolution or rate means that the box has no selection, whether or not
    // it has items.
    struct Case {
        const char* name;
        std::vector<platform::DisplayMode> modes;
        platform::DisplayMode desktop;
        std::vector<std::u16string> resolutions;
        std::optional<std::u16string> resolution;
        std::vector<std::u16string> rates;
        std::optional<std::u16string> rate;
    };
    const Case cases[] = {
        {"desktop mode preselected",
         desktopModes,
         {1920, 1080, 60},
         {u"800 x 600", u"1280 x 720", u"1280 x 1024", u"1920 x 1080", u"1920 x 1200"},
         u"1920 x 1080",
         {u"60 Hz", u"120 Hz", u"144 Hz"},
         u"60 Hz"},
        {"desktop rate not offered: the highest",
         desktopModes,
         {1280, 720, 75},
         {u"800 x 600", u"1280 x 720", u"1280 x 1024", u"1920 x 1080", u"1920 x 1200"},
         u"1280 x 720",
         {u"50 Hz", u"60 Hz"},
         u"60 Hz"},
        {"too narrow or too low is not offered",
         {{799, 600, 60}, {800, 599, 60}, {640, 480, 60}, {800, 600, 60}, {1024, 576, 60}, {1024, 600, 60}},
         {800, 600, 60},
         {u"800 x 600", u"1024 x 600"},
         u"800 x 600",
         {u"60 Hz"},
         u"60 Hz"},
        {"desktop below 800 x 600: nothing selected",
         desktopModes,
         {640, 480, 60},
         {u"800 x 600", u"1280 x 720", u"1280 x 1024", u"1920 x 1080", u"1920 x 1200"},
         std::nullopt,
         {},
         std::nullopt},
        {"desktop resolution not listed",
         {{1024, 768, 60}},
         {1366, 768, 60},
         {u"1024 x 768"},
         std::nullopt,
         {},
         std::nullopt},
        {"an unknown rate is listed as 0 Hz",
         {{1024, 768, 0}},
         {1024, 768, 0},
         {u"1024 x 768"},
         u"1024 x 768",
         {u"0 Hz"},
         u"0 Hz"},
        {"no modes at all", {}, {1024, 768, 60}, {}, std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDialog dialog(c.modes, c.desktop);
        EXPECT_EQ(Texts(dialog.controls.resolution), c.resolutions);
        EXPECT_EQ(SelectedText(dialog.controls.resolution), c.resolution);
        EXPECT_EQ(Texts(dialog.controls.refresh), c.rates);
        EXPECT_EQ(SelectedText(dialog.controls.refresh), c.rate);
        // Both boxes start checked whatever the modes are, even when none can be chosen.
        EXPECT_TRUE(dialog.controls.fullScreen);
        EXPECT_TRUE(dialog.controls.vSync);
    }
}

TEST(ConfigDialogTest, ItemsCarryTheIndexOfTheirMode)
{
    // In the sorted list 1920 x 1080 takes indices 5, 6 and 7 for 60, 120 and 144 Hz. The selected
    // resolution item therefore carries 5, while the preselected rate carries 6.
    OpenDialog dialog(desktopModes, {1920, 1080, 120});
    // A resolution stands for its lowest rate; a rate for its own mode.
    const ComboBox& resolution = dialog.controls.resolution;
    EXPECT_EQ(dialog.list.modes.at(resolution.items.at(size_t(resolution.selection)).itemData),
              (OfferedMode{1920, 1080, 60}));
    // Rebuilds each text from the mode its item data points to, so a right label on a wrong index
    // is caught.
    for (const platform::ComboItem& item : dialog.controls.refresh.items)
        EXPECT_EQ(item.text, Utf16(std::to_string(dialog.list.modes.at(item.itemData).refreshRate) + " Hz"));
    EXPECT_EQ(SelectedMode(dialog.list, dialog.controls.refresh), (OfferedMode{1920, 1080, 120}));
}

TEST(ConfigDialogTest, ChangingResolutionKeepsTheRateWhenOfferedElseTakesTheHighest)
{
    struct Case {
        const char* name;
        std::u16string rateBefore;
        std::u16string resolution;
        std::vector<std::u16string> rates;
        std::u16string rate;
    };
    const Case cases[] = {
        {"60 Hz offered again", u"60 Hz", u"1280 x 720", {u"50 Hz", u"60 Hz"}, u"60 Hz"},
        {"144 Hz not offered", u"144 Hz", u"1280 x 720", {u"50 Hz", u"60 Hz"}, u"60 Hz"},
        {"120 Hz not offered", u"120 Hz", u"1920 x 1200", {u"60 Hz"}, u"60 Hz"},
        {"56 Hz only", u"60 Hz", u"800 x 600", {u"56 Hz"}, u"56 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDialog dialog(desktopModes, {1920, 1080, 60});
        const std::vector<std::u16string> before = Texts(dialog.controls.refresh);
        // Set without sending a command: the dialog reads the old rate when the resolution
        // changes. With "144 Hz" the index is 2, but 1280 x 720 has just two rates, so the rate
        // must be matched by value and falls back to 60 Hz.
        dialog.controls.refresh.selection = int(std::find(before.begin(), before.end(), c.rateBefore) - before.begin());
        dialog.PickResolution(c.resolution);
        EXPECT_EQ(Texts(dialog.controls.refresh), c.rates);
        EXPECT_EQ(SelectedText(dialog.controls.refresh), c.rate);
    }
}

TEST(ConfigDialogTest, OkWithoutARateDoesNothing)
{
    OpenDialog dialog(desktopModes, {640, 480, 60});  // nothing preselected
    EXPECT_EQ(dialog.Send(DialogCommand::Ok), DialogEnd::None);
    EXPECT_FALSE(dialog.choice);

    // A selection whose item data names no mode counts as none.
    dialog.PickResolution(u"800 x 600");
    // One past the last valid index. The item is still selected, so its item data alone makes OK
    // refuse.
    dialog.controls.refresh.items.at(0).itemData = uint32_t(dialog.list.modes.size());
    EXPECT_EQ(SelectedMode(dialog.list, dialog.controls.refresh), std::nullopt);
    EXPECT_EQ(dialog.Send(DialogCommand::Ok), DialogEnd::None);
    EXPECT_FALSE(dialog.choice);
}

// The dialog holds its controls only. Why OK does nothing goes to stderr as a log line, and only
// with the log console on: on opening without a mode of 800 x 600 or more, and on OK with no
// rate selected.
TEST(ConfigDialogTest, SaysWhyOkDoesNothingOnlyInTheLog)
{
    const std::string noMode = "ZORVEX: No display mode of 800 x 600 or more.\n";
    const std::string choose = "ZORVEX: Choose a resolution and a refresh rate.\n";
    const std::vector<platform::DisplayMode> small = {{640, 480, 60}, {799, 600, 60}, {800, 599, 75}};
    for (const bool log : {false, true}) {
        // The global settings decide whether log lines are printed, so each round starts from
        // defaults and differs in logConsole alone.
        settings = Settings{};
        settings.logConsole = log;
        const auto logged = [&](const std::string& line) { return log ? line : std::string(); };

        // Capturing starts before the dialog is constructed, because opening it can already log.
        testing::internal::CaptureStderr();
        OpenDialog tooSmall(small, {640, 480, 60});
        EXPECT_TRUE(tooSmall.controls.resolution.items.empty());
        EXPECT_EQ(tooSmall.Send(DialogCommand::Ok), DialogEnd::None);
        EXPECT_FALSE(tooSmall.choice);
        // The same line is expected twice: once from opening and once from OK.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), logged(noMode) + logged(noMode));

        testing::internal::CaptureStderr();
        OpenDialog none({}, {});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), logged(noMode));

        testing::internal::CaptureStderr();
        OpenDialog unselected(desktopModes, {640, 480, 60});
        EXPECT_EQ(unselected.Send(DialogCommand::Ok), DialogEnd::None);
        // No rate was selected before, so the highest one is taken and the next OK succeeds
        // without logging. That leaves a single line from the first OK.
        unselected.PickResolution(u"1280 x 720");
        EXPECT_EQ(unselected.Send(DialogCommand::Ok), DialogEnd::Ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), logged(choose));
    }
    // Later tests in the same process share this global and must not inherit the log console.
    settings = Settings{};
}

TEST(ConfigDialogTest, OkStoresTheChoiceInSettings)
{
    struct Case {
        bool fullScreen, vSync;
        // The inverse of fullScreen, held as an integer: 0 for full screen, 1 for a window.
        int32_t windowed;
        uint32_t presentationInterval;
    };
    // All four combinations, so swapping the two check boxes or tying one to the other would show.
    const Case cases[] = {
        {true, true, 0, PresentIntervalOne},
        {false, false, 1, PresentIntervalImmediate},
        {true, false, 0, PresentIntervalImmediate},
        {false, true, 1, PresentIntervalOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fullScreen " << c.fullScreen << ", vSync " << c.vSync);
        OpenDialog dialog(desktopModes, {1920, 1080, 60});
        // This resolution has 75 Hz only, which differs from the desktop's 60, so the values
        // checked below must come from the choice and not from the desktop mode.
        dialog.PickResolution(u"1280 x 1024");
        dialog.controls.fullScreen = c.fullScreen;
        dialog.controls.vSync = c.vSync;
        ASSERT_EQ(dialog.Send(DialogCommand::Ok), DialogEnd::Ok);
        ASSERT_TRUE(dialog.choice);

        Settings s;
        // One bit is set beforehand; applying the choice has to bring the mask to 7, with all
        // three low bits set.
        s.displayMask = 1;
        ApplyDialogChoice(*dialog.choice, s);
        EXPECT_EQ(s.presentParameters.BackBufferWidth, 1280u);
        EXPECT_EQ(s.presentParameters.BackBufferHeight, 1024u);
        EXPECT_EQ(s.presentParameters.FullScreen_RefreshRateInHz, 75u);
        EXPECT_EQ(s.presentParameters.Windowed, c.windowed);
        EXPECT_EQ(s.presentParameters.PresentationInterval, c.presentationInterval);
        EXPECT_EQ(s.displayMask, 7u);
    }
}

TEST(ConfigDialogTest, CancelEndsWithoutAChoice)
{
    // The desktop mode is preselected, so OK would have stored a choice here; that none exists is
    // due to Cancel.
    OpenDialog dialog(desktopModes, {1920, 1080, 60});
    EXPECT_EQ(dialog.Send(DialogCommand::Cancel), DialogEnd::Cancel);
    EXPECT_FALSE(dialog.choice);
}
