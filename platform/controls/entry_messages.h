// The messages about entries that list boxes and combo boxes answer alike,
// each control under its own message numbers: adding, inserting, finding,
// counting and reading entries and their data. What else a change of the
// entries moves (a list box's caret, a combo box's selection) stays with
// each control.
#pragma once

#include <functional>
#include <optional>

#include "platform/controls/sorted_items.h"
#include "platform/winapi.h"

namespace controls {

// One control's numbers for the messages both kinds answer.
struct EntryMessageNumbers {
    UINT add;
    UINT insert;
    UINT find;
    UINT findExact;
    UINT count;
    UINT getText;
    UINT getTextLength;
    UINT getData;
    UINT setData;
};

inline constexpr EntryMessageNumbers kListBoxEntryMessages{
    LB_ADDSTRING, LB_INSERTSTRING, LB_FINDSTRING,  LB_FINDSTRINGEXACT, LB_GETCOUNT,
    LB_GETTEXT,   LB_GETTEXTLEN,   LB_GETITEMDATA, LB_SETITEMDATA};
inline constexpr EntryMessageNumbers kComboBoxEntryMessages{
    CB_ADDSTRING, CB_INSERTSTRING, CB_FINDSTRING,  CB_FINDSTRINGEXACT, CB_GETCOUNT,
    CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA};

// The entries of one control and what it does once an entry went in at an
// index; that answer is the message's.
struct EntryOwner {
    EntryList& entries;
    bool sorted;
    std::function<LRESULT(int index)> inserted;
};

// The first entry after `from` that begins with the text, or is it when
// `whole`; EntryList::kNoEntry for none or for no text.
LRESULT findEntry(const EntryList& entries, WPARAM from, LPARAM text, bool whole);

// Answers a message both kinds share, the window system's code-point forms
// (user::kAddUnicodeEntry and its kind) among them; nothing for any other.
std::optional<LRESULT> answerEntryMessage(const EntryMessageNumbers& numbers, const EntryOwner& owner,
                                          UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace controls
