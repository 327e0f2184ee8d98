// gallery-script: runs the program on the headless display from a script
// and prints what a person would read. See README.md for the language.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/controls/date_math.h"
#include "platform/framework/afxwin.h"
#include "platform/user/window_manager.h"
#include "tools/script/script.h"

namespace {

int usage() {
    std::cerr << "usage: gallery-script [--today YYYY-MM-DD] [--show N] [--scale F] [--burst] [SCRIPT]\n";
    return 2;
}

// A day the date controls offer, as YYYY-MM-DD.
bool parseDate(const std::string& text, dates::Date& date) {
    // Each number is read up to the first character that is not part of it, and the two separators
    // must be dashes; eof refuses trailing text after the day, and isValid refuses a month or day
    // that is out of range even when the stream reads succeed.
    char dash1 = 0, dash2 = 0;
    std::istringstream in(text);
    return (in >> date.year >> dash1 >> date.month >> dash2 >> date.day) && dash1 == '-' && dash2 == '-' &&
           in.eof() && dates::isValid(date);
}

}  // namespace

int main(int argc, char** argv) {
    display::HeadlessDisplay display;
    std::string path;
    // SW_SHOWDEFAULT unless --show gives a value; atoi turns text that is not a number into 0.
    int show = SW_SHOWDEFAULT;
    auto delivery = script::Runner::Delivery::OneAtATime;
    // Options may come in any order. An option that needs a value but comes last reaches the dash
    // test below and prints the usage.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--today" && i + 1 < argc) {
            dates::Date today;
            if (!parseDate(argv[++i], today)) {
                std::cerr << "gallery-script: --today wants a valid date as YYYY-MM-DD\n";
                return 2;
            }
            display.setToday(today.year, today.month, today.day);
        } else if (arg == "--scale" && i + 1 < argc) {
            double scale = 1.0;
            if (!script::parseScale(argv[++i], scale)) {
                std::cerr << "gallery-script: --scale wants a number such as 1.5\n";
                return 2;
            }
            display.setScale(scale);
        } else if (arg == "--show" && i + 1 < argc) {
            show = std::atoi(argv[++i]);
        } else if (arg == "--burst") {
            delivery = script::Runner::Delivery::Burst;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return usage();
        } else if (path.empty()) {
            path = arg;
        } else {
            return usage();
        }
    }

    std::ostringstream source;
    if (path.empty() || path == "-") {
        source << std::cin.rdbuf();
    } else {
        std::ifstream file(path);
        if (!file) {
            std::cerr << "gallery-script: cannot read " << path << "\n";
            return 2;
        }
        source << file.rdbuf();
    }
    std::optional<script::ParseError> error;
    auto commands = script::parse(source.str(), error);
    if (error) {
        std::cerr << error->line << ": " << error->message << "\n";
        return 2;
    }

    // The window manager and its context must exist before AfxWinMain starts the program. The
    // display gets the script's input through the feeder installed below, which passes each call
    // to the runner.
    user::WindowManager windowManager(display);
    user::Context current(windowManager);
    script::Runner runner(std::move(commands), display, std::cout, std::cerr, delivery);
    display.setFeeder([&](display::HeadlessDisplay&) { runner.feed(); });
    // The program runs to its end inside this call. Its code is printed only when a quit was
    // posted; otherwise the script ran out while the window was still open.
    const int code = AfxWinMain(show, "gallery");
    if (windowManager.quitPosted())
        std::cout << "exit " << code << "\n";
    else
        std::cout << "running\n";
    std::cout.flush();
    // The exit status describes the script, not the program: 2 when a command stopped the run or a
    // shot could not be written, otherwise 0.
    return runner.failed() ? 2 : 0;
}
