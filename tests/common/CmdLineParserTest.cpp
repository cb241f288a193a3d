/*
 * Checks the command line parser in three stages. Split drives NextArgument to test how raw text
 * is cut into arguments. Results drives Next on a parser with registered options and records each
 * outcome together with the public optionId and value fields, which are compared with a table of
 * expected sequences. The last two tests build the parser from a ready list of arguments and
 * register one name twice. Options have to be registered before the first call to Next, because
 * matching happens while the parser advances.
 */
#include "Common/CmdLineParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::CmdLineParser;
using common::ParseResult;

// Cuts each 16-bit unit down to one char, which keeps ASCII intact and mangles the rest. That is
// enough here because the result appears in failure messages and takes no part in a comparison.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// Collects raw arguments until NextArgument returns false. No options are registered, so the
// outcome depends on quoting and blanks alone.
std::vector<std::u16string> Split(const std::u16string& commandLine)
{
    CmdLineParser parser(commandLine);
    std::vector<std::u16string> arguments;
    std::u16string argument;
    while (parser.NextArgument(argument))
        arguments.push_back(argument);
    return arguments;
}

TEST(CmdLineParser, SplitsByQuotesAndBackslashes)
{
    using Args = std::vector<std::u16string>;
    // A pair of quotes with nothing inside is an argument of length zero, while blanks alone give
    // no argument, so the first two rows expect an empty list and the sixth starts with an empty
    // string. Backslashes before a quote are halved: three make one pair and a spare, and the
    // spare turns the quote into text; two make one pair, so the quote starts quoting and keeps "b
    // c" together.
    const std::pair<std::u16string, Args> cases[] = {
        {u"", Args{}},
        {u"   \t ", Args{}},
        {u"  a  b\tc  ", Args{u"a", u"b", u"c"}},
        {u"\"--ResX=1024\"", Args{u"--ResX=1024"}},
        {u"--Config=\"C:\\My Files\\Config.dat\" x", Args{u"--Config=C:\\My Files\\Config.dat", u"x"}},
        {u"\"\" a", Args{u"", u"a"}},
        {u"a\\\\\\\"b", Args{u"a\\\"b"}},            // three backslashes + quote: one backslash, a quote
        {u"a\\\\\"b c\" d", Args{u"a\\b c", u"d"}},  // two backslashes + quote: one backslash, quoting
        {u"a\\\\b \\", Args{u"a\\\\b", u"\\"}},      // backslashes without a quote stay
        {u"\"a\"\"b\"", Args{u"ab"}},                // a quote inside quotes closes them
        {u"\"a b", Args{u"a b"}},                    // unclosed quotes end with the text
    };
    for (const auto& [commandLine, arguments] : cases) {
        EXPECT_EQ(Split(commandLine), arguments) << Narrow(commandLine);
    }
}

// The demo's options as registered by the configuration code (a subset is enough here).
CmdLineParser DemoParser(const std::u16string& commandLine)
{
    // The number is the id that Next reports in optionId, and the first flag says whether the
    // option requires a value. The fourth argument, given for Benchmark alone, makes the value
    // optional.
    CmdLineParser parser(commandLine);
    parser.AddOption(1, u"ResX", true);
    parser.AddOption(2, u"ResY", true);
    parser.AddOption(7, u"ConfigWindow", false);
    parser.AddOption(14, u"Benchmark", false, true);
    return parser;
}

// One step of the parser: what Next returned and the two fields it left behind. The defaulted
// comparison covers the three members, so a stale id or value fails a test even when the return
// code is right.
struct Result {
    ParseResult result;
    int32_t id;
    std::u16string value;
    bool operator==(const Result&) const = default;
};

// GoogleTest finds this operator through the namespace of Result and uses it to print mismatches;
// without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Result& r)
{
    return os << "{" << static_cast<int>(r.result) << ", " << r.id << ", \"" << Narrow(r.value) << "\"}";
}

// Results up to and including the first that is not an Option.
std::vector<Result> Results(CmdLineParser parser)
{
    // The parser comes in by value, so reading it to the end leaves the caller's object as it was.
    std::vector<Result> results;
    for (;;) {
        const ParseResult r = parser.Next();
        results.push_back({r, parser.optionId, parser.value});
        // The test follows the push, so the list includes the result that ended it. The size limit
        // stops a parser that keeps returning options: the loop gives up after 21 results instead
        // of hanging the test run.
        if (r != ParseResult::Option || results.size() > 20)
            return results;
    }
}

