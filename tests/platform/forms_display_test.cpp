// Whether a window program finds a display, decided before Qt would abort for want of one.
#include "platform/forms/display.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The variables come from a map through a lookup function, so the result does not depend on the
// display of the machine that runs the test.
TEST(Display, FoundFromTheEnvironment) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Environment environment;
        bool available;
    };
    // A platform named in QT_QPA_PLATFORM decides which display counts: xcb needs DISPLAY and
    // wayland needs WAYLAND_DISPLAY, and the other one does not help. In a list split by
    // semicolons one platform that can start is enough. What follows a colon, as in
    // linuxfb:fb=/dev/fb0, does not change the platform's name.
    const Case cases[] = {
        {"nothing set", {}, false},
        {"an empty DISPLAY", {{"DISPLAY", ""}}, false},
        {"an X display", {{"DISPLAY", ":0"}}, true},
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"offscreen needs none", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"a frame buffer needs none", {{"QT_QPA_PLATFORM", "linuxfb:fb=/dev/fb0"}}, true},
        {"X asked for, none there", {{"QT_QPA_PLATFORM", "xcb"}}, false},
        {"X asked for, only Wayland there",
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         false},
        {"X asked for and there", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, true},
        {"Wayland asked for, none there",
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":1"}},
         false},
        {"a list: the second can start",
         {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}},
         true},
        {"a list: neither can start", {{"QT_QPA_PLATFORM", "wayland;xcb"}}, false},
        {"an empty platform is Qt's default", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":1"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unset variable gives nullopt and one set to nothing gives an empty string, so both
        // can be tested; neither counts as a display.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            if (found == c.environment.end())
                return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(plat::DisplayAvailable(lookup), c.available);
    }
}

} // namespace
