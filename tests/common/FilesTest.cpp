/*
 * Tests reading of text and data files, from raw bytes to the error lines a failure leaves. Byte
 * strings are built by hand, written to a test folder with testfiles::Write and loaded back;
 * DetectEncoding is also called directly on them. The loader decodes UTF-8 and UTF-16 LE and
 * refuses the other encodings with a chain of messages, oldest first, plus a note on the bytes at
 * fault. System error codes differ by platform, so SystemLine is given the POSIX code first and
 * the Windows code second.
 */
#include "Common/Files.h"

#include "TestFiles.h"

#include "Common/Conversions.h"

#include <thread>

#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using common::TextEncoding;
using testfiles::Lines;

// Low byte first and no byte-order mark, so a test adds FF FE itself where it wants one: U+0416
// becomes 16 04. Characters past U+FFFF come through as their two surrogates.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// High byte first: U+0416 becomes 04 16, and ASCII has its zero byte in front of the letter.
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
    return common::DetectEncoding(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                                  bom);
}

TEST(DetectEncoding, MarksAndFlagTests)
{
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        uint32_t bom;
    };
    // FF FE opens both the UTF-16 LE and the UTF-32 LE mark, so the four-byte one has to take
    // precedence. Literals with zero bytes give their length, as they would otherwise end at the
    // first one, and a mark before a letter from A to F is a literal of its own, since a hex
    // escape takes in every hex digit that follows.
    const Case cases[] = {
        {"UTF-32 LE mark", std::string("\xFF\xFE\0\0A\0\0\0", 8), TextEncoding::Utf32Le, 4},
        {"UTF-32 LE mark, meant as UTF-16 with NUL", std::string("\xFF\xFE\0\0", 4), TextEncoding::Utf32Le, 4},
        {"UTF-32 BE mark", std::string("\0\0\xFE\xFF\0\0\0A", 8), TextEncoding::Utf32Be, 4},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "A = 1;",
         TextEncoding::Utf8Bom, 3},
        {"UTF-16 LE mark", "\xFF\xFE" + Utf16Le(u"A"), TextEncoding::Utf16Le, 2},
        {"UTF-16 LE mark, odd",
         "\xFF\xFE"
         "A",
         TextEncoding::Utf16Le, 2},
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
        // Starts at a value no case expects, so a length of 0 has to be written and can't be left
        // over.
        uint32_t bom = 99;
        EXPECT_EQ(Detect(c.bytes, bom), c.encoding) << c.what;
        EXPECT_EQ(bom, c.bom) << c.what;
    }
}

