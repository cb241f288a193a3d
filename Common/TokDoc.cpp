/*
 * Turns tokenized text into a tree of named text values and converts those values on request.
 * Loading a file hands its text to ParseText, which primes a tokenizer and starts the recursive
 * block parser; every level of nesting reads from that one tokenizer, always working on its
 * current token. A node owns its first child and its next sibling, while the parent, previous and
 * last links are plain pointers that must be kept in step with them. Values stay text until a
 * lookup converts them, so a malformed number is reported only when it is asked for.
 */
#include "Common/TokDoc.h"

#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Files.h"
#include "Common/Tokenizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace common {

namespace {

// Prefixes read "[TokDoc,line]": AddMessage keeps only the part after the last slash.
constexpr std::u16string_view kModule = u"Common/TokDoc";

// Each nested block is one level of recursion; a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 256;

bool IsSeparator(const Tokenizer& tokenizer)
{
    return tokenizer.IsSymbol(u',') || tokenizer.IsSymbol(u';');
}

// End of text counts as an end here, so one loop serves both the top level and nested blocks; a
// nested block left open is caught by the caller, which insists on the brace.
bool EndsBlock(const Tokenizer& tokenizer)
{
    return tokenizer.tokenKind == TokenKind::End || tokenizer.IsSymbol(u'}');
}

bool IsValueToken(TokenKind kind)
{
    return kind == TokenKind::Identifier || kind == TokenKind::String || kind == TokenKind::Char ||
           kind == TokenKind::Integer || kind == TokenKind::Float;
}

// The token an item cannot start or continue with, for the note that explains the refusal.
std::u16string Unexpected(const Tokenizer& tokenizer)
{
    // Capped at 40 code units so that a very long string constant does not flood the message.
    const std::u16string text = tokenizer.tokenText.substr(0, 40);
    switch (tokenizer.tokenKind) {
    case TokenKind::Symbol: return u"symbol " + text;
    case TokenKind::String: return u"string \"" + text + u"\"";
    case TokenKind::Char: return u"character constant '" + text + u"'";
    case TokenKind::Integer:
    case TokenKind::Float: return u"number " + text;
    default: return u"name " + text;
    }
}

// The returned reference points into the parent's tree and is valid only until those children are
// replaced or freed.
const TokDoc& RequireChild(const TokDoc& parent, std::u16string_view childName)
{
    const TokDoc* child = parent.FindChild(childName);
    if (child == nullptr)
        throw Error(kModule, __LINE__, u"TokDoc subnode \"" + std::u16string(childName) + u"\" not found");
    return *child;
}

}  // namespace

TokDoc::TokDoc(std::u16string_view name, std::u16string_view value) : name(name), value(value) {}

TokDoc::~TokDoc()
{
    // Long sibling chains and deep trees are freed without recursion.
    std::vector<std::unique_ptr<TokDoc>> pending;
    if (firstChild)
        pending.push_back(std::move(firstChild));
    if (nextSibling)
        pending.push_back(std::move(nextSibling));
    while (!pending.empty()) {
        // Both links are moved out before the node dies at the end of this pass, so its own
        // destructor finds nothing to free and the call depth stays constant.
        std::unique_ptr<TokDoc> node = std::move(pending.back());
        pending.pop_back();
        if (node->firstChild)
            pending.push_back(std::move(node->firstChild));
        if (node->nextSibling)
            pending.push_back(std::move(node->nextSibling));
    }
}

void TokDoc::DestroyChildren()
{
    firstChild.reset();
    lastChild = nullptr;
}

void TokDoc::AppendChild(std::unique_ptr<TokDoc> child)
{
    // Taken before the move below, which leaves `child` null. The child must not be null.
    TokDoc* const added = child.get();
    added->parent = this;
    added->prevSibling = lastChild;
    if (lastChild != nullptr)
        lastChild->nextSibling = std::move(child);
    else
        firstChild = std::move(child);
    lastChild = added;
}

void TokDoc::Parse(Tokenizer& tokenizer)
{
    ParseBlock(tokenizer, 0);
}

