// Sorted lists order names by the user's locale without regard to case, and
// names that compare equal keep the order they were added in. The program
// runs under each locale as its own process, because the collator is chosen
// once, from the environment it starts with.
#include <map>
#include <string>
#include <vector>

#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::dumpLine;
using testing_support::field;
using testing_support::runGallery;
using testing_support::text;

constexpr const char* kGermanOrder = "Alice|Änne|Bert|Caesar";
constexpr const char* kListOrder = "Berta|Egon|Heinz|Herta|Paul";

TEST(SortingInTheGallery, NamesFollowTheLocaleTheProgramStartsWith) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        const char* comboOrder;
    };
    const std::map<std::string, std::string> none = {{"LC_ALL", ""}, {"LC_COLLATE", ""}, {"LANG", ""}};
    auto with = [&](std::map<std::string, std::string> set) {
        std::map<std::string, std::string> environment = none;
        for (const auto& [name, value] : set) environment[name] = value;
        return environment;
    };
    // Swedish sorts Ä after Z, which shows that the locale is really used.
    const Case cases[] = {
        {"German", with({{"LANG", "de_DE.UTF-8"}}), kGermanOrder},
        {"English", with({{"LANG", "en_US.UTF-8"}}), kGermanOrder},
        {"C", with({{"LC_ALL", "C"}}), kGermanOrder},
        {"no locale at all", none, kGermanOrder},
        {"an unknown locale", with({{"LANG", "xx_YY.UTF-8"}}), kGermanOrder},
        {"Swedish", with({{"LANG", "sv_SE.UTF-8"}}), "Alice|Bert|Caesar|Änne"},
        {"LC_COLLATE before LANG", with({{"LANG", "de_DE.UTF-8"}, {"LC_COLLATE", "sv_SE.UTF-8"}}),
         "Alice|Bert|Caesar|Änne"},
        {"LC_ALL before LC_COLLATE", with({{"LC_COLLATE", "sv_SE.UTF-8"}, {"LC_ALL", "de_DE@euro"}}),
         kGermanOrder},
    };
    for (const Case& c : cases) {
        const auto run = runGallery("dump\n", {}, c.environment);
        const std::string combo = dumpLine(run.out, 21), list = dumpLine(run.out, 22);
        EXPECT_EQ(field(combo, "items="), c.comboOrder) << c.what;
        EXPECT_EQ(field(combo, "cursel="), "0") << c.what;
        EXPECT_EQ(text(combo), "Alice") << c.what;
        EXPECT_EQ(field(list, "items="), kListOrder) << c.what;
        EXPECT_EQ(field(list, "sel="), "") << c.what;
    }
}

class SortedListTest : public testing_support::HeadlessTest {
protected:
    std::vector<std::string> texts(HWND list) {
        std::vector<std::string> out;
        const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
            char text[32] = {};
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
};

// These hold under every locale, so the test does not depend on the one it
// runs under.
TEST_F(SortedListTest, CaseDoesNotCountAndEqualNamesKeepTheirOrder) {
    HWND frame = createFrame();
    HWND sorted = CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | LBS_SORT, 0, 0, 100, 100, frame, nullptr,
                                  nullptr, nullptr);
    HWND unsorted =
        CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD, 0, 0, 100, 100, frame, nullptr, nullptr, nullptr);
    struct Added {
        const char* name;
        LRESULT sortedIndex;
    };
    const Added added[] = {{"bert", 0}, {"Alice", 0}, {"BERT", 2}, {"caesar", 3}, {"Bert", 3}, {"alice", 1}};
    for (const Added& a : added) {
        EXPECT_EQ(SendMessageA(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.name)), a.sortedIndex)
            << a.name;
        SendMessageA(unsorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.name));
    }
    EXPECT_EQ(texts(sorted), (std::vector<std::string>{"Alice", "alice", "bert", "BERT", "Bert", "caesar"}));
    EXPECT_EQ(texts(unsorted),
              (std::vector<std::string>{"bert", "Alice", "BERT", "caesar", "Bert", "alice"}));
}

}  // namespace