TEST(DetectEncoding, PlainTextIsNeverTakenForUtf16)
{
    // Every length and alignment of printable ASCII with line breaks and tabs, plus UTF-8.
    const std::string alphabet = "Display = { \"x\" 0x1F; } // \t\r\n\xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80";
    // A fixed seed makes each run test the same texts; the unsigned product wraps modulo 2^32 by
    // definition.
    uint32_t seed = 12345;
    for (int length = 1; length <= 300; ++length) {
        std::string text;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Takes the upper bits, since the low bits of such a generator repeat in short cycles.
            // Bytes are drawn singly, so the multi-byte UTF-8 sequences mostly arrive broken up,
            // and even such text must stay Ansi.
            text.push_back(alphabet[(seed >> 16) % alphabet.size()]);
        }
        uint32_t bom;
        ASSERT_EQ(Detect(text, bom), TextEncoding::Ansi) << text;
        const uint32_t flags = common::TextUnicodeFlags(reinterpret_cast<const uint8_t*>(text.data()),
                                                        static_cast<uint32_t>(text.size()));
        // Looks at the raw flags as well as the verdict: beyond the two masked out, none may be
        // set, so the result doesn't hang on how flags are weighed.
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
    // In the broken UTF-8 case FF can't start a sequence and C3 lacks its second byte; each
    // becomes one U+FFFD, and the A and B around them survive. The long case is 18002 bytes, mark
    // included.
    const Case cases[] = {
        {"le_bom.dat", "\xFF\xFE" + Utf16Le(u"A"), u"A"},
        {"le.dat", Utf16Le(u"A"), u"A"},
        {"le_long.dat", "\xFF\xFE" + Utf16Le(std::u16string(9000, u'\u0416')), std::u16string(9000, u'\u0416')},
        {"utf8_bom.dat",
         "\xEF\xBB\xBF"
         "\xC3\xA9=1",
         u"\u00E9=1"},
        {"utf8.dat", "A = \"\xE2\x82\xAC\";", u"A = \"\u20AC\";"},
        {"utf8_broken.dat",
         "A\xFF"
         "B\xC3",
         u"A\uFFFDB\uFFFD"},
        {"eight.dat", "A = 1234", u"A = 1234"},
    };
    for (const Case& c : cases) {
        // Old content must be replaced, not added to.
        std::u16string text = u"old";
        common::LoadUnicodeFromFile(testfiles::Write(c.name, c.bytes), text);
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// A refusal's chain holds the specified lines only; the note says which bytes show the cause.
TEST(LoadUnicodeFromFile, RefusalsCarryTheWholeChain)
{
    const std::u16string save = u" Save the text as UTF-8 or UTF-16 LE.";
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string inner;  // before the stream and file lines
        std::u16string note;   // empty: none
    };
    // In odd.dat the mark takes bytes 0 and 1, AB makes one character from bytes 2 and 3, and C is
    // left alone as byte 4. The UTF-16 BE file without a mark starts with 00 41, which is what its
    // note describes.
    const Case cases[] = {
        {"utf32le.dat", std::string("\xFF\xFE\0\0", 4),
         u"Files: LoadUnicodeFromStream: UTF-32 LE encoding not supported.",
         u"Bytes 0 to 3 are FF FE 00 00, the UTF-32 LE byte-order mark." + save},
        {"utf32be.dat", std::string("\0\0\xFE\xFF", 4),
         u"Files: LoadUnicodeFromStream: UTF-32 BE encoding not supported.",
         u"Bytes 0 to 3 are 00 00 FE FF, the UTF-32 BE byte-order mark." + save},
        {"utf16be.dat", "\xFE\xFF" + Utf16Be(u"A = 1"),
         u"Files: LoadUnicodeFromStream: UTF-16 BE encoding not supported.",
         u"Bytes 0 and 1 are FE FF, the UTF-16 BE byte-order mark." + save},
        {"utf16be_nobom.dat", Utf16Be(u"A = 1"), u"Files: LoadUnicodeFromStream: UTF-16 BE encoding not supported.",
         u"Byte 0 is zero and byte 1 is not, as in UTF-16 BE text, and there is no byte-order mark." + save},
        {"odd.dat",
         "\xFF\xFE"
         "AB"
         "C",
         u"Stream: End of data inside an Unicode character.",
         u"Byte 4, the last, is half a UTF-16 LE character: the text has an odd number of bytes."},
        {"empty.dat", "", u"Stream: Cannot change capacity of VectorStream stream (size: 0, desired capacity: 0).",
         u""},
    };
    for (const Case& c : cases) {
        const std::u16string path = testfiles::Write(c.name, c.bytes);
        std::u16string text;
        try {
            common::LoadUnicodeFromFile(path, text);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const common::Error& e) {
            // Lines gives the source name without its line number, so the expected text survives
            // code moving within the library.
            const std::vector<std::u16string> expected = {c.inner,
                                                          u"Files: Cannot load Unicode characters from stream.",
                                                          u"Files: Cannot load Unicode characters from file: " + path};
            EXPECT_EQ(Lines(e), expected) << c.name;
            EXPECT_EQ(e.notes, c.note.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.note})
                << c.name;
        }
    }
}

