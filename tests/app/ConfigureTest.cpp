#include "app/benchmark/Benchmark.h"
#include "app/capture/Capture.h"
#include "app/Configure.h"
#include "app/ProgramConfig.h"
#include "app/Usage.h"
#include "Common/TextCodePage.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;

std::vector<std::u16string> Args(std::initializer_list<const char16_t*> list)
{
    return {list.begin(), list.end()};
}

// Runs in a fresh temporary folder so Config.dat is whatever the test puts there.
class ConfigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = Settings{};
        captureOptions = CaptureOptions{};
        folder = fs::temp_directory_path() / ("zorvex-config-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

    // Captures stderr, where every message box also goes.
    std::string RunCapturingStderr(const std::function<bool()>& run, bool& result)
    {
        fflush(stderr);
        const std::string file = (folder / "stderr.txt").string();
        FILE* saved = fdopen(dup(fileno(stderr)), "w");
        freopen(file.c_str(), "w", stderr);
        result = run();
        fflush(stderr);
        dup2(fileno(saved), fileno(stderr));
        fclose(saved);
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Configure over a broken Config.dat in the folder, with or without --LogConsole: it fails,
    // and this is what it printed.
    std::string FailingConfigDat(bool logConsole)
    {
        settings = Settings{};
        bool result = true;
        const std::string err =
            RunCapturingStderr([&] { return Configure(logConsole ? Args({u"--LogConsole"}) : Args({})); }, result);
        EXPECT_FALSE(result);
        return err;
    }

    fs::path folder, previous;
};

const char* const fullDisplay =
    "Display = { BackBufferWidth = 1024; BackBufferHeight = 768; RefreshRate = 75;\n"
    "  BackBufferFormat = D3DFMT_X8R8G8B8; BackBufferCount = 1; MultiSampleType = NONE;\n"
    "  MultiSampleQuality = 0; SwapEffect = D3DSWAPEFFECT_FLIP; FullScreen = false;\n"
    "  EnableAutoDepthStencil = true; AutoDepthStencilFormat = D24S8; PresentationInterval = THREE;\n"
    "  DiscardDepthStencil = false; LockableBackBuffer = true; };\n";

}  // namespace

TEST_F(ConfigureTest, AllThreeDisplayOptionsSkipConfigDatAndDialog)
{
    Write("Config.dat", "broken {");
    ASSERT_TRUE(Configure(Args({u"--ResX=1024", u"--ResY=768", u"--RefreshRate=60", u"--VSync=0"})));
    EXPECT_EQ(settings.displayMask, 7u);
    EXPECT_EQ(settings.presentParameters.BackBufferWidth, 1024u);
    EXPECT_EQ(settings.presentParameters.Windowed, 0);  // full screen unless asked otherwise
    EXPECT_EQ(settings.presentParameters.PresentationInterval, PresentIntervalImmediate);
    EXPECT_EQ(settings.screenWidth, 1024.0f);
    EXPECT_EQ(settings.screenHeight, 768.0f);
}

TEST_F(ConfigureTest, ConfigDatOverridesPartialCommandLine)
{
    Write("Config.dat", std::string(fullDisplay) +
                            "Log = { Console = false; PerformanceMonitor = 1 };\n"
                            "Music = { Enabled = F; Volume = 0.25 };");
    ASSERT_TRUE(Configure(Args({u"--ResX=640", u"--LogConsole", u"/FullScreen", u"true"})));
    const PresentParameters& p = settings.presentParameters;
    EXPECT_EQ(p.BackBufferWidth, 1024u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 75u);
    EXPECT_EQ(p.BackBufferFormat, 22u);
    EXPECT_EQ(p.SwapEffect, 2u);
    EXPECT_EQ(p.Windowed, 1);
    EXPECT_EQ(p.AutoDepthStencilFormat, 75u);
    EXPECT_EQ(p.PresentationInterval, 4u);
    EXPECT_EQ(p.Flags, 1u);
    EXPECT_FALSE(settings.logConsole);
    EXPECT_TRUE(settings.performanceMonitor);
    EXPECT_FALSE(settings.musicEnabled);
    EXPECT_EQ(settings.musicVolume, 0.25f);
    EXPECT_EQ(settings.displayMask, 7u);
}

