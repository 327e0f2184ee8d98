// Pop-ups a control opens over the program's window for a while: a context
// menu, a combo box's dropped list, a date picker's calendar. The owner keeps
// the keyboard focus; the pop-up gets the mouse. One pop-up is open at a
// time, and every way it can be given up ends in the same place, the cancel
// function its owner gave when it opened it:
//
// | event while open                               | what happens               |
// |------------------------------------------------|----------------------------|
// | press of any button outside the pop-up         | cancel; the press goes no  |
// |                                                | further                    |
// | Escape, passed on by the owner                 | cancel; its character too  |
// | the capture goes to another window             | cancel                     |
// | the focus leaves the owner                     | cancel, before the owner   |
// |                                                | hears WM_KILLFOCUS         |
// | the owner is disabled                          | cancel, before WM_ENABLE   |
// | the program's window loses the keyboard        | cancel                     |
// | another pop-up opens                           | cancel                     |
// | the owner or the pop-up is destroyed           | forgotten, nothing called  |
// | the owner closes it with a choice (closePopup) | forgotten, nothing called  |
//
// The pop-up is forgotten and the capture given back before the cancel
// function runs, so what that does (hiding or destroying the pop-up,
// notifying a parent) finds nothing open.
#pragma once

#include <functional>

#include "platform/winapi.h"

namespace user {

using PopupCancel = std::function<void()>;

// Shows `popup` without activating it and gives it the mouse capture.
void openPopup(HWND owner, HWND popup, PopupCancel cancel);
// The owner closes its pop-up itself: forgets it and gives back the capture.
// Hiding or destroying it is the owner's business.
void closePopup(HWND popup);
// The open pop-up of an owner; nothing when it has none open.
HWND openPopupOf(HWND owner);
// Gives up the open pop-up, whoever owns it.
void cancelPopup();

// The owner passes on the key messages it leaves to its open pop-up:
// Escape cancels it, anything else is sent to it. When the key closed the
// pop-up, the character it was already translated into (Enter, Escape)
// belongs to the pop-up as well and is taken from the queue. Answers
// whether the key was the pop-up's, which it is while one is open.
bool forwardPopupKey(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);

// What the window manager tells the pop-up of the events above.
bool popupTakesPress(const MSG& msg);
void popupCaptureLost(HWND previous);
void popupFocusLeaving(HWND previous);
void popupOwnerDisabled(HWND hwnd);
void popupWindowGone(HWND hwnd);

}  // namespace user
