#include "Common/Files.h"

#include "Common/Error.h"
#include "Common/Format.h"
#include "Common/SystemFiles.h"
#include "Common/TextCodePage.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace common {

namespace {

constexpr std::u16string_view kModule = u"Files";

}  // namespace

// --- FileStream

FileStream::FileStream(const std::u16string& path, FileKinds kinds)
{
    std::u16string otherKind;
    file = kinds == FileKinds::RegularOnly ? OpenRegularForReading(path, otherKind) : OpenForReading(path);
    if (file != kNoFile)
        return;
    if (otherKind.empty())
        throw Win32Error(kModule, __LINE__, u"Cannot open file: " + path);
    Error error(u"Not a regular file but " + otherKind + u".");
    error.AddMessage(kModule, __LINE__, u"Cannot open file: " + path);
    throw error;
}

FileStream::~FileStream()
{
    CloseFile(file);
}

void FileStream::Write(const void* data, uint32_t n)
{
    const int64_t written = WriteSome(file, data, n);
    if (written < 0)
        throw Win32Error(kModule, __LINE__, Format(u"Cannot write # bytes to file.").Arg(n).Str());
    if (static_cast<uint32_t>(written) != n)
        throw Error(
            kModule, __LINE__,
            Format(u"Cannot write to file. #/# bytes written.").Arg(static_cast<uint32_t>(written)).Arg(n).Str());
}

void FileStream::Flush()
{
    SyncFile(file);
}

uint32_t FileStream::Read(void* buffer, uint32_t n)
{
    // A pipe may hand out less than asked before the end; keep reading so that a short count
    // means the end, as callers expect.
    uint32_t total = 0;
    while (total < n) {
        const int64_t got = ReadSome(file, static_cast<uint8_t*>(buffer) + total, n - total);
        if (got < 0)
            throw Win32Error(kModule, __LINE__, Format(u"Cannot read # bytes from file.").Arg(n).Str());
        if (got == 0)
            break;
        total += static_cast<uint32_t>(got);
    }
    return total;
}

uint32_t FileStream::GetSize()
{
    // Files are limited to 32-bit sizes; no error test, as with the position-free size query.
    return static_cast<uint32_t>(FileSize(file));
}

int32_t FileStream::Seek(int64_t offset, int whence, std::u16string_view failureText)
{
    const int64_t result = SeekFile(file, offset, whence);
    if (result < 0)
        throw Win32Error(kModule, __LINE__, failureText);
    return static_cast<int32_t>(result);
}

int32_t FileStream::GetPos()
{
    return Seek(0, SEEK_CUR, u"Cannot read position in file stream.");
}

void FileStream::SetPos(int32_t pos)
{
    Seek(pos, SEEK_SET, Format(u"Cannot set position in file stream to # from the beginning.").Arg(pos).Str());
}

int32_t FileStream::MovePos(int32_t delta)
{
    return Seek(delta, SEEK_CUR, Format(u"Cannot set position in file stream to # from current.").Arg(delta).Str());
}

int32_t FileStream::SetPosFromEnd(int32_t delta)
{
    return Seek(delta, SEEK_END, Format(u"Cannot set position in file stream to # from the end.").Arg(delta).Str());
}

void FileStream::Truncate()
{
    if (!TruncateFile(file))
        throw Win32Error(kModule, __LINE__, u"Cannot truncate file.");
}

void FileStream::SetSize(uint32_t size)
{
    const int32_t pos = GetPos();
    SetPos(static_cast<int32_t>(size));
    Truncate();
    SetPos(pos);
}

bool FileStream::IsRegularFile() const
{
    return common::IsRegularFile(file);
}

uint64_t FileStream::ByteCount() const
{
    return FileSize(file);
}

void ReadWholeFile(const std::u16string& path, const ReadRules& rules, std::vector<uint8_t>& bytes)
{
    FileStream file(path, rules.kinds);
    const auto tooLarge = [&] {
        return Error(
            kModule, __LINE__,
            Format(u"The file is over # MB, larger than any #.").Arg(rules.maxBytes >> 20).Arg(rules.kind).Str());
    };
    const bool sized = file.IsRegularFile();
    if (sized && file.ByteCount() > rules.maxBytes)
        throw tooLarge();
    bytes.resize(sized ? size_t(file.ByteCount()) : 0);
    size_t filled = file.Read(bytes.data(), uint32_t(bytes.size()));
    // A pipe (or a file that grew meanwhile) comes in pieces, read up to a byte past the limit.
    uint8_t piece[65536];
    for (uint32_t got = 1; got > 0 && filled <= rules.maxBytes;) {
        got = file.Read(piece, uint32_t(std::min<size_t>(sizeof piece, rules.maxBytes + size_t(1) - filled)));
        bytes.resize(filled + got);
        std::copy(piece, piece + got, bytes.begin() + ptrdiff_t(filled));
        filled += got;
    }
    if (filled > rules.maxBytes)
        throw tooLarge();
    bytes.resize(filled);
}

