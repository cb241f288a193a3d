#include "app/Shell.h"
#include "app/Usage.h"
#include "Common/TextCodePage.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(common::Utf8ToUtf16(argv[i]));
    if (PrintInformationOption(arguments))
        return 0;
    return RunDemo(arguments);
}