// On entry the current token is the first one inside the block; on return it is the closing brace
// or the end, left unconsumed. A syntax error leaves the items read so far in the tree, the
// previous children being gone already.
void TokDoc::ParseBlock(Tokenizer& tokenizer, int depth)
{
    DestroyChildren();
    if (EndsBlock(tokenizer))
        return;
    for (;;) {
        // Repeated separators are skipped, so `a;;b` gives two nodes and no empty one between
        // them.
        if (IsSeparator(tokenizer)) {
            tokenizer.Next();
            continue;
        }
        TokDoc* item = nullptr;
        const TokenKind kind = tokenizer.tokenKind;
        // Noted before any token is consumed, because the name, `=` and the value may stand on
        // different lines.
        const uint32_t itemRow = tokenizer.tokenLine;
        if (kind == TokenKind::Identifier || kind == TokenKind::String) {
            // A copy, since the next token overwrites the tokenizer's text.
            const std::u16string itemName = tokenizer.tokenText;
            tokenizer.Next();
            if (tokenizer.IsSymbol(u'=')) {
                tokenizer.Next();
                if (IsValueToken(tokenizer.tokenKind)) {
                    AppendChild(std::make_unique<TokDoc>(itemName, tokenizer.tokenText));
                    tokenizer.Next();
                } else {
                    // The token is not consumed: in `name = {` the brace is picked up by the block
                    // test below, and in `name = ;` the separator ends an item with an empty
                    // value.
                    AppendChild(std::make_unique<TokDoc>(itemName, u""));
                }
            } else {
                // An identifier without `=` is a value: `Display { ... }` has no name.
                AppendChild(std::make_unique<TokDoc>(u"", itemName));
            }
            item = lastChild;
            item->row = itemRow;
        } else if (kind == TokenKind::Char || kind == TokenKind::Integer || kind == TokenKind::Float) {
            AppendChild(std::make_unique<TokDoc>(u"", tokenizer.tokenText));
            item = lastChild;
            item->row = itemRow;
            tokenizer.Next();
        }

        if (tokenizer.IsSymbol(u'{')) {
            // The top level is depth 0, so 256 nested blocks are accepted and the 257th opening
            // brace fails.
            if (depth >= kMaxDepth)
                tokenizer.Fail(u"Blocks nested too deeply.");
            tokenizer.Next();
            if (item == nullptr) {
                AppendChild(std::make_unique<TokDoc>());
                item = lastChild;
                item->row = itemRow;
            }
            item->ParseBlock(tokenizer, depth + 1);
            if (!tokenizer.IsSymbol(u'}'))
                tokenizer.Fail(u"Expected symbol: }");
            tokenizer.Next();
        }

        if (EndsBlock(tokenizer))
            return;
        // In `a b` the item is `a`, and `b` is refused here.
        if (!IsSeparator(tokenizer))
            tokenizer.Fail(u"Unknown error", u"Found " + Unexpected(tokenizer) + u" where , or ; was expected.");
        tokenizer.Next();
    }
}

const TokDoc* TokDoc::FindChild(std::u16string_view childName) const
{
    for (const TokDoc* child = firstChild.get(); child != nullptr; child = child->nextSibling.get()) {
        if (Equals(child->name, childName))
            return child;
    }
    return nullptr;
}

bool TokDoc::GetChildString(std::u16string_view childName, std::u16string& out) const
{
    out = RequireChild(*this, childName).value;
    return true;
}

bool TokDoc::GetChildUint(std::u16string_view childName, uint32_t& out) const
{
    return ValueToUint(RequireChild(*this, childName), out, true);
}

// Optional covers only absence: a child that is present with unreadable text still throws. When it
// is absent, `out` keeps the caller's default.
bool TokDoc::GetChildBool(std::u16string_view childName, bool& out, bool required) const
{
    if (!required && FindChild(childName) == nullptr)
        return false;
    TextToBool(RequireChild(*this, childName).value, out);
    return true;
}

void ParseText(TokDoc& root, std::u16string_view text)
{
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(text.size(), UINT32_MAX));
    const std::unique_ptr<Tokenizer> tokenizer = Tokenizer::CreateForText(text.data(), length);
    // Without this the token kind is still End, and parsing would return an empty tree at once.
    tokenizer->Next();
    root.Parse(*tokenizer);
}

void LoadFromFile(TokDoc& root, const std::u16string& path, const ReadRules& rules)
{
    std::u16string text;
    LoadUnicodeFromFile(path, text, rules);
    ParseText(root, text);
}

bool ValueToUint(const TokDoc& node, uint32_t& out, bool required)
{
    const std::u16string& v = node.value;
    uint32_t number = 0;
    // `0x1F` is converted from `1F` to 31, while a bare `0x` has no digits and goes to the decimal
    // conversion.
    if (v.size() > 2 && (StartsWith(u"0x", v) || StartsWith(u"0X", v))) {
        if (HexStrToUint(std::u16string_view(v).substr(2), number) != 0) {
            if (!required)
                return false;
            throw Error(kModule, __LINE__,
                        u"Cannot parse TokDoc node \"" + node.name + u"\" = \"" + v + u"\" to unsigned integer.");
        }
    } else if (StrToUint(v, number, 10) != 0) {
        if (!required)
            return false;
        throw Error(u"String conversion error: " + v);
    }
    // Reached only on success, so a failed conversion leaves `out` as it was.
    out = number;
    return true;
}

bool ValueToFloat(const TokDoc& node, float& out, bool required)
{
    double number = 0;
    // A number beyond the float range (1e39) would narrow to infinity: a conversion error too.
    if (StrToFloat(node.value, number) != 0 || std::isinf(static_cast<float>(number))) {
        if (!required)
            return false;
        throw Error(u"String conversion error: " + node.value);
    }
    out = static_cast<float>(number);
    return true;
}

void TextToBool(std::u16string_view text, bool& out)
{
    if (!StrToBool(text, out))
        throw Error(u"String conversion error: " + std::u16string(text));
}

}  // namespace common
