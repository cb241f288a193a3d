#include "platform/EffectFile.h"

#include <cctype>
#include <cstring>

namespace gfx {

namespace {

// A TokDoc node: name = value { children }.
struct Node {
    std::string name;
    std::string value;
    std::vector<Node> children;
};

// Reads the TokDoc subset effect files use: identifiers, numbers, strings with escapes,
// the symbols = { } , ; and comments. Fails with a line number.
class DocReader {
public:
    explicit DocReader(const std::string& text) : text_(text) {}

    bool Read(Node& root, std::string& reason)
    {
        if (!Next() || !ParseBlock(root, true)) {
            reason = "line " + std::to_string(tokenLine_) + ": " + error_;
            return false;
        }
        return true;
    }

private:
    enum class Kind { End, Symbol, Word, String };

    bool Fail(const std::string& message)
    {
        error_ = message;
        return false;
    }

    char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    void Advance()
    {
        if (text_[pos_++] == '\n')
            ++line_;
    }

    bool Next()
    {
        for (;;) {
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(Peek())))
                Advance();
            if (Peek() == '/' && Peek(1) == '/') {
                while (pos_ < text_.size() && Peek() != '\n')
                    Advance();
            } else if (Peek() == '/' && Peek(1) == '*') {
                tokenLine_ = line_;
                Advance();
                Advance();
                while (pos_ < text_.size() && !(Peek() == '*' && Peek(1) == '/'))
                    Advance();
                if (pos_ >= text_.size())
                    return Fail("unfinished comment");
                Advance();
                Advance();
            } else {
                break;
            }
        }
        tokenLine_ = line_;
        token_.clear();
        if (pos_ >= text_.size()) {
            kind_ = Kind::End;
            return true;
        }
        const char c = Peek();
        if (std::strchr("={},;", c)) {
            kind_ = Kind::Symbol;
            token_ = c;
            Advance();
            return true;
        }
        if (c == '"')
            return ReadString();
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.') {
            kind_ = Kind::Word;
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(Peek())) || std::strchr("_-+.", Peek())))
                token_ += text_[pos_++];
            return true;
        }
        return Fail(std::string("unexpected character '") + c + "'");
    }

    bool ReadString()
    {
        kind_ = Kind::String;
        Advance();
        for (;;) {
            if (pos_ >= text_.size())
                return Fail("unfinished string");
            char c = Peek();
            Advance();
            if (c == '"')
                return true;
            if (c != '\\') {
                token_ += c;
                continue;
            }
            if (Peek() == '\r')
                Advance();
            if (Peek() == '\n') {  // a backslash before a line break joins the lines
                Advance();
                continue;
            }
            if (pos_ >= text_.size())
                return Fail("unfinished string");
            c = Peek();
            Advance();
            switch (c) {
            case 'n': token_ += '\n'; break;
            case 't': token_ += '\t'; break;
            case 'r': token_ += '\r'; break;
            case '"': case '\'': case '\\': case '?': token_ += c; break;
            default: return Fail(std::string("unknown escape sequence \\") + c);
            }
        }
    }

    bool IsSymbol(char c) const { return kind_ == Kind::Symbol && token_[0] == c; }

    bool ParseBlock(Node& node, bool topLevel)
    {
        for (;;) {
            while (IsSymbol(',') || IsSymbol(';'))
                if (!Next())
                    return false;
            if (kind_ == Kind::End || IsSymbol('}'))
                return topLevel || kind_ != Kind::End ? true : Fail("expected symbol: }");
            Node child;
            if (kind_ == Kind::Word || kind_ == Kind::String) {
                const std::string first = token_;
                if (!Next())
                    return false;
                if (IsSymbol('=')) {
                    child.name = first;
                    if (!Next())
                        return false;
                    if (kind_ == Kind::Word || kind_ == Kind::String) {
                        child.value = token_;
                        if (!Next())
                            return false;
                    }
                } else {
                    child.value = first;
                }
            }
            if (IsSymbol('{')) {
                if (!Next() || !ParseBlock(child, false))
                    return false;
                if (!IsSymbol('}'))
                    return Fail("expected symbol: }");
                if (!Next())
                    return false;
            }
            node.children.push_back(std::move(child));
            if (kind_ == Kind::End || IsSymbol('}'))
                return true;
            if (!IsSymbol(',') && !IsSymbol(';'))
                return Fail("unexpected '" + token_ + "'");
        }
    }

    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
    int tokenLine_ = 1;
    Kind kind_ = Kind::End;
    std::string token_;
    std::string error_;
};

template <typename T>
struct Named {
    const char* name;
    T value;
};

template <typename T, size_t N>
bool Lookup(const Named<T> (&table)[N], const std::string& text, T& value)
{
    for (const Named<T>& entry : table)
        if (text == entry.name) {
            value = entry.value;
            return true;
        }
    return false;
}

const Named<uint32_t> Booleans[] = {{"true", 1}, {"false", 0}, {"TRUE", 1}, {"FALSE", 0}, {"1", 1}, {"0", 0}};
const Named<uint32_t> CullModes[] = {{"None", CullNone}, {"CW", CullCW}, {"CCW", CullCCW}};
const Named<uint32_t> BlendOps[] = {{"Add", BlendOpAdd}, {"Subtract", BlendOpSubtract},
                                    {"RevSubtract", BlendOpRevSubtract}, {"Min", BlendOpMin}, {"Max", BlendOpMax}};
