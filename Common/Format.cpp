/*
 * Fills a message template one placeholder at a time: the numeric and character overloads turn
 * their value into text and hand it to the string_view overload, which does the replacing.
 */
#include "Common/Format.h"

#include "Common/Conversions.h"

namespace common {

Format::Format(std::u16string_view templateText) : state(std::make_shared<State>())
{
    state->text = templateText;
}

Format& Format::Arg(uint32_t value)
{
    return Arg(std::u16string_view(UintToStr(value)));
}

Format& Format::Arg(int32_t value)
{
    return Arg(std::u16string_view(IntToStr(value, 10)));
}

Format& Format::Arg(char16_t value)
{
    return Arg(std::u16string_view(&value, 1));
}

Format& Format::Arg(std::u16string_view value)
{
    const size_t i = state->text.find(state->placeholder, state->searchPos);
    if (i != std::u16string::npos) {
        state->text.replace(i, 1, value);
        // With "#/#" and 3 the text becomes "3/#" and the next search starts at index 1.
        state->searchPos = i + value.size();
    }
    return *this;
}

std::u16string Format::Str() const
{
    return state->text;
}

}  // namespace common
