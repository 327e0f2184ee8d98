// A machine without any font: the program still runs, draws its windows
// without text, and says so once on standard error, not once per face.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/temp_file.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;

constexpr int64_t kTimeoutMs = 30000;

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The stock font files are hidden under an empty file system in a mount
// namespace of the test's own, and fontconfig is given a configuration
// without any font folder, so neither way finds a font.
TEST(WithoutFonts, TheProgramRunsAndSaysOnceThatNoFontWasFound) {
    Child probe({"unshare", "-rm", "true"});
    if (!probe.waitForExit(kTimeoutMs) || !probe.exitedCleanly())
        GTEST_SKIP() << "no mount namespace of our own here: " << probe.errors();

    const testing_support::TempFile file(".conf");
    ASSERT_TRUE(file.made());
    const std::string& config = file.path();
    std::ofstream(config) << "<fontconfig></fontconfig>\n";

    Child script(
        {"unshare", "-rm", "sh", "-c", "mount -t tmpfs none /usr/share/fonts && exec \"$0\"", GALLERY_SCRIPT},
        ChildOptions{.feedInput = true, .environment = {{"FONTCONFIG_FILE", config}}});
    script.write("click #300\ndump\n");
    script.closeInput();
    const bool ended = script.waitForExit(kTimeoutMs);
    std::remove(config.c_str());
    ASSERT_TRUE(ended) << "gallery-script did not finish";

    EXPECT_TRUE(script.exitedCleanly()) << script.errors();
    EXPECT_NE(script.printed().find("frame \"Test\""), std::string::npos) << script.printed();
    EXPECT_EQ(occurrences(script.errors(), "No sans-serif font found"), 1) << script.errors();
}

}  // namespace
