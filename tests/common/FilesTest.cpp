#include "Common/Files.h"

#include "TestFiles.h"

#include <unistd.h>

namespace {

using common::TextEncoding;
using testfiles::Lines;

std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::string Utf16Be(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

TextEncoding Detect(const std::string& bytes, uint32_t& bom)
{
    return common::DetectEncoding(reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<uint32_t>(bytes.size()), bom);
}

TEST(DetectEncoding, MarksAndFlagTests)
{
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        uint32_t bom;
    };
    const Case cases[] = {
        {"UTF-32 LE mark", std::string("\xFF\xFE\0\0A\0\0\0", 8), TextEncoding::Utf32Le, 4},
        {"UTF-32 LE mark, meant as UTF-16 with NUL", std::string("\xFF\xFE\0\0", 4), TextEncoding::Utf32Le, 4},
        {"UTF-32 BE mark", std::string("\0\0\xFE\xFF\0\0\0A", 8), TextEncoding::Utf32Be, 4},
        {"UTF-8 mark", "\xEF\xBB\xBF" "A = 1;", TextEncoding::Utf8Bom, 3},
        {"UTF-16 LE mark", "\xFF\xFE" + Utf16Le(u"A"), TextEncoding::Utf16Le, 2},
        {"UTF-16 LE mark, odd", "\xFF\xFE" "A", TextEncoding::Utf16Le, 2},
        {"UTF-16 BE mark", "\xFE\xFF" + Utf16Be(u"A"), TextEncoding::Utf16Be, 2},
        {"zero-extended ASCII", Utf16Le(u"A = 1;\r\n"), TextEncoding::Utf16Le, 0},
        {"byte-swapped ASCII", Utf16Be(u"A = 1;\r\n"), TextEncoding::Utf16Be, 0},
        {"Cyrillic UTF-16 LE", Utf16Le(u"\u0416\u0416 = 1;\n"), TextEncoding::Utf16Le, 0},
        {"Cyrillic UTF-16 BE", Utf16Be(u"\u0416\u0416 = 1;\n"), TextEncoding::Utf16Be, 0},
        {"ASCII config", "Display = { BackBufferWidth = 1024; };\r\n", TextEncoding::Ansi, 0},
        {"UTF-8 without mark", "Name = \"\xC3\xA9t\xC3\xA9\";", TextEncoding::Ansi, 0},
        {"one byte", "A", TextEncoding::Ansi, 0},
        {"odd length with zero bytes", std::string("A\0B", 3), TextEncoding::Ansi, 0},
        {"packed CR LF with zero bytes", std::string("\r\n\0\xD0", 4), TextEncoding::Ansi, 0},
        {"nothing", "", TextEncoding::Ansi, 0},
    };
    for (const Case& c : cases) {
        uint32_t bom = 99;
        EXPECT_EQ(Detect(c.bytes, bom), c.encoding) << c.what;
        EXPECT_EQ(bom, c.bom) << c.what;
    }
}

TEST(DetectEncoding, PlainTextIsNeverTakenForUtf16)
{
    // Every length and alignment of printable ASCII with line breaks and tabs, plus UTF-8.
    const std::string alphabet = "Display = { \"x\" 0x1F; } // \t\r\n\xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80";
    uint32_t seed = 12345;
    for (int length = 1; length <= 300; ++length) {
        std::string text;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(alphabet[(seed >> 16) % alphabet.size()]);
        }
        uint32_t bom;
        ASSERT_EQ(Detect(text, bom), TextEncoding::Ansi) << text;
        const uint32_t flags = common::TextUnicodeFlags(reinterpret_cast<const uint8_t*>(text.data()),
                                                        static_cast<uint32_t>(text.size()));
        EXPECT_EQ(flags & ~(common::kTextIllegalChars | common::kTextOddLength), 0u) << text;
    }
}

TEST(LoadUnicodeFromFile, DecodesEachAcceptedEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"le_bom.dat", "\xFF\xFE" + Utf16Le(u"A"), u"A"},
        {"le.dat", Utf16Le(u"A"), u"A"},
        {"le_long.dat", "\xFF\xFE" + Utf16Le(std::u16string(9000, u'\u0416')), std::u16string(9000, u'\u0416')},
        {"utf8_bom.dat", "\xEF\xBB\xBF" "\xC3\xA9=1", u"\u00E9=1"},
        {"utf8.dat", "A = \"\xE2\x82\xAC\";", u"A = \"\u20AC\";"},
        {"utf8_broken.dat", "A\xFF" "B\xC3", u"A\uFFFDB\uFFFD"},
        {"eight.dat", "A = 1234", u"A = 1234"},
    };
    for (const Case& c : cases) {
        std::u16string text = u"old";
        common::LoadUnicodeFromFile(testfiles::Write(c.name, c.bytes), text);
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(LoadUnicodeFromFile, RefusalsCarryTheWholeChain)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> inner;  // before the stream and file lines
    };
    const Case cases[] = {
        {"utf32le.dat", std::string("\xFF\xFE\0\0", 4), {u"Files: LoadUnicodeFromStream: UTF-32 LE encoding not supported."}},
        {"utf32be.dat", std::string("\0\0\xFE\xFF", 4), {u"Files: LoadUnicodeFromStream: UTF-32 BE encoding not supported."}},
        {"utf16be.dat", "\xFE\xFF" + Utf16Be(u"A = 1"), {u"Files: LoadUnicodeFromStream: UTF-16 BE encoding not supported."}},
        {"utf16be_nobom.dat", Utf16Be(u"A = 1"), {u"Files: LoadUnicodeFromStream: UTF-16 BE encoding not supported."}},
        {"odd.dat", "\xFF\xFE" "AB" "C", {u"Stream: End of data inside an Unicode character."}},
        {"empty.dat", "", {u"Stream: Cannot change capacity of VectorStream stream (size: 0, desired capacity: 0)."}},
    };
    for (const Case& c : cases) {
        const std::u16string path = testfiles::Write(c.name, c.bytes);
        std::u16string text;
        try {
            common::LoadUnicodeFromFile(path, text);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const common::Error& e) {
            std::vector<std::u16string> expected = c.inner;
            expected.push_back(u"Files: Cannot load Unicode characters from stream.");
            expected.push_back(u"Files: Cannot load Unicode characters from file: " + path);
            EXPECT_EQ(Lines(e), expected) << c.name;
        }
    }
}