TEST_F(ConfigureTest, ConfigOptionLoadsAndLaterOptionsOverride)
{
    Write("other.dat", fullDisplay);
    ASSERT_TRUE(Configure(Args({u"--Config=other.dat", u"--ResX", u"800"})));
    EXPECT_EQ(settings.presentParameters.BackBufferWidth, 800u);
    EXPECT_EQ(settings.presentParameters.BackBufferHeight, 768u);
}

TEST_F(ConfigureTest, CommandLineErrorsShowTheSyntaxBox)
{
    const std::vector<std::vector<std::u16string>> cases = {
        {u"--resx=1024"}, {u"--ResX=abc"}, {u"--ResX=-5"}, {u"--FullScreen=yes"},
        {u"--NoMusic=1"}, {u"stray"},      {u"--ResX"},    {u""},
    };
    for (const auto& args : cases) {
        settings = Settings{};
        bool result = true;
        const std::string err = RunCapturingStderr([&] { return Configure(args); }, result);
        EXPECT_FALSE(result);
        EXPECT_NE(err.find("Command line parameters syntax error."), std::string::npos) << err;
    }
}

// The capture options take part in the same syntax checks, and a range that holds no frame of
// the 128-second show is refused before anything runs, with a message that names the range.
// The options that shape a capture are refused without --Capture, naming the first of them.
TEST_F(ConfigureTest, CaptureOptionsAndTheirRange)
{
    struct Case {
        std::vector<std::u16string> args;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {{u"--Capture=out", u"--CaptureStart=2", u"--CaptureEnd=1"}, "The capture range 2 s to 1 s holds no frame"},
        {{u"--Capture=out", u"--CaptureStart=200"}, "The capture range 200 s to the end holds no frame"},
        {{u"--Capture=out", u"--CaptureStart=128"}, "The capture range 128 s to the end holds no frame"},
        {{u"--Capture=out", u"--CaptureStart=5", u"--CaptureEnd=5"}, "The capture range 5 s to 5 s holds no frame"},
        // Both ends fall between the same two frames at 10 per second.
        {{u"--Capture=out", u"--CaptureRate=10", u"--CaptureStart=1.01", u"--CaptureEnd=1.05"},
         "The capture range 1.01 s to 1.05 s holds no frame"},
        {{u"--CaptureRate=0"}, "Command line parameters syntax error."},
        {{u"--Capture=out", u"--CaptureRate=1001"}, "Command line parameters syntax error."},
        {{u"--CaptureStart=-1"}, "Command line parameters syntax error."},
        {{u"--Capture=out", u"--CaptureEnd=soon"}, "Command line parameters syntax error."},
        {{u"--Capture="}, "Command line parameters syntax error."},
        {{u"--Capture=out", u"--CaptureStart=127.98"}, ""},  // the last frame, at 127.983 s
        {{u"--Capture=out", u"--CaptureStart=127.99"}, "The capture range 127.99 s to the end holds no frame"},
        {{u"--Capture=out", u"--CaptureStart=5", u"--CaptureEnd=5.01"}, ""},
        {{u"--Capture=out", u"--CaptureEnd=200"}, ""},
        {{u"--Capture=out", u"--CaptureEnd=1", u"--CaptureStart=0"}, ""},
        {{u"--CaptureStart=200"}, "The option \"--CaptureStart=200\" needs --Capture=PATH, which is not given."},
        {{u"--CaptureRate=30", u"--CaptureEnd=5"}, "The option \"--CaptureRate=30\" needs --Capture=PATH"},
        {{u"--CaptureEnd", u"5"}, "The option \"--CaptureEnd\" needs --Capture=PATH"},
        {{u"--CaptureStart=5", u"--CaptureRate=30", u"--Capture=out"}, ""},  // --Capture may come last
    };
    for (const Case& c : cases) {
        settings = Settings{};
        captureOptions = CaptureOptions{};
        std::vector<std::u16string> args = c.args;
        args.insert(args.end(), {u"--ResX=32", u"--ResY=32", u"--RefreshRate=60"});
        bool result = false;
        const std::string err = RunCapturingStderr([&] { return Configure(args); }, result);
        const std::string what = std::string(c.message);
        SCOPED_TRACE(what.empty() ? "accepted" : what);
        if (what.empty()) {
            EXPECT_TRUE(result) << err;
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_FALSE(result);
        EXPECT_NE(err.find(what), std::string::npos) << err;
        if (what.rfind("The capture range", 0) == 0) {
            EXPECT_NE(err.find("the show runs from 0 s to 128 s."), std::string::npos) << err;
        }
    }
}

// --Config naming a file that is not there ends configuration with every line of the loader's
// message: the application's line first, then the file's, then the system's reason.
TEST_F(ConfigureTest, MissingConfigFileShowsTheWholeMessage)
{
    bool result = true;
    const std::string err = RunCapturingStderr([&] { return Configure(Args({u"--Config=missing.dat"})); }, result);
    EXPECT_FALSE(result);
    const size_t application = err.find("Cannot load configuration from \"missing.dat\"");
    const size_t file = err.find("Cannot open file: missing.dat");
    const size_t reason = err.find("No such file or directory");
    ASSERT_NE(application, std::string::npos) << err;
    ASSERT_NE(file, std::string::npos) << err;
    ASSERT_NE(reason, std::string::npos) << err;
    EXPECT_LT(application, file) << err;
    EXPECT_LT(file, reason) << err;
    EXPECT_EQ(err.find("Command line parameters syntax error."), std::string::npos) << err;
    EXPECT_NE(settings.displayMask, 7u);
}

TEST_F(ConfigureTest, BrokenConfigFilesShowTheirWholeChainNewestFirst)
{
    struct Case {
        std::string text;
        std::string innermost;
    };
    const Case cases[] = {
        {"Log = { Console = 1 };", "\"Display\" node not found."},
        {"Display = { BackBufferWidth = 1 } Music = 2", "Unknown error"},
        {"Display = { BackBufferWidth = 1", "Expected symbol: }"},
        {"Display = { BackBufferWidth = -5 };", "String conversion error: -5"},
        {"Display = { BackBufferWidth = 0xZZ };",
         "Cannot parse TokDoc node \"BackBufferWidth\" = \"0xZZ\" to unsigned integer."},
        {"Display = { BackBufferWidth = 1; BackBufferHeight = 2; RefreshRate = 3; BackBufferFormat = D3DFMT_22; };",
         "common::Error in BackBufferFormat"},
        {"Display = { BackBufferWidth = 1; BackBufferHeight = 2; RefreshRate = 3; BackBufferFormat = x8r8g8b8; };",
         "common::Error in BackBufferFormat"},
        {"Display = { BackBufferWidth = 1; BackBufferHeight = 2; RefreshRate = 3; BackBufferFormat = 22; "
         "BackBufferCount = 1; MultiSampleType = 0; };",
         "TokDoc subnode \"MultiSampleQuality\" not found"},
        {std::string(fullDisplay) + "Music = { Volume = loud };", "String conversion error: loud"},
        // Written with its length: the NUL inside would end a C string after four bytes.
        {std::string("\x01\x02\xff\xfe\x00garbage", 12), ""},
    };
    for (const Case& c : cases) {
        settings = Settings{};
        Write("Config.dat", c.text);
        bool result = true;
        const std::string err = RunCapturingStderr([&] { return Configure({}); }, result);
        EXPECT_FALSE(result) << c.text;
        const size_t head = err.find("] Cannot load configuration from \"Config.dat\"");
        ASSERT_NE(head, std::string::npos) << err;
        EXPECT_NE(err.find("[ProgramConfig,"), std::string::npos) << err;
        if (!c.innermost.empty()) {
            const size_t inner = err.find(c.innermost);
            EXPECT_NE(inner, std::string::npos) << err;
            EXPECT_GT(inner, head) << err;  // the application's line comes first
        }
    }
}

TEST_F(ConfigureTest, ValuesReadBeforeTheFailureStay)
{
    Write("Config.dat",
          "Display = { BackBufferWidth = 1; BackBufferHeight = 2; RefreshRate = 3; "
          "BackBufferFormat = 22; BackBufferCount = 4; MultiSampleType = \"2_SAMPLES\"; };");
    bool result = true;
    RunCapturingStderr([&] { return Configure({}); }, result);
    EXPECT_FALSE(result);
    EXPECT_EQ(settings.presentParameters.BackBufferCount, 4u);
    EXPECT_EQ(settings.presentParameters.MultiSampleType, 2u);
}

TEST(ProgramConfigNames, PrefixesNamesAndNumbers)
{
    struct Case {
        bool (*parse)(const std::u16string&, uint32_t&);
        const char16_t* text;
        bool ok;
        uint32_t value;
    };
    const Case cases[] = {
        {ParseFormatName, u"D3DFMT_X8R8G8B8", true, 22},
        {ParseFormatName, u"X8R8G8B8", true, 22},
        {ParseFormatName, u"22", true, 22},
        {ParseFormatName, u"D3DFMT_22", false, 0},
        {ParseFormatName, u"x8r8g8b8", false, 0},
        {ParseFormatName, u"DXT1", true, 0x31545844},
        {ParseFormatName, u"D16", true, 80},
        {ParseFormatName, u"UNKNOWN", true, 0},
        {ParseMultiSampleName, u"16_SAMPLES", true, 16},
        {ParseMultiSampleName, u"D3DMULTISAMPLE_NONE", true, 0},
        {ParseSwapEffectName, u"COPY", true, 3},
        {ParseSwapEffectName, u"FORCE_DWORD", true, 0x7FFFFFFF},
        {ParsePresentIntervalName, u"THREE", true, 4},
        {ParsePresentIntervalName, u"IMMEDIATE", true, 0x80000000u},
        {ParsePresentIntervalName, u"D3DPRESENT_INTERVAL_ONE", true, 1},
    };
    for (const Case& c : cases) {
        uint32_t out = 12345;
        EXPECT_EQ(c.parse(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.value);
        }
    }
}

TEST_F(ConfigureTest, WithoutADisplayTheDialogSaysHowToChooseAMode)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);  // no dialog can be shown
    for (const auto& args : {Args({}), Args({u"--ResX=1024"})}) {
        bool result = true;
        const std::string err = RunCapturingStderr([&] { return Configure(args); }, result);
        EXPECT_FALSE(result);
        EXPECT_NE(err.find("No display mode chosen: give --ResX, --ResY and --RefreshRate, or a Config.dat."),
                  std::string::npos)
            << err;
        EXPECT_NE(settings.displayMask, 7u);
    }
}

