#include "Common/Files.h"

#include "Common/Error.h"
#include "Common/Format.h"
#include "Common/TextCodePage.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

constexpr std::u16string_view kModule = u"Files";

}  // namespace

// --- FileStream

FileStream::FileStream(const std::u16string& path)
{
    // A name with an embedded NUL would silently open a shorter name.
    if (path.find(u'\0') != std::u16string::npos) {
        errno = EINVAL;
        throw Win32Error(kModule, __LINE__, u"Cannot open file: " + path);
    }
    fd = open(common::Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Win32Error(kModule, __LINE__, u"Cannot open file: " + path);
    // A folder opens for reading on POSIX; as a file it cannot be opened.
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        errno = EISDIR;
        throw Win32Error(kModule, __LINE__, u"Cannot open file: " + path);
    }
}

FileStream::~FileStream()
{
    close(fd);
}

void FileStream::Write(const void* data, uint32_t n)
{
    ssize_t written;
    do {
        written = write(fd, data, n);
    } while (written < 0 && errno == EINTR);
    if (written < 0)
        throw Win32Error(kModule, __LINE__, Format(u"Cannot write # bytes to file.").Arg(n).Str());
    if (static_cast<uint32_t>(written) != n)
        throw Error(kModule, __LINE__, Format(u"Cannot write to file. #/# bytes written.")
            .Arg(static_cast<uint32_t>(written)).Arg(n).Str());
}

void FileStream::Flush()
{
    fsync(fd);
}

uint32_t FileStream::Read(void* buffer, uint32_t n)
{
    // POSIX may hand out less than asked before the end (pipes, signals); keep reading so
    // that a short count means the end, as callers expect.
    uint32_t total = 0;
    while (total < n) {
        const ssize_t got = read(fd, static_cast<uint8_t*>(buffer) + total, n - total);
        if (got < 0 && errno == EINTR)
            continue;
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
    struct stat info;
    if (fstat(fd, &info) != 0)
        return 0;
    return static_cast<uint32_t>(info.st_size);
}

int32_t FileStream::Seek(int64_t offset, int whence, std::u16string_view failureText)
{
    const off_t result = lseek(fd, static_cast<off_t>(offset), whence);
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
    if (ftruncate(fd, GetPos()) != 0)
        throw Win32Error(kModule, __LINE__, u"Cannot truncate file.");
}

void FileStream::SetSize(uint32_t size)
{
    const int32_t pos = GetPos();
    SetPos(static_cast<int32_t>(size));
    Truncate();
    SetPos(pos);
}

// --- encoding detection

uint32_t TextUnicodeFlags(const uint8_t* bytes, uint32_t size)
{
    uint32_t flags = 0;
    if (size % 2 != 0)
        flags |= kTextOddLength;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        flags |= kTextSignature;
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        flags |= kTextReverseSignature;

    const uint32_t units = size / 2;
    bool allHighZero = units > 0, allLowZero = units > 0;
    uint32_t highZeroOnly = 0, lowZeroOnly = 0;
    for (uint32_t i = 0; i < units; ++i) {
        const uint8_t lo = bytes[2 * i], hi = bytes[2 * i + 1];
        const uint16_t unit = static_cast<uint16_t>(lo | hi << 8);
        allHighZero = allHighZero && hi == 0;
        allLowZero = allLowZero && lo == 0;
        if (lo == 0 || hi == 0)
            flags |= kTextNullBytes;
        // Zero bytes on odd offsets mean little-endian Latin text, on even offsets big-endian.
        if (hi == 0 && lo != 0)
            ++highZeroOnly;
        if (lo == 0 && hi != 0)
            ++lowZeroOnly;
        // Tab, line feed, carriage return, space and the ideographic space; each holds a zero
        // byte, so ASCII or UTF-8 text never matches.
        switch (unit) {
        case 0x0009: case 0x000A: case 0x000D: case 0x0020: case 0x3000:
            flags |= kTextControls;
            break;
        case 0x0900: case 0x0A00: case 0x0D00: case 0x2000: case 0x0030:
            flags |= kTextReverseControls;
            break;
        case 0x0000: case 0xFFFE: case 0xFFFF: case 0x0A0D:  // NUL, reversed mark, non-character, packed CR LF
            flags |= kTextIllegalChars;
            break;
        default:
            break;
        }
    }
    if (size % 2 == 0 && allHighZero)
        flags |= kTextAscii16;
    else if (size % 2 == 0 && allLowZero)
        flags |= kTextReverseAscii16;
    if (size % 2 != 0 && size > 0 && bytes[size - 1] == 0)
        flags |= kTextNullBytes;
    if (highZeroOnly > lowZeroOnly)
        flags |= kTextStatistics;
    else if (lowZeroOnly > highZeroOnly)
        flags |= kTextReverseStatistics;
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
            throw Error(kModule, __LINE__, u"LoadUnicodeFromStream: UTF-32 LE encoding not supported.");
        case TextEncoding::Utf32Be:
            throw Error(kModule, __LINE__, u"LoadUnicodeFromStream: UTF-32 BE encoding not supported.");
        case TextEncoding::Utf16Be:
            throw Error(kModule, __LINE__, u"LoadUnicodeFromStream: UTF-16 BE encoding not supported.");
        case TextEncoding::Utf16Le:
            bytes.SetPos(static_cast<int32_t>(bomLength));
            bytes.ReadAllWide(out);
            break;
        case TextEncoding::Utf8Bom:
            MultiByteToWide(out, bytes.GetData() + bomLength, bytes.GetSize() - bomLength);
            break;
        case TextEncoding::Ansi:
            MultiByteToWide(out, bytes.GetData(), bytes.GetSize());
            break;
        }
    } catch (Error& error) {
        error.AddMessage(kModule, __LINE__, u"Cannot load Unicode characters from stream.");
        throw;
    }
}

void LoadUnicodeFromFile(const std::u16string& path, std::u16string& out)
{
    try {
        FileStream file(path);
        LoadUnicodeFromStream(file, out);
    } catch (Error& error) {
        error.AddMessage(kModule, __LINE__, u"Cannot load Unicode characters from file: " + path);
        throw;
    }
}

}  // namespace common
