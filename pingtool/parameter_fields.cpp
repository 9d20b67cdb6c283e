/*
 * Holds the choices, start text, limits and refusal message of each parameter field, and turns
 * typed text into the value a run uses. The items are only suggestions: a typed "100" is accepted
 * as a byte size because the limits decide.
 */
#include "pingtool/parameter_fields.h"

#include "platform/base/numbers.h"

namespace pingtool {
namespace {

// The start text must agree with kDefaultSize, because Defaults sets the box from one and the ping
// component from the other.
const ParameterField byteSize{
    {"56", "112", "228", "255"}, "56", 1, 255, "Invalid ByteSize\n(Must Be 1-255 bytes)"};

const ParameterField timeOut{{"2", "4", "6", "8", "10", "20", "30", "40"},
                             "4",
                             1,
                             180,
                             "Invalid TimeOut\n(Must Be 1-180 seconds)"};

const ParameterField pingLoops{
    {"1", "2", "3", "4", "5", "6", "7", "8", "INFINITE"},
    "1",
    1,
    255,
    "Invalid Times To Ping\n(Must Be Within 1-255 Times Or \"Infinty\")"};

const ParameterField climb{{"2",   "3",   "4",   "5",   "6",   "7",   "8",   "9",   "10",  "12",
                            "14",  "16",  "18",  "20",  "24",  "28",  "32",  "36",  "40",  "45",
                            "50",  "55",  "60",  "70",  "80",  "90",  "100", "110", "120", "130",
                            "140", "150", "160", "170", "180", "190", "200", "255"},
                           "2",
                           1,
                           255,
                           "Invalid Climb Number\n(Must Be 1-255 IP addresses)"};

} // namespace

const ParameterField& FieldOf(Parameter parameter) {
    switch (parameter) {
    case Parameter::ByteSize:
        return byteSize;
    case Parameter::TimeOut:
        return timeOut;
    case Parameter::PingLoops:
        return pingLoops;
    case Parameter::Climb:
        return climb;
    }
    return byteSize;
}

std::optional<int32_t> AcceptedValue(Parameter parameter, std::string_view text) {
    // Tested before the number parse, since the word is no number and its value lies far above the
    // field's maximum of 255. The match is exact, including case.
    if (parameter == Parameter::PingLoops && text == "INFINITE")
        return kInfiniteRepeats;
    const ParameterField& field = FieldOf(parameter);
    std::optional<int32_t> value = plat::TryStrToInt(text);
    if (!value || *value < field.minimum || *value > field.maximum)
        return std::nullopt;
    // The limits are in seconds, so scaling comes after the range check: "4" gives 4000, and the
    // largest result is 180000.
    return parameter == Parameter::TimeOut ? *value * 1000 : *value;
}

} // namespace pingtool