// Asked for with --ConfigWindow, the dialog says that it needs a display, even when a
// Config.dat is there to be used instead.
TEST_F(ConfigureTest, ConfigWindowWithoutADisplaySaysTheDialogNeedsOne)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const bool withConfigDat : {false, true}) {
        if (withConfigDat)
            Write("Config.dat", fullDisplay);
        settings = Settings{};
        bool result = true;
        const std::string err = RunCapturingStderr(
            [&] {
                return Configure(Args({u"--ResX=1024", u"--ConfigWindow"}));
            },
            result);
        EXPECT_FALSE(result);
        EXPECT_EQ(err,
                  "The configuration dialog needs a display, and none is available.\n"
                  "Leave out --ConfigWindow to use Config.dat, or give --ResX, --ResY and --RefreshRate.\n");
    }
}

// The box and stderr hold the one syntax-error line. With --LogConsole given before the fault,
// a log line follows on stderr naming the argument that failed and pointing at --help.
TEST_F(ConfigureTest, SyntaxErrorsNameTheArgumentOnlyInTheLog)
{
    struct Case {
        std::vector<std::u16string> args;
        std::string note;
    };
    const std::string options = "\": zorvex --help lists the options.";
    const std::string values = "\": zorvex --help lists the options and their values.";
    const Case cases[] = {
        {{u"--resx=1024"}, "Cannot use the argument \"--resx=1024" + options},
        {{u"--ResX=1024", u"stray"}, "Cannot use the argument \"stray" + options},
        {{u"--ResX"}, "Cannot use the argument \"--ResX" + options},
        {{u"--NoMusic=1"}, "Cannot use the argument \"--NoMusic=1" + options},
        {{u""}, "Cannot use the argument \"" + options},
        {{u"--help=1"}, "Cannot use the argument \"--help=1" + options},
        {{u"--ResX=abc"}, "Cannot use the value \"abc\" of the argument \"--ResX=abc" + values},
        {{u"--ResX", u"-5"}, "Cannot use the value \"-5\" of the argument \"--ResX" + values},
        {{u"--FullScreen", u"--help"}, "Cannot use the value \"--help\" of the argument \"--FullScreen" + values},
        {{u"/VSync=yes"}, "Cannot use the value \"yes\" of the argument \"/VSync=yes" + values},
        {{u"--ResX=1e400"}, "Cannot use the value \"1e400\" of the argument \"--ResX=1e400" + values},
        {{u"--CaptureStart=1e400"}, "Cannot use the value \"1e400\" of the argument \"--CaptureStart=1e400" + values},
        {{std::u16string(u"--bad\0name", 10)}, "Cannot use the argument \"--bad\\x00name" + options},
    };
    for (const Case& c : cases) {
        for (const bool log : {false, true}) {
            settings = Settings{};
            captureOptions = CaptureOptions{};
            std::vector<std::u16string> args = c.args;
            if (log)
                args.insert(args.begin(), u"--LogConsole");
            bool result = true;
            const std::string err = RunCapturingStderr([&] { return Configure(args); }, result);
            EXPECT_FALSE(result);
            EXPECT_EQ(err, "Command line parameters syntax error.\n" + (log ? "ZORVEX: " + c.note + "\n" : ""));
        }
    }
    // Options after the fault are never applied, --LogConsole included.
    settings = Settings{};
    bool result = true;
    const std::string err = RunCapturingStderr([&] { return Configure(Args({u"stray", u"--LogConsole"})); }, result);
    EXPECT_EQ(err, "Command line parameters syntax error.\n");
}

