// A fresh window system on a headless display for tests of single windows
// and controls, without the program.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/headless_seat.h"

namespace testing_support {

class HeadlessTest : public ::testing::Test, public HeadlessSeat {
protected:
    void SetUp() override { start(); }
};

}  // namespace testing_support
