// Controls named by their ID, so that a script can say "click #301" and
// keep working when the gallery's layout moves.
#include <string>

#include "platform/winapi.h"
#include "tools/script/script.h"

namespace script {

HWND controlWithId(int id, std::string& error) {
    HWND frame = GetActiveWindow();
    HWND found = nullptr;
    int count = 0;
    if (frame) {
        for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(child) != id) continue;
            found = child;
            ++count;
        }
    }
    if (count == 1) return found;
    error = count == 0 ? "no control has the ID " + std::to_string(id)
                       : std::to_string(count) + " controls have the ID " + std::to_string(id) +
                             "; give X Y instead";
    return nullptr;
}

POINT centreOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(GetActiveWindow(), &centre);
    return centre;
}

}  // namespace script