TEST(CmdLineParser, LongOptionForms)
{
    using R = std::vector<Result>;
    // Both closing results expect id 0 and an empty value, also right after an option that had set
    // them. Next therefore has to clear the two fields when it finishes or fails.
    const Result finished{ParseResult::Finished, 0, u""};
    const Result syntax{ParseResult::SyntaxError, 0, u""};
    // The first "=" separates name and value, so "--ResX=a=b" yields "a=b". An option that
    // requires a value takes the following argument whatever it looks like, which is why "--ResX
    // --ResY" gives ResX the value "--ResY" and then finishes. An empty value after "=" is
    // accepted, but a missing one is a syntax error.
    const std::pair<std::u16string, R> cases[] = {
        {u"--ResX=1024 /ResY 768", R{{ParseResult::Option, 1, u"1024"}, {ParseResult::Option, 2, u"768"}, finished}},
        {u"/ResX=800", R{{ParseResult::Option, 1, u"800"}, finished}},
        {u"--ResX 800", R{{ParseResult::Option, 1, u"800"}, finished}},
        {u"--ResX=", R{{ParseResult::Option, 1, u""}, finished}},
        {u"--ResX=a=b", R{{ParseResult::Option, 1, u"a=b"}, finished}},
        {u"--ConfigWindow", R{{ParseResult::Option, 7, u""}, finished}},
        {u"/ConfigWindow", R{{ParseResult::Option, 7, u""}, finished}},
        {u"--ConfigWindow=1", R{syntax}},
        {u"/ConfigWindow=1", R{syntax}},
        {u"--ResX", R{syntax}},
        {u"/ResX", R{syntax}},
        {u"--ResX --ResY", R{{ParseResult::Option, 1, u"--ResY"}, finished}},
        // A value only after "=": never the next argument.
        {u"--Benchmark", R{{ParseResult::Option, 14, u""}, finished}},
        {u"--Benchmark=out.json", R{{ParseResult::Option, 14, u"out.json"}, finished}},
        {u"/Benchmark=out.json", R{{ParseResult::Option, 14, u"out.json"}, finished}},
        {u"--Benchmark out.json", R{{ParseResult::Option, 14, u""}, {ParseResult::Argument, 0, u"out.json"}}},
        {u"--Benchmark --ResX=5", R{{ParseResult::Option, 14, u""}, {ParseResult::Option, 1, u"5"}, finished}},
        {u"--resx=5", R{syntax}},
        {u"-ResX=5", R{syntax}},
        {u"-", R{syntax}},
        {u"--", R{syntax}},
        {u"/", R{syntax}},
        {u"--=5", R{syntax}},
        {u"/=5", R{syntax}},
        {u"resx=5", R{{ParseResult::Argument, 0, u"resx=5"}}},
        {u"\"\"", R{{ParseResult::Argument, 0, u""}}},
        {u"--ResX=1 stray", R{{ParseResult::Option, 1, u"1"}, {ParseResult::Argument, 0, u"stray"}}},
        {u"", R{finished}},
        {u"   ", R{finished}},
        {u"\"--ResX=1024\"", R{{ParseResult::Option, 1, u"1024"}, finished}},
        {u"--ResX=\"C:\\a b\\c\"", R{{ParseResult::Option, 1, u"C:\\a b\\c"}, finished}},
    };
    for (const auto& [commandLine, expected] : cases)
        EXPECT_EQ(Results(DemoParser(commandLine)), expected) << Narrow(commandLine);
}

