/*
 * Moves bytes through a fixed memory block or a growing buffer, and reads UTF-16 units from any
 * stream. The base class throws for Write, Read and IsEnd; its copy and skip helpers are built on
 * the virtual Read and Write and take a read shorter than requested as the end of the data. The
 * seekable layer derives moving, end tests and truncation from the size and position calls. Both
 * memory streams accept any position in SetPos and check it only when data is transferred, so a
 * bad position shows up at the next read or write.
 */
#include "Common/Stream.h"

#include "Common/Error.h"
#include "Common/Format.h"

#include <algorithm>
#include <cstring>

namespace common {

namespace {

constexpr std::u16string_view kModule = u"Stream";

// Range checks in 64 bits: a position plus a byte count must not wrap.
bool InRange(int64_t pos, int64_t n, int64_t size)
{
    // With n = 0 a position equal to the size still passes, which lets Read at the very end return
    // 0 instead of throwing.
    return pos >= 0 && pos + n <= size;
}

std::u16string RangeMessage(std::u16string_view text, uint32_t n, int32_t pos, uint32_t size)
{
    return Format(text).Arg(n).Arg(pos).Arg(size).Str();
}

}  // namespace

// --- Stream

void Stream::Write(const void*, uint32_t)
{
    throw Error(kModule, __LINE__, u"Stream class doesn't support write.");
}

void Stream::Flush() {}

uint32_t Stream::Read(void*, uint32_t)
{
    throw Error(kModule, __LINE__, u"Stream class doesn't support read.");
}

void Stream::ReadExact(void* buffer, uint32_t n)
{
    if (n == 0)
        return;
    // Read is called just once, so a short read is an error here even if more data would follow.
    // The bytes it did deliver are already consumed by then.
    const uint32_t got = Read(buffer, n);
    if (got != n)
        throw Error(kModule, __LINE__, Format(u"Stream read error: #/# bytes read.").Arg(got).Arg(n).Str());
}

bool Stream::IsEnd()
{
    throw Error(kModule, __LINE__, u"Stream class doesn't support testing for end.");
}

uint32_t Stream::Skip(uint32_t n)
{
    uint8_t scratch[4096];
    uint32_t total = 0;
    while (n > 0) {
        const uint32_t chunk = std::min<uint32_t>(n, sizeof scratch);
        const uint32_t got = Read(scratch, chunk);
        total += got;
        n -= got;
        // A short read is taken as the end, so the total can be less than was requested.
        if (got < chunk)
            break;
    }
    return total;
}

uint32_t Stream::CopyFrom(Stream& source)
{
    uint8_t buffer[4096];
    uint32_t total = 0;
    uint32_t got;
    // Goes on only while the buffer comes back full. A source of exactly 4096 bytes takes a second
    // read, which returns 0 and ends the loop.
    do {
        got = source.Read(buffer, sizeof buffer);
        if (got > 0) {
            Write(buffer, got);
            total += got;
        }
    } while (got == sizeof buffer);
    return total;
}

void Stream::ReadAllWide(std::u16string& out)
{
    out.clear();
    char16_t buffer[4096];
    uint32_t got;
    do {
        got = Read(buffer, sizeof buffer);
        // A full buffer is 8192 bytes and therefore even, so only the last, shorter read can split
        // a character.
        if (got % 2 != 0)
            throw Error(kModule, __LINE__, u"End of data inside an Unicode character.");
        out.append(buffer, got / 2);
    } while (got == sizeof buffer);
}

// --- SeekableStream

bool SeekableStream::IsEnd()
{
    return static_cast<int64_t>(GetPos()) == static_cast<int64_t>(GetSize());
}

uint32_t SeekableStream::Skip(uint32_t n)
{
    const uint32_t left = GetSize() - static_cast<uint32_t>(GetPos());
    const uint32_t k = std::min(n, left);
    MovePos(static_cast<int32_t>(k));
    return k;
}

int32_t SeekableStream::MovePos(int32_t delta)
{
    // The sum is formed in 64 bits because two 32-bit values could overflow. The position is read
    // back afterwards, so the caller gets what the stream really holds.
    SetPos(static_cast<int32_t>(static_cast<int64_t>(GetPos()) + delta));
    return GetPos();
}

int32_t SeekableStream::SetPosFromEnd(int32_t delta)
{
    // The delta is added to the size, so going back from the end takes a negative one: size 100
    // and delta -10 give position 90.
    SetPos(static_cast<int32_t>(static_cast<int64_t>(GetSize()) + delta));
    return GetPos();
}

void SeekableStream::Rewind()
{
    SetPos(0);
}

void SeekableStream::SetSize(uint32_t)
{
    // The `#` is part of the text: no class name is filled in.
    throw Error(kModule, __LINE__, u"Stream class # doesn't support size setting.");
}

void SeekableStream::Truncate()
{
    // Cuts at the current position through the virtual SetSize, so a stream that does not override
    // SetSize throws here.
    SetSize(static_cast<uint32_t>(GetPos()));
}

void SeekableStream::Clear()
{
    SetSize(0);
}

// --- MemoryStream

MemoryStream::MemoryStream(void* data, int32_t size) : data(static_cast<uint8_t*>(data)), size(size)
{
    // The parameter hides the member, hence this->. A block passed in by the caller is not freed
    // here and must outlive the stream.
    if (this->data == nullptr) {
        this->data = new uint8_t[size > 0 ? size : 0];
        ownsData = true;
    }
}

MemoryStream::~MemoryStream()
{
    if (ownsData)
        delete[] data;
}

void MemoryStream::Write(const void* source, uint32_t n)
{
    // The whole range is checked before anything is copied: a write that does not fit changes
    // neither the block nor the position.
    if (!InRange(pos, n, size))
        throw Error(kModule, __LINE__,
                    RangeMessage(u"Cannot write # bytes to memory stream - position out of range (pos: #, size: #)", n,
                                 pos, size));
    if (n > 0)
        std::memcpy(data + pos, source, n);
    pos += static_cast<int32_t>(n);
}

uint32_t MemoryStream::Read(void* buffer, uint32_t n)
{
    // Only the position is checked; the count is then cut to what is left. With size 10 and
    // position 8, a request for 5 bytes returns 2.
    if (!InRange(pos, 0, size))
        throw Error(kModule, __LINE__,
                    RangeMessage(u"Cannot read # bytes from memory stream - position out of range (pos: #, size: #)", n,
                                 pos, size));
    const uint32_t k = std::min(static_cast<uint32_t>(size - pos), n);
    if (k > 0)
        std::memcpy(buffer, data + pos, k);
    pos += static_cast<int32_t>(k);
    return k;
}

void MemoryStream::ReadExact(void* buffer, uint32_t n)
{
    // Checks the full count up front, so unlike the base version a failure leaves the position
    // where it was.
    if (!InRange(pos, n, size))
        throw Error(
            kModule, __LINE__,
            RangeMessage(u"Cannot read (2) # bytes from memory stream - position out of range (pos: #, size: #)", n,
                         pos, size));
    if (n > 0)
        std::memcpy(buffer, data + pos, n);
    pos += static_cast<int32_t>(n);
}

uint32_t MemoryStream::GetSize()
{
    return static_cast<uint32_t>(size);
}

int32_t MemoryStream::GetPos()
{
    return pos;
}

void MemoryStream::SetPos(int32_t newPos)
{
    pos = newPos;
}

void MemoryStream::Rewind()
{
    pos = 0;
}

// --- VectorStream

VectorStream::VectorStream() : data(new uint8_t[8])  // left uninitialised: only `size` bytes are ever read
{
}

void VectorStream::Reallocate(uint32_t newCapacity)
{
    // The new block is filled before the old one is released, so a failed allocation leaves the
    // stream unchanged. The new capacity must not be below the size, since that many bytes are
    // copied.
    std::unique_ptr<uint8_t[]> block(new uint8_t[newCapacity]);
    if (size > 0)
        std::memcpy(block.get(), data.get(), size);
    data = std::move(block);
    capacity = newCapacity;
}

void VectorStream::Write(const void* source, uint32_t n)
{
    const int64_t end = static_cast<int64_t>(pos) + n;
    // The position is signed 32-bit: a write may not carry it past INT32_MAX.
    if (pos < 0 || end > INT32_MAX)
        throw Error(
            kModule, __LINE__,
            RangeMessage(u"Cannot write # bytes to VectorStream stream - position out of range (pos: #, size: #)", n,
                         pos, size));
    if (end > capacity) {
        // From a capacity of 8, a write ending at byte 9 gives 10, and one ending at byte 30 gives
        // exactly 30.
        const int64_t grown = std::min<int64_t>(capacity + capacity / 4, UINT32_MAX);
        Reallocate(static_cast<uint32_t>(std::max(grown, end)));
    }
    // A write past the end leaves no stale bytes in between.
    if (static_cast<uint32_t>(pos) > size)
        std::memset(data.get() + size, 0, pos - size);
    // Has to come after the zero fill, which starts at the old size. Overwriting bytes in the
    // middle leaves the size alone.
    size = std::max(size, static_cast<uint32_t>(end));
    if (n > 0)
        std::memcpy(data.get() + pos, source, n);
    pos = static_cast<int32_t>(end);
}

uint32_t VectorStream::Read(void* buffer, uint32_t n)
{
    if (!InRange(pos, 0, size))
        throw Error(
            kModule, __LINE__,
            RangeMessage(u"Cannot read # bytes from VectorStream stream - position out of range (pos: #, size: #)", n,
                         pos, size));
    const uint32_t k = std::min(size - static_cast<uint32_t>(pos), n);
    if (k > 0)
        std::memcpy(buffer, data.get() + pos, k);
    pos += static_cast<int32_t>(k);
    return k;
}

void VectorStream::ReadExact(void* buffer, uint32_t n)
{
    if (!InRange(pos, n, size))
        throw Error(
            kModule, __LINE__,
            RangeMessage(u"Cannot read (2) # bytes from VectorStream stream - position out of range (pos: #, size: #)",
                         n, pos, size));
    if (n > 0)
        std::memcpy(buffer, data.get() + pos, n);
    pos += static_cast<int32_t>(n);
}

uint32_t VectorStream::GetSize()
{
    return size;
}

int32_t VectorStream::GetPos()
{
    return pos;
}

void VectorStream::SetPos(int32_t newPos)
{
    pos = newPos;
}

void VectorStream::Rewind()
{
    pos = 0;
}

void VectorStream::SetSize(uint32_t newSize)
{
    if (newSize < size) {
        // Lowered before reallocating, so that only the bytes being kept are copied. The position
        // is not moved: if it now lies past the end, Read throws until it is set back.
        size = newSize;
        // Doubled in 64 bits so that a large size cannot wrap. Shrinking to 10 bytes at capacity
        // 40 reallocates to 10; shrinking to 3 stops at 8.
        if (capacity >= 2ull * newSize) {
            const uint32_t shrunk = std::max<uint32_t>(newSize, 8);
            if (shrunk != capacity)
                Reallocate(shrunk);
        }
    } else if (newSize > size) {
        if (newSize > capacity) {
            const int64_t grown = std::min<int64_t>(capacity + capacity / 4, UINT32_MAX);
            Reallocate(static_cast<uint32_t>(std::max<int64_t>(newSize, grown)));
        }
        // Zeroed so that no stale bytes come back.
        std::memset(data.get() + size, 0, newSize - size);
        size = newSize;
    }
}

void VectorStream::SetCapacity(uint32_t newCapacity)
{
    // Zero is refused even for an empty stream, as growing by a quarter needs something to start
    // from.
    if (newCapacity < size || newCapacity == 0)
        throw Error(kModule, __LINE__,
                    Format(u"Cannot change capacity of VectorStream stream (size: #, desired capacity: #).")
                        .Arg(size)
                        .Arg(newCapacity)
                        .Str());
    if (newCapacity != capacity)
        Reallocate(newCapacity);
}

// --- WCharReader

WCharReader::WCharReader(Stream& stream) : stream(stream) {}

bool WCharReader::Fill()
{
    // Overwrites the buffer from its start, so units not yet consumed would be lost. GetChar and
    // PeekChar call this only once the index has reached the available count.
    const uint32_t got = stream.Read(buffer, sizeof buffer);
    if (got % 2 != 0)
        throw Error(kModule, __LINE__, u"WCharReader: End of stream inside Unicode character.");
    available = got / 2;
    index = 0;
    return available > 0;
}

bool WCharReader::GetChar(char16_t& ch)
{
    // Both counters start at 0, so the first call fills the buffer. At the end of the data, every
    // further call asks the stream again.
    if (index == available && !Fill())
        return false;
    ch = buffer[index++];
    return true;
}

bool WCharReader::PeekChar(char16_t& ch)
{
    if (index == available && !Fill())
        return false;
    // The index stays put, so the next GetChar returns this same unit.
    ch = buffer[index];
    return true;
}

}  // namespace common