// The guess holds for ASCII with one stray NUL (UTF-8, so the NUL reaches the tokenizer, which
// names its row and column) and for UTF-16 LE without a mark made only of East Asian characters,
// whose bytes hold no zero at all. BE text of that kind is refused with the reason.
TEST(DetectEncoding, StrayNulAndEastAsianUtf16WithoutAMark)
{
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    };
    const std::string config = "Display = { BackBufferWidth = 1024; };\n";
    // Each stray NUL replaces a character, so the length stays the same and only the offset
    // varies. The Latin-1 case is 16 bytes whose pairs do form East Asian characters, 7B 61 being
    // U+617B, yet it must stay Ansi. Two Chinese characters, four bytes, are too little to go by;
    // the four characters in cjk.dat below are enough. One space in Cyrillic text adds the pair 20
    // 00, a single zero byte.
    const Case cases[] = {
        {"stray NUL at an even offset", config.substr(0, 10) + std::string(1, '\0') + config.substr(11),
         TextEncoding::Ansi},
        {"stray NUL at an odd offset", config.substr(0, 11) + std::string(1, '\0') + config.substr(12),
         TextEncoding::Ansi},
        {"stray NUL first", std::string(1, '\0') + config.substr(1), TextEncoding::Ansi},
        {"stray NUL last", config.substr(0, config.size() - 1) + std::string(1, '\0'), TextEncoding::Ansi},
        {"two NULs in UTF-8", std::string("A = \"\xC3\xA9\0\";\0B = 1", 16), TextEncoding::Ansi},
        {"Chinese UTF-16 LE", Utf16Le(u"\u4E2D\u6587\u914D\u7F6E\u6587\u4EF6"), TextEncoding::Utf16Le},
        {"Japanese UTF-16 LE", Utf16Le(u"\u8A2D\u5B9A\u3067\u3059\u3002"), TextEncoding::Utf16Le},
        {"Korean UTF-16 LE", Utf16Le(u"\uC124\uC815\uD30C\uC77C"), TextEncoding::Utf16Le},
        {"Chinese UTF-16 BE", Utf16Be(u"\u4E2D\u6587\u914D\u7F6E\u6587\u4EF6"), TextEncoding::Utf16Be},
        {"Chinese UTF-8", "\xE4\xB8\xAD\xE6\x96\x87", TextEncoding::Ansi},
        {"Latin-1 whose byte pairs all read as East Asian",
         "{a ps\x80"
         "as \xC3"
         "Fx\xC3"
         "D;x",
         TextEncoding::Ansi},
        {"two East Asian characters only", Utf16Le(u"\u4E2D\u6587"), TextEncoding::Ansi},
        {"Cyrillic UTF-16 LE with one space", Utf16Le(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"),
         TextEncoding::Utf16Le},
    };
    for (const Case& c : cases) {
        uint32_t bom = 99;
        EXPECT_EQ(Detect(c.bytes, bom), c.encoding) << c.what;
        EXPECT_EQ(bom, 0u) << c.what;
    }
    std::u16string text;
    common::LoadUnicodeFromFile(testfiles::Write("cjk.dat", Utf16Le(u"\u4E2D\u6587\u5B57\u7B26")), text);
    EXPECT_EQ(text, u"\u4E2D\u6587\u5B57\u7B26");
    // The length of 6 takes A, NUL, B, a space, the equals sign and a space. It is even, so an odd
    // size can't be what rules out UTF-16, and the NUL must arrive in the text.
    common::LoadUnicodeFromFile(testfiles::Write("stray-nul.dat", std::string("A\0B = 1", 6)), text);
    EXPECT_EQ(text, std::u16string(u"A\0B = 1", 6));
    try {
        common::LoadUnicodeFromFile(testfiles::Write("cjk_be.dat", Utf16Be(u"\u4E2D\u6587\u5B57\u7B26")), text);
        ADD_FAILURE() << "UTF-16 BE loaded";
    } catch (const common::Error& e) {
        ASSERT_EQ(e.notes.size(), 1u);
        EXPECT_EQ(e.notes[0],
                  u"There is no byte-order mark, and from byte 0 on every pair of bytes reads as "
                  u"a UTF-16 BE character. Save the text as UTF-8 or UTF-16 LE.");
    }
}

