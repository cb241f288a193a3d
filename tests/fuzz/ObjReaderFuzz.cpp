// Any bytes as a model file: cut into lines as the reader's line buffer cuts them, parsed,
// and built into a drawable model. Address and undefined-behaviour sanitizers watch every read.
#include "scenes/frame/FrameModel.h"
#include "scenes/frame/ObjReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ObjLoadState state;
    size_t start = 0;
    while (start < size) {
        // Like fgets: up to and including a line feed, at most 1023 bytes.
        size_t end = start;
        while (end < size && end - start < ObjLineBufferSize - 1 && data[end++] != '\n') {
        }
        const std::string line(reinterpret_cast<const char*>(data) + start, end - start);
        ParseObjLine(line.c_str(), state);
        start = end;
    }
    FrameModel model;
    BuildFrameModel(state, model);
    return 0;
}
