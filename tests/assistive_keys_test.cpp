// Keys for assistive technology first: while an agent is there, every key
// waits for its answer (or for the bound) before the window has it, with all
// input after it in order; a key it consumes, and the text that key typed,
// never reach the window; painting and timers go on meanwhile.
#include <string>
#include <vector>

#include "platform/user/accessible.h"
#include "tests/support/headless_fixture.h"

namespace {

std::vector<std::string> g_heard;

LRESULT hearingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
            g_heard.push_back("down " + std::to_string(wParam));
            break;
        case WM_KEYUP:
            g_heard.push_back("up " + std::to_string(wParam));
            break;
        case WM_CHAR:
            g_heard.push_back("char " + std::string(1, static_cast<char>(wParam)));
            break;
        case WM_LBUTTONDOWN:
            g_heard.push_back("click");
            break;
        case WM_TIMER:
            g_heard.push_back("timer");
            KillTimer(hwnd, wParam);
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Agent : user::AssistiveAgent {
    struct Offer {
        display::Event::Type type;
        unsigned vk;
        uint64_t ticket;
    };
    std::vector<Offer>* offers;
    bool* destroyed;
    bool asks = true;
    Agent(std::vector<Offer>* o, bool* d) : offers(o), destroyed(d) {}
    ~Agent() override { *destroyed = true; }
    void betweenMessages() override {}
    bool offerKey(const display::Event& key, uint64_t ticket) override {
        offers->push_back({key.type, key.vk, ticket});
        return asks;
    }
};

class AssistiveKeysTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_heard.clear();
        m_frame = createFrame(200, 100, hearingProc);
        SetFocus(m_frame);
        auto agent = std::make_unique<Agent>(&m_offers, &m_destroyed);
        m_agent = agent.get();
        user::setAssistiveAgent(std::move(agent));
    }

    // A key press that types a letter, as the X11 display sends it: the key,
    // then its text, both with the key's hardware code.
    void pressLetter(char letter, unsigned keycode) {
        display::Event down;
        down.type = display::Event::Type::KeyDown;
        down.vk = static_cast<unsigned>(letter - 'a' + 'A');
        down.keycode = keycode;
        down.text = std::string(1, letter);
        m_display.inject(down);
        display::Event text;
        text.type = display::Event::Type::Text;
        text.text = std::string(1, letter);
        text.keycode = keycode;
        m_display.inject(text);
        pump();
    }

    HWND m_frame = nullptr;
    std::vector<Agent::Offer> m_offers;
    bool m_destroyed = false;
    Agent* m_agent = nullptr;
};

TEST_F(AssistiveKeysTest, HeldKeyAndTheInputAfterItWaitForTheAnswerInOrder) {
    SetTimer(m_frame, 1, 10, nullptr);
    pressLetter('a', 38);
    press(50, 50);
    wait(20);
    // The timer ran while the key waited; nothing of the key or the click yet.
    EXPECT_EQ(g_heard, std::vector<std::string>{"timer"});
    ASSERT_EQ(m_offers.size(), 1u);
    EXPECT_EQ(m_offers[0].vk, unsigned{'A'});

    user::answerKey(m_offers[0].ticket, false);
    pump();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"timer", "down 65", "char a", "click"}));
}

TEST_F(AssistiveKeysTest, ConsumedKeyAndItsTextNeverReachTheWindow) {
    pressLetter('a', 38);
    pressLetter('b', 56);
    ASSERT_EQ(m_offers.size(), 2u);
    user::answerKey(m_offers[1].ticket, false);
    pump();
    EXPECT_TRUE(g_heard.empty()) << "the second key waits for the first";
    user::answerKey(m_offers[0].ticket, true);
    pump();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"down 66", "char b"}));
}

TEST_F(AssistiveKeysTest, UnansweredKeyGoesToTheWindowAfterTheBound) {
    pressLetter('a', 38);
    wait(user::kKeyAnswerBoundMs - 1);
    EXPECT_TRUE(g_heard.empty());
    wait(1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"down 65", "char a"}));
    // A late answer changes nothing.
    user::answerKey(m_offers[0].ticket, true);
    pressLetter('b', 56);
    user::answerKey(m_offers[1].ticket, false);
    pump();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"down 65", "char a", "down 66", "char b"}));
}

TEST_F(AssistiveKeysTest, AFloodOfUnansweredKeysCostsTheBoundOnceNotPerKey) {
    for (int i = 0; i < 50; ++i) pressLetter('a', 38);
    wait(user::kKeyAnswerBoundMs);
    EXPECT_EQ(g_heard.size(), 100u);
}

TEST_F(AssistiveKeysTest, KeysNobodyAsksAboutAndKeysOfAGoneAgentGoStraightOn) {
    m_agent->asks = false;
    pressLetter('a', 38);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"down 65", "char a"}));
    m_agent->asks = true;
    pressLetter('b', 56);
    user::setAssistiveAgent(nullptr);
    EXPECT_TRUE(m_destroyed);
    pump();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"down 65", "char a", "down 66", "char b"}));
}

TEST(AssistiveAgentOwnership, TheWindowManagerDestroysItsAgentWhenItGoes) {
    std::vector<Agent::Offer> offers;
    bool destroyed = false;
    {
        display::HeadlessDisplay display;
        user::WindowManager windowManager(display);
        user::Context current(windowManager);
        user::setAssistiveAgent(std::make_unique<Agent>(&offers, &destroyed));
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
