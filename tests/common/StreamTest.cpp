/*
 * Exercises byte streams over a fixed memory block and over a growing buffer, then the helpers
 * that a base stream builds on an overridden Read, and finally a reader that takes UTF-16 units
 * from a stream. Each test builds its own streams, moves the position, and checks return values,
 * position, size, capacity and contents after each step, so the order of calls within a test
 * matters. Failing calls go through ErrorText, which turns the thrown error into comparable text.
 * After a refused call the tests often look at the stream again, because an error must leave its
 * state unchanged.
 */
#include "Common/Error.h"
#include "Common/Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using common::Error;
using common::MemoryStream;
using common::VectorStream;

// The one line of a stream error, without its "[Stream,line] " prefix.
std::u16string ErrorText(const std::function<void()>& action)
{
    // Only common::Error is caught here; an exception of another type escapes and fails the
    // calling test by itself.
    try {
        action();
    } catch (const Error& e) {
        EXPECT_EQ(e.messages.size(), 1u);
        const std::u16string& line = e.messages.back();
        EXPECT_EQ(line.rfind(u"[Stream,", 0), 0u) << "located in Stream";
        // The search finds the end of the location prefix and the 2 steps over the bracket and
        // blank, so "[Stream,12] Text" yields "Text". The line number is thus free to change
        // without breaking the expectations.
        return line.substr(line.find(u"] ") + 2);
    }
    // Reached when the action returned normally. The failure is recorded without stopping the
    // test, and the empty result then also mismatches the expected text.
    ADD_FAILURE() << "no error";
    return {};
}

TEST(MemoryStream, ReadsClampAtTheEnd)
{
    uint8_t block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryStream s(block, 10);
    uint8_t buffer[8] = {};
    s.SetPos(8);
    // From position 8 of 10 only two bytes are left, so a request for 5 is shortened to 2 and is
    // not an error. Once at the end, the next read returns 0.
    EXPECT_EQ(s.Read(buffer, 5), 2u);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(s.GetPos(), 10);
    EXPECT_TRUE(s.IsEnd());
    EXPECT_EQ(s.Read(buffer, 5), 0u);
    s.SetPos(8);
    // Unlike Read, ReadExact refuses a request it can't fill completely. It checks before moving,
    // so the two remaining bytes can still be read afterwards.
    EXPECT_EQ(ErrorText([&] { s.ReadExact(buffer, 5); }),
              u"Cannot read (2) 5 bytes from memory stream - position out of range (pos: 8, size: 10)");
    EXPECT_EQ(s.GetPos(), 8) << "a failed read leaves the position";
    s.ReadExact(buffer, 2);
    EXPECT_EQ(s.GetPos(), 10);
}

// Both stream types word a range error alike: the request, the position and the size.
TEST(Stream, RangeErrorsShowRequestPositionAndSize)
{
    enum Op { Read, ReadExact, Write };
    const struct {
        bool vector;
        int32_t pos;
        Op op;
        uint32_t count;
        const char16_t* text;
    } cases[] = {
        {false, -1, Read, 1, u"Cannot read 1 bytes from memory stream - position out of range (pos: -1, size: 10)"},
        {false, -1, ReadExact, 1,
         u"Cannot read (2) 1 bytes from memory stream - position out of range (pos: -1, size: 10)"},
        {false, -1, Write, 1, u"Cannot write 1 bytes to memory stream - position out of range (pos: -1, size: 10)"},
        {false, 20, Read, 4,  // a position past the end is accepted without a check
         u"Cannot read 4 bytes from memory stream - position out of range (pos: 20, size: 10)"},
        {false, 8, Write, 3, u"Cannot write 3 bytes to memory stream - position out of range (pos: 8, size: 10)"},
        {true, -1, Write, 1,
         u"Cannot write 1 bytes to VectorStream stream - position out of range (pos: -1, size: 10)"},
        {true, -1, Read, 1,
         u"Cannot read 1 bytes from VectorStream stream - position out of range (pos: -1, size: 10)"},
        {true, 9, ReadExact, 2,
         u"Cannot read (2) 2 bytes from VectorStream stream - position out of range (pos: 9, size: 10)"},
    };
    for (const auto& c : cases) {
        // Fresh streams for each case keep one refused call from influencing the next. Both are
        // built whatever the case needs, and both hold 10 bytes so that the expected size is the
        // same.
        uint8_t block[10] = {};
        MemoryStream memory(block, 10);
        VectorStream vector;
        vector.Write(block, 10);
        // The cast gives both branches of the conditional the common base type, so that s binds to
        // the chosen stream itself and calls dispatch to it.
        common::SeekableStream& s = c.vector ? static_cast<common::SeekableStream&>(vector) : memory;
        // Writing left the vector stream at position 10, so the case's position must be set after
        // the fill. SetPos takes -1 and 20 without complaint; the error comes from the following
        // read or write.
        s.SetPos(c.pos);
        uint8_t buffer[8] = {};
        EXPECT_EQ(ErrorText([&] {
                      if (c.op == Read)
                          s.Read(buffer, c.count);
                      else if (c.op == ReadExact)
                          s.ReadExact(buffer, c.count);
                      else
                          s.Write(buffer, c.count);
                  }),
                  c.text);
    }
}

