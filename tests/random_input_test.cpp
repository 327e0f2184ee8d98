// The whole window under a seeded stream of random input: clicks, drags,
// keys, typing and the clipboard. After every batch the window must still
// be whole and every result text in one of its valid forms. The seed is
// printed on failure so the run can be repeated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/gallery_run.h"

namespace {

using testing_support::dumpLine;
using testing_support::field;
using testing_support::runGallery;
using testing_support::text;

constexpr int kEventsPerRun = 2000;
constexpr int kEventsPerDump = 100;

// The places a person aims at: every control's rectangle, and the window as a whole.
const std::vector<std::array<int, 4>> kTargets = {
    {40, 10, 140, 50},    {40, 60, 140, 100},   {40, 110, 140, 130},  {40, 140, 140, 160},
    {40, 170, 140, 190},  {50, 225, 130, 245},  {50, 250, 130, 270},  {50, 275, 130, 295},
    {40, 200, 140, 300},  {40, 320, 140, 360},  {40, 370, 140, 390},  {160, 10, 260, 160},
    {160, 170, 260, 230}, {160, 240, 260, 260}, {160, 270, 260, 290}, {160, 300, 260, 320},
    {160, 330, 260, 360}, {160, 367, 260, 397}, {160, 404, 260, 420}, {280, 10, 380, 80},
    {280, 60, 380, 120},  {280, 130, 380, 170}, {280, 180, 380, 200}, {280, 210, 380, 230},
    {280, 240, 500, 360}, {280, 370, 380, 390}, {280, 400, 380, 420}, {-50, -50, 600, 500}};

const char* const kKeys[] = {"Tab",       "Shift+Tab", "Space",  "Enter",        "Escape",     "Left",
                             "Right",     "Up",        "Down",   "Home",         "End",        "PageUp",
                             "PageDown",  "Backspace", "Delete", "F4",           "Alt+Down",   "Ctrl+A",
                             "Ctrl+C",    "Ctrl+V",    "Ctrl+X", "Ctrl+Z",       "Shift+Left", "Shift+End",
                             "Ctrl+Home", "a",         "7",      "Shift+Insert", "Apps"};

const char* const kTexts[] = {"Hallo", "Bären €", "42", "x\\ny", "Änne", "  ", "0", "99999", "Straße"};

class Session {
public:
    explicit Session(uint32_t seed) : m_random(seed) {}

    std::string next() {
        switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                return "click " + point();
            case 3:
                return "dblclick " + point();
            case 4: {
                std::string drag = "press " + point() + "\n";
                for (int i = pick(4); i >= 0; --i) drag += "move " + point() + "\n";
                return drag + "release " + point();
            }
            case 5:
            case 6:
                return std::string("key ") + kKeys[pick(std::size(kKeys))];
            case 7:
                return std::string("type ") + kTexts[pick(std::size(kTexts))];
            case 8:
                return std::string("clipboard ") + kTexts[pick(std::size(kTexts))];
            default:
                return "wait " + std::to_string(pick(1200));
        }
    }

private:
    int pick(size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(m_random)); }
    std::string point() {
        const auto& r = kTargets[pick(kTargets.size())];
        const int x = std::uniform_int_distribution<int>(r[0], r[2] - 1)(m_random);
        const int y = std::uniform_int_distribution<int>(r[1], r[3] - 1)(m_random);
        return std::to_string(x) + " " + std::to_string(y);
    }
    std::mt19937 m_random;
};

bool validChoice(const std::string& s) {
    static const std::regex form("Auswahl: (Salz | )(Zucker | )(Ameisen|Bären|Zebras)?");
    return s == "---" || std::regex_match(s, form);
}

bool validPosition(const std::string& s) {
    static const std::regex form("Slider [ABX] auf ([0-9]+)\\.");
    std::smatch m;
    if (s == "---") return true;
    if (!std::regex_match(s, m, form)) return false;
    const int n = std::stoi(m[1]);
    return n >= 1 && n <= 42;
}

bool validNames(const std::string& s) {
    static const std::regex form("(Alice|Änne|Bert|Caesar)( (Berta|Egon|Heinz|Herta|Paul))*");
    return s == "---" || std::regex_match(s, form);
}

bool validDays(const std::string& s) {
    static const std::regex form("(Fehler|So|Mo|Di|Mi|Do|Fr|Sa), (So|Mo|Di|Mi|Do|Fr|Sa)");
    return s == "---" || std::regex_match(s, form);
}

