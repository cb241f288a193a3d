/*
 * Splits short texts into tokens and compares their kind, text and position with tables of
 * expected values. Tokens drives a tokenizer to its end and records its public fields after each
 * Next; Kinds drops the positions where they don't matter, and Failure runs the same loop for
 * texts that must be refused. The remaining tests call Next by hand, because they set options
 * first or look at the state between two tokens. Options and keywords are set before the first
 * Next, so that they apply to the whole text.
 */
#include "Common/Tokenizer.h"

#include "TestFiles.h"

#include <memory>

namespace {

using common::Tokenizer;
using common::TokenKind;

// The defaulted comparison covers all five members, so a token with the right text in the wrong
// place still fails a test.
struct Token {
    TokenKind kind;
    std::u16string text;
    uint32_t row, col, charIndex;
    bool operator==(const Token&) const = default;
};

// Lets the test library print a readable token when a comparison fails. It has to be in the same
// namespace as Token to be found.
std::ostream& operator<<(std::ostream& os, const Token& t)
{
    return os << "{kind " << static_cast<int>(t.kind) << ", \"" << std::string(t.text.begin(), t.text.end())
              << "\", row " << t.row << ", col " << t.col << ", char " << t.charIndex << "}";
}

std::unique_ptr<Tokenizer> Over(const std::u16string& text)
{
    auto tokenizer = Tokenizer::CreateForText(text.data(), static_cast<uint32_t>(text.size()));
    return tokenizer;
}

// Every token up to and including End.
std::vector<Token> Tokens(const std::u16string& text, bool newlineTokens = false)
{
    auto tokenizer = Over(text);
    tokenizer->newlineTokens = newlineTokens;
    std::vector<Token> tokens;
    do {
        tokenizer->Next();
        // Next overwrites the tokenizer's fields, so they are copied before the following call.
        tokens.push_back({tokenizer->tokenKind, tokenizer->tokenText, tokenizer->tokenLine, tokenizer->tokenColumn,
                          tokenizer->tokenCharIndex});
    } while (tokenizer->tokenKind != TokenKind::End && tokens.size() < 100);
    return tokens;
}

std::vector<std::pair<TokenKind, std::u16string>> Kinds(const std::u16string& text)
{
    std::vector<std::pair<TokenKind, std::u16string>> kinds;
    // Newline tokens stay off here, so line breaks in the input leave no trace in the result.
    for (const Token& t : Tokens(text))
        kinds.emplace_back(t.kind, t.text);
    return kinds;
}

// The error line of tokenizing `text` to its end, or empty when it tokenizes.
std::u16string Failure(const std::u16string& text)
{
    try {
        // The tokens are thrown away, since only the error matters. Tokens before the faulty one
        // are read normally, so an error may come late in the text.
        Tokens(text);
    } catch (const common::TokenizerError& e) {
        EXPECT_EQ(e.messages.size(), 1u);
        EXPECT_EQ(e.messages[0].rfind(u"[Tokenizer,", 0), 0u);
        return testfiles::Unlocated(e.messages[0]).substr(11);  // past "Tokenizer: "
    }
    return {};
}

TEST(Tokenizer, PositionsAreOneBasedAndFollowLines)
{
    // The line feed counts as a character: row 1 has 11 characters plus the feed, so W at column 3
    // of row 2 is character 15. End has no character of its own and repeats the position of the
    // last one read, here the closing brace.
    const std::vector<Token> expected = {
        {TokenKind::Identifier, u"Display", 1, 1, 1},
        {TokenKind::Symbol, u"=", 1, 9, 9},
        {TokenKind::Symbol, u"{", 1, 11, 11},
        {TokenKind::Identifier, u"W", 2, 3, 15},
        {TokenKind::Integer, u"1", 2, 5, 17},
        {TokenKind::Symbol, u"}", 3, 1, 19},
        {TokenKind::End, u"", 3, 1, 19},
    };
    EXPECT_EQ(Tokens(u"Display = {\n  W 1\n}"), expected);

    // A carriage return is a column like any other; a line feed starts the new line at column 0.
    const std::vector<Token> newlines = {
        {TokenKind::Identifier, u"a", 1, 1, 1},
        {TokenKind::NewLine, u"\n", 2, 0, 3},
        {TokenKind::Identifier, u"b", 2, 1, 4},
        {TokenKind::End, u"", 2, 1, 4},
    };
    EXPECT_EQ(Tokens(u"a\r\nb", true), newlines);
}

TEST(Tokenizer, SplitsTokenKinds)
{
    using K = TokenKind;
    const std::pair<std::u16string, std::vector<std::pair<K, std::u16string>>> cases[] = {
        {u"a/b", {{K::Identifier, u"a"}, {K::Symbol, u"/"}, {K::Identifier, u"b"}, {K::End, u""}}},
        {u"x = 1-2;",
         {{K::Identifier, u"x"}, {K::Symbol, u"="}, {K::Integer, u"1-2"}, {K::Symbol, u";"}, {K::End, u""}}},
        {u".5", {{K::Symbol, u"."}, {K::Integer, u"5"}, {K::End, u""}}},
        {u"5.", {{K::Float, u"5."}, {K::End, u""}}},
        {u"0x1E", {{K::Integer, u"0x1E"}, {K::End, u""}}},
        {u"0XDEAD", {{K::Integer, u"0XDEAD"}, {K::End, u""}}},
        {u"1e5", {{K::Float, u"1e5"}, {K::End, u""}}},
        {u"1d2 3D", {{K::Float, u"1d2"}, {K::Float, u"3D"}, {K::End, u""}}},
        {u"3.5f -", {{K::Float, u"3.5f"}, {K::Integer, u"-"}, {K::End, u""}}},
        {u"+0xE", {{K::Float, u"+0xE"}, {K::End, u""}}},  // only a leading 0x makes it hexadecimal
        {u"_a1 b_2", {{K::Identifier, u"_a1"}, {K::Identifier, u"b_2"}, {K::End, u""}}},
        {u"`~!@#$%^&*()=[]{};:,.<>?\\|",
         {{K::Symbol, u"`"}, {K::Symbol, u"~"}, {K::Symbol, u"!"}, {K::Symbol, u"@"}, {K::Symbol, u"#"},
          {K::Symbol, u"$"}, {K::Symbol, u"%"}, {K::Symbol, u"^"}, {K::Symbol, u"&"}, {K::Symbol, u"*"},
          {K::Symbol, u"("}, {K::Symbol, u")"}, {K::Symbol, u"="}, {K::Symbol, u"["}, {K::Symbol, u"]"},
          {K::Symbol, u"{"}, {K::Symbol, u"}"}, {K::Symbol, u";"}, {K::Symbol, u":"}, {K::Symbol, u","},
          {K::Symbol, u"."}, {K::Symbol, u"<"}, {K::Symbol, u">"}, {K::Symbol, u"?"}, {K::Symbol, u"\\"},
          {K::Symbol, u"|"}, {K::End, u""}}},
        {u"a // c = 1\nb /* x */ c /**/ d /*/ */ e /",
         {{K::Identifier, u"a"},
          {K::Identifier, u"b"},
          {K::Identifier, u"c"},
          {K::Identifier, u"d"},
          {K::Identifier, u"e"},
          {K::Symbol, u"/"},
          {K::End, u""}}},
        {u" \t\r\v\uFFFE\n", {{K::End, u""}}},
        {u"", {{K::End, u""}}},
        {u"'x' '\\'' \"\"", {{K::Char, u"x"}, {K::Char, u"'"}, {K::String, u""}, {K::End, u""}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Kinds(text), expected) << std::string(text.begin(), text.end());
}

TEST(Tokenizer, EscapesInConstants)
{
    // A hexadecimal escape takes exactly two digits, so the z after \x00 is ordinary text.
    // Expected values with a zero unit are put together from pieces, because a plain literal would
    // be cut off at the zero.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\"\\\"\\'\\?\\\\\"", u"\"'?\\"},
        {u"\"\\a\\b\\f\\n\\r\\t\\v\"", u"\a\b\f\n\r\t\v"},
        {u"\"\\0\"", std::u16string(1, u'\0')},
        {u"'\\x41'", u"A"},
        {u"\"\\xfF\\x00z\"", std::u16string(u"\u00FF") + u'\0' + u"z"},
        // A backslash before a line break joins the lines; a bare line break stays.
        {u"\"one\\\ntwo\"", u"onetwo"},
        {u"\"one\\\r\ntwo\"", u"onetwo"},
        {u"\"one\ntwo\"", u"one\ntwo"},
        {u"\"\u00E9\u4E2D\"", u"\u00E9\u4E2D"},
    };
    for (const auto& [text, value] : cases) {
        const std::vector<Token> tokens = Tokens(text);
        // One constant and End are expected. The assertion stops the test before tokens[0] is used
        // on a list of the wrong length.
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[0].text, value) << std::string(text.begin(), text.end());
    }
}

TEST(Tokenizer, LineSplicingKeepsCountingCharacters)
{
    // The spliced characters are gone from the token text but still counted: a, backslash, CR, LF,
    // b, LF and blank are 1 to 7, so c is character 8. The splice also starts a new row, which
    // puts c in row 3.
    const std::vector<Token> expected = {
        {TokenKind::Identifier, u"ab", 1, 1, 1},
        {TokenKind::Identifier, u"c", 3, 2, 8},
        {TokenKind::End, u"", 3, 2, 8},
    };
    // "a", backslash, CR, LF, "b": the identifier continues on line 2.
    EXPECT_EQ(Tokens(u"a\\\r\nb\n c"), expected);
    // A carriage return directly after a backslash is dropped even without a line feed.
    EXPECT_EQ(Kinds(u"\\\rx"), (std::vector<std::pair<TokenKind, std::u16string>>{
                                   {TokenKind::Symbol, u"\\"}, {TokenKind::Identifier, u"x"}, {TokenKind::End, u""}}));
}

TEST(Tokenizer, EveryErrorText)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\u0121", u"(row=1, col=1, char=1) Unrecognized character (code=0x121): '\u0121'."},
        {u"a \"", u"(row=1, col=3, char=3) Unexpected end of data inside string constant."},
        {u"x\n  'ab'", u"(row=2, col=3, char=5) End of character constant expected: '"},
        {u"'\\x4'", u"(row=1, col=1, char=1) Invalid hexadecimal escape sequence."},
        {u"'\\xg1'", u"(row=1, col=1, char=1) Invalid hexadecimal escape sequence."},
        {u"'", u"(row=1, col=1, char=1) Unexpected end of data inside character constant."},
        {u"'a", u"(row=1, col=1, char=1) Unexpected end of data inside character constant."},
        {u"'\\", u"(row=1, col=1, char=1) Unexpected and of data inside escape sequence."},
        {u"\"\\x", u"(row=1, col=1, char=1) Unexpected and of data inside escape sequence."},
        {u"\"\\x4", u"(row=1, col=1, char=1) Unexpected and of data inside escape sequence."},
        {u"\"\\q\"", u"(row=1, col=1, char=1) Unknown escape sequence: \\q"},
        {u"a\n /* never closed", u"(row=2, col=2, char=4) Unfinished comment /* */"},
        {u"/*/", u"(row=1, col=1, char=1) Unfinished comment /* */"},
        {u"A = \"x\" \x01", u"(row=1, col=9, char=9) Unrecognized character (code=0x1): '\x01'."},
    };
    // Every expected text begins with the same word, so the table leaves it out and it is added
    // here.
    for (const auto& [text, message] : cases)
        EXPECT_EQ(Failure(text), u"Tokenizer" + message) << std::string(text.begin(), text.end());
}

