#pragma once
// How the capture reads its paths and names them in its messages.
#include <string>

// The path's extension with its dot (".mp4"), or empty.
std::string Extension(const std::string& path);
// The folder that holds `path`.
std::string FolderOf(const std::string& path);
// A name as the messages print it: in quotes, with control characters shown as \xHH (as message
// boxes show them), so that a newline in it cannot split or fake a line.
std::string Quoted(const std::string& name);
