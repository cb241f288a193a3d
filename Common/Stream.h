#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Byte streams. Unsupported operations and range violations throw common::Error.
// Sizes and byte counts are unsigned 32-bit, positions signed 32-bit.
namespace common {

class Stream {
public:
    virtual ~Stream() = default;
    virtual void Write(const void* data, uint32_t n);
    virtual void Flush();
    virtual uint32_t Read(void* buffer, uint32_t n);   // bytes read, 0 at the end
    virtual void ReadExact(void* buffer, uint32_t n);  // exactly n bytes or an error
    virtual bool IsEnd();
    virtual uint32_t Skip(uint32_t n);  // bytes skipped

    // Appends the rest of `source` to this stream; returns the bytes copied.
    uint32_t CopyFrom(Stream& source);
    // Reads the rest of this stream as UTF-16 little-endian text.
    void ReadAllWide(std::u16string& out);
};

class SeekableStream : public Stream {
public:
    bool IsEnd() override;
    uint32_t Skip(uint32_t n) override;

    virtual uint32_t GetSize() = 0;
    virtual int32_t GetPos() = 0;
    virtual void SetPos(int32_t pos) = 0;
    virtual int32_t MovePos(int32_t delta);        // returns the new position
    virtual int32_t SetPosFromEnd(int32_t delta);  // returns the new position
    virtual void Rewind();
    virtual void SetSize(uint32_t size);
    virtual void Truncate();
    virtual void Clear();
};

// A fixed block of memory. With a null `data` the stream allocates (and owns) `size` bytes.
// The position may be set anywhere; reads and writes outside the block throw.
class MemoryStream : public SeekableStream {
public:
    MemoryStream(void* data, int32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    void Write(const void* data, uint32_t n) override;
    uint32_t Read(void* buffer, uint32_t n) override;
    void ReadExact(void* buffer, uint32_t n) override;
    uint32_t GetSize() override;
    int32_t GetPos() override;
    void SetPos(int32_t pos) override;
    void Rewind() override;

private:
    uint8_t* data;
    int32_t size;
    int32_t pos = 0;
    bool ownsData = false;
};

// A growable byte buffer: starts with 8 bytes of capacity, grows by a quarter (at least to
// what a write needs) and gives memory back when shrunk to half its capacity or less.
class VectorStream : public SeekableStream {
public:
    VectorStream();

    void Write(const void* data, uint32_t n) override;
    uint32_t Read(void* buffer, uint32_t n) override;
    void ReadExact(void* buffer, uint32_t n) override;
    uint32_t GetSize() override;
    int32_t GetPos() override;
    void SetPos(int32_t pos) override;
    void Rewind() override;
    void SetSize(uint32_t newSize) override;

    void SetCapacity(uint32_t newCapacity);
    uint32_t GetCapacity() const { return capacity; }
    const uint8_t* GetData() const { return data.get(); }

private:
    void Reallocate(uint32_t newCapacity);

    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    uint32_t capacity = 8;
    int32_t pos = 0;
};

// Buffered UTF-16 little-endian code units from a stream (not owned).
class WCharReader {
public:
    explicit WCharReader(Stream& stream);

    bool Fill();                  // false when the stream has nothing more
    bool GetChar(char16_t& ch);   // next unit, false at the end
    bool PeekChar(char16_t& ch);  // the same without consuming it

private:
    Stream& stream;
    char16_t buffer[4096];
    uint32_t index = 0;
    uint32_t available = 0;
};

}  // namespace common
