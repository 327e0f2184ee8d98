// Drawing of the "BUTTON" class. The state passes to the look as one word
// computed here; colours and bevels are the look's business.
#include <string>

#include "platform/controls/button.h"
#include "platform/controls/look.h"
#include "platform/gdi/codepage.h"

namespace controls {
namespace {

// Room between the check box or radio glyph and its caption.
constexpr int kCaptionGap = 4;
// Where a group box's caption starts, and the air on either side of it in
// the gap of the frame.
constexpr int kGroupCaptionIndent = 8;
constexpr int kGroupCaptionPadding = 2;

look::State lookState(HWND hwnd, const ButtonState& state) {
    using look::State;
    State flags = State::None;
    if (state.pushed) flags |= State::Pushed;
    if (GetFocus() == hwnd) flags |= State::Focused;
    if (!IsWindowEnabled(hwnd)) flags |= State::Disabled;
    if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) flags |= State::Default;
    if (state.check == BST_CHECKED) flags |= State::Checked;
    if (state.check == BST_INDETERMINATE) flags |= State::Indeterminate;
    return flags;
}

std::wstring captionOf(HWND hwnd) {
    return codepage::toWide(user::windowText(hwnd));
}

void drawCaption(HDC dc, const std::wstring& text, RECT rect, UINT format, look::State state) {
    if (look::has(state, look::State::Disabled)) {
        look::drawDisabledText(dc, text, rect, format);
        return;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void paintPushButton(HDC dc, const std::wstring& text, const RECT& client, look::State state) {
    // The look draws the focus rectangle itself, inside the bevel.
    const RECT content = look::drawButtonFrame(dc, client, state);
    drawCaption(dc, text, content, DT_CENTER | DT_VCENTER | DT_SINGLELINE, state);
}

// Check boxes and radio buttons: the glyph at the left, centred in the
// height, the caption after it, and the focus rectangle around the caption.
void paintChoice(HDC dc, const std::wstring& text, const RECT& client, look::State state, ButtonKind kind) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const int glyphSize = kind == ButtonKind::Radio ? look::kRadioButtonSize : look::kCheckBoxSize;
    const RECT glyph{0, (client.bottom - glyphSize) / 2, glyphSize,
                     (client.bottom - glyphSize) / 2 + glyphSize};
    if (kind == ButtonKind::Radio)
        look::drawRadioButton(dc, glyph, state);
    else
        look::drawCheckBox(dc, glyph, state);

    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    const RECT captionArea{glyphSize + kCaptionGap, 0, client.right, client.bottom};
    drawCaption(dc, text, captionArea, format, state);
    if (!look::has(state, look::State::Focused) || text.empty()) return;

    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const int top = (client.bottom - extent.cy) / 2;
    RECT focus{captionArea.left - 1, top - 1, captionArea.left + extent.cx + 1, top + extent.cy + 1};
    IntersectRect(&focus, &focus, &client);
    DrawFocusRect(dc, &focus);
}

// The frame hangs from the middle of the caption's line, so the caption sits
// in a gap of the top edge.
void paintGroupBox(HDC dc, const std::wstring& text, const RECT& client, look::State state) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT frame = client;
    frame.top += extent.cy / 2;
    const int gap = text.empty() ? 0 : extent.cx + 2 * kGroupCaptionPadding;
    look::drawGroupFrame(dc, frame, gap);
    const int captionLeft = kGroupCaptionIndent + kGroupCaptionPadding;
    // One pixel more each way leaves room for the embossed copy of a
    // disabled caption.
    const RECT caption{captionLeft, 0, captionLeft + extent.cx + 1, extent.cy + 1};
    drawCaption(dc, text, caption, DT_LEFT | DT_TOP | DT_SINGLELINE, state);
}

}  // namespace

void paintButton(HWND hwnd, const ButtonState& state, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    SelectObject(dc, state.font ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const look::State flags = lookState(hwnd, state);
    const std::wstring text = captionOf(hwnd);
    const ButtonKind kind = buttonKind(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)));
    switch (kind) {
        case ButtonKind::Push:
            paintPushButton(dc, text, client, flags);
            break;
        case ButtonKind::CheckBox:
        case ButtonKind::Radio:
            paintChoice(dc, text, client, flags, kind);
            break;
        case ButtonKind::GroupBox:
            paintGroupBox(dc, text, client, flags);
            break;
    }
}

}  // namespace controls
