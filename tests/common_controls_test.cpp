// InitCommonControlsEx registers the classes of the families it is asked
// for, and no others. Classes belong to a window manager, so the test owns
// a fresh one rather than a headless seat, which registers them all.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/headless_display.h"
#include "platform/user/window_manager.h"
#include "platform/winapi.h"

namespace {

bool registered(const char* className) {
    WNDCLASSA wc{};
    return GetClassInfoA(nullptr, className, &wc) != FALSE;
}

TEST(CommonControls, EachFamilyFlagRegistersItsOwnClasses) {
    display::HeadlessDisplay display;
    user::WindowManager windowManager(display);
    user::Context current(windowManager);
    const struct {
        DWORD family;
        std::vector<const char*> classes;
    } steps[] = {
        {ICC_UPDOWN_CLASS, {"msctls_updown32"}},
        {ICC_BAR_CLASSES, {"msctls_trackbar32"}},
        {ICC_DATE_CLASSES, {"SysMonthCal32", "SysDateTimePick32"}},
    };
    for (const auto& step : steps) {
        for (const char* name : step.classes)
            EXPECT_FALSE(registered(name)) << name << " before anyone asked";
    }
    for (const auto& step : steps) {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), step.family};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        for (const auto& other : steps) {
            for (const char* name : other.classes) {
                EXPECT_EQ(registered(name), &other <= &step) << name << " after family " << step.family;
            }
        }
    }
}

}  // namespace