std::string shape(const std::string& out, size_t from) {
    // Class and ID of every control, in order: the window's skeleton.
    std::istringstream lines(out.substr(from));
    std::string skeleton, line;
    for (int n = 0; n < 29 && std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0) continue;
        std::istringstream words(line);
        std::string number, cls, id;
        words >> number >> cls >> id;
        skeleton += cls + " " + id + "\n";
        ++n;
    }
    return skeleton;
}

// Which result labels the input has written at least once.
std::set<int> g_labelsWritten;

void checkDump(const std::string& out, size_t at, const std::string& expectedShape, uint32_t seed) {
    const std::string dump = out.substr(at);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(shape(out, at), expectedShape);
    for (int n : {16, 18, 19, 20}) {
        const std::string pos = field(dumpLine(dump, n), "pos=");
        if (pos.empty()) continue;
        const int p = std::stoi(pos);
        EXPECT_TRUE(p >= 1 && p <= 42) << "control " << n << " at " << p;
    }
    EXPECT_TRUE(validChoice(text(dumpLine(dump, 10)))) << text(dumpLine(dump, 10));
    EXPECT_TRUE(validPosition(text(dumpLine(dump, 17)))) << text(dumpLine(dump, 17));
    EXPECT_TRUE(validNames(text(dumpLine(dump, 23)))) << text(dumpLine(dump, 23));
    EXPECT_TRUE(validDays(text(dumpLine(dump, 27)))) << text(dumpLine(dump, 27));
    for (int n : {10, 17, 23, 27})
        if (text(dumpLine(dump, n)) != "---") g_labelsWritten.insert(n);
}

// Runs the blocks from `first` on in one program; returns the output.
testing_support::GalleryRun runBlocks(const std::vector<std::string>& blocks, size_t first) {
    std::string script;
    for (size_t i = first; i < blocks.size(); ++i) script += blocks[i] + "dump\n";
    return runGallery(script + "close\n", {"--today", "2026-12-15"});
}

size_t countDumps(const std::string& out) {
    size_t n = 0;
    for (size_t at = out.find("frame "); at != std::string::npos; at = out.find("frame ", at + 1)) ++n;
    return n;
}

TEST(RandomInput, TheWindowStaysWholeAndEveryResultValid) {
    const char* countSetting = std::getenv("GALLERY_RANDOM_EVENTS");
    const int total = countSetting ? std::atoi(countSetting) : 100000;
    const char* seedSetting = std::getenv("GALLERY_RANDOM_SEED");
    const uint32_t firstSeed =
        seedSetting ? static_cast<uint32_t>(std::strtoul(seedSetting, nullptr, 10)) : std::random_device{}();
    const std::string expectedShape = shape(runGallery("dump\n").out, 0);
    ASSERT_NE(expectedShape, "");
    int restarts = 0;
    for (int done = 0, run = 0; done < total; done += kEventsPerRun, ++run) {
        const uint32_t seed = firstSeed + static_cast<uint32_t>(run);
        Session session(seed);
        std::vector<std::string> blocks(kEventsPerRun / kEventsPerDump);
        for (auto& block : blocks)
            for (int i = 0; i < kEventsPerDump; ++i) block += session.next() + "\n";
        // A random key may well press "Schließen"; the program then ends
        // normally, and the rest of the stream goes on in a new start.
        for (size_t first = 0; first < blocks.size();) {
            auto result = runBlocks(blocks, first);
            ASSERT_EQ(result.status, 0) << "seed " << seed << "\n" << result.err;
            ASSERT_TRUE(result.out.size() >= 7 &&
                        result.out.compare(result.out.size() - 7, 7, "exit 0\n") == 0)
                << "seed " << seed << ": the program must end with status 0\n"
                << result.out.substr(result.out.size() > 400 ? result.out.size() - 400 : 0);
            for (size_t at = result.out.find("frame "); at != std::string::npos;
                 at = result.out.find("frame ", at + 1))
                checkDump(result.out, at, expectedShape, seed);
            if (HasFailure()) {
                std::cerr << "repeat with GALLERY_RANDOM_SEED=" << seed << "\n";
                return;
            }
            const size_t dumps = countDumps(result.out);
            if (first + dumps < blocks.size()) ++restarts;
            first += dumps + 1;
        }
    }
    std::cout << total << " events, " << restarts << " restarts after the program was closed by the input\n";
    if (total >= 10000) {
        EXPECT_EQ(g_labelsWritten, (std::set<int>{10, 17, 23, 27})) << "the input reached every reaction";
    }
}

}  // namespace
