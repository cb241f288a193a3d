#pragma once
// The configuration dialog's window: a small modal window of its own, drawn with Dear ImGui.
// The controls are plain models; what they hold and how they react is up to the caller.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ComboItem {
    std::u16string text;
    uint32_t itemData = 0;
};

// A drop-down list: items in the order added, one selected or none.
struct ComboBox {
    std::vector<ComboItem> items;
    int selection = -1;  // -1: nothing selected
};

struct ConfigDialogControls {
    ComboBox resolution;
    ComboBox refresh;
    bool fullScreen = false;
    bool vSync = false;
};

enum class DialogCommand {
    Init,               // before the dialog is first shown
    Ok,                 // OK, Enter
    Cancel,             // Cancel, Escape, closing the window
    ResolutionChanged,  // the user picked another resolution
};

enum class DialogEnd { None, Ok, Cancel };

enum class DialogResult { Ok, Cancel, Unavailable };

// Reacts to one command; anything but DialogEnd::None closes the dialog.
using DialogProcedure = std::function<DialogEnd(ConfigDialogControls&, DialogCommand)>;

// Shows the dialog centred on the default display until the procedure ends it. Unavailable
// (with the reason on stderr) when no display or no window can be had; nothing is asked then.
// The dialog's window is gone when this returns.
DialogResult RunDialogWindow(ConfigDialogControls& controls, const DialogProcedure& procedure);

}  // namespace platform
