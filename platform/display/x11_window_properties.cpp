#include "platform/display/x11_window_properties.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace display::x11 {
namespace {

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

// The property holds the icons one after another, each as its width, its
// height and then its 0xAARRGGBB pixels row by row. Xlib takes 32-bit items
// as longs, twice their size; one icon at a time keeps that copy small.
void writeIcon(::Display* display, Window window, const DesktopAtoms& atoms,
               const std::vector<Bitmap>& icons) {
    size_t largest = 0;
    for (const Bitmap& icon : icons) largest = std::max(largest, icon.pixels.size());
    std::vector<unsigned long> item;
    item.reserve(2 + largest);
    int mode = PropModeReplace;
    for (const Bitmap& icon : icons) {
        item.assign({static_cast<unsigned long>(icon.width), static_cast<unsigned long>(icon.height)});
        item.insert(item.end(), icon.pixels.begin(), icon.pixels.end());
        XChangeProperty(display, window, atoms.icon, XA_CARDINAL, 32, mode,
                        reinterpret_cast<const unsigned char*>(item.data()), static_cast<int>(item.size()));
        mode = PropModeAppend;
    }
}

}  // namespace

void writeOwnerAndIcon(::Display* display, Window window, const DesktopAtoms& atoms,
                       const std::vector<Bitmap>& icons) {
    writeOwner(display, window, atoms);
    writeIcon(display, window, atoms, icons);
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
