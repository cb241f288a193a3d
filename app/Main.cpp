#include "app/Shell.h"
#include "platform/TextCodePage.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(platform::Utf8ToUtf16(argv[i]));
    return RunDemo(arguments);
}