TEST(MemoryStream, HugeCountsAndSizeChangesAreRefused)
{
    uint8_t block[10] = {};
    MemoryStream s(block, 10);
    uint8_t buffer[4] = {};
    // A count that would wrap a 32-bit sum is still out of range.
    s.SetPos(1);
    // With position 1, the sum 1 + 0xFFFFFFFF is 0 in 32 bits, which would pass a simple
    // comparison with the size 10. Starting at position 0 would not show this.
    EXPECT_THROW(s.ReadExact(buffer, 0xFFFFFFFFu), Error);
    EXPECT_THROW(s.Write(buffer, 0xFFFFFFFFu), Error);
    EXPECT_EQ(ErrorText([&] { s.SetSize(3); }), u"Stream class # doesn't support size setting.");
    EXPECT_EQ(ErrorText([&] { s.Clear(); }), u"Stream class # doesn't support size setting.");
}

TEST(MemoryStream, WritesIntoTheBlockAndOwnsAnAllocatedOne)
{
    // With a null block the stream supplies the 4 bytes itself. The two writes fill it exactly,
    // and the size stays at 4 because this stream type doesn't grow.
    MemoryStream s(nullptr, 4);
    s.Write("ab", 2);
    s.Write("cd", 2);
    EXPECT_EQ(s.GetSize(), 4u);
    s.Rewind();
    char text[4];
    s.ReadExact(text, 4);
    EXPECT_EQ(std::memcmp(text, "abcd", 4), 0);
    // From the end of 4 bytes, -1 gives position 3, and moving by -2 gives 1. Skip then clamps
    // like Read: 3 bytes remain of the 100 asked for.
    EXPECT_EQ(s.SetPosFromEnd(-1), 3);
    EXPECT_EQ(s.MovePos(-2), 1);
    EXPECT_EQ(s.Skip(100), 3u);
    EXPECT_TRUE(s.IsEnd());
}

TEST(VectorStream, GrowsByAQuarterOrToWhatAWriteNeeds)
{
    VectorStream s;
    EXPECT_EQ(s.GetCapacity(), 8u);
    const std::vector<uint8_t> bytes(200, 7);
    s.Write(bytes.data(), 9);
    EXPECT_EQ(s.GetCapacity(), 10u);  // max(8 + 2, 9)
    // A quarter more would be 10 + 2 = 12, which is too small for 9 + 100 = 109 bytes, so the
    // capacity becomes exactly what the write needs.
    s.Write(bytes.data(), 100);
    EXPECT_EQ(s.GetCapacity(), 109u);
    EXPECT_EQ(s.GetSize(), 109u);
    // The buffer is exactly full at 109, so even one byte forces growth. This time the quarter
    // wins: 136 is more than the 110 needed.
    s.Write(bytes.data(), 1);
    EXPECT_EQ(s.GetCapacity(), 136u);  // 109 + 27
    EXPECT_EQ(s.GetPos(), 110);
}

TEST(VectorStream, OverwritesInPlaceAndZeroesAGapBeforeAWrite)
{
    VectorStream s;
    s.Write("abcdef", 6);
    s.SetPos(2);
    // Writing inside the existing data replaces bytes 2 and 3 and leaves the size alone, since the
    // write ends at 4, before the end at 6.
    s.Write("XY", 2);
    EXPECT_EQ(s.GetSize(), 6u);
    EXPECT_EQ(std::memcmp(s.GetData(), "abXYef", 6), 0);
    // Position 9 lies three bytes past the size 6. The write must clear bytes 6 to 8 before
    // storing Z at 9, or old buffer contents would become part of the stream.
    s.SetPos(9);
    s.Write("Z", 1);
    EXPECT_EQ(s.GetSize(), 10u);
    EXPECT_EQ(std::memcmp(s.GetData() + 6, "\0\0\0Z", 4), 0);
}

