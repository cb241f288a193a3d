/*
 * Pins down how errors gather their lines and how message templates are filled. An Error keeps its
 * lines oldest first; a level that catches it can add one and rethrow, and Join turns the order
 * round for display. Win32Error puts the system's line in front of the first message. Format fills
 * # marks one by one from the left.
 */
#include "Common/Error.h"
#include "Common/Format.h"
#include "Common/SystemFiles.h"

#include <gtest/gtest.h>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using common::Error;
using common::Format;

TEST(Error, AddMessagePrefixForms)
{
    struct Case {
        std::u16string file;
        int line;
        std::u16string message;
        std::u16string entry;
    };
    const Case cases[] = {
        {u"C:\\src/Common\\lib/Stream", 81, u"x", u"[Stream,81] x"},
        {u"Stream", 0, u"x", u"[Stream] x"},
        {u"", 12, u"x", u"[12] x"},
        {u"", -3, u"x", u"[-3] x"},
        {u"", 0, u"x", u"x"},
        {u"Common/TokDoc", 7, u"y", u"[TokDoc,7] y"},
        {u"dir/", 5, u"z", u"[5] z"},
    };
    for (const Case& c : cases) {
        Error e;
        e.AddMessage(c.file, c.line, c.message);
        ASSERT_EQ(e.messages.size(), 1u);
        EXPECT_EQ(e.messages[0], c.entry);
    }
    Error e;
    e.AddMessage(u"Stream", 81, u"");
    EXPECT_TRUE(e.messages.empty());
}

TEST(Error, AddMessageMayAppendOneOfItsOwnLines)
{
    // The argument lives in the vector that is growing. Once an append moves the storage, a
    // reference to the old element dangles, so the text must be taken before that.
    Error e(u"first");
    for (int i = 0; i < 20; ++i)  // enough appends to move the list
        e.AddMessage(u"", 0, e.messages[0]);
    ASSERT_EQ(e.messages.size(), 21u);
    EXPECT_EQ(e.messages[20], u"first");
}

TEST(Error, JoinPutsTheNewestLineFirst)
{
    Error e(u"Files", 10, u"inner");
    e.AddMessage(u"Files", 20, u"middle");
    e.AddMessage(u"ProgramConfig", 30, u"outer");
    EXPECT_EQ(e.Join(u"", u"\r\n"), u"[ProgramConfig,30] outer\r\n[Files,20] middle\r\n[Files,10] inner");
    EXPECT_EQ(e.Join(u"> ", u"|"), u"> [ProgramConfig,30] outer|> [Files,20] middle|> [Files,10] inner");
    EXPECT_EQ(Error().Join(u"> ", u"|"), u"");
}

// The code is errno on POSIX and the thread's last error on Windows, whose text is used exactly
// as the system returns it, line break included.
void SetSystemError(uint32_t code)
{
#ifdef _WIN32
    SetLastError(code);
#else
    errno = int(code);
#endif
}

TEST(Error, Win32ErrorStartsWithTheSystemText)
{
    // Must come directly before the constructor, which picks up the current code; a call in
    // between could overwrite it.
    SetSystemError(2);
    const common::Win32Error e(u"Files", 42, u"Cannot open file: x");
    ASSERT_EQ(e.messages.size(), 2u);
#ifdef _WIN32
    const std::u16string text = common::SystemErrorText(2);
    EXPECT_TRUE(text.ends_with(u"\r\n")) << "the system's text with its line break";
    EXPECT_EQ(e.messages[0], u"(Win32Error,2) " + text);
#else
    EXPECT_EQ(e.messages[0], u"(Win32Error,2) No such file or directory");
#endif
    EXPECT_EQ(e.messages[1], u"[Files,42] Cannot open file: x");

    SetSystemError(99999);  // no system text
    const common::Win32Error unknown(u"Files", 1, u"m");
    EXPECT_EQ(unknown.messages[0], u"(Win32Error,99999) ");
}

TEST(Error, RethrownErrorKeepsItsType)
{
    SetSystemError(13);
    try {
        try {
            throw common::Win32Error(u"Files", 1, u"inner");
        } catch (Error& e) {
            // Changes the object in flight, which the bare throw then passes on; throw e would
            // copy it as a plain Error and lose the type. The count of 3 below is the system's
            // line, inner and outer.
            e.AddMessage(u"", 0, u"outer");
            throw;
        }
    } catch (const common::Win32Error& e) {
        EXPECT_EQ(e.messages.size(), 3u);
        EXPECT_EQ(e.messages.back(), u"outer");
        return;
    } catch (...) {
    }
    FAIL() << "the Win32Error was not rethrown as itself";
}

TEST(Format, FillsPlaceholdersLeftToRight)
{
    const std::u16string templ = u"Cannot write to file. #/# bytes written.";
    EXPECT_EQ(Format(templ).Arg(5u).Arg(10u).Str(), u"Cannot write to file. 5/10 bytes written.");
    // Too few arguments leave the # in place; too many are dropped.
    EXPECT_EQ(Format(templ).Arg(5u).Str(), u"Cannot write to file. 5/# bytes written.");
    EXPECT_EQ(Format(templ).Arg(1u).Arg(2u).Arg(3u).Str(), u"Cannot write to file. 1/2 bytes written.");
    EXPECT_EQ(Format(u"# #").Arg(-7).Arg(4294967295u).Str(), u"-7 4294967295");
    EXPECT_EQ(Format(u"'#'").Arg(u'x').Str(), u"'x'");
    EXPECT_EQ(Format(u"no placeholder").Arg(1u).Str(), u"no placeholder");
    EXPECT_EQ(Format(u"Stream class # doesn't support size setting.").Str(),
              u"Stream class # doesn't support size setting.");
}

TEST(Format, NeverSubstitutesInsertedText)
{
    // Were the search to restart at the beginning, y would replace the inserted # and give y-#.
    EXPECT_EQ(Format(u"#-#").Arg(u"#").Arg(u"y").Str(), u"#-y");
    EXPECT_EQ(Format(u"#-#").Arg(u'#').Arg(u'y').Str(), u"#-y");
    EXPECT_EQ(Format(u"[#][#]").Arg(u"a#b#").Arg(u"").Str(), u"[a#b#][]");
}

TEST(Format, CopiesShareOneText)
{
    Format original(u"# and #");
    Format copy = original;
    // Copies share the fill position as well as the text: 1 takes the first #, so 2 goes to the
    // second, though it is given through the other object.
    copy.Arg(1);
    original.Arg(2);
    EXPECT_EQ(original.Str(), u"1 and 2");
    EXPECT_EQ(copy.Str(), u"1 and 2");
}

}  // namespace
