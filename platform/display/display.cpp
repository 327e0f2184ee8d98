/*
 * Gives the default today(): the local date from the system clock, with years and months counted
 * from 1.
 */
#include "platform/display/display.h"

#include <ctime>

namespace display {

void Display::today(int& year, int& month, int& day) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

}  // namespace display
