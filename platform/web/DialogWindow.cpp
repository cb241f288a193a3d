// The browser has no configuration dialog: the page's start screen chooses the size.
#include "platform/DialogWindow.h"

#include <cstdio>

namespace platform {

DialogResult RunDialogWindow(ConfigDialogControls&, const DialogProcedure&)
{
    std::fprintf(stderr, "The configuration dialog does not exist in the browser; the page chooses the size.\n");
    return DialogResult::Unavailable;
}

}  // namespace platform
