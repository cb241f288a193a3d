#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A message template: each Arg replaces the next `#`, strictly left to right. Inserted text is
// never searched again, so a `#` inside an argument stays. Surplus arguments are dropped,
// unfilled `#` stay. Copies share one text: an Arg through any copy changes all of them.
namespace common {

class Format {
public:
    explicit Format(std::u16string_view templateText);

    Format& Arg(uint32_t value);
    Format& Arg(int32_t value);
    Format& Arg(std::u16string_view value);
    Format& Arg(char16_t value);

    std::u16string Str() const;

private:
    struct State {
        std::u16string text;
        char16_t placeholder = u'#';
        size_t searchPos = 0;
    };
    std::shared_ptr<State> state;
};

}  // namespace common
