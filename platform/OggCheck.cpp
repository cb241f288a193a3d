/*
 * Walks an Ogg file from its first byte, checking that each page fits in the file and matches its
 * checksum, and reports the seconds of audio before the first fault. The first page must also hold
 * the Vorbis identification header, whose sample rate turns page positions into seconds. A fault
 * found before that rate is known makes the file Unplayable; a later one makes it Cut or Damaged.
 * The walk stops at the page flagged as the last, so bytes after it are not examined.
 */
#include "platform/OggCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr size_t PageHeaderSize = 27;
constexpr uint8_t EndOfStream = 0x04;
const char* const NotOggVorbis = "not an Ogg Vorbis file";

// The page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, initial value 0.
uint32_t OggCrc(uint32_t crc, const uint8_t* bytes, size_t size)
{
    // Built once, on the first call. Each entry is the effect of one top byte after eight shifts,
    // letting the loop below take a byte at a time.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
    return crc;
}

// The checksum of a page is taken with its own field (bytes 22 to 25) read as zeros.
uint32_t PageCrc(const uint8_t* page, size_t size)
{
    const uint8_t zeros[4] = {};
    // OggCrc continues from the value passed in, so three calls act as one run over the page.
    // `size` must be at least 26.
    const uint32_t head = OggCrc(OggCrc(0, page, 22), zeros, 4);
    return OggCrc(head, page + 26, size - 26);
}

uint32_t ReadU32(const uint8_t* p)
{
    // Assembled byte by byte, so `p` needs no alignment: 44 AC 00 00 in hex gives 44100.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string AfterSeconds(const char* what, double seconds)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s after %.1f s", what, seconds);
    return text;
}

}  // namespace

OggCheck CheckOgg(const std::vector<uint8_t>& bytes)
{
    OggCheck check;
    if (bytes.empty()) {
        check.problem = "the file is empty";
        return check;
    }
    uint32_t rate = 0;
    int64_t lastGranule = 0;
    bool ended = false;
    for (size_t pos = 0; pos < bytes.size() && !ended;) {
        const double seconds = rate ? double(lastGranule) / rate : 0.0;
        const uint8_t* page = bytes.data() + pos;
        const size_t left = bytes.size() - pos;
        bool whole = left >= PageHeaderSize && std::memcmp(page, "OggS", 4) == 0;
        size_t size = 0;
        if (whole) {
            // Byte 26 counts the table entries after the header, and their sum is the body length:
            // entries 255 and 45 give 27 + 2 + 300 = 329 bytes.
            const size_t segments = page[26];
            size = PageHeaderSize + segments;
            for (size_t i = 0; i < segments && size <= left; ++i)
                size += PageHeaderSize + i < left ? page[PageHeaderSize + i] : 0;
            whole = size <= left;
        }
        // Bytes that do not even begin as Ogg are some other file.
        if (pos == 0 && std::memcmp(page, "OggS", std::min<size_t>(left, 4)) != 0) {
            check.problem = NotOggVorbis;
            return check;
        }
        // A fragment shorter than a header, or a page running past the end, counts as cut. Other
        // bytes where a page should start fall through to the damage case.
        if (!whole && (left < PageHeaderSize || std::memcmp(page, "OggS", 4) == 0)) {
            check.state = rate ? OggCheck::State::Cut : OggCheck::State::Unplayable;
            check.seconds = seconds;
            check.problem = rate ? AfterSeconds("the track is cut short: it ends", seconds) : "the file is cut short";
            return check;
        }
        // Testing `whole` first keeps PageCrc within the buffer.
        if (!whole || PageCrc(page, size) != ReadU32(page + 22)) {
            check.state = rate ? OggCheck::State::Damaged : OggCheck::State::Unplayable;
            check.seconds = seconds;
            check.problem = rate ? AfterSeconds("the track is damaged", seconds)
                                 : "the file is not a readable Ogg track";
            return check;
        }
        const uint8_t* body = page + PageHeaderSize + page[26];
        if (pos == 0) {
            // The first packet is Vorbis's identification header: the sample rate sits at byte 12.
            if (size - (body - page) < 16 || body[0] != 1 || std::memcmp(body + 1, "vorbis", 6) != 0 ||
                !(rate = ReadU32(body + 12))) {
                check.problem = NotOggVorbis;
                return check;
            }
        }
        int64_t granule = 0;
        std::memcpy(&granule, page + 6, 8);  // little-endian, as every target here
        // Zero and negative positions carry no usable time, so the last positive one stands:
        // 441000 at 44100 Hz is 10.0 s.
        if (granule > 0)
            lastGranule = granule;
        ended = (page[5] & EndOfStream) != 0;
        pos += size;
    }
    // `rate` cannot be zero here, because the first page returns early without one.
    check.seconds = double(lastGranule) / rate;
    // Every page was sound, but the file stopped at a page boundary before the closing page.
    if (!ended) {
        check.state = OggCheck::State::Cut;
        check.problem = AfterSeconds("the track is cut short: it ends", check.seconds);
        return check;
    }
    check.state = OggCheck::State::Whole;
    return check;
}

}  // namespace platform
