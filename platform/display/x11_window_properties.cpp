#include "platform/display/x11_window_properties.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/gdi/app_icon.h"

namespace display::x11 {
namespace {

// Window managers pick the size nearest to what they show: the title bar's
// and the task bar's small icons, a window switcher's larger ones.
constexpr int kIconSizes[] = {16, 32, 48, 64};

// Each icon as width, height and then its 0xAARRGGBB pixels row by row, one
// after another. Xlib takes 32-bit properties as longs.
std::vector<unsigned long> iconProperty() {
    std::vector<unsigned long> data;
    for (const int size : kIconSizes) {
        const Bitmap icon = gdi::drawApplicationIcon(size);
        data.push_back(static_cast<unsigned long>(icon.width));
        data.push_back(static_cast<unsigned long>(icon.height));
        data.insert(data.end(), icon.pixels.begin(), icon.pixels.end());
    }
    return data;
}

// The process id means something only together with the machine it runs
// on.
void writeOwner(::Display* display, Window window, const DesktopAtoms& atoms) {
    char host[HOST_NAME_MAX + 1] = "";
    if (gethostname(host, sizeof host) != 0) return;
    host[HOST_NAME_MAX] = '\0';
    XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host),
                    static_cast<int>(strnlen(host, sizeof host)));
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, atoms.pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

void writeOwnerAndIcon(::Display* display, Window window, const DesktopAtoms& atoms) {
    writeOwner(display, window, atoms);
    const std::vector<unsigned long> icon = iconProperty();
    XChangeProperty(display, window, atoms.icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

bool answerPing(::Display* display, Window root, const XClientMessageEvent& message,
                const DesktopAtoms& atoms) {
    if (message.message_type != atoms.protocols || message.format != 32 ||
        static_cast<Atom>(message.data.l[0]) != atoms.ping)
        return false;
    XEvent answer{};
    answer.xclient = message;
    answer.xclient.window = root;
    XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &answer);
    XFlush(display);
    return true;
}

}  // namespace display::x11
