#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The parameter fields of the main window: what each offers, starts with and accepts.
namespace pingtool {

enum class Parameter { ByteSize, TimeOut, PingLoops, Climb };

struct ParameterField {
    std::vector<const char*> items;
    const char* startText;
    int32_t minimum;
    int32_t maximum;
    // Shown in a warning box when the field's text is refused.
    const char* message;
};

const ParameterField& FieldOf(Parameter parameter);

// "INFINITE" in the times-to-ping field stands for this many rounds.
inline constexpr int32_t kInfiniteRepeats = 999999999;

// The values in use when the fields hold their start texts.
inline constexpr int32_t kDefaultSize = 56;
inline constexpr int32_t kDefaultTimeoutMs = 4000;
inline constexpr int32_t kDefaultRepeatCount = 1;

// The value a field's text puts in use (the time-out in milliseconds), or nothing when
// the field refuses the text.
std::optional<int32_t> AcceptedValue(Parameter parameter, std::string_view text);

} // namespace pingtool
