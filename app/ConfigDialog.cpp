#include "app/ConfigDialog.h"

#include <algorithm>

#include "app/ConfigMessage.h"
#include "core/Settings.h"
#include "Common/Format.h"
#include "Common/TextCodePage.h"

using platform::ComboBox;
using platform::ConfigDialogControls;
using platform::DialogCommand;
using platform::DialogEnd;

namespace {

// A mode has to reach both minimums to be offered; the text of NoModeNote repeats these numbers.
constexpr uint32_t MinWidth = 800;
constexpr uint32_t MinHeight = 600;
constexpr const char16_t* NoModeNote = u"No display mode of 800 x 600 or more.";
constexpr const char16_t* ChooseModeNote = u"Choose a resolution and a refresh rate.";

// Leaves the refresh rate out, so modes that differ only in rate count as one resolution.
bool SameResolution(const OfferedMode& a, const OfferedMode& b)
{
    return a.width == b.width && a.height == b.height;
}

// The list entry an item stands for, or null when nothing is selected or its data is stale.
const OfferedMode* SelectedEntry(const DisplayModeList& list, const ComboBox& box)
{
    // The selection is checked against the box and the stored index against the list. The pointer
    // returned leads into `list.modes` and lasts only until that vector changes.
    if (box.selection < 0 || size_t(box.selection) >= box.items.size())
        return nullptr;
    const uint32_t index = box.items[size_t(box.selection)].itemData;
    return index < list.modes.size() ? &list.modes[index] : nullptr;
}

}  // namespace

void FillModeList(DisplayModeList& list, const std::vector<platform::DisplayMode>& reported,
                  const platform::DisplayMode& desktop)
{
    list.desktopMode = {desktop.width, desktop.height, desktop.refreshRate};
    list.modes.clear();
    for (const platform::DisplayMode& mode : reported)
        list.modes.push_back({mode.width, mode.height, mode.refreshRate});
    // `unique` drops only neighbouring duplicates, so the sort has to come first.
    // FillResolutionList also counts on modes of one resolution standing together.
    std::sort(list.modes.begin(), list.modes.end());
    list.modes.erase(std::unique(list.modes.begin(), list.modes.end()), list.modes.end());
}

// Offers each resolution once, standing for the first of its modes. With 800 x 600 at 60 and 75 Hz
// followed by 1024 x 768 at 60 Hz, the two items carry the indices 0 and 2. The desktop's
// resolution is preselected if it is offered.
void FillResolutionList(const DisplayModeList& list, ComboBox& resolutionBox)
{
    resolutionBox = ComboBox{};
    const std::vector<OfferedMode>& modes = list.modes;
    for (size_t i = 0; i < modes.size(); ++i) {
        const OfferedMode& mode = modes[i];
        if (i > 0 && SameResolution(mode, modes[i - 1]))
            continue;
        if (mode.width < MinWidth || mode.height < MinHeight)
            continue;
        // The selection is a position in the box, while the item's data is a position in the mode
        // list; the two part ways as soon as a mode is skipped.
        if (SameResolution(mode, list.desktopMode))
            resolutionBox.selection = int(resolutionBox.items.size());
        resolutionBox.items.push_back({common::Format(u"# x #").Arg(mode.width).Arg(mode.height).Str(), uint32_t(i)});
    }
}

// Lists the rates of the selected resolution and tries to keep the rate chosen before, or the
// desktop's when there was none. Without a selected resolution the box ends up empty.
void FillRefreshList(const DisplayModeList& list, const ComboBox& resolutionBox, ComboBox& refreshBox)
{
    // Has to be read before the box is reset below, which loses the old selection.
    const OfferedMode* kept = SelectedEntry(list, refreshBox);
    const uint32_t rateToKeep = kept ? kept->refreshRate : list.desktopMode.refreshRate;
    refreshBox = ComboBox{};
    const OfferedMode* resolution = SelectedEntry(list, resolutionBox);
    if (!resolution)
        return;
    for (size_t j = 0; j < list.modes.size(); ++j) {
        const OfferedMode& mode = list.modes[j];
        if (!SameResolution(mode, *resolution))
            continue;
        if (mode.refreshRate == rateToKeep)
            refreshBox.selection = int(refreshBox.items.size());
        refreshBox.items.push_back({common::Format(u"# Hz").Arg(mode.refreshRate).Str(), uint32_t(j)});
    }
    // If the wanted rate is not offered, the last one is taken: keeping 60 Hz on a resolution
    // listed with 75 and 85 Hz selects 85.
    if (refreshBox.selection < 0 && !refreshBox.items.empty())
        refreshBox.selection = int(refreshBox.items.size()) - 1;
}

