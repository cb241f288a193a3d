#pragma once
#include "Common/Files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A TokDoc is a tree of named text values, the format of Config.dat and of the effect files:
//
//   Display = { BackBufferWidth = 1024; FullScreen = true; };
//   Music = { Volume = 0.5 }
//
// Items are `name = value`, `name = { ... }`, `name = value { ... }`, `value`, `{ ... }`,
// separated by `,` or `;`. Names are identifiers or strings; values are identifiers, strings,
// characters or numbers, kept as text. Syntax errors throw common::TokenizerError, lookups and
// conversions common::Error.
namespace common {

class Tokenizer;

class TokDoc {
public:
    TokDoc() = default;
    TokDoc(std::u16string_view name, std::u16string_view value);
    ~TokDoc();  // frees the subtree and every following sibling
    TokDoc(const TokDoc&) = delete;
    TokDoc& operator=(const TokDoc&) = delete;

    // Replaces the children by the items of the current block; stops at its `}` or the end.
    void Parse(Tokenizer& tokenizer);
    void AppendChild(std::unique_ptr<TokDoc> child);

    // The first child with exactly this name (case-sensitive), or null.
    const TokDoc* FindChild(std::u16string_view childName) const;

    // A missing child throws "TokDoc subnode "name" not found" (GetChildBool only when required).
    bool GetChildString(std::u16string_view childName, std::u16string& out) const;
    bool GetChildUint(std::u16string_view childName, uint32_t& out) const;  // decimal or 0x hex
    bool GetChildBool(std::u16string_view childName, bool& out, bool required) const;

    std::u16string name;
    std::u16string value;
    uint32_t row = 0;  // the row of the item's first token in its text (1-based); 0 when not parsed
    TokDoc* parent = nullptr;
    std::unique_ptr<TokDoc> firstChild;
    TokDoc* lastChild = nullptr;
    TokDoc* prevSibling = nullptr;
    std::unique_ptr<TokDoc> nextSibling;

private:
    void ParseBlock(Tokenizer& tokenizer, int depth);
    void DestroyChildren();
};

// Loads a text file of any supported encoding within `rules` and parses it into `root`.
void LoadFromFile(TokDoc& root, const std::u16string& path, const ReadRules& rules = {});
// Parses `text` into `root` (what LoadFromFile does after loading).
void ParseText(TokDoc& root, std::u16string_view text);

// Value conversions. Failures throw when `required` (TextToBool always), else return false.
bool ValueToUint(const TokDoc& node, uint32_t& out, bool required);
bool ValueToFloat(const TokDoc& node, float& out, bool required);
void TextToBool(std::u16string_view text, bool& out);

}  // namespace common