// The position is a signed 32-bit value: a write that would carry it past 0x7FFFFFFF is
// refused like the other range errors, and the stream is left as it was.
TEST(VectorStream, RefusesAWriteThatWouldCarryThePositionPastTheSignedRange)
{
    struct Case {
        int32_t pos;
        uint32_t n;
        const char16_t* message;
    };
    // The second case ends at 0x7FFFFFF0 + 0x20 = 0x80000010, just outside the signed range. In
    // the third, 3 + 0xFFFFFFFF wraps to 2 in 32 bits, so the sum has to be checked in a wider
    // type or by subtraction.
    const Case cases[] = {
        {0x7FFFFFFF, 1,
         u"Cannot write 1 bytes to VectorStream stream - position out of range (pos: 2147483647, size: 3)"},
        {0x7FFFFFF0, 0x20,
         u"Cannot write 32 bytes to VectorStream stream - position out of range (pos: 2147483632, size: 3)"},
        {3, 0xFFFFFFFFu,
         u"Cannot write 4294967295 bytes to VectorStream stream - position out of range (pos: 3, size: 3)"},
    };
    for (const Case& c : cases) {
        VectorStream s;
        s.Write("abc", 3);
        s.SetPos(c.pos);
        // One source byte is enough even for the huge counts, because the refusal has to come
        // before any data is copied.
        uint8_t b = 0;
        EXPECT_EQ(ErrorText([&] { s.Write(&b, c.n); }), c.message);
        EXPECT_EQ(s.GetPos(), c.pos);
        EXPECT_EQ(s.GetSize(), 3u);
        EXPECT_EQ(std::memcmp(s.GetData(), "abc", 3), 0);
    }
}

TEST(VectorStream, SetSizeShrinksOnlyBelowHalfTheCapacity)
{
    struct Case {
        uint32_t size, capacity, newSize, expectedCapacity;
    };
    const Case cases[] = {
        {20, 25, 3, 8},    // 25 >= 6: shrink to max(3, 8)
        {20, 30, 16, 30},  // 30 < 32: keep
        {20, 40, 20, 40},  // same size: nothing
        {20, 40, 12, 12},  // 40 >= 24: shrink to 12
        {20, 25, 24, 25},  // grows within the capacity
        {20, 25, 26, 31},  // grows by a quarter
        {20, 25, 60, 60},  // grows to the size asked
    };
    const std::vector<uint8_t> bytes(64, 0xAB);
    for (const Case& c : cases) {
        VectorStream s;
        // Reserving first makes the write fit without growing, so each case starts from exactly
        // the capacity in its row.
        s.SetCapacity(c.capacity);
        s.Write(bytes.data(), c.size);
        s.SetSize(c.newSize);
        EXPECT_EQ(s.GetSize(), c.newSize);
        EXPECT_EQ(s.GetCapacity(), c.expectedCapacity) << c.size << " -> " << c.newSize;
        EXPECT_EQ(s.GetPos(), static_cast<int32_t>(c.size)) << "the position is never adjusted";
        // Only the shorter of the old and new sizes has known contents: going from 20 to 26
        // compares 20 bytes, and going from 20 to 3 compares 3.
        const uint32_t kept = std::min(c.size, c.newSize);
        EXPECT_EQ(std::memcmp(s.GetData(), bytes.data(), kept), 0);
    }
    VectorStream s;
    s.Write("abcdef", 6);
    s.SetPos(2);
    // Truncate cuts the stream at the current position, so the size drops from 6 to 2.
    s.Truncate();
    EXPECT_EQ(s.GetSize(), 2u);
    s.Clear();
    EXPECT_EQ(s.GetSize(), 0u);
}

TEST(VectorStream, SetCapacityRefusesLessThanTheSize)
{
    VectorStream s;
    // Zero is refused even on an empty stream, where it isn't less than the size. A capacity equal
    // to a non-zero size is allowed, as the 6 further down shows.
    EXPECT_EQ(ErrorText([&] { s.SetCapacity(0); }),
              u"Cannot change capacity of VectorStream stream (size: 0, desired capacity: 0).");
    s.Write("abcdef", 6);
    EXPECT_EQ(ErrorText([&] { s.SetCapacity(5); }),
              u"Cannot change capacity of VectorStream stream (size: 6, desired capacity: 5).");
    EXPECT_EQ(s.GetCapacity(), 8u);
    s.SetCapacity(6);
    EXPECT_EQ(s.GetCapacity(), 6u);
    EXPECT_EQ(std::memcmp(s.GetData(), "abcdef", 6), 0);
}

// Counts reads so that the base-class helpers can be watched.
class CountingStream : public common::Stream {
public:
    explicit CountingStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
    uint32_t Read(void* buffer, uint32_t n) override
    {
        ++reads;
        // pos grows by at most what is left, so it can't pass bytes.size() and the unsigned
        // subtraction can't wrap. At the end k is 0, yet the call still counts as a read.
        const uint32_t k = std::min<uint32_t>(n, static_cast<uint32_t>(bytes.size() - pos));
        std::memcpy(buffer, bytes.data() + pos, k);
        pos += k;
        return k;
    }
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    int reads = 0;
};