// A conversion error in Config.dat shows its chain as it stands. The note naming the key and
// its row follows on stderr when the log console is on at that moment: from --LogConsole, or
// from the file's own Log / Console when that was read before the failing key.
TEST_F(ConfigureTest, ConfigDatConversionErrorsNameTheKeyAndItsRowInTheLog)
{
    struct Case {
        std::string replace, with;  // one line of the full file changed
        std::string inner;          // the line after "Cannot load configuration", without its location
        std::string note;
    };
    const std::string full = std::string(fullDisplay) +
                             "Log = {\n  PerformanceMonitor = 0; };\n"
                             "Music = { Enabled = 1;\n  Volume = 0.5; };\n";
    const Case cases[] = {
        {"FullScreen = false", "FullScreen = yes", "String conversion error: yes",
         "Cannot read the value of \"FullScreen\" in row 3."},
        {"FullScreen = false", "FullScreen = \"\"",
         "String conversion error: ", "Cannot read the value of \"FullScreen\" in row 3."},
        {"BackBufferWidth = 1024", "BackBufferWidth = 1024x", "String conversion error: 1024x",
         "Cannot read the value of \"BackBufferWidth\" in row 1."},
        {"MultiSampleQuality = 0", "MultiSampleQuality = 0xZZ",
         "Cannot parse TokDoc node \"MultiSampleQuality\" = \"0xZZ\" to unsigned integer.",
         "Cannot read the value of \"MultiSampleQuality\" in row 3."},
        {"SwapEffect = D3DSWAPEFFECT_FLIP", "SwapEffect = FLOP", "common::Error in SwapEffect",
         "Cannot read the value of \"SwapEffect\" in row 3."},
        {"PerformanceMonitor = 0", "PerformanceMonitor = 2", "String conversion error: 2",
         "Cannot read the value of \"PerformanceMonitor\" in row 7."},
        {"Volume = 0.5", "Volume = 1e39", "String conversion error: 1e39",
         "Cannot read the value of \"Volume\" in row 9."},
    };
    for (const Case& c : cases) {
        std::string text = full;
        text.replace(text.find(c.replace), c.replace.size(), c.with);
        Write("Config.dat", text);
        for (const bool log : {false, true}) {
            const std::string err = FailingConfigDat(log);
            // The configuration line, then the conversion's own line, then the note.
            const std::string loaded = "] Cannot load configuration from \"Config.dat\"\n";
            ASSERT_EQ(err.find("[ProgramConfig,"), 0u) << err;
            const size_t inner = err.find(loaded);
            ASSERT_NE(inner, std::string::npos) << err;
            std::string rest = err.substr(inner + loaded.size());
            if (rest.starts_with("[TokDoc,"))
                rest.erase(0, rest.find("] ") + 2);
            EXPECT_EQ(rest, c.inner + "\n" + (log ? "ZORVEX: " + c.note + "\n" : "")) << text;
        }
    }

    // The file's Console counts once it has been read: true prints a later key's note but not an
    // earlier one's; false silences --LogConsole for a later key.
    const std::tuple<const char*, const char*, bool, bool> ordered[] = {
        // Console in the file, the broken key, --LogConsole, whether the note is printed.
        {"Console = true;", "Volume = 1e39", false, true},
        {"Console = true;", "FullScreen = yes", false, false},
        {"Console = false;", "Volume = 1e39", true, false},
        {"Console = false;", "FullScreen = yes", true, true},
    };
    for (const auto& [console, with, logOption, noted] : ordered) {
        std::string text = full;
        text.replace(text.find("Log = {"), 7, std::string("Log = { ") + console);
        const std::string key = std::string(with).substr(0, std::string(with).find(' '));
        const size_t at = text.find(key + " = ");
        text.replace(at, text.find(';', at) - at, with);
        Write("Config.dat", text);
        const std::string err = FailingConfigDat(logOption);
        EXPECT_EQ(err.find("ZORVEX: Cannot read the value of") != std::string::npos, noted) << text << err;
    }
}