const Named<uint32_t> Blends[] = {{"Zero", BlendZero}, {"One", BlendOne}, {"SrcColor", BlendSrcColor},
                                  {"InvSrcColor", BlendInvSrcColor}, {"SrcAlpha", BlendSrcAlpha},
                                  {"InvSrcAlpha", BlendInvSrcAlpha}, {"DestAlpha", BlendDestAlpha},
                                  {"InvDestAlpha", BlendInvDestAlpha}, {"DestColor", BlendDestColor},
                                  {"InvDestColor", BlendInvDestColor}};
const Named<SamplerFilter> Filters[] = {
    {"None", SamplerFilter::None}, {"Point", SamplerFilter::Point}, {"Linear", SamplerFilter::Linear}};
const Named<SamplerAddress> Addresses[] = {
    {"Wrap", SamplerAddress::Wrap}, {"Clamp", SamplerAddress::Clamp}, {"Mirror", SamplerAddress::Mirror}};

struct StateKey {
    const char* name;
    RenderState state;
    const Named<uint32_t>* values;
    size_t count;
};

template <size_t N>
constexpr StateKey Key(const char* name, RenderState state, const Named<uint32_t> (&values)[N])
{
    return {name, state, values, N};
}

const StateKey StateKeys[] = {
    Key("ZEnable", RenderState::ZEnable, Booleans),
    Key("ZWriteEnable", RenderState::ZWriteEnable, Booleans),
    Key("CullMode", RenderState::CullMode, CullModes),
    Key("AlphaBlendEnable", RenderState::AlphaBlendEnable, Booleans),
    Key("BlendOp", RenderState::BlendOp, BlendOps),
    Key("SrcBlend", RenderState::SrcBlend, Blends),
    Key("DestBlend", RenderState::DestBlend, Blends),
};

bool ReadTechnique(const Node& node, EffectTechnique& technique, std::string& reason)
{
    technique.name = node.value;
    const std::string where = "technique " + node.value + ": ";
    for (const Node& item : node.children) {
        if (item.name == "VertexShader") {
            technique.vertexShader = item.value;
            continue;
        }
        if (item.name == "PixelShader") {
            technique.pixelShader = item.value;
            continue;
        }
        const StateKey* key = nullptr;
        for (const StateKey& k : StateKeys)
            if (item.name == k.name)
                key = &k;
        if (!key) {
            reason = where + "unknown state \"" + item.name + "\"";
            return false;
        }
        uint32_t value = 0;
        bool known = false;
        for (size_t i = 0; i < key->count && !known; ++i)
            if (item.value == key->values[i].name) {
                value = key->values[i].value;
                known = true;
            }
        if (!known) {
            reason = where + "bad value \"" + item.value + "\" for " + item.name;
            return false;
        }
        technique.states.emplace_back(key->state, value);
    }
    if (technique.name.empty() || technique.vertexShader.empty() || technique.pixelShader.empty()) {
        reason = where + "needs a name, a VertexShader and a PixelShader";
        return false;
    }
    return true;
}

bool ReadSampler(const Node& node, EffectSampler& sampler, std::string& reason)
{
    sampler.name = node.value;
    const std::string where = "sampler " + node.value + ": ";
    if (sampler.name.empty()) {
        reason = "a sampler needs a name";
        return false;
    }
    for (const Node& item : node.children) {
        bool known = false;
        if (item.name == "Filter")
            known = Lookup(Filters, item.value, sampler.filter);
        else if (item.name == "MipFilter")
            known = Lookup(Filters, item.value, sampler.mipFilter);
        else if (item.name == "AddressU")
            known = Lookup(Addresses, item.value, sampler.addressU);
        else if (item.name == "AddressV")
            known = Lookup(Addresses, item.value, sampler.addressV);
        else {
            reason = where + "unknown state \"" + item.name + "\"";
            return false;
        }
        if (!known) {
            reason = where + "bad value \"" + item.value + "\" for " + item.name;
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseEffectFile(const std::string& text, EffectDesc& desc, std::string& reason)
{
    // Editors like to start UTF-8 files with a byte order mark.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    Node root;
    if (!DocReader(bom ? text.substr(3) : text).Read(root, reason))
        return false;
    desc = EffectDesc{};
    for (const Node& node : root.children) {
        if (node.name == "Shared") {
            desc.shared += node.value;
            desc.shared += '\n';
        } else if (node.name == "Technique") {
            EffectTechnique technique;
            if (!ReadTechnique(node, technique, reason))
                return false;
            desc.techniques.push_back(std::move(technique));
        } else if (node.name == "Sampler") {
            EffectSampler sampler;
            if (!ReadSampler(node, sampler, reason))
                return false;
            desc.samplers.push_back(std::move(sampler));
        } else {
            reason = "unknown entry \"" + (node.name.empty() ? node.value : node.name) + "\"";
            return false;
        }
    }
    if (desc.techniques.empty()) {
        reason = "no technique";
        return false;
    }
    return true;
}

}  // namespace gfx
