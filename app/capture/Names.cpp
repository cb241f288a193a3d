/*
 * Path splitting goes through common's UTF-8 conversions and std::filesystem, while quoting works
 * byte by byte for messages.
 */
#include "app/capture/Names.h"

#include "Common/SystemFiles.h"

#include <cstdio>

std::string Extension(const std::string& path)
{
    return common::Utf8FromPath(common::PathFromUtf8(path).extension());
}

std::string FolderOf(const std::string& path)
{
    return common::Utf8FromPath(common::PathFromUtf8(path).parent_path());
}

std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        // Where plain char is signed, UTF-8 bytes from 0x80 up would compare below 0x20 and be
        // escaped.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}
