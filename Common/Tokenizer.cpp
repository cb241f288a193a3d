/*
 * Turns a block of UTF-16 text into tokens, one for each call of Next. The reader stays one
 * character ahead: ReadChar puts the next character into current, and the functions for single
 * token kinds expect current on the token's first character and leave it on the first one after
 * the token. At the end atEnd is set and current keeps its old value, so atEnd has to be tested
 * before current is used. Next marks the position where a token starts, and Fail reports that
 * position, not the place where reading stopped.
 */
#include "Common/Tokenizer.h"

#include "Common/Conversions.h"
#include "Common/Format.h"

#include <climits>

namespace common {

namespace {

constexpr std::u16string_view kModule = u"Tokenizer";
// The slash, the quotes, the plus and the minus are absent because each can open something longer,
// which Next tests for itself.
constexpr std::u16string_view kSymbols = u"`~!@#$%^&*()=[]{};:,.<>?\\|";

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

}  // namespace

TokenizerError::TokenizerError(std::u16string_view message, uint32_t charIndex, uint32_t row, uint32_t col)
    : charIndex(charIndex), row(row), col(col)
{
    Format text(message.empty() ? u"Tokenizer(row=#, col=#, char=#)" : u"Tokenizer(row=#, col=#, char=#) #");
    text.Arg(row).Arg(col).Arg(charIndex).Arg(message);
    AddMessage(kModule, __LINE__, text.Str());
}

std::unique_ptr<Tokenizer> Tokenizer::CreateForText(const char16_t* text, uint32_t length)
{
    // The text is read through a memory stream, whose size is a signed 32-bit byte count.
    if (length > INT32_MAX / 2)
        throw Error(kModule, __LINE__, u"Text too long for the tokenizer.");
    // The longest text accepted, 1073741823 units, makes 2147483646 bytes, just inside the signed
    // size. The constructor is private, so make_unique could not call it.
    std::unique_ptr<Tokenizer> tokenizer(new Tokenizer(text, length));
    // Loads the first character, which Next expects in current; an empty text sets atEnd here, and
    // the first Next gives End.
    tokenizer->ReadChar();
    return tokenizer;
}

// The stream only ever reads the caller's text; MemoryStream just takes a mutable block.
Tokenizer::Tokenizer(const char16_t* text, uint32_t length)
    : stream(const_cast<char16_t*>(text), static_cast<int32_t>(length * 2)), reader(stream)
{
    for (const char16_t c : kSymbols)
        symbolTable[c] = true;
}

void Tokenizer::ReadChar()
{
    for (;;) {
        char16_t c;
        if (!reader.GetChar(c)) {
            atEnd = true;
            return;
        }
        current = c;
        ++charIndex;
        // A line feed counts as column 0 of the row it opens, which gives the character after it
        // column 1.
        if (c == u'\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
        if (c != u'\\')
            return;
        // Backslash + (CR) LF joins two lines: both vanish. A CR after a backslash is dropped.
        char16_t next;
        if (reader.PeekChar(next) && next == u'\r') {
            reader.GetChar(next);
            ++charIndex;
        }
        // Any other backslash is handed out as current, to become a symbol or to open an escape.
        // After a join the loop reads on, so ab, backslash, line feed, cd gives the single
        // identifier abcd.
        if (!reader.PeekChar(next) || next != u'\n')
            return;
        reader.GetChar(next);
        ++charIndex;
        ++line;
        column = 0;
    }
}

void Tokenizer::MarkTokenStart()
{
    tokenCharIndex = charIndex;
    tokenLine = line;
    tokenColumn = column;
}

void Tokenizer::Fail(std::u16string_view message, std::u16string_view note) const
{
    TokenizerError error(message, tokenCharIndex, tokenLine, tokenColumn);
    if (!note.empty())
        error.notes.emplace_back(note);
    throw error;
}

bool Tokenizer::IsSymbol(char16_t ch) const
{
    // The kind is tested as well, so a quoted semicolon does not pass for a separator.
    return tokenKind == TokenKind::Symbol && tokenText.size() == 1 && tokenText[0] == ch;
}

void Tokenizer::Next()
{
    tokenText.clear();
    keywordId = 0;
    MarkTokenStart();
    while (!atEnd) {
        const char16_t c = current;
        if (c < 256 && symbolTable[c]) {
            tokenText.push_back(c);
            tokenKind = TokenKind::Symbol;
            ReadChar();
            return;
        }
        // A carriage return counts as a blank, so CR LF gives one NewLine token at most.
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == 0xFFFE) {
            ReadChar();
        } else if (c == u'\n') {
            if (newlineTokens) {
                tokenText = u"\n";
                tokenKind = TokenKind::NewLine;
                ReadChar();
                return;
            }
            ReadChar();
        } else if (c == u'\'') {
            ReadCharConstant();
            return;
        } else if (c == u'"') {
            ReadString();
            return;
        } else if (IsAsciiLetter(c) || c == u'_') {
            while (!atEnd && (IsAsciiLetter(current) || IsDigit(current) || current == u'_')) {
                tokenText.push_back(current);
                ReadChar();
            }
            const auto keyword = keywords.find(tokenText);
            if (keyword != keywords.end()) {
                tokenKind = TokenKind::Keyword;
                keywordId = keyword->second;
            } else {
                tokenKind = TokenKind::Identifier;
            }
            return;
        } else if (c == u'/') {
            ReadChar();
            if (!atEnd && current == u'/') {
                // Stops in front of the line feed, which can still become a NewLine token.
                while (!atEnd && current != u'\n')
                    ReadChar();
            } else if (!atEnd && current == u'*') {
                SkipBlockComment();
            } else {
                // The slash is already consumed and current holds what follows it, so the token is
                // set without another ReadChar.
                tokenText = u"/";
                tokenKind = TokenKind::Symbol;
                return;
            }
        } else if (IsDigit(c) || c == u'+' || c == u'-') {
            ReadNumber();
            return;
        } else {
            Fail(Format(u"Unrecognized character (code=0x#): '#'.").Arg(IntToStr(c, 16)).Arg(c).Str());
        }
        MarkTokenStart();
    }
    tokenKind = TokenKind::End;
}

void Tokenizer::SkipBlockComment()
{
    ReadChar();  // past the asterisk
    // Starts false so that the opening asterisk cannot also close the comment: slash, asterisk,
    // slash is still open.
    bool afterAsterisk = false;
    for (;;) {
        if (atEnd)
            Fail(u"Unfinished comment /* */");
        if (current == u'/' && afterAsterisk) {
            ReadChar();
            return;
        }
        afterAsterisk = current == u'*';
        ReadChar();
    }
}

void Tokenizer::ReadNumber()
{
    // Only the text is collected; the reader of the value decides what it accepts.
    bool floating = false;
    tokenText.push_back(current);
    ReadChar();
    while (!atEnd &&
           (IsAsciiLetter(current) || IsDigit(current) || current == u'+' || current == u'-' || current == u'.')) {
        if (current == u'.' || current == u'd' || current == u'D' || current == u'e' || current == u'E')
            floating = true;
        tokenText.push_back(current);
        ReadChar();
    }
    // The digits d and e of a hex number set floating too, hence this test: 0x1E is an Integer,
    // 1e5 a Float.
    const bool hex = tokenText.size() > 1 && tokenText[0] == u'0' && (tokenText[1] == u'x' || tokenText[1] == u'X');
    tokenKind = !hex && floating ? TokenKind::Float : TokenKind::Integer;
}

void Tokenizer::ReadCharConstant()
{
    ReadChar();  // past the apostrophe
    if (atEnd)
        Fail(u"Unexpected end of data inside character constant.");
    tokenText.push_back(ReadCharOrEscape());
    if (atEnd)
        Fail(u"Unexpected end of data inside character constant.");
    if (current != u'\'')
        Fail(u"End of character constant expected: '");
    tokenKind = TokenKind::Char;
    ReadChar();
}

void Tokenizer::ReadString()
{
    ReadChar();  // past the double quote
    while (!atEnd) {
        // An escaped quote is taken by ReadCharOrEscape below and does not get here, so this one
        // closes the string. An empty string gives a String token with empty text.
        if (current == u'"') {
            tokenKind = TokenKind::String;
            ReadChar();
            return;
        }
        if ((current == u'\r' || current == u'\n') && !multiLineStrings)
            Fail(u"Unexpected end of data inside string constant.");
        tokenText.push_back(ReadCharOrEscape());
    }
    Fail(u"Unexpected end of data inside string constant.");
}

char16_t Tokenizer::ReadCharOrEscape()
{
    // The caller has checked that the text has not ended. The character is copied first, since
    // ReadChar overwrites current.
    const char16_t c = current;
    ReadChar();
    if (c != u'\\')
        return c;
    if (atEnd)
        Fail(u"Unexpected and of data inside escape sequence.");
    const char16_t escape = current;
    ReadChar();
    switch (escape) {
    case u'"':
    case u'\'':
    case u'?':
    case u'\\': return escape;
    // Takes no further digits: \012 is a zero unit followed by 1 and 2.
    case u'0': return 0;
    case u'a': return 7;
    case u'b': return 8;
    case u'f': return 12;
    case u'n': return 10;
    case u'r': return 13;
    case u't': return 9;
    case u'v': return 11;
    case u'x': {
        // Both digits are taken before either is tested.
        if (atEnd)
            Fail(u"Unexpected and of data inside escape sequence.");
        const char16_t d1 = current;
        ReadChar();
        if (atEnd)
            Fail(u"Unexpected and of data inside escape sequence.");
        const char16_t d2 = current;
        ReadChar();
        const int h1 = HexValue(d1), h2 = HexValue(d2);
        if (h1 < 0 || h2 < 0)
            Fail(u"Invalid hexadecimal escape sequence.");
        // For \x41 this is 4 * 16 + 1 = 65, the letter A; two digits reach 255 at most.
        return static_cast<char16_t>(h1 * 16 + h2);
    }
    default: Fail(std::u16string(u"Unknown escape sequence: \\") + escape);
    }
}

}  // namespace common
