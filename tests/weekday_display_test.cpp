// "Zeige Tage" through the real program: dates set in the picker and the
// calendar by clicks and keys, then the weekdays the label shows.
//
// The program runs under a German locale (weeks start on Monday). Where
// things are in the frame's client area:
//   picker 280,210 to 380,230: its day field near x 286, its drop-down
//   button near x 370;
//   calendar 280,240 to 500,360: month buttons at 291,248 and 489,248; six
//   rows of days at y 278, 290, 302, 314, 326, 338, in columns Monday to
//   Sunday at x 299, 329, 359, 389, 420, 450, 480;
//   the picker's drop-down 280,230 (below the picker): rows at y 269, 282,
//   295, 308, 321, 334, columns at x 297 + 24 per day;
//   "Zeige Tage" at 330,410; the label is the 27th child.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/gallery_run.h"

namespace {

using testing_support::dumpLine;
using testing_support::field;
using testing_support::runGallery;
using testing_support::text;

struct Shown {
    std::string label;
    std::string pickerDate;
    std::string calendarDate;
    std::string out;
};

Shown run(const std::string& script, const std::string& today, const std::string& timeZone = "UTC") {
    const auto result =
        runGallery(script + "\ndump\n", {"--today", today}, {{"LC_ALL", "de_DE.UTF-8"}, {"TZ", timeZone}});
    EXPECT_EQ(result.status, 0) << result.err;
    return {text(dumpLine(result.out, 27)), field(dumpLine(result.out, 25), "date="),
            field(dumpLine(result.out, 26), "date="), result.out};
}

constexpr const char* kShowDays = "click 330 410";

TEST(WeekdayDisplay, BothOnTodayShowTheSameDayTwice) {
    EXPECT_EQ(run("dump", "2001-06-11").label, "---");
    const Shown shown = run(kShowDays, "2001-06-11");
    EXPECT_EQ(shown.label, "Mo, Mo");
    EXPECT_EQ(shown.pickerDate, "2001-06-11");
    EXPECT_EQ(shown.calendarDate, "2001-06-11");
}

// 17 June 2001, a Sunday, stands in the third row, last column.
TEST(WeekdayDisplay, EachDateIsLookedUpInItsOwnTable) {
    const struct {
        const char* today;
        const char* label;
    } cases[] = {
        {"2001-06-11", "Mo, So"},  // picker Monday, calendar Sunday
        {"2001-06-16", "Sa, So"},  // the last entry of one table, the first of the other
        {"2001-06-17", "So, So"},
    };
    for (const auto& c : cases) {
        const Shown shown = run(std::string("click 480 302\n") + kShowDays, c.today);
        EXPECT_EQ(shown.calendarDate, "2001-06-17") << c.today;
        EXPECT_EQ(shown.label, c.label) << c.today;
    }
}

TEST(WeekdayDisplay, OnlyTheButtonUpdatesTheLabel) {
    const Shown shown =
        run(std::string(kShowDays) + "\nclick 480 302\nkey Right\nclick 286 220\nkey Up", "2001-06-11");
    EXPECT_EQ(shown.calendarDate, "2001-06-18");
    EXPECT_EQ(shown.pickerDate, "2001-06-12");
    EXPECT_EQ(shown.label, "Mo, Mo");
}

TEST(WeekdayDisplay, PickerDateTypedAndSteppedByKeyboard) {
    const Shown typed = run(std::string("click 286 220\ntype 15.12.2026\n") + kShowDays, "2001-06-11");
    EXPECT_EQ(typed.pickerDate, "2026-12-15");
    EXPECT_EQ(text(dumpLine(typed.out, 25)), "15.12.2026");
    EXPECT_EQ(typed.label, "Di, Mo");

    // Tab reaches the picker from "Zeige Auswahl" above it; Right goes to
    // the month, Down steps it back into May.
    const Shown stepped = run(std::string("click #311\nkey Tab Right Down\n") + kShowDays, "2001-06-11");
    EXPECT_EQ(stepped.pickerDate, "2001-05-11");
    EXPECT_EQ(stepped.label, "Fr, Mo");
}

// The calendar time holds 1970 to January 2038 only; beyond it the picker's
// weekday reads "Fehler" and the calendar's still shows.
TEST(WeekdayDisplay, PickerDatesOutsideTheCalendarTime) {
    const struct {
        const char* year;
        const char* label;
    } cases[] = {
        {"2040", "Fehler, Mo"}, {"1969", "Fehler, Mo"}, {"1601", "Fehler, Mo"},
        {"9999", "Fehler, Mo"}, {"2037", "Do, Mo"},  // 11 June 2037
    };
    for (const auto& c : cases) {
        const Shown shown = run(
            std::string("click 286 220\nkey Right Right\ntype ") + c.year + "\n" + kShowDays, "2001-06-11");
        EXPECT_EQ(shown.pickerDate, std::string(c.year) + "-06-11");
        EXPECT_EQ(shown.label, c.label) << c.year;
    }
}

TEST(WeekdayDisplay, EdgesOfTheCalendarTime) {
    const struct {
        const char* today;
        const char* timeZone;
        const char* label;
    } cases[] = {
        {"1970-01-01", "UTC", "Do, Do"},
        {"2038-01-19", "UTC", "Di, Di"},
        {"2038-01-20", "UTC", "Fehler, Mi"},
        // Midnight of 1 January 1970 in Berlin was still 1969 in UTC.
        {"1970-01-01", "Europe/Berlin", "Fehler, Do"},
        {"1970-01-02", "Europe/Berlin", "Fr, Fr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(kShowDays, c.today, c.timeZone).label, c.label) << c.today << " " << c.timeZone;
}

// Days on which the clocks in Berlin jump forward or back still have their
// own weekday.
TEST(WeekdayDisplay, DaysOfTheClockChangeInBerlin) {
    for (const char* today : {"2001-03-25", "2026-03-29", "2026-10-25", "2037-10-25"})
        EXPECT_EQ(run(kShowDays, today, "Europe/Berlin").label, "So, So") << today;
}

TEST(WeekdayDisplay, DayChosenInThePickersDropDown) {
    // The drop-down shows June 2001 too: 20 June is in its fourth row, third
    // column.
    const Shown shown = run(std::string("click 370 220\nclick 345 308\n") + kShowDays, "2001-06-11");
    EXPECT_EQ(shown.pickerDate, "2001-06-20");
    EXPECT_EQ(shown.label, "Mi, Mo");
}

TEST(WeekdayDisplay, DropDownByKeyboardKeepsEnterAndEscapeFromTheWindow) {
    // Without the drop-down, Enter would press "Schließen".
    const Shown chosen =
        run(std::string("click 286 220\nkey Alt+Down Right Down Enter\n") + kShowDays, "2001-06-11");
    EXPECT_EQ(chosen.pickerDate, "2001-06-19");
    EXPECT_EQ(chosen.label, "Di, Mo");
    EXPECT_NE(chosen.out.find("running"), std::string::npos);

    const Shown cancelled =
        run(std::string("click 286 220\nkey F4 Right Escape\n") + kShowDays, "2001-06-11");
    EXPECT_EQ(cancelled.pickerDate, "2001-06-11");
    EXPECT_NE(cancelled.out.find("running"), std::string::npos);
}

TEST(WeekdayDisplay, MonthNavigationInTheCalendar) {
    // Next month carries the selection to 11 July; July 2001 begins on a
    // Sunday, in the first row's last column.
    const Shown next = run(std::string("click 489 248\ndump\nclick 480 278\n") + kShowDays, "2001-06-11");
    EXPECT_NE(next.out.find("date=2001-07-11"), std::string::npos);
    EXPECT_EQ(next.calendarDate, "2001-07-01");
    EXPECT_EQ(next.label, "Mo, So");

    // With the focus in the calendar the arrows and page keys stay there.
    const Shown keys = run(std::string("click 299 302\nkey PageDown Right Down\n") + kShowDays, "2001-06-11");
    EXPECT_EQ(keys.calendarDate, "2001-07-19");
    EXPECT_EQ(keys.label, "Mo, Do");

    // Holding the previous-month button runs back through the months.
    const Shown held = run("press 291 248\nwait 1000\nrelease 291 248\nwait 1000", "2001-06-11");
    EXPECT_LE(held.calendarDate, "2001-03-11");
}

TEST(WeekdayDisplay, ClosingWithTheDropDownOpen) {
    const auto result = runGallery("click 370 220\nkey Right\nclose\n", {"--today", "2001-06-11"},
                                   {{"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("exit 0"), std::string::npos) << result.out;
}

}  // namespace