// The common library's notes take the same way: a syntax error reads "Unknown error" at its
// position, a refused encoding names only the encoding; with --LogConsole the note that
// explains it follows the message.
TEST_F(ConfigureTest, NotesOfTheCommonLibraryFollowOnlyInTheLog)
{
    struct Case {
        std::string bytes;
        std::string innermost;  // the last line of the message, without location
        std::string note;
    };
    const Case cases[] = {
        {"Display = { BackBufferWidth = 1 } Music = 2", "Tokenizer(row=1, col=35, char=35) Unknown error",
         "Found name Music where , or ; was expected."},
        {std::string("\xFF\xFE\0\0", 4), "LoadUnicodeFromStream: UTF-32 LE encoding not supported.",
         "Bytes 0 to 3 are FF FE 00 00, the UTF-32 LE byte-order mark. Save the text as UTF-8 or UTF-16 LE."},
        {"\xFF\xFE"
         "AB"
         "C",
         "End of data inside an Unicode character.",
         "Byte 4, the last, is half a UTF-16 LE character: the text has an odd number of bytes."},
    };
    for (const Case& c : cases) {
        Write("Config.dat", c.bytes);
        for (const bool log : {false, true}) {
            const std::string err = FailingConfigDat(log);
            const std::string tail = "] " + c.innermost + "\n" + (log ? "ZORVEX: " + c.note + "\n" : "");
            ASSERT_GE(err.size(), tail.size()) << err;
            EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << err;
        }
    }
}