TEST(CmdLineParser, ShortOptionForms)
{
    // Builds a fresh parser per row. ResX is registered beside the short options to show that the
    // slash form serves both kinds of name.
    auto parser = [](const std::u16string& commandLine) {
        CmdLineParser p(commandLine);
        p.AddShortOption(10, u'a', false);
        p.AddShortOption(11, u'b', false);
        p.AddShortOption(12, u'x', true);
        p.AddOption(1, u"ResX", true);
        return p;
    };
    using R = std::vector<Result>;
    const Result finished{ParseResult::Finished, 0, u""};
    const Result syntax{ParseResult::SyntaxError, 0, u""};
    const Result a{ParseResult::Option, 10, u""}, b{ParseResult::Option, 11, u""};
    // Letters after one dash come out one per call to Next, so the parser has to remember its
    // place inside the argument: "-abx7" gives a, b, then x with the rest, "7", as its value. One
    // "=" after the letter is dropped, so "-x==5" yields "=5". In "-ac" the valid a is still
    // reported before the error. Slash options do not combine, and "/ab" fails.
    const std::pair<std::u16string, R> cases[] = {
        {u"-a -b", R{a, b, finished}},
        {u"-ab", R{a, b, finished}},
        {u"-aba", R{a, b, a, finished}},
        {u"-ac", R{a, syntax}},
        {u"-x5", R{{ParseResult::Option, 12, u"5"}, finished}},
        {u"-x=5", R{{ParseResult::Option, 12, u"5"}, finished}},
        {u"-x==5", R{{ParseResult::Option, 12, u"=5"}, finished}},
        {u"-x 5", R{{ParseResult::Option, 12, u"5"}, finished}},
        {u"-x", R{syntax}},
        {u"-abx7", R{a, b, {ParseResult::Option, 12, u"7"}, finished}},
        {u"-abx=7", R{a, b, {ParseResult::Option, 12, u"7"}, finished}},
        {u"-ax 7", R{a, {ParseResult::Option, 12, u"7"}, finished}},
        {u"-ax", R{a, syntax}},
        {u"/a", R{a, finished}},
        {u"/x 9", R{{ParseResult::Option, 12, u"9"}, finished}},
        {u"/x", R{syntax}},
        {u"/x=9", R{{ParseResult::Option, 12, u"9"}, finished}},
        {u"/a=1", R{syntax}},
        {u"/ab", R{syntax}},
        {u"/ResX=3", R{{ParseResult::Option, 1, u"3"}, finished}},
        {u"-c", R{syntax}},
    };
    for (const auto& [commandLine, expected] : cases)
        EXPECT_EQ(Results(parser(commandLine)), expected) << Narrow(commandLine);
}

TEST(CmdLineParser, ArrayFormTakesArgumentsAsTheyAre)
{
    // Quotes and blanks inside a list element are plain text here, so "1024 768" stays one value
    // and the quoted element keeps its quotes. The empty element must come back as an argument and
    // must not be mistaken for the end.
    CmdLineParser parser(std::vector<std::u16string>{u"--ResX", u"1024 768", u"", u"\"quoted\"", u"a b"});
    parser.AddOption(1, u"ResX", true);
    EXPECT_EQ(parser.Next(), ParseResult::Option);
    EXPECT_EQ(parser.value, u"1024 768");
    EXPECT_EQ(parser.Next(), ParseResult::Argument);
    EXPECT_EQ(parser.value, u"");
    EXPECT_EQ(parser.Next(), ParseResult::Argument);
    EXPECT_EQ(parser.value, u"\"quoted\"");
    EXPECT_EQ(parser.Next(), ParseResult::Argument);
    EXPECT_EQ(parser.value, u"a b");
    EXPECT_EQ(parser.Next(), ParseResult::Finished);
    // A second call after the end has to report the end again.
    EXPECT_EQ(parser.Next(), ParseResult::Finished);

    CmdLineParser missing(std::vector<std::u16string>{u"--ResX"});
    missing.AddOption(1, u"ResX", true);
    EXPECT_EQ(missing.Next(), ParseResult::SyntaxError);
}

TEST(CmdLineParser, FirstRegisteredNameWins)
{
    // The id 3 entry requires a value and the id 4 entry takes none. The second "--Same" has no
    // value left to take, so it fails; a lookup that fell back to the later entry would report id
    // 4 instead.
    CmdLineParser parser(u"--Same=1 --Same");
    parser.AddOption(3, u"Same", true);
    parser.AddOption(4, u"Same", false);
    EXPECT_EQ(Results(std::move(parser)),
              (std::vector<Result>{{ParseResult::Option, 3, u"1"}, {ParseResult::SyntaxError, 0, u""}}));
}

}  // namespace