// A refresh item identifies a whole mode, so the resolution box is not consulted; that works only
// if the refresh box is refilled whenever the resolution changes. The mode is returned as a copy.
std::optional<OfferedMode> SelectedMode(const DisplayModeList& list, const ComboBox& refreshBox)
{
    const OfferedMode* mode = SelectedEntry(list, refreshBox);
    return mode ? std::optional<OfferedMode>(*mode) : std::nullopt;
}

// Handles one dialog command and says whether the dialog ends. `choice` is written only on an OK
// with a valid mode, so after a cancel it is still empty.
DialogEnd ConfigDialogProc(const DisplayModeList& list, ConfigDialogControls& controls, DialogCommand command,
                           std::optional<DialogChoice>& choice)
{
    switch (command) {
    case DialogCommand::Init:
        controls.fullScreen = true;
        controls.vSync = true;
        // The resolution comes first because the list of rates is built from its selection.
        FillResolutionList(list, controls.resolution);
        FillRefreshList(list, controls.resolution, controls.refresh);
        if (controls.resolution.items.empty())
            LogConfigNotes({NoModeNote}, settings);
        return DialogEnd::None;
    case DialogCommand::Ok: {
        const std::optional<OfferedMode> mode = SelectedMode(list, controls.refresh);
        if (!mode) {
            // OK stays without effect; a terminal with the log on hears why.
            LogConfigNotes({controls.resolution.items.empty() ? NoModeNote : ChooseModeNote}, settings);
            return DialogEnd::None;
        }
        choice = DialogChoice{mode->width, mode->height, mode->refreshRate, controls.fullScreen, controls.vSync};
        return DialogEnd::Ok;
    }
    case DialogCommand::Cancel: return DialogEnd::Cancel;
    case DialogCommand::ResolutionChanged:
        FillRefreshList(list, controls.resolution, controls.refresh);
        return DialogEnd::None;
    }
    return DialogEnd::None;
}

// Writes all parts of the choice at once. The refresh rate is stored even for windowed mode, and
// `displayMask` is replaced rather than added to.
void ApplyDialogChoice(const DialogChoice& choice, Settings& s)
{
    PresentParameters& p = s.presentParameters;
    p.BackBufferWidth = choice.width;
    p.BackBufferHeight = choice.height;
    p.FullScreen_RefreshRateInHz = choice.refreshRate;
    p.Windowed = choice.fullScreen ? 0 : 1;
    p.PresentationInterval = choice.vSync ? PresentIntervalOne : PresentIntervalImmediate;
    s.displayMask = DisplaySettled;
}

bool RunConfigDialog(bool asked)
{
    DisplayModeList list;
    if (platform::InitVideo(false))
        FillModeList(list, platform::ListDisplayModes(), platform::DesktopDisplayMode());

    platform::ConfigDialogControls controls;
    std::optional<DialogChoice> choice;
    const platform::DialogResult result = platform::RunDialogWindow(controls, [&](ConfigDialogControls& c,
                                                                                  DialogCommand command) {
        return ConfigDialogProc(list, c, command, choice);
    });
    if (result == platform::DialogResult::Unavailable) {
        // A display named but not usable for want of a library: that is what to mend.
        const std::string why = platform::WhyNoDisplay();
        platform::ShowMessageBox(
            u"ZORVEX",
            !why.empty() ? common::Utf8ToUtf16(why)
            : asked      ? u"The configuration dialog needs a display, and none is available.\r\n"
                      u"Leave out --ConfigWindow to use Config.dat, or give --ResX, --ResY and --RefreshRate."
                    : u"No display mode chosen: give --ResX, --ResY and --RefreshRate, or a Config.dat.",
            true);
        return false;
    }
    if (result != platform::DialogResult::Ok || !choice)
        return false;
    ApplyDialogChoice(*choice, settings);
    return true;
}