// A pipe or device has no size: it is read to its end. An empty one fails like an empty file.
// (POSIX names a pipe by its descriptor, /dev/fd/N.)
#ifndef _WIN32
TEST(LoadUnicodeFromFile, ReadsAPipeToItsEnd)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;  // empty: refused
    };
    const Case cases[] = {
        {"config", "Display = { BackBufferWidth = 1024; };", u"Display = { BackBufferWidth = 1024; };"},
        {"UTF-16 LE with mark", "\xFF\xFE" + Utf16Le(u"A = 1"), u"A = 1"},
        {"longer than one read", std::string(20000, 'x'), std::u16string(20000, u'x')},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // The writer runs beside the reader: the pipe holds less than the longest case.
        std::thread writer([&] {
            size_t done = 0;
            // A write to a pipe may take only part of the data, so the loop goes on from where the
            // last one stopped.
            while (done < c.bytes.size()) {
                const ssize_t n = write(ends[1], c.bytes.data() + done, c.bytes.size() - done);
                if (n <= 0)
                    break;
                done += size_t(n);
            }
            // Closing the write end is what gives the reader its end of data; without it the load
            // would wait for ever.
            close(ends[1]);
        });
        const std::u16string path = u"/dev/fd/" + common::UintToStr(static_cast<uint32_t>(ends[0]));
        std::u16string text;
        try {
            common::LoadUnicodeFromFile(path, text);
            EXPECT_EQ(text, c.text) << c.what;
        } catch (const common::Error& e) {
            EXPECT_TRUE(c.text.empty()) << c.what;
            ASSERT_FALSE(e.messages.empty());
            EXPECT_EQ(Lines(e)[0],
                      u"Stream: Cannot change capacity of VectorStream stream (size: 0, desired capacity: 0).")
                << c.what;
        }
        // The thread uses c and ends by reference, so it has to finish before the next round. The
        // read end stays open until then, as writing to a pipe that nobody can read raises
        // SIGPIPE.
        writer.join();
        close(ends[0]);
    }
}
#endif

TEST(LoadUnicodeFromFile, MissingFileIsASystemError)
{
    const std::u16string path = (testfiles::Folder() / "missing.dat").u16string();
    std::u16string text;
    try {
        common::LoadUnicodeFromFile(path, text);
        FAIL() << "loaded";
    } catch (common::Win32Error& e) {
        // Adds a line as a caller higher up would. Its number 9 shows up in Join, though not in
        // Lines, and Join's reversed order puts the system's line last.
        e.AddMessage(u"ProgramConfig", 9, u"Cannot load configuration from \"missing.dat\"");
        EXPECT_EQ(Lines(e),
                  (std::vector<std::u16string>{testfiles::SystemLine(2, 2), u"Files: Cannot open file: " + path,
                                               u"Files: Cannot load Unicode characters from file: " + path,
                                               u"ProgramConfig: Cannot load configuration from \"missing.dat\""}));
        const std::u16string joined = e.Join(u"", u"\r\n");
        EXPECT_EQ(joined.rfind(u"[ProgramConfig,9] ", 0), 0u);
        EXPECT_TRUE(joined.ends_with(u"\r\n" + testfiles::SystemLine(2, 2)));
    }
}

TEST(FileStream, OpensOnlyExistingFiles)
{
    const std::u16string folder = testfiles::Folder().u16string();
    try {
        common::FileStream f(folder);
        FAIL() << "a folder opened as a file";
    } catch (const common::Win32Error& e) {
        // POSIX: EISDIR; Windows: ERROR_ACCESS_DENIED.
        EXPECT_EQ(Lines(e),
                  (std::vector<std::u16string>{testfiles::SystemLine(21, 5), u"Files: Cannot open file: " + folder}));
    }
    // The part before the NUL names a file that exists. A name cut there, as a C string would be,
    // would open it, so the test fails if the NUL goes unnoticed.
    const std::u16string withNul = testfiles::Write("before-nul.dat", "x") + std::u16string(1, u'\0') + u"y";
    try {
        common::FileStream f(withNul);
        FAIL() << "a name with a NUL opened";
    } catch (const common::Win32Error& e) {
        EXPECT_EQ(e.messages.front(), testfiles::SystemLine(22, 123));  // EINVAL, ERROR_INVALID_NAME
    }
}

