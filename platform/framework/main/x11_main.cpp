// The program's entry on a real display.
#include <cstdio>
#include <string>

#include "platform/display/x11_display.h"
#include "platform/framework/afxwin.h"
#include "platform/user/window_manager.h"

int main(int, char** argv) {
    std::string error;
    auto display = display::openX11Display(error);
    if (!display) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    user::wm().attach(*display);
    // An X11 launcher hands over no show command, so the default one applies.
    const int code = AfxWinMain(SW_SHOWDEFAULT, argv[0]);
    // The loop also ends when the display went away; the back end has said
    // why on stderr, and that is a failure, not a normal end.
    if (!user::wm().quitPosted()) return 1;
    return code;
}
