// The whole window under a seeded stream of random input: clicks, drags,
// keys, typing and the clipboard, delivered one event at a time and in
// bursts as a busy X server delivers them. After every batch the window must
// still be whole, every result text in one of its valid forms, and the
// screen what a full repaint of the same state draws. The seeds are fixed,
// so a run repeats; GALLERY_RANDOM_SEED asks for another (a number, or
// "random"), and every seed in use is printed.
#include <gtest/gtest.h>

#include <algorithm>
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
                return "wait " + std::to_string(pick(1200)) + "\ncheck paint";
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

// The first line where the painting of changes left the screen unlike a
// full repaint; empty when there is none.
std::string stalePaint(const std::string& out) {
    const size_t at = out.find("paint stale");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// Runs the blocks from `first` on in one program; returns the output.
testing_support::GalleryRun runBlocks(const std::vector<std::string>& blocks, size_t first, bool burst) {
    std::string script;
    for (size_t i = first; i < blocks.size(); ++i) script += blocks[i] + "check paint\ndump\n";
    std::vector<std::string> args = {"--today", "2026-12-15"};
    if (burst) args.push_back("--burst");
    return runGallery(script + "close\n", args);
}

size_t countDumps(const std::string& out) {
    size_t n = 0;
    for (size_t at = out.find("frame "); at != std::string::npos; at = out.find("frame ", at + 1)) ++n;
    return n;
}

// Streams that once found a fault stay in the list. These left the list box,
// labels or buttons blank where a closed drop-down list or calendar and
// another pop-up gathered in one repaint of the frame, in bursts.
const std::vector<uint32_t> kFaultSeeds = {3, 6, 10, 39, 47};
constexpr uint32_t kFirstSeed = 1;

// The fixed streams with the fault seeds among them, or those
// GALLERY_RANDOM_SEED asks for: consecutive seeds from the one given, each
// driving kEventsPerRun events.
std::vector<uint32_t> seedsInUse(int total) {
    const int runs = std::max(1, total / kEventsPerRun);
    const char* setting = std::getenv("GALLERY_RANDOM_SEED");
    uint32_t first = kFirstSeed;
    if (setting)
        first = std::string(setting) == "random" ? std::random_device{}()
                                                 : static_cast<uint32_t>(std::strtoul(setting, nullptr, 10));
    std::vector<uint32_t> seeds;
    for (int run = 0; run < runs; ++run) seeds.push_back(first + static_cast<uint32_t>(run));
    if (!setting)
        for (const uint32_t seed : kFaultSeeds)
            if (std::find(seeds.begin(), seeds.end(), seed) == seeds.end()) seeds.push_back(seed);
    return seeds;
}

class RandomInput : public testing::TestWithParam<bool> {};

TEST_P(RandomInput, TheWindowStaysWholeEveryResultValidAndTheScreenAsRepainted) {
    const bool burst = GetParam();
    const char* countSetting = std::getenv("GALLERY_RANDOM_EVENTS");
    const int total = countSetting ? std::atoi(countSetting) : 100000;
    const std::vector<uint32_t> seeds = seedsInUse(total);
    std::cout << (burst ? "in bursts, seeds" : "one event at a time, seeds");
    for (const uint32_t seed : seeds) std::cout << " " << seed;
    std::cout << std::endl;
    const std::string expectedShape = shape(runGallery("dump\n").out, 0);
    ASSERT_NE(expectedShape, "");
    int restarts = 0;
    for (const uint32_t seed : seeds) {
        Session session(seed);
        std::vector<std::string> blocks(kEventsPerRun / kEventsPerDump);
        for (auto& block : blocks)
            for (int i = 0; i < kEventsPerDump; ++i) block += session.next() + "\n";
        // A random key may well press "Schließen"; the program then ends
        // normally, and the rest of the stream goes on in a new start.
        for (size_t first = 0; first < blocks.size();) {
            auto result = runBlocks(blocks, first, burst);
            ASSERT_EQ(result.status, 0) << "seed " << seed << "\n" << result.err;
            ASSERT_TRUE(result.out.size() >= 7 &&
                        result.out.compare(result.out.size() - 7, 7, "exit 0\n") == 0)
                << "seed " << seed << ": the program must end with status 0\n"
                << result.out.substr(result.out.size() > 400 ? result.out.size() - 400 : 0);
            EXPECT_EQ(stalePaint(result.out), "") << "seed " << seed << ", from block " << first;
            for (size_t at = result.out.find("frame "); at != std::string::npos;
                 at = result.out.find("frame ", at + 1))
                checkDump(result.out, at, expectedShape, seed);
            if (HasFailure()) {
                std::cerr << "repeat with GALLERY_RANDOM_SEED=" << seed << (burst ? " in bursts" : "")
                          << "\n";
                return;
            }
            const size_t dumps = countDumps(result.out);
            if (first + dumps < blocks.size()) ++restarts;
            first += dumps + 1;
        }
    }
    std::cout << seeds.size() * kEventsPerRun << " events, " << restarts
              << " restarts after the program was closed by the input\n";
    if (total >= 10000) {
        EXPECT_EQ(g_labelsWritten, (std::set<int>{10, 17, 23, 27})) << "the input reached every reaction";
    }
}

INSTANTIATE_TEST_SUITE_P(Delivery, RandomInput, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Burst" : "OneEventAtATime";
                         });

}  // namespace
