/*
 * Routes the entry messages that list boxes and combo boxes share onto an EntryList.
 * answerEntryMessage compares the message with the control's own numbers and with the window
 * system's code-point forms. It answers nothing for any other message, so the control handles that
 * message itself. Adds and inserts go through the owner's inserted callback, whose answer becomes
 * the message's result, so each control can adjust its caret or selection after the entry goes in.
 */
#include "platform/controls/entry_messages.h"

#include "platform/user/control_support.h"

namespace controls {
namespace {

LRESULT addEntry(const EntryOwner& owner, LPARAM text, TextForm form) {
    // A null text pointer adds nothing and answers kNoEntry without calling the inserted callback.
    if (!text) return EntryList::kNoEntry;
    return owner.inserted(owner.entries.add(messageText(text, form), owner.sorted));
}

LRESULT insertEntry(const EntryOwner& owner, WPARAM index, LPARAM text, TextForm form) {
    if (!text) return EntryList::kNoEntry;
    // The position comes from wParam; a negative answer from insert means the entry did not go in,
    // so kNoEntry is answered and inserted is not called.
    const int at = owner.entries.insert(static_cast<int>(index), messageText(text, form));
    return at < 0 ? EntryList::kNoEntry : owner.inserted(at);
}

}  // namespace

LRESULT findEntry(const EntryList& entries, WPARAM from, LPARAM text, bool whole) {
    if (!text) return EntryList::kNoEntry;
    // Finding reads the text only in code-page form; no code-point find message is routed here.
    const int found = entries.find(messageText(text, TextForm::CodePage), from, whole);
    return found < 0 ? EntryList::kNoEntry : found;
}

std::optional<LRESULT> answerEntryMessage(const EntryMessageNumbers& numbers, const EntryOwner& owner,
                                          UINT msg, WPARAM wParam, LPARAM lParam) {
    EntryList& entries = owner.entries;
    if (msg == numbers.add) return addEntry(owner, lParam, TextForm::CodePage);
    if (msg == user::kAddUnicodeEntry) return addEntry(owner, lParam, TextForm::Unicode);
    if (msg == numbers.insert) return insertEntry(owner, wParam, lParam, TextForm::CodePage);
    if (msg == user::kInsertUnicodeEntry) return insertEntry(owner, wParam, lParam, TextForm::Unicode);
    if (msg == numbers.find || msg == numbers.findExact)
        return findEntry(entries, wParam, lParam, msg == numbers.findExact);
    if (msg == numbers.count) return entries.count();
    if (msg == numbers.getText) return entries.copyText(wParam, lParam, TextForm::CodePage);
    if (msg == user::kGetUnicodeEntry) return entries.copyText(wParam, lParam, TextForm::Unicode);
    if (msg == numbers.getTextLength) return entries.textLength(wParam);
    if (msg == numbers.getData) return entries.data(wParam);
    if (msg == numbers.setData) return entries.setData(wParam, lParam);
    return std::nullopt;
}

}  // namespace controls