TEST(LoadUnicodeFromFile, MissingFileIsASystemError)
{
    const std::u16string path = (testfiles::Folder() / "missing.dat").u16string();
    std::u16string text;
    try {
        common::LoadUnicodeFromFile(path, text);
        FAIL() << "loaded";
    } catch (common::Win32Error& e) {
        e.AddMessage(u"ProgramConfig", 9, u"Cannot load configuration from \"missing.dat\"");
        EXPECT_EQ(Lines(e), (std::vector<std::u16string>{
                                u"(Win32Error,2) No such file or directory",
                                u"Files: Cannot open file: " + path,
                                u"Files: Cannot load Unicode characters from file: " + path,
                                u"ProgramConfig: Cannot load configuration from \"missing.dat\""}));
        const std::u16string joined = e.Join(u"", u"\r\n");
        EXPECT_EQ(joined.rfind(u"[ProgramConfig,9] ", 0), 0u);
        EXPECT_EQ(joined.substr(joined.rfind(u"\r\n") + 2), u"(Win32Error,2) No such file or directory");
    }
}

TEST(FileStream, OpensOnlyExistingFiles)
{
    const std::u16string folder = testfiles::Folder().u16string();
    try {
        common::FileStream f(folder);
        FAIL() << "a folder opened as a file";
    } catch (const common::Win32Error& e) {
        EXPECT_EQ(Lines(e), (std::vector<std::u16string>{u"(Win32Error,21) Is a directory",
                                                         u"Files: Cannot open file: " + folder}));
    }
    const std::u16string withNul = testfiles::Write("nul.dat", "x") + std::u16string(1, u'\0') + u"y";
    EXPECT_THROW(common::FileStream f(withNul), common::Win32Error);
}

TEST(FileStream, SeeksReadsAndRefusesChanges)
{
    const std::u16string path = testfiles::Write("stream.dat", "0123456789");
    common::FileStream f(path);
    EXPECT_EQ(f.GetSize(), 10u);
    char buffer[16] = {};
    EXPECT_EQ(f.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(f.GetPos(), 4);
    EXPECT_EQ(f.MovePos(2), 6);
    EXPECT_EQ(f.SetPosFromEnd(-1), 9);
    EXPECT_EQ(f.Read(buffer, 16), 1u);
    EXPECT_TRUE(f.IsEnd());
    EXPECT_EQ(f.Read(buffer, 16), 0u);
    f.Rewind();
    EXPECT_EQ(f.Skip(3), 3u);
    f.ReadExact(buffer, 7);
    EXPECT_EQ(std::string(buffer, 7), "3456789");

    auto expectSystemError = [](auto action, const std::u16string& errnoLine, const std::u16string& line) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const common::Win32Error& e) {
            EXPECT_EQ(Lines(e), (std::vector<std::u16string>{errnoLine, line}));
        }
    };
    expectSystemError([&] { f.SetPos(-1); }, u"(Win32Error,22) Invalid argument",
                      u"Files: Cannot set position in file stream to -1 from the beginning.");
    expectSystemError([&] { f.MovePos(-100); }, u"(Win32Error,22) Invalid argument",
                      u"Files: Cannot set position in file stream to -100 from current.");
    expectSystemError([&] { f.SetPosFromEnd(-100); }, u"(Win32Error,22) Invalid argument",
                      u"Files: Cannot set position in file stream to -100 from the end.");
    // Opened for reading only: writing and truncation fail at the system level.
    expectSystemError([&] { f.Write("abc", 3); }, u"(Win32Error,9) Bad file descriptor",
                      u"Files: Cannot write 3 bytes to file.");
    f.SetPos(5);
    try {
        f.Truncate();
        ADD_FAILURE() << "truncated";
    } catch (const common::Win32Error& e) {
        EXPECT_EQ(Lines(e).back(), u"Files: Cannot truncate file.");
    }
    EXPECT_THROW(f.SetSize(2), common::Win32Error);
    EXPECT_EQ(f.GetPos(), 2) << "the failed truncation happened at the new size";
    EXPECT_EQ(f.GetSize(), 10u);
}

}  // namespace
