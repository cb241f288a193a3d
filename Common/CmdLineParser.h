#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Command-line options: `--name`, `--name=value`, `/name`, `/name=value`, the value of a
// value-taking option may also be the next argument; single-character options after one dash
// (`-a`, `-abc`, `-xVALUE`, `-x=VALUE`, `-x VALUE`). Names are case-sensitive. Never throws:
// problems come back as SyntaxError.
namespace common {

enum class ParseResult { Option = 0, Argument = 1, Finished = 2, SyntaxError = 3 };

class CmdLineParser {
public:
    // One raw command line (without the program name), split by the Windows quoting rules:
    // blanks separate, "..." groups, \" is a quote, 2k backslashes + " give k backslashes and
    // toggle quoting, 2k+1 give k backslashes and a quote; other backslashes are literal.
    explicit CmdLineParser(std::u16string_view commandLine);
    // Arguments already split (argv[1...]); no splitting takes place.
    explicit CmdLineParser(std::vector<std::u16string> arguments);

    // An option with `optionalValue` takes no value of its own but accepts one after "=".
    void AddOption(int32_t id, std::u16string_view name, bool takesValue, bool optionalValue = false);
    void AddShortOption(int32_t id, char16_t character, bool takesValue);

    // The next result; afterwards `optionId` (0 unless Option) and `value` describe it.
    ParseResult Next();
    // The next argument of the source, false when none is left.
    bool NextArgument(std::u16string& out);

    int32_t optionId = 0;
    std::u16string value;

    // The argument the last result came from (for an option whose value is the next argument,
    // the option itself): what a caller names when it reports a problem.
    const std::u16string& CurrentArgument() const { return currentArgument; }

private:
    struct ShortOption {
        int32_t id;
        char16_t character;
        bool takesValue;
    };
    struct LongOption {
        int32_t id;
        std::u16string name;
        bool takesValue;
        bool optionalValue;
    };

    const ShortOption* FindShort(char16_t character) const;
    const LongOption* FindLong(std::u16string_view name) const;
    ParseResult Fail();
    ParseResult Found(int32_t id);
    ParseResult TakeValueFromNextArgument(int32_t id);
    ParseResult FoundWithoutInlineValue(int32_t id, bool takesValue);
    ParseResult NextInCluster();
    void SkipWhiteSpace();

    std::u16string commandLine;
    std::vector<std::u16string> arguments;
    bool useArguments = false;
    size_t position = 0;

    std::vector<ShortOption> shortOptions;
    std::vector<LongOption> longOptions;

    bool inCluster = false;
    std::u16string currentArgument;
    size_t clusterPos = 0;
};

}  // namespace common
