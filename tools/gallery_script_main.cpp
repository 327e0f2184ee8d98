// gallery-script: runs the program on the headless display from a script
// and prints what a person would read. See README.md for the language.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/framework/afxwin.h"
#include "platform/user/window_manager.h"
#include "tools/script/script.h"

namespace {

int usage() {
    std::cerr << "usage: gallery-script [--today YYYY-MM-DD] [--show N] [SCRIPT]\n";
    return 2;
}

bool parseDate(const std::string& text, int& year, int& month, int& day) {
    char dash1 = 0, dash2 = 0;
    std::istringstream in(text);
    if (!(in >> year >> dash1 >> month >> dash2 >> day) || dash1 != '-' || dash2 != '-' || !in.eof())
        return false;
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1601 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1] &&
           !(month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)));
}

}  // namespace

int main(int argc, char** argv) {
    display::HeadlessDisplay display;
    std::string path;
    int show = SW_SHOWDEFAULT;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--today" && i + 1 < argc) {
            int year = 0, month = 0, day = 0;
            if (!parseDate(argv[++i], year, month, day)) {
                std::cerr << "gallery-script: --today wants a valid date as YYYY-MM-DD\n";
                return 2;
            }
            display.setToday(year, month, day);
        } else if (arg == "--show" && i + 1 < argc) {
            show = std::atoi(argv[++i]);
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

    user::wm().attach(display);
    script::Runner runner(std::move(commands), display, std::cout, std::cerr);
    display.setFeeder([&](display::HeadlessDisplay&) { runner.feed(); });
    const int code = AfxWinMain(show, "gallery");
    if (user::wm().quitPosted())
        std::cout << "exit " << code << "\n";
    else
        std::cout << "running\n";
    std::cout.flush();
    return runner.failed() ? 2 : 0;
}
