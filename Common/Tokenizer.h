#pragma once
#include "Common/Error.h"
#include "Common/Stream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Splits UTF-16 text into identifiers, numbers, character and string constants (backslash
// escapes), single symbols; skips blanks, // and /* */ comments; a backslash before a line break
// joins the lines. Positions are 1-based: the first character is row 1, col 1, char 1.
namespace common {

// A lexical or syntax error at the start of the offending token.
class TokenizerError : public Error {
public:
    TokenizerError(std::u16string_view message, uint32_t charIndex, uint32_t row, uint32_t col);

    uint32_t charIndex;
    uint32_t row;
    uint32_t col;
};

enum class TokenKind { End = 0, NewLine, Symbol, Integer, Float, Char, Identifier, Keyword, String };

class Tokenizer {
public:
    // Reads `length` code units at `text`, which must outlive the tokenizer. Line feeds are
    // not tokens and strings may span lines. Call Next() for the first token.
    static std::unique_ptr<Tokenizer> CreateForText(const char16_t* text, uint32_t length);

    void Next();
    bool IsSymbol(char16_t ch) const;
    // Throws TokenizerError at the current token; `note`, when given, explains the message.
    [[noreturn]] void Fail(std::u16string_view message, std::u16string_view note = {}) const;

    // Options.
    bool newlineTokens = false;              // a line feed becomes a NewLine token
    bool multiLineStrings = true;            // line breaks may stand inside string constants
    std::map<std::u16string, int> keywords;  // identifiers that become Keyword tokens

    // The current token.
    TokenKind tokenKind = TokenKind::End;
    std::u16string tokenText;  // strings and characters with escapes resolved, numbers as written
    int keywordId = 0;
    uint32_t tokenCharIndex = 0;
    uint32_t tokenLine = 0;
    uint32_t tokenColumn = 0;

private:
    Tokenizer(const char16_t* text, uint32_t length);

    void ReadChar();
    char16_t ReadCharOrEscape();
    void MarkTokenStart();
    void ReadNumber();
    void ReadCharConstant();
    void ReadString();
    void SkipBlockComment();

    bool symbolTable[256] = {};
    MemoryStream stream;
    WCharReader reader;

    char16_t current = 0;
    bool atEnd = false;
    uint32_t charIndex = 0;
    uint32_t line = 1;
    uint32_t column = 0;
};

}  // namespace common