// A data file must be a regular one: a device (and on POSIX a FIFO, whose open would wait for a
// writer) is refused at the open, naming what it is. Whole files stop at their rules' size, a
// pipe too.
TEST(ReadWholeFile, TakesRegularFilesWithinTheirSize)
{
#ifdef _WIN32
    const std::u16string device = u"NUL";
#else
    const std::u16string device = u"/dev/null";
    const std::u16string fifo = (testfiles::Folder() / "fifo").u16string();
    ASSERT_EQ(mkfifo((testfiles::Folder() / "fifo").c_str(), 0644), 0);
    try {
        common::FileStream f(fifo, common::FileKinds::RegularOnly);
        FAIL() << "a FIFO opened";
    } catch (const common::Error& e) {
        EXPECT_EQ(Lines(e), (std::vector<std::u16string>{u"Not a regular file but a named pipe (FIFO).",
                                                         u"Files: Cannot open file: " + fifo}));
    }
#endif
    try {
        common::FileStream f(device, common::FileKinds::RegularOnly);
        FAIL() << "a device opened";
    } catch (const common::Error& e) {
        EXPECT_EQ(e.messages.front(), u"Not a regular file but a character device.");
    }
    // The same device opens when any kind is allowed, so the refusal above comes from the rule and
    // not from the system.
    EXPECT_NO_THROW(common::FileStream(device, common::FileKinds::Any));

    // The limit is inclusive: 1048576 bytes load and one more is refused. The word model turns up
    // in the message.
    const common::ReadRules rules{common::FileKinds::RegularOnly, 1u << 20, u"model"};
    std::vector<uint8_t> bytes;
    common::ReadWholeFile(testfiles::Write("limit.dat", std::string(1u << 20, 'x')), rules, bytes);
    EXPECT_EQ(bytes.size(), 1u << 20);
    std::vector<std::u16string> tooLarge = {testfiles::Write("over.dat", std::string((1u << 20) + 1, 'x'))};
#ifndef _WIN32
    tooLarge.push_back(u"/dev/zero");  // read as a pipe, which never ends
#endif
    for (const std::u16string& path : tooLarge) {
        try {
            // Allows any kind here, so that /dev/zero gets past the open and it is the size limit
            // that stops it.
            common::ReadWholeFile(path, {common::FileKinds::Any, rules.maxBytes, rules.kind}, bytes);
            FAIL() << "read past the limit";
        } catch (const common::Error& e) {
            EXPECT_EQ(Lines(e)[0], u"Files: The file is over 1 MB, larger than any model.");
        }
    }
}

TEST(FileStream, SeeksReadsAndRefusesChanges)
{
    const std::u16string path = testfiles::Write("stream.dat", "0123456789");
    common::FileStream f(path);
    EXPECT_EQ(f.GetSize(), 10u);
    char buffer[16] = {};
    // Each call starts where the last one ended: reading 4 bytes leaves 4, moving by 2 gives 6,
    // and one before the end is 9. From there only one byte is left, so asking for 16 returns 1
    // and the next read returns 0 without an error. After Rewind and Skip(3), ReadExact takes the
    // remaining 10 - 3 = 7 bytes.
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

    // Expects exactly two lines, the system's and then the stream's own, and lets the test go on
    // if nothing is thrown.
    auto expectSystemError = [](auto action, const std::u16string& errnoLine, const std::u16string& line) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const common::Win32Error& e) {
            EXPECT_EQ(Lines(e), (std::vector<std::u16string>{errnoLine, line}));
        }
    };
    // Before the start: EINVAL, ERROR_NEGATIVE_SEEK.
    const std::u16string beforeStart = testfiles::SystemLine(22, 131);
    expectSystemError([&] { f.SetPos(-1); }, beforeStart,
                      u"Files: Cannot set position in file stream to -1 from the beginning.");
    expectSystemError([&] { f.MovePos(-100); }, beforeStart,
                      u"Files: Cannot set position in file stream to -100 from current.");
    expectSystemError([&] { f.SetPosFromEnd(-100); }, beforeStart,
                      u"Files: Cannot set position in file stream to -100 from the end.");
    // Opened for reading only: writing and truncation fail at the system level (EBADF,
    // ERROR_ACCESS_DENIED).
    expectSystemError([&] { f.Write("abc", 3); }, testfiles::SystemLine(9, 5), u"Files: Cannot write 3 bytes to file.");
    // Gives Truncate a real cut to ask for, 5 of the 10 bytes. Only the last line is compared, so
    // the system's code is left open.
    f.SetPos(5);
    try {
        f.Truncate();
        ADD_FAILURE() << "truncated";
    } catch (const common::Win32Error& e) {
        EXPECT_EQ(Lines(e).back(), u"Files: Cannot truncate file.");
    }
    // SetSize goes to the new end and truncates there. The failure doesn't undo the move, so the
    // position stays at 2 while the file keeps its 10 bytes; a caller that catches the error and
    // reads on has to seek first.
    EXPECT_THROW(f.SetSize(2), common::Win32Error);
    EXPECT_EQ(f.GetPos(), 2) << "the failed truncation happened at the new size";
    EXPECT_EQ(f.GetSize(), 10u);
}

}  // namespace