// A stray NUL in an ASCII Config.dat is no reason to take it for UTF-16: the tokenizer reports
// the NUL at its row and column, and the message shows it.
TEST_F(ConfigureTest, StrayNulInConfigDatIsReportedWhereItStands)
{
    std::string text = fullDisplay;
    text.insert(text.find("MultiSampleQuality"), 1, '\0');
    Write("Config.dat", text);
    bool result = true;
    const std::string err = RunCapturingStderr([&] { return Configure({}); }, result);
    EXPECT_FALSE(result);
    EXPECT_NE(err.find("Tokenizer(row=3, col=3, char="), std::string::npos) << err;
    EXPECT_NE(err.find("Unrecognized character (code=0x0): '\\x00'.\n"), std::string::npos) << err;
}

// --Config takes a file name as bytes: one that is not UTF-8 opens the very file it names.
TEST_F(ConfigureTest, ConfigFileNamesAreKeptByteExact)
{
    for (const std::string name : {"conf\xFF.dat", "\xC3(\xE9\xED\xA0\x80.dat", "caf\xC3\xA9.dat"}) {
        Write(name, fullDisplay);
        settings = Settings{};
        bool result = false;
        const std::u16string argument = common::FileNameToUtf16("--Config=" + name);
        const std::string err = RunCapturingStderr([&] { return Configure({argument}); }, result);
        EXPECT_TRUE(result) << err;
        EXPECT_EQ(settings.presentParameters.BackBufferWidth, 1024u);
        EXPECT_EQ(common::FileNameToBytes(common::FileNameToUtf16(name)), name);
    }
}

