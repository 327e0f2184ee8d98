// A display without a screen: the framebuffer lives in memory, the clock is
// virtual and only moves when asked, the clipboard is a string, and input is
// injected by whoever drives the program. Injected input takes the same road
// through the window manager as input from a real window.
#pragma once

#include <deque>
#include <functional>

#include "platform/display/display.h"

namespace display {

class HeadlessDisplay : public Display {
public:
    // Called when the program waits for input and nothing is queued. The
    // feeder injects events, advances the clock, or calls finish().
    using Feeder = std::function<void(HeadlessDisplay&)>;

    HeadlessDisplay();
    // A screen at the given scale (see scale()); out of range it is held in
    // range, between steps it goes to the nearest quarter.
    explicit HeadlessDisplay(double scale);

    void createWindow(const WindowSetup& setup) override;
    void setTitle(std::string_view utf8) override;
    void setShowState(ShowState state) override;
    void resizeClient(int width, int height) override;
    double scale() const override { return m_scale; }
    Bitmap& framebuffer() override { return m_framebuffer; }
    void present(const std::vector<Rect>& changed) override;
    std::optional<Event> waitEvent(std::optional<int64_t> timeoutMs) override;
    bool ended() const override { return m_finished; }
    int64_t now() const override { return m_now; }
    void writeClipboard(std::string_view utf8) override { m_clipboard = std::string(utf8); }
    std::optional<std::string> readClipboard(size_t maxBytes = wholeText) override {
        return upTo(m_clipboard, maxBytes);
    }
    void writePrimarySelection(std::string_view utf8) override { m_primary = std::string(utf8); }
    std::optional<std::string> readPrimarySelection(size_t maxBytes = wholeText) override {
        return upTo(m_primary, maxBytes);
    }
    void today(int& year, int& month, int& day) const override;

    // Driving it.
    void setFeeder(Feeder feeder) { m_feeder = std::move(feeder); }
    void inject(Event event) { injectAt(std::move(event), m_now); }
    // Queues input stamped with a later moment than the clock shows: what a
    // program finds waiting after it was busy, all of it taken before the
    // clock moves on.
    void injectAt(Event event, int64_t moment);
    // Lets virtual time pass up to the given moment; timers that fall due on
    // the way fire in order because waitEvent() returns at each deadline.
    void advanceTo(int64_t moment) { m_advanceTarget = std::max(m_advanceTarget, moment); }
    void advanceBy(int64_t ms) { advanceTo(m_now + ms); }
    void finish() { m_finished = true; }
    void setToday(int year, int month, int day);
    // The desktop's scale changes while the program runs: once the window
    // exists, ScaleChanged follows what is queued, and the scale changes
    // when the program takes it.
    void setScale(double scale);
    void clearClipboard() { m_clipboard.reset(); }

    // What the program did to the window, for tests.
    const std::string& title() const { return m_title; }
    ShowState showState() const { return m_showState; }
    const std::vector<Rect>& lastPresented() const { return m_lastPresented; }
    int presentCount() const { return m_presentCount; }
    bool windowCreated() const { return m_created; }

private:
    static std::optional<std::string> upTo(const std::optional<std::string>& text, size_t maxBytes) {
        if (!text) return std::nullopt;
        return text->substr(0, maxBytes);
    }

    Bitmap m_framebuffer;
    double m_scale = 1.0;
    std::deque<double> m_comingScales;  // one for each ScaleChanged queued
    std::deque<Event> m_queue;
    Feeder m_feeder;
    int64_t m_now = 0;
    int64_t m_advanceTarget = 0;
    bool m_finished = false;
    bool m_created = false;
    std::optional<std::string> m_clipboard;
    std::optional<std::string> m_primary;
    std::string m_title;
    ShowState m_showState = ShowState::Hidden;
    std::vector<Rect> m_lastPresented;
    int m_presentCount = 0;
    std::optional<int> m_todayYear, m_todayMonth, m_todayDay;
};

}  // namespace display
