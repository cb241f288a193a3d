// Any bytes as a text file: decoded, tokenized with both option sets, parsed as a TokDoc and
// read through the accessors. Only common::Error may come out.
#include "FuzzText.h"

#include "Common/Error.h"
#include "Common/TokDoc.h"
#include "Common/Tokenizer.h"

#include <cstdint>
#include <string>

namespace {

void TokenizeAll(const std::u16string& text)
{
    auto tokenizer = common::Tokenizer::CreateForText(text.data(), static_cast<uint32_t>(text.size()));
    tokenizer->newlineTokens = true;
    tokenizer->multiLineStrings = false;
    tokenizer->keywords[u"Display"] = 1;
    do {
        tokenizer->Next();
    } while (tokenizer->tokenKind != common::TokenKind::End);
}

// Conversions that do not throw, on every node.
void ReadValues(const common::TokDoc& node)
{
    uint32_t u;
    float f;
    common::ValueToUint(node, u, false);
    common::ValueToFloat(node, f, false);
}

// The throwing accessors, on a few nodes only: exceptions are slow under the sanitizers.
void ReadChildren(const common::TokDoc& node)
{
    uint32_t u;
    bool b;
    std::u16string s;
    const std::u16string first = node.firstChild ? node.firstChild->name : u"";
    for (const std::u16string& name : {first, std::u16string(u"Missing")}) {
        try {
            node.GetChildString(name, s);
            node.GetChildBool(name, b, false);
            node.GetChildUint(name, u);
        } catch (const common::Error& e) {
            e.Join(u"", u"\r\n");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    if (!DecodeFuzzText(data, size, text))
        return 0;

    try {
        TokenizeAll(text);
    } catch (const common::Error& e) {
        e.Join(u"", u"\r\n");
    }

    common::TokDoc root;
    try {
        common::ParseText(root, text);
    } catch (const common::Error& e) {
        e.Join(u"", u"\r\n");
    }
    // Whatever was parsed before an error stays readable: walk it depth first.
    ReadChildren(root);
    if (root.firstChild)
        ReadChildren(*root.firstChild);
    std::vector<const common::TokDoc*> pending{&root};
    while (!pending.empty()) {
        const common::TokDoc* node = pending.back();
        pending.pop_back();
        ReadValues(*node);
        for (const common::TokDoc* child = node->firstChild.get(); child; child = child->nextSibling.get())
            pending.push_back(child);
    }
    return 0;
}