// The output names of --Capture and --Benchmark are bytes too: one that is not UTF-8 is written
// under the very name given.
TEST_F(ConfigureTest, OutputFileNamesAreKeptByteExact)
{
    for (const std::string name : {"b-\xFF.json", "\xC3(\xE9.json", "caf\xC3\xA9.json"}) {
        for (const std::string option : {"--Capture=", "--Benchmark="}) {
            captureOptions = CaptureOptions{};
            benchmarkOptions = BenchmarkOptions{};
            bool result = false;
            const std::u16string argument = common::FileNameToUtf16(option + name);
            const std::string err = RunCapturingStderr([&] { return Configure({argument}); }, result);
            EXPECT_TRUE(result) << err;
            EXPECT_EQ(option == "--Capture=" ? captureOptions.path : benchmarkOptions.jsonPath, name) << option;
        }
    }
    captureOptions = CaptureOptions{};
    benchmarkOptions = BenchmarkOptions{};
}

// --help, -h and --version count only as options of their own, not as another option's value.
TEST(InformationOptions, OnlyAsOptionsOfTheirOwn)
{
    struct Case {
        std::vector<std::u16string> args;
        const char* printed;  // the start of stdout; null: nothing printed
    };
    const Case cases[] = {
        {{u"--help"}, "Usage: zorvex [options]\n"},
        {{u"-h"}, "Usage: zorvex [options]\n"},
        {{u"--version"}, "ZORVEX "},
        {{u"--ResX=800", u"--NoMusic", u"--help"}, "Usage: zorvex"},
        {{u"stray", u"--version"}, "ZORVEX "},
        {{u"--Config", u"--help"}, nullptr},
        {{u"--ResX", u"-h"}, nullptr},
        {{u"--Capture", u"--version"}, nullptr},
        {{u"--Config=--help"}, nullptr},
        {{u"--help=1"}, nullptr},
        {{u"--ResX=800"}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const bool printed = PrintInformationOption(c.args, "zorvex");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, c.printed != nullptr);
        if (c.printed) {
            EXPECT_EQ(out.rfind(c.printed, 0), 0u) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
    testing::internal::CaptureStdout();
    PrintInformationOption({u"--help"}, "zorvex.exe");
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Usage: zorvex.exe [options]\nA real-time", 0), 0u);
}
