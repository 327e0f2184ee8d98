// Reading the bars of the gallery from gallery-script's dumps: the position
// each bar shows and the report in the position label, and the check that a
// report always names a position that its bar really shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/gallery_run.h"

namespace position_report {

// Creation numbers of the label and the three bars in the dump.
constexpr int kLabel = 17;
constexpr int kSliderA = 18;
constexpr int kSliderB = 19;
constexpr int kScrollBar = 20;

// Each dump of a run, in order, as its own text.
inline std::vector<std::string> dumps(const std::string& out) {
    std::vector<std::string> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0) all.emplace_back();
        if (!all.empty()) all.back() += line + "\n";
    }
    return all;
}

// The dumps of a gallery-script run of the script, which must end well and
// dump at least once.
inline std::vector<std::string> run(const std::string& script) {
    const auto result = testing_support::runGallery(script);
    EXPECT_EQ(result.status, 0) << result.err;
    auto all = dumps(result.out);
    EXPECT_FALSE(all.empty()) << result.out;
    return all;
}

inline int position(const std::string& dump, int bar) {
    const std::string value = testing_support::field(testing_support::dumpLine(dump, bar), "pos=");
    return value.empty() ? -1 : std::stoi(value);
}

inline std::string label(const std::string& dump) {
    return testing_support::text(testing_support::dumpLine(dump, kLabel));
}

inline std::string report(char tag, int position) {
    return "Slider " + std::string(1, tag) + " auf " + std::to_string(position) + ".";
}

// Every bar stands within 1 to 42, and a report in the label names a bar and
// the position that bar shows.
inline void expectConsistent(const std::string& dump) {
    for (int bar : {kSliderA, kSliderB, kScrollBar}) {
        EXPECT_GE(position(dump, bar), 1) << dump;
        EXPECT_LE(position(dump, bar), 42) << dump;
    }
    const std::string shown = label(dump);
    if (shown == "---") return;
    char tag = 0;
    int reported = 0;
    ASSERT_EQ(std::sscanf(shown.c_str(), "Slider %c auf %d.", &tag, &reported), 2) << shown;
    const int bar = tag == 'A' ? kSliderA : tag == 'B' ? kSliderB : tag == 'X' ? kScrollBar : 0;
    ASSERT_NE(bar, 0) << shown;
    EXPECT_EQ(report(tag, position(dump, bar)), shown) << dump;
}

}  // namespace position_report
