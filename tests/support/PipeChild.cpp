// The other end of the child-process tests, the same program on every system:
//   pipe_child echo ARG...   writes each argument to stdout, each followed by a NUL byte
//   pipe_child copy FILE     copies stdin to FILE until its end
//   pipe_child exit N        exits with status N
//   pipe_child complain TEXT writes TEXT to stderr and exits with status 1
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The arguments in UTF-8 (on Windows from the wide command line: argv has the ANSI code page).
std::vector<std::string> Arguments(int argc, char** argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc, (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size_t(size > 0 ? size - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        args.push_back(arg);
    }
    LocalFree(wide);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#else
    args.assign(argv, argv + argc);
#endif
    return args;
}

std::FILE* OpenForWriting(const std::string& name)
{
#ifdef _WIN32
    const int size = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), size);
    return _wfopen(wide.c_str(), L"wb");
#else
    return std::fopen(name.c_str(), "wb");
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = Arguments(argc, argv);
    const std::string mode = args.size() > 1 ? args[1] : "";
    if (mode == "echo") {
        for (size_t i = 2; i < args.size(); ++i)
            std::fwrite(args[i].c_str(), 1, args[i].size() + 1, stdout);
        return 0;
    }
    if (mode == "copy" && args.size() == 3) {
        std::FILE* out = OpenForWriting(args[2]);
        if (!out)
            return 2;
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
            std::fwrite(buffer, 1, n, out);
        return std::fclose(out) == 0 ? 0 : 2;
    }
    if (mode == "exit" && args.size() == 3)
        return std::atoi(args[2].c_str());
    if (mode == "complain" && args.size() == 3) {
        std::fputs(args[2].c_str(), stderr);
        return 1;
    }
    std::fprintf(stderr, "usage: pipe_child echo ARG... | copy FILE | exit N | complain TEXT\n");
    return 1;
}
