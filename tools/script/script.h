// The scripted driver: a small line language that plays a person at the
// window (clicks, keys, typing, the clipboard, closing) and prints what the
// window shows. It runs the real program on the headless display.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/headless_display.h"
#include "platform/gdi/scale.h"
#include "platform/winapi.h"

namespace script {

struct Chord {
    unsigned vk = 0;
    unsigned modifiers = 0;  // display::Modifier bits
    std::string text;        // what the key types, if anything
};

struct Command {
    enum class Kind {
        Click,
        DoubleClick,
        Press,
        Move,
        Release,
        RightClick,
        Key,
        Type,
        Wait,
        Clipboard,
        PrintClipboard,
        Close,
        Dump,
        Shot,
        Resize,
        Scale,
        CheckPaint,
        Focus
    };
    Kind kind = Kind::Dump;
    int line = 0;
    int x = 0, y = 0;
    // A control of the frame named by its ID, for the mouse commands in
    // place of x and y (its centre) and for Focus; -1 when none is named.
    int id = -1;
    int64_t ms = 0;
    double scale = 1.0;
    std::vector<Chord> chords;
    std::string text;  // UTF-8 for Type and Clipboard; a path for Shot
};

struct ParseError {
    int line = 0;
    std::string message;
};

// Parses a whole script; stops at the first bad line.
std::vector<Command> parse(const std::string& source, std::optional<ParseError>& error);

// A scale as "1.5": any finite number; the display holds it in range.
bool parseScale(const std::string& text, double& scale);

// Turns "\n", "\r", "\t" and "\\" into their characters.
std::string unescape(const std::string& text);
// Quotes text for output with \\, \", \r, \n and \t escaped.
std::string quote(const std::string& utf8);

// The window tree in the dump format, one line per child of the frame.
std::string dumpWindowTree();

// The child of the frame with a control ID; nullptr with a message in
// `error` when no child or more than one has it.
HWND controlWithId(int id, std::string& error);
// The centre of a control in the frame's client coordinates.
POINT centreOf(HWND control);

// Paints the whole window again from nothing and compares it with what the
// painting of changes left on the screen. Returns "paint ok", or "paint stale"
// with the number of pixels that differ and the box around them. The pixels
// are put back as they were, so a check changes nothing a run goes on with.
std::string checkPaint(display::Display& display);

// Feeds the commands to the headless display whenever the program waits for
// input: one input event at a time, or in bursts, everything up to the next
// `wait` at once, as an X server delivers input to a program that was busy.
// Commands that print run when the program is idle, so they see the window
// as a person would.
class Runner {
public:
    enum class Delivery { OneAtATime, Burst };
    Runner(std::vector<Command> commands, display::HeadlessDisplay& display, std::ostream& out,
           std::ostream& err, Delivery delivery = Delivery::OneAtATime);
    void feed();
    bool failed() const { return m_failed; }

private:
    void feedStep();
    void feedBurst();
    void expand(const Command& command);
    void pushMouse(display::Event::Type type, int x, int y, display::MouseButton button);
    void pushChord(const Chord& chord);
    void runOutput(const Command& command);
    void separateFromLastClick();
    gdi::Scale screenScale() const;
    // Where a mouse command acts; false, with the script stopped, when it
    // names a control that is not there.
    bool resolve(const Command& command, POINT& at);
    void stop(const Command& command, const std::string& message);

    struct Step {
        std::optional<display::Event> event;
        std::optional<int64_t> advanceBy;
        std::optional<double> scale;  // the desktop's new scale
    };
    std::vector<Command> m_commands;
    size_t m_next = 0;
    std::vector<Step> m_steps;
    size_t m_step = 0;
    display::HeadlessDisplay& m_display;
    std::ostream& m_out;
    std::ostream& m_err;
    Delivery m_delivery;
    // How far the burst being queued runs ahead of the display's clock.
    int64_t m_ahead = 0;
    int64_t m_lastButtonDown = -100000;
    bool m_failed = false;
};

}  // namespace script
