/*
 * Shows the error's joined messages in a box and passes its notes, reversed so that the last one
 * added comes first, to the log, which drops them unless the log console is on.
 */
#include "app/ConfigMessage.h"

#include "core/Settings.h"
#include "Common/Error.h"
#include "Common/TextCodePage.h"
#include "platform/Log.h"
#include "platform/Window.h"

void ShowConfigError(const common::Error& error, const Settings& settings)
{
    platform::ShowMessageBox(u"ZORVEX", error.Join(u"", u"\r\n"), true);
    LogConfigNotes(std::vector<std::u16string>(error.notes.rbegin(), error.notes.rend()), settings);
}

void LogConfigNotes(const std::vector<std::u16string>& notes, const Settings& settings)
{
    if (!settings.logConsole)
        return;
    for (const std::u16string& note : notes)
        platform::ConsoleLine(common::Utf16ToVisibleUtf8(note));
}
