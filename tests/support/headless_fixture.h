// A fresh window system on a headless display for tests of single windows
// and controls, without the program.
#pragma once

#include <gtest/gtest.h>

#include "platform/display/headless_display.h"
#include "platform/user/window_manager.h"

namespace testing_support {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A visible top-level window of the given client size that stands in for
    // the program's frame; it erases light grey and does the rest by
    // default.
    HWND createFrame(int width = 538, int height = 429);

    // Injects an event and lets the window system handle everything it
    // causes, painting included.
    void inject(display::Event event);
    void click(int x, int y);
    void key(unsigned vk, unsigned modifiers = 0);
    void type(const std::string& utf8);
    // Handles whatever is queued until the window system would wait.
    void pump();
    // Lets virtual time pass, handling timers as they fall due.
    void wait(int64_t ms);

    display::HeadlessDisplay m_display;
};

}  // namespace testing_support