// --- encoding detection

namespace {

// Text that reads cleanly as UTF-8 (ASCII included): every sequence well formed, no control
// bytes other than blanks and line breaks, and zero bytes rare. Such text is never taken for
// UTF-16, even with a stray NUL in it; that NUL is then reported where it stands.
bool IsCleanUtf8(const uint8_t* bytes, uint32_t size)
{
    uint32_t zeroBytes = 0;
    for (uint32_t i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        if (b == 0)
            ++zeroBytes;
        else if (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r')
            return false;
    }
    return zeroBytes * 4 < size && IsUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

// Characters of text written without any Latin letter: CJK ideographs and symbols, kana,
// Hangul syllables and the full-width forms.
bool IsEastAsianText(uint16_t unit)
{
    return (unit >= 0x3000 && unit <= 0x30FF) || (unit >= 0x3400 && unit <= 0x4DBF) ||
           (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7A3) ||
           (unit >= 0xFF00 && unit <= 0xFFEF);
}

}  // namespace

uint32_t TextUnicodeFlags(const uint8_t* bytes, uint32_t size)
{
    uint32_t flags = 0;
    if (size % 2 != 0)
        flags |= kTextOddLength;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        flags |= kTextSignature;
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        flags |= kTextReverseSignature;
    // Only text that fails as UTF-8 may count as UTF-16 by its statistics.
    const bool clean8 = IsCleanUtf8(bytes, size);

    const uint32_t units = size / 2;
    bool allHighZero = units > 0, allLowZero = units > 0;
    // Text of East Asian characters alone: at least four, an even byte count and no blank or
    // line-break byte, which Latin text read in pairs (whose pairs can look East Asian) has.
    bool allEastAsianLe = size % 2 == 0 && units >= 4, allEastAsianBe = allEastAsianLe;
    for (uint32_t i = 0; i < size && allEastAsianLe; ++i)
        if (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')
            allEastAsianLe = allEastAsianBe = false;
    uint32_t highZeroOnly = 0, lowZeroOnly = 0;
    for (uint32_t i = 0; i < units; ++i) {
        const uint8_t lo = bytes[2 * i], hi = bytes[2 * i + 1];
        const uint16_t unit = static_cast<uint16_t>(lo | hi << 8);
        allHighZero = allHighZero && hi == 0;
        allLowZero = allLowZero && lo == 0;
        allEastAsianLe = allEastAsianLe && IsEastAsianText(unit);
        allEastAsianBe = allEastAsianBe && IsEastAsianText(static_cast<uint16_t>(hi | lo << 8));
        if (!clean8 && (lo == 0 || hi == 0))
            flags |= kTextNullBytes;
        // Zero bytes on odd offsets mean little-endian Latin text, on even offsets big-endian.
        if (hi == 0 && lo != 0)
            ++highZeroOnly;
        if (lo == 0 && hi != 0)
            ++lowZeroOnly;
        // Tab, line feed, carriage return, space and the ideographic space; each holds a zero
        // byte, so ASCII or UTF-8 text never matches.
        switch (unit) {
        case 0x0009:
        case 0x000A:
        case 0x000D:
        case 0x0020:
        case 0x3000:
            if (!clean8)
                flags |= kTextControls;
            break;
        case 0x0900:
        case 0x0A00:
        case 0x0D00:
        case 0x2000:
        case 0x0030:
            if (!clean8)
                flags |= kTextReverseControls;
            break;
        case 0x0000:
        case 0xFFFE:
        case 0xFFFF:
        case 0x0A0D:  // NUL, reversed mark, non-character, packed CR LF
            flags |= kTextIllegalChars;
            break;
        default: break;
        }
    }
    if (size % 2 == 0 && allHighZero)
        flags |= kTextAscii16;
    else if (size % 2 == 0 && allLowZero)
        flags |= kTextReverseAscii16;
    if (!clean8 && size % 2 != 0 && size > 0 && bytes[size - 1] == 0)
        flags |= kTextNullBytes;
    if (!clean8) {
        // Latin text shows by its zero bytes; East Asian text has none, so it shows by every
        // byte pair being one of its characters.
        if (highZeroOnly > lowZeroOnly || (highZeroOnly == 0 && lowZeroOnly == 0 && allEastAsianLe))
            flags |= kTextStatistics;
        else if (lowZeroOnly > highZeroOnly || (highZeroOnly == 0 && lowZeroOnly == 0 && allEastAsianBe))
            flags |= kTextReverseStatistics;
    }
    return flags;
}

TextEncoding DetectEncoding(const uint8_t* bytes, uint32_t size, uint32_t& bomLength)
{
    bomLength = 0;
    if (size >= 4) {
        if (bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0) {
            bomLength = 4;
            return TextEncoding::Utf32Le;
        }
        if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF) {
            bomLength = 4;
            return TextEncoding::Utf32Be;
        }
    }
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bomLength = 3;
        return TextEncoding::Utf8Bom;
    }

    const uint32_t flags = TextUnicodeFlags(bytes, size);
    if (flags & kTextSignature) {
        bomLength = 2;
        return TextEncoding::Utf16Le;
    }
    if (flags & kTextReverseSignature) {
        bomLength = 2;
        return TextEncoding::Utf16Be;
    }
    if (flags & kTextAscii16)
        return TextEncoding::Utf16Le;
    if (flags & kTextReverseAscii16)
        return TextEncoding::Utf16Be;
    if (flags & (kTextIllegalChars | kTextOddLength))
        return TextEncoding::Ansi;
    const int nullBytes = (flags & kTextNullBytes) ? 1 : 0;
    const int le = nullBytes + ((flags & kTextStatistics) ? 1 : 0) + ((flags & kTextControls) ? 1 : 0);
    const int be = nullBytes + ((flags & kTextReverseStatistics) ? 1 : 0) + ((flags & kTextReverseControls) ? 1 : 0);
    if (le > 0 && le >= be)
        return TextEncoding::Utf16Le;
    if (be > 0)
        return TextEncoding::Utf16Be;
    return TextEncoding::Ansi;
}

void MultiByteToWide(std::u16string& out, const uint8_t* bytes, uint32_t size)
{
    out = common::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

// --- text loading

namespace {

// A refused encoding, with a note on the bytes that show it.
[[noreturn]] void Refuse(int line, std::u16string_view refusal, const std::u16string& reason)
{
    Error error(kModule, line, refusal);
    error.notes.push_back(reason + u" Save the text as UTF-8 or UTF-16 LE.");
    throw error;
}

std::u16string Utf16BeEvidence(const uint8_t* bytes, uint32_t size, uint32_t bomLength)
{
    if (bomLength == 2)
        return u"Bytes 0 and 1 are FE FF, the UTF-16 BE byte-order mark.";
    for (uint32_t i = 0; i + 1 < size; i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] != 0)
            return Format(u"Byte # is zero and byte # is not, as in UTF-16 BE text, and there is no byte-order mark.")
                .Arg(i)
                .Arg(i + 1)
                .Str();
    }
    return u"There is no byte-order mark, and from byte 0 on every pair of bytes reads as a UTF-16 BE character.";
}

}  // namespace

