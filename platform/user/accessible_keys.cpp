// Keys for assistive technology first: a screen reader hears every key
// before the window, and the keys it takes for its own commands never
// reach the window. The window manager never waits for it: a key asked
// about is held, with all input after it, until the answer comes or its
// bound has passed, while painting, timers and the agent go on.
#include "platform/user/accessible.h"
#include "platform/user/internal/window_manager_state.h"

namespace user {
namespace {

bool isKey(const display::Event& event) {
    return event.type == display::Event::Type::KeyDown || event.type == display::Event::Type::KeyUp;
}

void pass(const display::Event& event, bool consumed) {
    auto& m = wm();
    using Type = display::Event::Type;
    if (event.type == Type::Text && event.keycode != 0 && event.keycode == m.m_swallowTextOf) {
        m.m_swallowTextOf = 0;
        return;
    }
    m.m_swallowTextOf = consumed && event.type == Type::KeyDown ? event.keycode : 0;
    if (!consumed) translateEvent(event);
}

}  // namespace

void takeInput(const display::Event& event) {
    auto& m = wm();
    WindowManagerState::HeldInput held{event};
    if (isKey(event) && m.m_agent) {
        const uint64_t ticket = m.m_nextKeyTicket++;
        if (m.m_agent->offerKey(event, ticket)) {
            held.ticket = ticket;
            held.deadline = m.display().now() + kKeyAnswerBoundMs;
        }
    }
    if (m.m_heldInput.empty() && held.ticket == 0) {
        pass(event, false);
        return;
    }
    m.m_heldInput.push_back(std::move(held));
    releaseHeldInput();
}

std::optional<int64_t> releaseHeldInput() {
    auto& m = wm();
    while (!m.m_heldInput.empty()) {
        auto& head = m.m_heldInput.front();
        if (head.ticket != 0 && !head.answered && m.display().now() < head.deadline) return head.deadline;
        const display::Event event = std::move(head.event);
        const bool consumed = head.answered && head.consumed;
        m.m_heldInput.pop_front();
        pass(event, consumed);
    }
    return std::nullopt;
}

void answerKey(uint64_t ticket, bool consumed) {
    auto& m = wm();
    for (auto& held : m.m_heldInput) {
        if (held.ticket != ticket) continue;
        held.answered = true;
        held.consumed = consumed;
        break;
    }
    releaseHeldInput();
}

void setAssistiveAgent(std::unique_ptr<AssistiveAgent> agent) {
    auto& m = wm();
    std::unique_ptr<AssistiveAgent> before = std::move(m.m_agent);
    m.m_agent = std::move(agent);
    before.reset();
    // The agent that was asked will not answer.
    for (auto& held : m.m_heldInput) held.ticket = 0;
    releaseHeldInput();
}

AssistiveAgent* assistiveAgent() {
    return wm().m_agent.get();
}

}  // namespace user
