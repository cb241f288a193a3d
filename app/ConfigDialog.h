#pragma once
// The configuration dialog: the display modes on offer and how its controls react.
#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/DialogWindow.h"
#include "platform/Window.h"

struct Settings;

// A display mode as the dialog offers it: a resolution and a refresh rate.
struct OfferedMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    auto operator<=>(const OfferedMode&) const = default;
};

// The default display's modes, sorted by width, height, refresh rate, without duplicates.
struct DisplayModeList {
    std::vector<OfferedMode> modes;
    OfferedMode desktopMode;
};

struct DialogChoice {
    uint32_t width = 0, height = 0, refreshRate = 0;
    bool fullScreen = false;
    bool vSync = false;
};

void FillModeList(DisplayModeList& list, const std::vector<platform::DisplayMode>& reported,
                  const platform::DisplayMode& desktop);
// Resolutions of at least 800 x 600, once each; the desktop's is selected when offered.
void FillResolutionList(const DisplayModeList& list, platform::ComboBox& resolutionBox);
// The rates of the selected resolution; keeps the selected rate (at first the desktop's) when
// offered, else selects the highest.
void FillRefreshList(const DisplayModeList& list, const platform::ComboBox& resolutionBox,
                     platform::ComboBox& refreshBox);
std::optional<OfferedMode> SelectedMode(const DisplayModeList& list, const platform::ComboBox& refreshBox);

// The dialog's reaction to one command; OK with a mode selected sets `choice` and ends it.
// When no mode is on offer (on opening) or OK finds none selected, a note says so on stderr
// with the log console on.
platform::DialogEnd ConfigDialogProc(const DisplayModeList& list, platform::ConfigDialogControls& controls,
                                     platform::DialogCommand command, std::optional<DialogChoice>& choice);
void ApplyDialogChoice(const DialogChoice& choice, Settings& settings);

// Shows the dialog; true when the user confirmed a mode, which is then in `settings`. When no
// dialog can be shown at all, says so and how to choose a mode instead, and returns false.
// `asked`: the user asked for the dialog (--ConfigWindow) rather than nothing else settling
// the display.
bool RunConfigDialog(bool asked);