void LoadUnicodeFromStream(SeekableStream& stream, std::u16string& out)
{
    try {
        VectorStream bytes;
        bytes.SetCapacity(stream.GetSize());
        bytes.CopyFrom(stream);
        bytes.SetPos(0);

        uint32_t bomLength = 0;
        switch (DetectEncoding(bytes.GetData(), bytes.GetSize(), bomLength)) {
        case TextEncoding::Utf32Le:
            Refuse(__LINE__, u"LoadUnicodeFromStream: UTF-32 LE encoding not supported.",
                   u"Bytes 0 to 3 are FF FE 00 00, the UTF-32 LE byte-order mark.");
        case TextEncoding::Utf32Be:
            Refuse(__LINE__, u"LoadUnicodeFromStream: UTF-32 BE encoding not supported.",
                   u"Bytes 0 to 3 are 00 00 FE FF, the UTF-32 BE byte-order mark.");
        case TextEncoding::Utf16Be:
            Refuse(__LINE__, u"LoadUnicodeFromStream: UTF-16 BE encoding not supported.",
                   Utf16BeEvidence(bytes.GetData(), bytes.GetSize(), bomLength));
        case TextEncoding::Utf16Le:
            bytes.SetPos(static_cast<int32_t>(bomLength));
            try {
                bytes.ReadAllWide(out);
            } catch (Error& error) {
                error.notes.push_back(
                    Format(u"Byte #, the last, is half a UTF-16 LE character: the text has an odd number of bytes.")
                        .Arg(bytes.GetSize() - 1)
                        .Str());
                throw;
            }
            break;
        case TextEncoding::Utf8Bom:
            MultiByteToWide(out, bytes.GetData() + bomLength, bytes.GetSize() - bomLength);
            break;
        case TextEncoding::Ansi: MultiByteToWide(out, bytes.GetData(), bytes.GetSize()); break;
        }
    } catch (Error& error) {
        error.AddMessage(kModule, __LINE__, u"Cannot load Unicode characters from stream.");
        throw;
    }
}

void LoadUnicodeFromFile(const std::u16string& path, std::u16string& out, const ReadRules& rules)
{
    try {
        std::vector<uint8_t> bytes;
        ReadWholeFile(path, rules, bytes);
        MemoryStream content(bytes.data(), static_cast<int32_t>(bytes.size()));
        LoadUnicodeFromStream(content, out);
    } catch (Error& error) {
        error.AddMessage(kModule, __LINE__, u"Cannot load Unicode characters from file: " + path);
        throw;
    }
}

}  // namespace common