TEST(Stream, BaseOperationsAndDefaults)
{
    // The base class can be created on its own. Its read, write and end test throw until a derived
    // class overrides them, while Flush does nothing that needs support.
    common::Stream plain;
    uint8_t b = 0;
    EXPECT_EQ(ErrorText([&] { plain.Write(&b, 1); }), u"Stream class doesn't support write.");
    EXPECT_EQ(ErrorText([&] { plain.Read(&b, 1); }), u"Stream class doesn't support read.");
    EXPECT_EQ(ErrorText([&] { plain.IsEnd(); }), u"Stream class doesn't support testing for end.");
    plain.Flush();

    CountingStream s(std::vector<uint8_t>(5000, 1));
    s.ReadExact(&b, 0);
    EXPECT_EQ(s.reads, 0) << "an empty ReadExact never reads";
    // Two reads for 4097 bytes show that Skip fetches the data in pieces instead of asking for the
    // whole count at once. The later Skip gets the remaining 5000 - 4097 = 903 bytes.
    EXPECT_EQ(s.Skip(4097), 4097u);
    EXPECT_EQ(s.reads, 2);
    EXPECT_EQ(s.Skip(10000), 903u);
    uint8_t buffer[4];
    EXPECT_EQ(ErrorText([&] { s.ReadExact(buffer, 4); }), u"Stream read error: 0/4 bytes read.");
}

TEST(Stream, CopyFromAppendsTheRestOfTheSource)
{
    // Multiplying by 7 gives a byte pattern that differs between neighbours, so a chunk copied to
    // the wrong offset would show in the comparison.
    std::vector<uint8_t> bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    MemoryStream source(bytes.data(), 10000);
    // Copying starts at the source's current position, which leaves 9900 bytes, and goes after the
    // one byte already in the target.
    source.SetPos(100);
    VectorStream target;
    target.Write("x", 1);
    EXPECT_EQ(target.CopyFrom(source), 9900u);
    EXPECT_EQ(target.GetSize(), 9901u);
    EXPECT_EQ(std::memcmp(target.GetData() + 1, bytes.data() + 100, 9900), 0);
}

TEST(Stream, ReadAllWideReadsLittleEndianUnits)
{
    // The odd length gives 4096 whole units and one byte left over. The pair 0x41, 0x01 reads as
    // 0x0141 when the low byte comes first.
    std::vector<uint8_t> bytes(8193);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        bytes[i] = 'A';
        bytes[i + 1] = 0x01;
    }
    MemoryStream odd(bytes.data(), 8193);
    std::u16string text;
    EXPECT_EQ(ErrorText([&] { odd.ReadAllWide(text); }), u"End of data inside an Unicode character.");
    EXPECT_EQ(text.size(), 4096u) << "the first read was appended";
    EXPECT_EQ(text[0], u'\u0141');

    MemoryStream even(bytes.data(), 8192);
    // text still holds 4096 units from the failed call. The same count afterwards shows that the
    // old contents are replaced, not extended.
    even.ReadAllWide(text);
    EXPECT_EQ(text.size(), 4096u);
    MemoryStream exact(bytes.data(), 4);
    exact.ReadAllWide(text);
    EXPECT_EQ(text, u"\u0141\u0141");
}

TEST(WCharReader, ReadsUnitsAcrossRefills)
{
    // The two marked units sit on either side of index 4096, where the reader has to fetch more
    // data. A unit lost or repeated there would show up as an x.
    std::u16string text(5000, u'x');
    text[4095] = u'a';
    text[4096] = u'b';
    MemoryStream s(text.data(), static_cast<int32_t>(text.size() * 2));
    common::WCharReader reader(s);
    char16_t c = 0;
    for (int i = 0; i < 4095; ++i)
        ASSERT_TRUE(reader.GetChar(c));
    EXPECT_TRUE(reader.PeekChar(c));
    EXPECT_EQ(c, u'a');
    EXPECT_TRUE(reader.GetChar(c));
    EXPECT_TRUE(reader.PeekChar(c));  // refills
    EXPECT_EQ(c, u'b');
    int rest = 0;
    while (reader.GetChar(c))
        ++rest;
    // The count includes the b, because peeking at it didn't consume it.
    EXPECT_EQ(rest, 5000 - 4096);
    EXPECT_FALSE(reader.PeekChar(c));

    // The first unit is complete, but the error already comes with the first GetChar, because the
    // odd byte is noticed when the data is fetched and not when it is reached.
    uint8_t three[3] = {'a', 0, 'b'};
    MemoryStream oddStream(three, 3);
    common::WCharReader oddReader(oddStream);
    EXPECT_EQ(ErrorText([&] { oddReader.GetChar(c); }), u"WCharReader: End of stream inside Unicode character.");
}

}  // namespace
