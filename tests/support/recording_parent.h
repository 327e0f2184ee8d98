// A parent for tests of single controls: a frame on the headless display
// that writes down what its children tell it, in the order they tell it,
// and makes children of any class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/winapi.h"
#include "tests/support/headless_seat.h"

namespace testing_support {

// One thing a child told its parent.
struct Notice {
    UINT message;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
    HWND from;
    int id;        // the child's control ID
    UINT code;     // the notification code, or the scroll code
    int position;  // what a scroll message carries beside its code
};

class RecordingParent {
public:
    explicit RecordingParent(HeadlessSeat& seat, int width = 538, int height = 429) {
        m_hwnd = seat.createFrame(width, height, proc);
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    RecordingParent(const RecordingParent&) = delete;
    RecordingParent& operator=(const RecordingParent&) = delete;

    HWND hwnd() const { return m_hwnd; }

    // A visible child of the given class at the rectangle, in client
    // coordinates, with the control ID.
    HWND child(const char* className, DWORD style, RECT r, int id = 0, const char* text = nullptr) const {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, m_hwnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }

    const std::vector<Notice>& notices() const { return m_notices; }
    // The codes the parent heard in one message, in order, from any child
    // or from the one with the ID, leaving out those in `ignored`.
    static constexpr int kAnyChild = -1;
    std::vector<UINT> codes(UINT message, int id = kAnyChild, const std::vector<UINT>& ignored = {}) const {
        std::vector<UINT> out;
        for (const Notice& n : m_notices)
            if (n.message == message && (id == kAnyChild || n.id == id) &&
                std::find(ignored.begin(), ignored.end(), n.code) == ignored.end())
                out.push_back(n.code);
        return out;
    }
    void clear() { m_notices.clear(); }

private:
    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RecordingParent*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self) self->record(msg, wParam, lParam);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }

    void record(UINT msg, WPARAM wParam, LPARAM lParam) {
        switch (msg) {
            case WM_COMMAND: {
                // A menu's command comes from no child.
                const auto from = reinterpret_cast<HWND>(lParam);
                if (from) m_notices.push_back({msg, from, LOWORD(wParam), HIWORD(wParam), 0});
                break;
            }
            case WM_NOTIFY: {
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                m_notices.push_back(
                    {msg, header->hwndFrom, static_cast<int>(header->idFrom), header->code, 0});
                break;
            }
            case WM_HSCROLL:
            case WM_VSCROLL: {
                const auto from = reinterpret_cast<HWND>(lParam);
                m_notices.push_back({msg, from, from ? GetDlgCtrlID(from) : 0, LOWORD(wParam),
                                     static_cast<int16_t>(HIWORD(wParam))});
                break;
            }
            default:
                break;
        }
    }

    HWND m_hwnd = nullptr;
    std::vector<Notice> m_notices;
};

}  // namespace testing_support
