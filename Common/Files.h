#pragma once
#include "Common/Stream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files as streams, and text files of any common encoding loaded as one UTF-16 string.
namespace common {

// Which files an open takes: any that reads (a pipe, as in `--Config=<(...)`, or a device), or
// regular files alone, as for data files.
enum class FileKinds { Any, RegularOnly };

// An existing file opened for reading. Failing system calls throw common::Win32Error; a file
// refused for its kind throws common::Error "Not a regular file but a named pipe (FIFO).".
class FileStream : public SeekableStream {
public:
    explicit FileStream(const std::u16string& path, FileKinds kinds = FileKinds::Any);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void Write(const void* data, uint32_t n) override;
    void Flush() override;
    uint32_t Read(void* buffer, uint32_t n) override;
    uint32_t GetSize() override;
    int32_t GetPos() override;
    void SetPos(int32_t pos) override;
    int32_t MovePos(int32_t delta) override;
    int32_t SetPosFromEnd(int32_t delta) override;
    void SetSize(uint32_t size) override;
    void Truncate() override;

    // False for a pipe, socket or device: those report no size and are read to their end.
    bool IsRegularFile() const;
    // The whole size, beyond 4 GiB too (GetSize keeps to 32 bits).
    uint64_t ByteCount() const;

private:
    int32_t Seek(int64_t offset, int whence, std::u16string_view failureText);

    intptr_t file;  // a FileHandle (SystemFiles.h)
};

enum class TextEncoding { Utf32Le = 1, Utf32Be = 2, Utf16Le = 3, Utf16Be = 4, Utf8Bom = 5, Ansi = 6 };

// Byte-order mark first, then the flag tests of TextUnicodeFlags. `bomLength` = bytes to skip.
TextEncoding DetectEncoding(const uint8_t* bytes, uint32_t size, uint32_t& bomLength);

// The IsTextUnicode flags this program decides on. Plain ASCII or UTF-8 text (no zero bytes,
// no byte-order mark) raises none of the flags that point to UTF-16.
enum TextUnicodeFlag : uint32_t {
    kTextAscii16 = 0x1,
    kTextStatistics = 0x2,
    kTextControls = 0x4,
    kTextSignature = 0x8,
    kTextReverseAscii16 = 0x10,
    kTextReverseStatistics = 0x20,
    kTextReverseControls = 0x40,
    kTextReverseSignature = 0x80,
    kTextIllegalChars = 0x100,
    kTextOddLength = 0x200,
    kTextNullBytes = 0x1000,
};
uint32_t TextUnicodeFlags(const uint8_t* bytes, uint32_t size);

// The "ANSI code page" is UTF-8; malformed sequences become U+FFFD, so this never fails.
void MultiByteToWide(std::u16string& out, const uint8_t* bytes, uint32_t size);

// What a reader of whole files takes: which kinds of file, and how many bytes. No real file of
// its kind (`kind`: "model") is larger than `maxBytes`, so a larger one is refused rather than
// read, with "The file is over # MB, larger than any model.", and a pipe is read that far only.
struct ReadRules {
    FileKinds kinds = FileKinds::Any;
    uint32_t maxBytes = 16u << 20;
    std::u16string_view kind = u"file of its kind";
};

// The whole of a file within `rules`.
void ReadWholeFile(const std::u16string& path, const ReadRules& rules, std::vector<uint8_t>& bytes);

// Reads `stream` from its position to its end and decodes it (UTF-16 LE, UTF-8 with or without
// a mark). UTF-32 and UTF-16 BE are refused with a note saying which bytes show it. An empty
// stream is an error. LoadUnicodeFromFile reads the file within `rules` first (a pipe or device
// to its end, so that `--Config=<(...)` works); an empty one fails like an empty file.
void LoadUnicodeFromStream(SeekableStream& stream, std::u16string& out);
void LoadUnicodeFromFile(const std::u16string& path, std::u16string& out, const ReadRules& rules = {});

}  // namespace common
