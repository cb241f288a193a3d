// What Windows itself sees of zorvex.exe, for program-test:
//   windows_probe window CLASS TITLE SECONDS   waits for a top-level window of that class ("-": any)
//                                              and title, prints its class and closes it
//   windows_probe version FILE                 prints the FileVersion and ProductVersion strings
//   windows_probe manifest FILE                prints the application manifest
//   windows_probe icons FILE                   prints the sizes of the first icon's images
// Exits 1 when there is nothing of the kind.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring Argument(int i)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring argument = i < count ? arguments[i] : L"";
    LocalFree(arguments);
    return argument;
}

int Window(const std::wstring& windowClass, const std::wstring& title, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i, Sleep(100)) {
        const HWND window = FindWindowW(windowClass == L"-" ? nullptr : windowClass.c_str(), title.c_str());
        if (!window)
            continue;
        wchar_t name[256] = {};
        GetClassNameW(window, name, 256);
        std::printf("%ls\n", name);
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    return 1;
}

int Version(const std::wstring& file)
{
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return 1;
    for (const wchar_t* key : {L"FileVersion", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
        if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            return 1;
        std::printf("%ls %ls\n", key, value);
    }
    return 0;
}

int Manifest(const std::wstring& file)
{
    const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const HRSRC resource = module ? FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) : nullptr;
    if (!resource)
        return 1;
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    std::fwrite(text, 1, SizeofResource(module, resource), stdout);
    return 0;
}

int Icons(const std::wstring& file)
{
    const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return 1;
    int found = 0;
    for (const int size : {16, 24, 32, 48, 64, 256}) {
        const HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
        ICONINFO info{};
        BITMAP bitmap{};
        if (!icon || !GetIconInfo(static_cast<HICON>(icon), &info) ||
            !GetObjectW(info.hbmColor, sizeof bitmap, &bitmap))
            continue;
        std::printf("%dx%d ", int(bitmap.bmWidth), int(bitmap.bmHeight));
        ++found;
    }
    std::printf("\n");
    return found > 0 ? 0 : 1;
}

}  // namespace

int main()
{
    const std::wstring mode = Argument(1);
    if (mode == L"window")
        return Window(Argument(2), Argument(3), _wtoi(Argument(4).c_str()));
    if (mode == L"version")
        return Version(Argument(2));
    if (mode == L"manifest")
        return Manifest(Argument(2));
    if (mode == L"icons")
        return Icons(Argument(2));
    std::fprintf(stderr,
                 "usage: windows_probe window CLASS TITLE SECONDS | version FILE | manifest FILE | icons FILE\n");
    return 2;
}
