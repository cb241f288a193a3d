/*
 * Reads a configuration document into Settings. LoadProgramConfig loads the file and passes it to
 * ReadProgramConfig; a common::Error thrown anywhere below gathers notes on its way up and is
 * turned there into one message and false. The "Display" node is required, while "Log" and "Music"
 * may be missing. Values go straight into the settings as they are read, so a failure halfway
 * leaves the earlier ones changed and the caller has to stop on false.
 */
#include "app/ProgramConfig.h"

#include "app/ConfigMessage.h"
#include "core/Settings.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Format.h"
#include "Common/TokDoc.h"

#include <span>

namespace {

// A name without its Direct3D prefix, and the number stored for it.
struct NamedValue {
    const char16_t* name;
    uint32_t value;
};

constexpr uint32_t FourCc(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte: 'D', 'X', 'T', '1' gives 0x31545844. Going
    // through uint8_t keeps a negative char from spreading its sign into the higher bytes.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// ParseName compares whole names, case included, so the order does not matter and "D32" cannot
// match "D32F_LOCKABLE".
constexpr NamedValue formatNames[] = {
    {u"A2R10G10B10", 35},
    {u"A8R8G8B8", 21},
    {u"X8R8G8B8", 22},
    {u"A1R5G5B5", 25},
    {u"X1R5G5B5", 24},
    {u"R5G6B5", 23},
    {u"D16_LOCKABLE", 70},
    {u"D32", 71},
    {u"D15S1", 73},
    {u"D24S8", 75},
    {u"D24X8", 77},
    {u"D24X4S4", 79},
    {u"D32F_LOCKABLE", 82},
    {u"D24FS8", 83},
    {u"D16", 80},
    {u"VERTEXDATA", 100},
    {u"INDEX16", 101},
    {u"INDEX32", 102},
    {u"DXT1", FourCc('D', 'X', 'T', '1')},
    {u"DXT2", FourCc('D', 'X', 'T', '2')},
    {u"DXT3", FourCc('D', 'X', 'T', '3')},
    {u"DXT4", FourCc('D', 'X', 'T', '4')},
    {u"DXT5", FourCc('D', 'X', 'T', '5')},
    {u"R16F", 111},
    {u"G16R16F", 112},
    {u"A16B16G16R16F", 113},
    {u"MULTI2_ARGB8", FourCc('M', 'E', 'T', '1')},
    {u"G8R8_G8B8", FourCc('G', 'R', 'G', 'B')},
    {u"R8G8_B8G8", FourCc('R', 'G', 'B', 'G')},
    {u"UYVY", FourCc('U', 'Y', 'V', 'Y')},
    {u"YUY2", FourCc('Y', 'U', 'Y', '2')},
    {u"R32F", 114},
    {u"G32R32F", 115},
    {u"A32B32G32R32F", 116},
    {u"L6V5U5", 61},
    {u"X8L8V8U8", 62},
    {u"A2W10V10U10", 67},
    {u"V8U8", 60},
    {u"Q8W8V8U8", 63},
    {u"V16U16", 64},
    {u"Q16W16V16U16", 110},
    {u"CxV8U8", 117},
    {u"R8G8B8", 20},
    {u"A4R4G4B4", 26},
    {u"R3G3B2", 27},
    {u"A8", 28},
    {u"A8R3G3B2", 29},
    {u"X4R4G4B4", 30},
    {u"A2B10G10R10", 31},
    {u"A8B8G8R8", 32},
    {u"X8B8G8R8", 33},
    {u"G16R16", 34},
    {u"A16B16G16R16", 36},
    {u"A8P8", 40},
    {u"P8", 41},
    {u"L8", 50},
    {u"L16", 81},
    {u"A8L8", 51},
    {u"A4L4", 52},
    {u"UNKNOWN", 0},
};

// "D3DMULTISAMPLE_4_SAMPLES", "4_SAMPLES" and "4" all give 4, the last through the number fallback
// in ParseName.
constexpr NamedValue multiSampleNames[] = {
    {u"NONE", 0},        {u"NONMASKABLE", 1}, {u"2_SAMPLES", 2},
    {u"3_SAMPLES", 3},   {u"4_SAMPLES", 4},   {u"5_SAMPLES", 5},
    {u"6_SAMPLES", 6},   {u"7_SAMPLES", 7},   {u"8_SAMPLES", 8},
    {u"9_SAMPLES", 9},   {u"10_SAMPLES", 10}, {u"11_SAMPLES", 11},
    {u"12_SAMPLES", 12}, {u"13_SAMPLES", 13}, {u"14_SAMPLES", 14},
    {u"15_SAMPLES", 15}, {u"16_SAMPLES", 16}, {u"FORCE_DWORD", 0x7FFFFFFF},
};

constexpr NamedValue swapEffectNames[] = {{u"DISCARD", 1}, {u"FLIP", 2}, {u"COPY", 3}, {u"FORCE_DWORD", 0x7FFFFFFF}};

// The values are not the counts in the names: "THREE" gives 4, while a plain "3" is stored as 3.
constexpr NamedValue intervalNames[] = {{u"DEFAULT", 0}, {u"ONE", 1},  {u"TWO", 2},
                                        {u"THREE", 4},   {u"FOUR", 8}, {u"IMMEDIATE", 0x80000000u}};

bool ParseName(const std::u16string& text, std::u16string_view prefix, std::span<const NamedValue> table, uint32_t& out)
{
    std::u16string_view name = text;
    if (name.starts_with(prefix))
        name.remove_prefix(prefix.size());
    for (const NamedValue& entry : table)
        if (name == entry.name) {
            out = entry.value;
            return true;
        }
    // The fallback converts the whole text, not the name with its prefix removed, so a prefix goes
    // with a table name and not with a number. A number is taken as it is, without a check that
    // the table holds it.
    return common::StrToUint(text, out, 10) == 0;
}

}  // namespace

bool ParseFormatName(const std::u16string& text, uint32_t& out)
{
    return ParseName(text, u"D3DFMT_", formatNames, out);
}

bool ParseMultiSampleName(const std::u16string& text, uint32_t& out)
{
    return ParseName(text, u"D3DMULTISAMPLE_", multiSampleNames, out);
}

bool ParseSwapEffectName(const std::u16string& text, uint32_t& out)
{
    return ParseName(text, u"D3DSWAPEFFECT_", swapEffectNames, out);
}

bool ParsePresentIntervalName(const std::u16string& text, uint32_t& out)
{
    return ParseName(text, u"D3DPRESENT_INTERVAL_", intervalNames, out);
}

namespace {

// A value of a present key that does not convert: the conversion's own message, and a note
// naming the key and the row it stands in. A missing key's message already names it.
template <typename Read>
void ReadKey(const common::TokDoc& section, const char16_t* key, Read read)
{
    try {
        read();
    } catch (common::Error& error) {
        // The child is looked up again to tell the two failures apart: the row can be given just
        // when the key is there.
        if (const common::TokDoc* child = section.FindChild(key))
            error.notes.push_back(common::Format(u"Cannot read the value of \"#\" in row #.")
                                      .Arg(std::u16string_view(key))
                                      .Arg(child->row)
                                      .Str());
        // The error was caught by reference, so rethrowing it carries the added note up to
        // LoadProgramConfig.
        throw;
    }
}

void ReadUint(const common::TokDoc& display, const char16_t* key, uint32_t& out)
{
    ReadKey(display, key, [&] { display.GetChildUint(key, out); });
}

void ReadName(const common::TokDoc& display, const char16_t* key, bool (*parse)(const std::u16string&, uint32_t&),
              uint32_t& out)
{
    ReadKey(display, key, [&] {
        std::u16string text;
        display.GetChildString(key, text);
        // The parsers report failure with a bool; throwing inside the callback lets ReadKey add
        // its note as it does for the other kinds of value.
        if (!parse(text, out))
            throw common::Error(std::u16string(u"common::Error in ") + key);
    });
}

bool ReadBool(const common::TokDoc& display, const char16_t* key)
{
    bool value = false;
    ReadKey(display, key, [&] { display.GetChildBool(key, value, true); });
    return value;
}

void ReadOptionalBool(const common::TokDoc& section, const char16_t* key, bool& out)
{
    // A missing key leaves out as it was, so an earlier --LogConsole survives a file that does not
    // mention Console, but a Console key that is present replaces it.
    if (const common::TokDoc* child = section.FindChild(key))
        ReadKey(section, key, [&] { common::TextToBool(child->value, out); });
}

void ReadDisplay(const common::TokDoc& display, Settings& settings)
{
    PresentParameters& p = settings.presentParameters;
    ReadUint(display, u"BackBufferWidth", p.BackBufferWidth);
    ReadUint(display, u"BackBufferHeight", p.BackBufferHeight);
    ReadUint(display, u"RefreshRate", p.FullScreen_RefreshRateInHz);
    ReadName(display, u"BackBufferFormat", ParseFormatName, p.BackBufferFormat);
    ReadUint(display, u"BackBufferCount", p.BackBufferCount);
    ReadName(display, u"MultiSampleType", ParseMultiSampleName, p.MultiSampleType);
    ReadUint(display, u"MultiSampleQuality", p.MultiSampleQuality);
    ReadName(display, u"SwapEffect", ParseSwapEffectName, p.SwapEffect);
    // The file says FullScreen and the field says Windowed, hence the swap.
    p.Windowed = ReadBool(display, u"FullScreen") ? 0 : 1;
    p.EnableAutoDepthStencil = ReadBool(display, u"EnableAutoDepthStencil") ? 1 : 0;
    ReadName(display, u"AutoDepthStencilFormat", ParseFormatName, p.AutoDepthStencilFormat);
    ReadName(display, u"PresentationInterval", ParsePresentIntervalName, p.PresentationInterval);
    // The flags are rebuilt from zero so that no earlier bit survives; with both keys true the
    // result is 3.
    p.Flags = 0;
    if (ReadBool(display, u"DiscardDepthStencil"))
        p.Flags |= 2;
    if (ReadBool(display, u"LockableBackBuffer"))
        p.Flags |= 1;
}

}  // namespace

void ReadProgramConfig(const common::TokDoc& root, Settings& settings)
{
    const common::TokDoc* display = root.FindChild(u"Display");
    if (!display)
        throw common::Error(u"\"Display\" node not found.");
    ReadDisplay(*display, settings);
    if (const common::TokDoc* log = root.FindChild(u"Log")) {
        ReadOptionalBool(*log, u"Console", settings.logConsole);
        ReadOptionalBool(*log, u"PerformanceMonitor", settings.performanceMonitor);
    }
    if (const common::TokDoc* music = root.FindChild(u"Music")) {
        ReadOptionalBool(*music, u"Enabled", settings.musicEnabled);
        // The volume is looked up first because it is optional; without it musicVolume keeps its
        // value.
        if (const common::TokDoc* volume = music->FindChild(u"Volume"))
            ReadKey(*music, u"Volume", [&] { common::ValueToFloat(*volume, settings.musicVolume, true); });
    }
    // Set last, once everything has been read. It is what keeps Configure from going on to
    // Config.dat or the dialog after a --Config that loaded.
    settings.displayMask = DisplaySettled;
}

bool LoadProgramConfig(const std::u16string& path, Settings& settings, common::FileKinds kinds)
{
    try {
        common::TokDoc root;
        // A real configuration holds a few hundred bytes.
        common::LoadFromFile(root, path, {kinds, 4u << 20, u"configuration file"});
        ReadProgramConfig(root, settings);
        return true;
    } catch (common::Error& error) {
        // This message becomes the newest, and ShowConfigError lists the newest first, so the user
        // reads which file failed and then the cause.
        error.AddMessage(u"ProgramConfig", __LINE__,
                         common::Format(u"Cannot load configuration from \"#\"").Arg(std::u16string_view(path)).Str());
        // Display is read before Log, so when a Display key fails, whether the notes appear
        // depends on an earlier --LogConsole and not on this file's Console key.
        ShowConfigError(error, settings);
        return false;
    }
}
