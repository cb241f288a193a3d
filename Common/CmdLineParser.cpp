/*
 * Turns a command line, raw or already split, into a sequence of results that the caller pulls one
 * at a time. Options are registered first; each call of Next then fetches an argument through
 * NextArgument, looks it up in the option tables and leaves the outcome in optionId and value. One
 * argument may yield several results: a group of short options stays in currentArgument, and later
 * calls work through it before a new argument is read. Both sources share one cursor, position,
 * which counts characters in the raw line but whole elements in the split list.
 */
#include "Common/CmdLineParser.h"

#include <cwctype>

namespace common {

namespace {

bool IsSpace(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

}  // namespace

CmdLineParser::CmdLineParser(std::u16string_view commandLine) : commandLine(commandLine)
{
    // NextArgument expects the cursor on an argument or at the end, so a line of blanks alone
    // gives Finished instead of one empty argument.
    SkipWhiteSpace();
}

CmdLineParser::CmdLineParser(std::vector<std::u16string> arguments)
    : arguments(std::move(arguments)), useArguments(true)
{
}

void CmdLineParser::AddOption(int32_t id, std::u16string_view name, bool takesValue, bool optionalValue)
{
    longOptions.push_back({id, std::u16string(name), takesValue, optionalValue});
}

void CmdLineParser::AddShortOption(int32_t id, char16_t character, bool takesValue)
{
    shortOptions.push_back({id, character, takesValue});
}

const CmdLineParser::ShortOption* CmdLineParser::FindShort(char16_t character) const
{
    // Where a character was registered twice, the first registration wins.
    for (const ShortOption& option : shortOptions) {
        if (option.character == character)
            return &option;
    }
    return nullptr;
}

const CmdLineParser::LongOption* CmdLineParser::FindLong(std::u16string_view name) const
{
    for (const LongOption& option : longOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

void CmdLineParser::SkipWhiteSpace()
{
    while (position < commandLine.size() && IsSpace(commandLine[position]))
        ++position;
}

bool CmdLineParser::NextArgument(std::u16string& out)
{
    if (useArguments) {
        if (position >= arguments.size())
            return false;
        out = arguments[position++];
        return true;
    }
    if (position >= commandLine.size())
        return false;
    // From here on an argument exists even if nothing is appended, so a pair of quotes with
    // nothing between them yields an empty argument.
    out.clear();
    bool inQuotes = false;
    const size_t n = commandLine.size();
    while (position < n) {
        const char16_t c = commandLine[position];
        if (c == u'\\') {
            size_t run = 0;
            while (position < n && commandLine[position] == u'\\') {
                ++run;
                ++position;
            }
            // Three backslashes and a quote give run = 3: one backslash is written, and the odd
            // one left over makes the quote literal. With run = 2 the quote toggles quoting
            // instead.
            if (position < n && commandLine[position] == u'"') {
                out.append(run / 2, u'\\');
                if (run % 2 != 0)
                    out.push_back(u'"');
                else
                    inQuotes = !inQuotes;
                ++position;
            } else {
                out.append(run, u'\\');
            }
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            ++position;
        } else if (!inQuotes && IsSpace(c)) {
            ++position;
            break;
        } else {
            out.push_back(c);
            ++position;
        }
    }
    // Trailing blanks must go now, or the next call would report an extra empty argument.
    SkipWhiteSpace();
    return true;
}

ParseResult CmdLineParser::Fail()
{
    optionId = 0;
    value.clear();
    // Drops the rest of a group, so the call after an error starts with a fresh argument.
    inCluster = false;
    return ParseResult::SyntaxError;
}

ParseResult CmdLineParser::Found(int32_t id)
{
    optionId = id;
    return ParseResult::Option;
}

ParseResult CmdLineParser::TakeValueFromNextArgument(int32_t id)
{
    // Reads into value, not currentArgument, which keeps naming the option. The text is taken as
    // it stands, even if it begins with a dash.
    if (!NextArgument(value))
        return Fail();
    return Found(id);
}

// An option written without "=value": its value, if it takes one, is the next argument.
ParseResult CmdLineParser::FoundWithoutInlineValue(int32_t id, bool takesValue)
{
    if (takesValue)
        return TakeValueFromNextArgument(id);
    value.clear();
    return Found(id);
}

ParseResult CmdLineParser::NextInCluster()
{
    const ShortOption* option = FindShort(currentArgument[clusterPos]);
    if (option == nullptr)
        return Fail();
    // For -abc, Next handles a and sets clusterPos to 2; b moves it to 3, and c, being last, ends
    // the group.
    const bool last = clusterPos + 1 == currentArgument.size();
    if (!option->takesValue) {
        if (last)
            inCluster = false;
        else
            ++clusterPos;
        value.clear();
        return Found(option->id);
    }
    // A value-taking option uses up the rest of the argument: in -axfoo, x receives foo.
    inCluster = false;
    if (last)
        return TakeValueFromNextArgument(option->id);
    size_t start = clusterPos + 1;
    if (currentArgument[start] == u'=')
        ++start;
    value = currentArgument.substr(start);
    return Found(option->id);
}

ParseResult CmdLineParser::Next()
{
    if (inCluster)
        return NextInCluster();

    if (!NextArgument(currentArgument)) {
        value.clear();
        optionId = 0;
        return ParseResult::Finished;
    }
    const std::u16string& arg = currentArgument;
    if (arg.empty()) {
        optionId = 0;
        value.clear();
        return ParseResult::Argument;
    }

    if (arg.size() >= 2 && arg[0] == u'-' && arg[1] == u'-') {
        // Only the first equals sign splits, so --name=a=b gives the value a=b.
        const size_t equals = arg.find(u'=', 2);
        if (equals != std::u16string::npos) {
            const LongOption* option = FindLong(std::u16string_view(arg).substr(2, equals - 2));
            if (option == nullptr || !(option->takesValue || option->optionalValue))
                return Fail();
            value = arg.substr(equals + 1);
            return Found(option->id);
        }
        const LongOption* option = FindLong(std::u16string_view(arg).substr(2));
        if (option == nullptr)
            return Fail();
        // An option whose value is merely optional gets an empty value here and leaves the next
        // argument alone.
        return FoundWithoutInlineValue(option->id, option->takesValue);
    }

    if (arg[0] == u'-') {
        if (arg.size() == 1)
            return Fail();
        const ShortOption* option = FindShort(arg[1]);
        if (option == nullptr)
            return Fail();
        if (!option->takesValue) {
            if (arg.size() > 2) {
                inCluster = true;
                clusterPos = 2;
            }
            value.clear();
            return Found(option->id);
        }
        if (arg.size() == 2)
            return TakeValueFromNextArgument(option->id);
        const size_t start = arg[2] == u'=' ? 3 : 2;
        value = arg.substr(start);
        return Found(option->id);
    }

    if (arg[0] == u'/') {
        const size_t equals = arg.find(u'=', 1);
        if (equals == std::u16string::npos) {
            // A single character after the slash is tried as a short option first, then as a long
            // name.
            const ShortOption* shortOption = arg.size() == 2 ? FindShort(arg[1]) : nullptr;
            if (shortOption != nullptr)
                return FoundWithoutInlineValue(shortOption->id, shortOption->takesValue);
            const LongOption* option = FindLong(std::u16string_view(arg).substr(1));
            if (option == nullptr)
                return Fail();
            return FoundWithoutInlineValue(option->id, option->takesValue);
        }
        // A matching short option decides the outcome: if it takes no value, /x=5 is an error even
        // when a long option x exists.
        if (equals == 2 && FindShort(arg[1]) != nullptr) {
            const ShortOption* shortOption = FindShort(arg[1]);
            if (!shortOption->takesValue)
                return Fail();
            value = arg.substr(3);
            return Found(shortOption->id);
        }
        const LongOption* option = FindLong(std::u16string_view(arg).substr(1, equals - 1));
        if (option == nullptr || !(option->takesValue || option->optionalValue))
            return Fail();
        value = arg.substr(equals + 1);
        return Found(option->id);
    }

    optionId = 0;
    value = arg;
    return ParseResult::Argument;
}

}  // namespace common
