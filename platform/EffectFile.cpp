/*
 * Turns an effect file into an EffectDesc. ReadEffectFile loads the bytes, converts them to UTF-16
 * and hands the text to ReadEffectText, which parses it into a TokDoc tree and walks the top-level
 * entries. Each technique or sampler is read into a local object and appended only when it is
 * complete. Spelled-out states are matched against constant tables that pair a name with its
 * value. The first problem stops the reading: a short reason travels up the calls, and the readers
 * on the way may put their own context in front.
 */
#include "platform/EffectFile.h"

#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Files.h"
#include "Common/TokDoc.h"
#include "platform/DataPath.h"
#include "platform/Warning.h"
#include "Common/TextCodePage.h"

namespace gfx {

namespace {

template <typename T>
struct Named {
    const char* name;
    T value;
};

// The comparison is exact and case-sensitive, so "linear" does not match "Linear". `value` keeps
// its old content when nothing matches.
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

const Named<uint32_t> CullModes[] = {{"None", CullNone}, {"CW", CullCW}, {"CCW", CullCCW}};
const Named<uint32_t> BlendOps[] = {{"Add", BlendOpAdd},
                                    {"Subtract", BlendOpSubtract},
                                    {"RevSubtract", BlendOpRevSubtract},
                                    {"Min", BlendOpMin},
                                    {"Max", BlendOpMax}};
const Named<uint32_t> Blends[] = {{"Zero", BlendZero},           {"One", BlendOne},
                                  {"SrcColor", BlendSrcColor},   {"InvSrcColor", BlendInvSrcColor},
                                  {"SrcAlpha", BlendSrcAlpha},   {"InvSrcAlpha", BlendInvSrcAlpha},
                                  {"DestAlpha", BlendDestAlpha}, {"InvDestAlpha", BlendInvDestAlpha},
                                  {"DestColor", BlendDestColor}, {"InvDestColor", BlendInvDestColor}};
const Named<SamplerFilter> Filters[] = {
    {"None", SamplerFilter::None}, {"Point", SamplerFilter::Point}, {"Linear", SamplerFilter::Linear}};
const Named<SamplerAddress> Addresses[] = {
    {"Wrap", SamplerAddress::Wrap}, {"Clamp", SamplerAddress::Clamp}, {"Mirror", SamplerAddress::Mirror}};

// A pass state: its values come from `values`, or are true/false when there is none.
struct StateKey {
    const char* name;
    RenderState state;
    const Named<uint32_t>* values;
    size_t count;
};

// N is deduced from the table passed in, so the stored count follows the table when entries are
// added.
template <size_t N>
constexpr StateKey Key(const char* name, RenderState state, const Named<uint32_t> (&values)[N])
{
    return {name, state, values, N};
}

// A null table marks a state written as true or false. A new pass state needs a line here, and its
// value table if it is not a boolean.
const StateKey StateKeys[] = {
    {"ZEnable", RenderState::ZEnable, nullptr, 0},     {"ZWriteEnable", RenderState::ZWriteEnable, nullptr, 0},
    Key("CullMode", RenderState::CullMode, CullModes), {"AlphaBlendEnable", RenderState::AlphaBlendEnable, nullptr, 0},
    Key("BlendOp", RenderState::BlendOp, BlendOps),    Key("SrcBlend", RenderState::SrcBlend, Blends),
    Key("DestBlend", RenderState::DestBlend, Blends),
};

std::string Text(const std::u16string& text)
{
    return common::Utf16ToUtf8(text);
}

// Gives the number SetRenderState expects: 1 or 0 for a boolean state, else the table's constant,
// so CullMode "CCW" gives 3. False means the text is not a value of this state.
bool StateValue(const StateKey& key, const common::TokDoc& item, uint32_t& value)
{
    if (!key.values) {
        bool flag = false;
        // TextToBool reports bad text by throwing. The exception is turned into false here so that
        // the caller can name the technique and the state in its message.
        try {
            common::TextToBool(item.value, flag);
        } catch (const common::Error&) {
            return false;
        }
        value = flag ? 1 : 0;
        return true;
    }
    const std::string text = Text(item.value);
    for (size_t i = 0; i < key.count; ++i)
        if (text == key.values[i].name) {
            value = key.values[i].value;
            return true;
        }
    return false;
}

// States that are not mentioned keep the defaults EffectSampler starts with, and a repeated state
// overwrites the earlier one. On failure `sampler` may be half filled; both callers drop it then.
bool ReadSampler(const common::TokDoc& node, EffectSampler& sampler, std::string& reason)
{
    sampler.name = Text(node.value);
    const std::string where = "sampler " + sampler.name + ": ";
    if (sampler.name.empty()) {
        reason = "a sampler needs a name";
        return false;
    }
    for (const common::TokDoc* item = node.firstChild.get(); item; item = item->nextSibling.get()) {
        const std::string name = Text(item->name), value = Text(item->value);
        bool known = false;
        // The branches compare the state's name and set `known` by its value, so a misspelt state
        // and a bad value get different messages.
        if (name == "Filter")
            known = Lookup(Filters, value, sampler.filter);
        else if (name == "MipFilter")
            known = Lookup(Filters, value, sampler.mipFilter);
        else if (name == "AddressU")
            known = Lookup(Addresses, value, sampler.addressU);
        else if (name == "AddressV")
            known = Lookup(Addresses, value, sampler.addressV);
        else if (name == "MaxAnisotropy")
            known = common::StrToUint(item->value, sampler.maxAnisotropy) == 0 && sampler.maxAnisotropy >= 1 &&
                    sampler.maxAnisotropy <= 16;
        else {
            reason = where + "unknown state \"" + name + "\"";
            return false;
        }
        if (!known) {
            reason = where + "bad value \"" + value + "\" for " + name;
            return false;
        }
    }
    return true;
}

// Shader sources and samplers have their own branches; any other entry must be one of StateKeys.
// The required parts are checked after the loop, so they may stand in any order.
bool ReadTechnique(const common::TokDoc& node, EffectTechnique& technique, std::string& reason)
{
    technique.name = Text(node.value);
    const std::string where = "technique " + technique.name + ": ";
    for (const common::TokDoc* item = node.firstChild.get(); item; item = item->nextSibling.get()) {
        const std::string name = Text(item->name);
        if (name == "VertexShader") {
            technique.vertexShader = Text(item->value);
            continue;
        }
        if (name == "PixelShader") {
            technique.pixelShader = Text(item->value);
            continue;
        }
        if (name == "Sampler") {
            EffectSampler sampler;
            if (!ReadSampler(*item, sampler, reason)) {
                // Builds a nested message, such as: technique Blur: sampler g_Texture: bad value
                // "Cubic" for Filter.
                reason = where + reason;
                return false;
            }
            technique.samplers.push_back(std::move(sampler));
            continue;
        }
        const StateKey* key = nullptr;
        for (const StateKey& k : StateKeys)
            if (name == k.name)
                key = &k;
        if (!key) {
            reason = where + "unknown state \"" + name + "\"";
            return false;
        }
        uint32_t value = 0;
        if (!StateValue(*key, *item, value)) {
            reason = where + "bad value \"" + Text(item->value) + "\" for " + name;
            return false;
        }
        // Nothing is merged: a state given twice is stored twice, in file order, so the later one
        // takes effect when they are applied in turn.
        technique.states.emplace_back(key->state, value);
    }
    if (technique.name.empty() || technique.vertexShader.empty() || technique.pixelShader.empty()) {
        reason = where + "needs a name, a VertexShader and a PixelShader";
        return false;
    }
    return true;
}

}  // namespace

bool ReadEffectFile(const std::string& path, EffectDesc& desc, std::string& reason)
{
    std::vector<uint8_t> bytes;
    std::string detail;
    // The largest of the show's effects is 9 KB.
    if (!platform::ReadDataFile(path, 4u << 20, u"effect file", bytes, reason, detail))
        return false;
    // An empty file gets its own message here rather than the "no technique" it would end in
    // otherwise.
    if (bytes.empty()) {
        reason = "the file is empty";
        return false;
    }
    std::u16string text;
    try {
        common::MemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
        common::LoadUnicodeFromStream(stream, text);
    } catch (const common::Error& error) {
        reason = platform::ErrorCause(error);
        return false;
    }
    return ReadEffectText(text, desc, reason);
}

// `desc` is replaced only once the text has parsed, so a syntax error leaves it untouched. A later
// failure leaves it with the entries read so far, so use it only when the result is true.
bool ReadEffectText(std::u16string_view text, EffectDesc& desc, std::string& reason)
{
    common::TokDoc root;
    try {
        common::ParseText(root, text);
    } catch (const common::Error& error) {
        reason = platform::ErrorCause(error);
        return false;
    }
    desc = EffectDesc{};
    for (const common::TokDoc* node = root.firstChild.get(); node; node = node->nextSibling.get()) {
        const std::string name = Text(node->name);
        if (name == "Shared") {
            // Several Shared entries are joined in file order. The newline ends each block, so a
            // closing // comment or #define cannot swallow the first line of the next.
            desc.shared += Text(node->value);
            desc.shared += '\n';
        } else if (name == "Technique") {
            EffectTechnique technique;
            if (!ReadTechnique(*node, technique, reason))
                return false;
            desc.techniques.push_back(std::move(technique));
        } else if (name == "Sampler") {
            EffectSampler sampler;
            if (!ReadSampler(*node, sampler, reason))
                return false;
            desc.samplers.push_back(std::move(sampler));
        } else {
            // A bare value without a name is reported by its text, since an empty name would tell
            // the reader nothing.
            reason = "unknown entry \"" + (name.empty() ? Text(node->value) : name) + "\"";
            return false;
        }
    }
    // The first technique is the default, so a description without one could not be drawn with.
    if (desc.techniques.empty()) {
        reason = "no technique";
        return false;
    }
    return true;
}

}  // namespace gfx
