/*
 * Encodes stereo audio as Ogg Vorbis and gives it the requested name only once it is complete.
 * WriteOggVorbis passes a temporary path to Encode, then renames the result or removes it on
 * failure. Inside Encode, chunks of samples go into the analysis, its blocks become packets,
 * packets fill pages and pages are written out. Stack objects own the library state and the file,
 * so an exception at any step releases both.
 */
#include "tools/datagen/lib/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace datagen {

namespace {

// Owns the libvorbis state for one encode; the members are cleared in reverse order of set-up.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // These flags tell the destructor how far the set-up got, since Encode can throw before the
    // analysis and stream state exist.
    bool analysisReady = false;
    bool streamReady = false;

    Encoder()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder()
    {
        if (streamReady)
            ogg_stream_clear(&stream);
        if (analysisReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

class OutputFile {
public:
    explicit OutputFile(const std::string& path) : path(path), file(std::fopen(path.c_str(), "wb"))
    {
        if (!file)
            throw std::runtime_error(path + ": cannot create the file: " + std::strerror(errno));
    }
    ~OutputFile()
    {
        if (file)
            std::fclose(file);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(const unsigned char* data, long size)
    {
        if (size > 0 && std::fwrite(data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size))
            throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
    }
    void WritePage(const ogg_page& page)
    {
        Write(page.header, page.header_len);
        Write(page.body, page.body_len);
    }
    void Close()
    {
        const int result = std::fclose(file);
        // Cleared before the throw: even a failed fclose ends the stream, and the destructor must
        // not close it again. Buffered data may only reach the disk in that call, so its result
        // counts as a write result.
        file = nullptr;
        if (result != 0)
            throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
    }

private:
    std::string path;
    FILE* file;
};

void Encode(const std::string& path, const StereoBuffer& audio, const OggVorbisOptions& options)
{
    Encoder enc;
    // Refused settings throw before the output is opened, so no file is created for them.
    if (vorbis_encode_init_vbr(&enc.info, 2, SampleRate, options.quality) != 0)
        throw std::runtime_error(path + ": the Vorbis encoder refused its settings");
    for (const auto& [key, value] : options.tags)
        vorbis_comment_add_tag(&enc.comment, key.c_str(), value.c_str());
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.analysisReady = true;
    ogg_stream_init(&enc.stream, static_cast<int>(options.serialNumber));
    enc.streamReady = true;

    OutputFile out(path);
    ogg_packet identification, comments, codebooks;
    // The format requires these three headers ahead of the audio, in this order.
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&enc.stream, &identification);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    ogg_page page;
    // The headers get pages of their own, as decoders expect.
    while (ogg_stream_flush(&enc.stream, &page) != 0)
        out.WritePage(page);

    // Every block the analysis has ready becomes packets, and full pages go to the file.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
            vorbis_analysis(&enc.block, nullptr);
            vorbis_bitrate_addblock(&enc.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) != 0) {
                ogg_stream_packetin(&enc.stream, &packet);
                // Only full pages come out here; a partly filled one waits in the stream for more
                // packets or for the final flush.
                while (ogg_stream_pageout(&enc.stream, &page) != 0)
                    out.WritePage(page);
            }
        }
    };
    const size_t chunk = 4096;
    for (size_t position = 0; position < audio.Frames(); position += chunk) {
        // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
        const size_t count = std::min(chunk, audio.Frames() - position);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(count));
        std::memcpy(buffer[0], audio.left.data() + position, count * sizeof(float));
        std::memcpy(buffer[1], audio.right.data() + position, count * sizeof(float));
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(count));
        drain();
    }
    // Writing zero samples makes the analysis release what it still holds and mark the last
    // packet, so one more drain is needed.
    vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&enc.stream, &page) != 0)
        out.WritePage(page);
    out.Close();
}

}  // namespace

void WriteOggVorbis(const std::string& path, const StereoBuffer& audio, const OggVorbisOptions& options)
{
    // Next to the target, so the rename stays within one directory.
    const std::string partial = path + ".tmp";
    try {
        Encode(partial, audio, options);
    } catch (...) {
        // Unwinding has already closed the file here, which Windows needs before it can be
        // deleted.
        std::remove(partial.c_str());
        throw;
    }
    std::error_code error;
    // The overload with an error code does not throw on a failed rename, which leaves room to
    // remove the temporary file first.
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::remove(partial.c_str());
        throw std::runtime_error(path + ": cannot move the finished file into place: " + error.message());
    }
}

}  // namespace datagen
