/*
 * Runs the screenless display. waitEvent takes injected events first, then lets virtual time run
 * toward the target the driver set, and asks the feeder for more only when both have run out. Once
 * the window exists, a scale change queues a ScaleChanged event, and the new scale takes effect
 * only when that event is taken.
 */
#include "platform/display/headless_display.h"

#include <algorithm>
#include <cmath>

namespace display {
namespace {

double heldScale(double scale) {
    if (!(scale >= 1.0)) return 1.0;
    return std::min(std::round(scale * 4.0) / 4.0, 4.0);
}

}  // namespace

HeadlessDisplay::HeadlessDisplay() = default;

HeadlessDisplay::HeadlessDisplay(double scale) : m_scale(heldScale(scale)) {}

void HeadlessDisplay::setScale(double scale) {
    const double held = heldScale(scale);
    // Compared with the last scale still queued, so asking again for the same value adds no event.
    // Before the window exists, the scale changes at once and no event is sent.
    if (held == (m_comingScales.empty() ? m_scale : m_comingScales.back())) return;
    if (!m_created) {
        m_scale = held;
        return;
    }
    m_comingScales.push_back(held);
    Event event;
    event.type = Event::Type::ScaleChanged;
    inject(event);
}

void HeadlessDisplay::createWindow(const WindowSetup& setup) {
    m_created = true;
    m_title = setup.titleUtf8;
    m_framebuffer.resize(setup.clientWidth, setup.clientHeight);
}

void HeadlessDisplay::setTitle(std::string_view utf8) {
    m_title = std::string(utf8);
}

void HeadlessDisplay::setShowState(ShowState state) {
    m_showState = state;
}

void HeadlessDisplay::resizeClient(int width, int height) {
    // resize() would refill the pixels with zero, so an unchanged size keeps the picture.
    if (width == m_framebuffer.width && height == m_framebuffer.height) return;
    m_framebuffer.resize(width, height);
}

void HeadlessDisplay::present(const std::vector<Rect>& changed) {
    m_lastPresented = changed;
    ++m_presentCount;
}

void HeadlessDisplay::injectAt(Event event, int64_t moment) {
    event.timeMs = moment;
    m_queue.push_back(std::move(event));
}

std::optional<Event> HeadlessDisplay::waitEvent(std::optional<int64_t> timeoutMs) {
    for (;;) {
        if (m_finished) return std::nullopt;
        if (!m_queue.empty()) {
            Event event = std::move(m_queue.front());
            m_queue.pop_front();
            if (event.type == Event::Type::ScaleChanged && !m_comingScales.empty()) {
                m_scale = m_comingScales.front();
                m_comingScales.pop_front();
            }
            return event;
        }
        // With now 0, target 100 and timeout 30, the clock moves to 30 and nothing is returned, so
        // the caller's timer can fire at its deadline.
        if (m_advanceTarget > m_now) {
            // Step to the next timer deadline, or all the way when none is near.
            if (timeoutMs && m_now + *timeoutMs <= m_advanceTarget) {
                m_now += std::max<int64_t>(*timeoutMs, 0);
                return std::nullopt;
            }
            m_now = m_advanceTarget;
            continue;
        }
        // A timeout of zero or less only polls and never calls the feeder.
        if (timeoutMs && *timeoutMs <= 0) return std::nullopt;
        if (!m_feeder) {
            // With no feeder, nothing more can arrive, so the display ends.
            m_finished = true;
            return std::nullopt;
        }
        m_feeder(*this);
    }
}

void HeadlessDisplay::setToday(int year, int month, int day) {
    m_todayYear = year;
    m_todayMonth = month;
    m_todayDay = day;
}

void HeadlessDisplay::today(int& year, int& month, int& day) const {
    // A day fixed by setToday sets all three fields and wins over the clock.
    if (m_todayYear) {
        year = *m_todayYear;
        month = *m_todayMonth;
        day = *m_todayDay;
        return;
    }
    Display::today(year, month, day);
}

}  // namespace display