TEST(Tokenizer, ErrorCarriesTheTokenStart)
{
    auto tokenizer = Over(u"A = 1\n  B");
    // The four calls read A, =, 1 and B, which leaves B as the current token. Fail takes its
    // position from that token.
    tokenizer->Next();
    tokenizer->Next();
    tokenizer->Next();
    tokenizer->Next();
    EXPECT_EQ(tokenizer->tokenText, u"B");
    try {
        tokenizer->Fail(u"");
        FAIL();
    } catch (const common::TokenizerError& e) {
        EXPECT_EQ(e.row, 2u);
        EXPECT_EQ(e.col, 3u);
        // The first row has 5 characters and a line feed, so column 3 of the second row is
        // character 6 + 3 = 9.
        EXPECT_EQ(e.charIndex, 9u);
        EXPECT_EQ(testfiles::Unlocated(e.messages[0]), u"Tokenizer: Tokenizer(row=2, col=3, char=9)");
    }
}

TEST(Tokenizer, OptionsAndKeywords)
{
    auto tokenizer = Over(u"if x \"a\nb\"");
    // The number is the caller's own: an identifier found in this map becomes a Keyword token and
    // hands the number back in keywordId. Words that aren't in it, like x, stay identifiers.
    tokenizer->keywords[u"if"] = 7;
    // With this off, a bare line break inside a string is an error. By default it is kept as part
    // of the text, as the escape tests show.
    tokenizer->multiLineStrings = false;
    tokenizer->Next();
    EXPECT_EQ(tokenizer->tokenKind, TokenKind::Keyword);
    EXPECT_EQ(tokenizer->keywordId, 7);
    tokenizer->Next();
    EXPECT_EQ(tokenizer->tokenKind, TokenKind::Identifier);
    EXPECT_THROW(tokenizer->Next(), common::TokenizerError);
    EXPECT_FALSE(Over(u"=")->IsSymbol(u'=')) << "no token read yet";
}

TEST(Tokenizer, EndRepeats)
{
    auto tokenizer = Over(u"a");
    tokenizer->Next();
    tokenizer->Next();
    // This call goes one past the End token. It must report End again with empty text, so a caller
    // may look ahead at the end without checking first.
    tokenizer->Next();
    EXPECT_EQ(tokenizer->tokenKind, TokenKind::End);
    EXPECT_TRUE(tokenizer->tokenText.empty());
}

}  // namespace
