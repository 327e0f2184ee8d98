/*
 * Turns parsed commands into input for the display and output for the caller, one piece each time
 * the display calls feed. An input command is expanded into Steps held in m_steps: an event to
 * inject, time to advance, or a scale to set. m_step is the cursor into that list, and m_next
 * indexes the next command. In one-at-a-time delivery each feed applies a single step. In burst
 * delivery a feed queues the events of several commands, stamped ahead of the clock, and then
 * advances the clock once. Output commands run directly when they are reached. When the commands
 * run out, or a failing command moves m_next to the end, a later feed calls finish on the display.
 */
#include <ostream>

#include "platform/gdi/png.h"
#include "platform/gdi/scale.h"
#include "platform/winapi.h"
#include "tools/script/script.h"

namespace script {
namespace {

// Two presses closer than this would make a double click; separate clicks in
// a script are meant as separate clicks.
constexpr int64_t kClickSeparation = 600;

// Letters give their upper-case code, and digits and space give theirs. Any other character gives
// 0, which expand takes to mean that the character goes as text only.
unsigned virtualKeyOf(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<unsigned>(c);
    if (c == ' ') return VK_SPACE;
    return 0;
}

// Works out the length of a UTF-8 sequence from its lead byte: 0xC3 gives 2, 0xE2 gives 3, and
// 0xF0 gives 4. A continuation byte or a stray byte counts as 1, so it is sent on its own and does
// not swallow the bytes after it.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Commands that act on the display or print; they run while the program
// waits for input.
bool actsWhenIdle(Command::Kind kind) {
    using K = Command::Kind;
    return kind == K::Clipboard || kind == K::PrintClipboard || kind == K::Dump || kind == K::Shot ||
           kind == K::CheckPaint;
}

}  // namespace

Runner::Runner(std::vector<Command> commands, display::HeadlessDisplay& display, std::ostream& out,
               std::ostream& err, Delivery delivery)
    : m_commands(std::move(commands)), m_display(display), m_out(out), m_err(err), m_delivery(delivery) {}

void Runner::feed() {
    if (m_delivery == Delivery::Burst)
        feedBurst();
    else
        feedStep();
}

// The loop refills m_steps from the next command whenever the current list is used up. It must
// loop because a command can expand to no steps at all: an output command, a focus, or a failed
// control lookup. Each call then applies one step, in the order scale, event, time.
void Runner::feedStep() {
    while (m_step == m_steps.size()) {
        m_steps.clear();
        m_step = 0;
        if (m_next == m_commands.size()) {
            m_display.finish();
            return;
        }
        expand(m_commands[m_next++]);
    }
    const Step& step = m_steps[m_step++];
    if (step.scale) m_display.setScale(*step.scale);
    if (step.event) m_display.inject(*step.event);
    if (step.advanceBy) m_display.advanceBy(*step.advanceBy);
}

// Time that passes inside a burst (clicks kept apart) only stamps the later
// events; the clock moves once the program has taken all of them.
void Runner::feedBurst() {
    // queued records whether this call has injected any event. Once it has, a command that reads
    // the window or names a control, or a scale change, is left for a later feed, after the
    // program has taken the queued input.
    bool queued = false;
    while (m_next < m_commands.size()) {
        const Command& command = m_commands[m_next];
        // A control named by its ID is looked for where the input before
        // has left it.
        if ((actsWhenIdle(command.kind) || command.id >= 0) && queued) break;
        if (actsWhenIdle(command.kind)) {
            runOutput(command);
            ++m_next;
            continue;
        }
        if (command.kind == Command::Kind::Scale) {
            // Events behind it are mapped at the new scale, so the program
            // takes what is queued first.
            if (queued) break;
            ++m_next;
            m_display.setScale(command.scale);
            return;
        }
        ++m_next;
        // A wait adds its time to the time ahead and ends the burst, so the commands after it are
        // delivered in a later call, after the clock has moved.
        if (command.kind == Command::Kind::Wait) {
            m_ahead += command.ms;
            break;
        }
        expand(command);
        for (const Step& step : m_steps) {
            // Each event is stamped at now plus the time already ahead. For example, a 400 ms
            // click separation places the click 400 ms after the events before it, while the clock
            // itself stays still until the advance below.
            if (step.event) m_display.injectAt(*step.event, m_display.now() + m_ahead);
            if (step.advanceBy) m_ahead += *step.advanceBy;
            queued = queued || step.event.has_value();
        }
        m_steps.clear();
    }
    // With no events queued, no time owed and no commands left, the script is over.
    if (!queued && m_ahead == 0 && m_next == m_commands.size()) {
        m_display.finish();
        return;
    }
    m_display.advanceBy(m_ahead);
    m_ahead = 0;
}

// For example, a press at 1000 followed by this click at 1250 (now plus ahead) gives since = 250,
// so a 350 ms pause is pushed first. At 1600 or later, nothing is pushed.
void Runner::separateFromLastClick() {
    const int64_t since = m_display.now() + m_ahead - m_lastButtonDown;
    if (since < kClickSeparation) m_steps.push_back({std::nullopt, kClickSeparation - since});
}

gdi::Scale Runner::screenScale() const {
    return gdi::Scale::fromFactor(m_display.scale());
}

void Runner::pushMouse(display::Event::Type type, int x, int y, display::MouseButton button) {
    // Scripts speak in the program's logical pixels; the display's events
    // are in screen pixels, the first of the logical pixel's span.
    display::Event e;
    e.type = type;
    // Both coordinates use the scale in force at expansion time, not at injection time.
    e.x = screenScale().toScreen(x);
    e.y = screenScale().toScreen(y);
    e.button = button;
    m_steps.push_back({e, std::nullopt});
}

// Modifiers go down in the fixed order Ctrl, Shift, Alt, and each event carries the modifiers held
// so far. The key then goes down, its text follows if there is any, and the key comes up, after
// which the modifiers come up in reverse order. For Ctrl+Shift+A the sequence is: Ctrl down, Shift
// down (Ctrl held), A down and up (both held), Shift up (Ctrl held), Ctrl up (none held).
void Runner::pushChord(const Chord& chord) {
    static const std::pair<unsigned, unsigned> modifierKeys[] = {
        {display::ModCtrl, VK_CONTROL}, {display::ModShift, VK_SHIFT}, {display::ModAlt, VK_MENU}};
    auto keyEvent = [&](display::Event::Type type, unsigned vk, unsigned modifiers) {
        display::Event e;
        e.type = type;
        e.vk = vk;
        e.modifiers = modifiers;
        m_steps.push_back({e, std::nullopt});
    };
    unsigned held = 0;
    for (auto [bit, vk] : modifierKeys) {
        if (!(chord.modifiers & bit)) continue;
        held |= bit;
        keyEvent(display::Event::Type::KeyDown, vk, held);
    }
    keyEvent(display::Event::Type::KeyDown, chord.vk, held);
    if (!chord.text.empty()) {
        display::Event e;
        e.type = display::Event::Type::Text;
        e.text = chord.text;
        e.modifiers = held;
        m_steps.push_back({e, std::nullopt});
    }
    keyEvent(display::Event::Type::KeyUp, chord.vk, held);
    for (auto it = std::rbegin(modifierKeys); it != std::rend(modifierKeys); ++it) {
        if (!(chord.modifiers & it->first)) continue;
        held &= ~it->first;
        keyEvent(display::Event::Type::KeyUp, it->second, held);
    }
}

// Moving m_next past the last command means no further command is taken, and the next feed
// finishes the display.
void Runner::stop(const Command& c, const std::string& message) {
    m_err << c.line << ": " << message << "\n";
    m_failed = true;
    m_next = m_commands.size();
}

// Without an ID, the command's X Y are used as they are. With one, the point is the control's
// centre in the active window's client coordinates; if no single control has that ID, the run
// stops.
bool Runner::resolve(const Command& c, POINT& at) {
    at = {c.x, c.y};
    if (c.id < 0) return true;
    std::string error;
    HWND control = controlWithId(c.id, error);
    if (!control) {
        stop(c, error);
        return false;
    }
    at = centreOf(control);
    return true;
}

void Runner::expand(const Command& c) {
    using K = Command::Kind;
    using T = display::Event::Type;
    const auto left = display::MouseButton::Left;
    POINT at{};
    switch (c.kind) {
        case K::Click:
        case K::DoubleClick:
        case K::Press:
        case K::RightClick: {
            // A failed lookup pushes nothing and leaves m_lastButtonDown unchanged.
            if (!resolve(c, at)) break;
            separateFromLastClick();
            const auto button = c.kind == K::RightClick ? display::MouseButton::Right : left;
            pushMouse(T::MouseMove, at.x, at.y, button);
            pushMouse(T::ButtonDown, at.x, at.y, button);
            // A press leaves the button down for a later move or release. A double click sends two
            // down-up pairs at the same point, with no time between them.
            if (c.kind != K::Press) pushMouse(T::ButtonUp, at.x, at.y, button);
            if (c.kind == K::DoubleClick) {
                pushMouse(T::ButtonDown, at.x, at.y, button);
                pushMouse(T::ButtonUp, at.x, at.y, button);
            }
            // The separation counts from the last press of this command.
            m_lastButtonDown =
                m_display.now() + m_ahead +
                (m_steps.empty() || !m_steps.front().advanceBy ? 0 : *m_steps.front().advanceBy);
            break;
        }
        case K::Move:
            // Move and release always use the left button.
            if (resolve(c, at)) pushMouse(T::MouseMove, at.x, at.y, left);
            break;
        case K::Release:
            if (!resolve(c, at)) break;
            pushMouse(T::MouseMove, at.x, at.y, left);
            pushMouse(T::ButtonUp, at.x, at.y, left);
            break;
        // Focus is set immediately, during expansion, rather than as a step, so it pushes nothing.
        case K::Focus: {
            std::string error;
            if (HWND control = controlWithId(c.id, error))
                SetFocus(control);
            else
                stop(c, error);
            break;
        }
        case K::Key:
            for (const Chord& chord : c.chords) pushChord(chord);
            break;
        case K::Type:
            // Each UTF-8 character becomes either one chord or one text event. The min keeps a
            // sequence cut short at the end of the text from reading past it. Letters, digits and
            // space go as key presses, with Shift held for upper case; anything else, such as
            // punctuation or 'é', goes as a text event only.
            for (size_t i = 0; i < c.text.size();) {
                const size_t n =
                    std::min(utf8Length(static_cast<unsigned char>(c.text[i])), c.text.size() - i);
                const std::string character = c.text.substr(i, n);
                i += n;
                Chord chord;
                chord.text = character;
                chord.vk = n == 1 ? virtualKeyOf(character[0]) : 0;
                if (n == 1 && character[0] >= 'A' && character[0] <= 'Z') chord.modifiers = display::ModShift;
                if (chord.vk) {
                    pushChord(chord);
                } else {
                    display::Event e;
                    e.type = T::Text;
                    e.text = character;
                    m_steps.push_back({e, std::nullopt});
                }
            }
            break;
        case K::Wait:
            // Only one-at-a-time delivery expands a wait, into a step that just advances the
            // clock. feedBurst handles waits itself.
            m_steps.push_back({std::nullopt, c.ms});
            break;
        case K::Close: {
            display::Event e;
            e.type = T::Close;
            m_steps.push_back({e, std::nullopt});
            break;
        }
        case K::Resize: {
            // What the desktop does when the user drags the window's border.
            display::Event e;
            e.type = T::Resize;
            e.width = screenScale().toScreen(c.x);
            e.height = screenScale().toScreen(c.y);
            m_steps.push_back({e, std::nullopt});
            break;
        }
        case K::Scale:
            // In one-at-a-time delivery the next command is expanded only after this step has been
            // applied, so its points are mapped at the new scale.
            m_steps.push_back({std::nullopt, std::nullopt, c.scale});
            break;
        case K::Clipboard:
        case K::PrintClipboard:
        case K::Dump:
        case K::Shot:
        case K::CheckPaint:
            // Only reached in one-at-a-time delivery. The output is produced immediately and no
            // step is pushed, so feedStep goes straight on to the next command.
            runOutput(c);
            break;
    }
}

void Runner::runOutput(const Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::Clipboard:
            m_display.writeClipboard(c.text);
            break;
        case K::PrintClipboard: {
            auto text = m_display.readClipboard();
            // A clipboard with no text prints (empty), while an empty string prints as two quotes.
            m_out << "clipboard " << (text ? quote(*text) : std::string("(empty)")) << "\n";
            break;
        }
        case K::Dump:
            m_out << dumpWindowTree();
            break;
        case K::CheckPaint:
            m_out << checkPaint(m_display) << "\n";
            break;
        case K::Shot: {
            std::string error;
            // A failed shot marks the run as failed but, unlike stop, lets the script go on.
            if (!gdi::writePng(m_display.framebuffer(), c.text, error)) {
                m_err << c.line << ": " << error << "\n";
                m_failed = true;
            }
            break;
        }
        default:
            break;
    }
    // Flushing after every output command puts the output in order with whatever the program
    // writes afterwards.
    m_out.flush();
}

}  // namespace script
