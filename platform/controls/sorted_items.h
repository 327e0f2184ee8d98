// The entries of list boxes and combo boxes, and the order sorted ones keep
// them in: the user's locale as the environment names it (LC_ALL, then
// LC_COLLATE, then LANG), compared without regard to case through ICU, with
// the root collation when the locale is unknown or unset.
//
// Entries hold code points. The program's messages carry cp1252 texts,
// converted where they arrive and where they are copied out, so that an entry
// in a script the code page lacks reads as "?" to the program; the window
// system's own messages (user::kAddUnicodeEntry and its kind) carry code
// points both ways.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/winapi.h"

namespace controls {

struct Entry {
    std::u32string text;
    LONG_PTR data = 0;
    bool selected = false;  // only multiple-selection list boxes use it
};

// How a message's text parameter is written.
enum class TextForm { CodePage, Unicode };

// The text a message's parameter points to, as code points; nothing is read
// from a null pointer.
std::u32string messageText(LPARAM text, TextForm form);

class EntryList {
public:
    // Adds an entry and returns its index: in collation order when `sorted`,
    // after every entry that compares equal so that equal names keep the
    // order they were added in; otherwise at the end.
    int add(std::u32string_view text, bool sorted);
    // Inserts an entry before `index`, or at the end for -1. Returns where it
    // went, or -1 when the index lies beyond the end.
    int insert(int index, std::u32string_view text);
    void erase(int index);
    void clear() { m_entries.clear(); }

    int count() const { return static_cast<int>(m_entries.size()); }
    // Indexes arrive as message parameters; -1 and anything past the end are
    // not entries.
    bool contains(WPARAM index) const { return index < m_entries.size(); }
    Entry& operator[](int index) { return m_entries[static_cast<size_t>(index)]; }
    const Entry& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }

    // The first entry after `from`, going round past the end, whose text
    // starts with the given character in either case; -1 when there is none.
    int findByInitial(char32_t letter, int from) const;
    // The first entry after `from`, going round past the end, whose text
    // begins with `prefix` (or, when `whole`, is `prefix`) without regard to
    // case, as LB_FINDSTRING and LB_FINDSTRINGEXACT search; -1 for none.
    // A `from` that is no entry searches from the first one.
    int find(std::u32string_view prefix, WPARAM from, bool whole) const;

    // The answers list boxes and combo boxes give about one entry, as
    // LB_GETTEXT and CB_GETLBTEXT, LB_GETTEXTLEN and CB_GETLBTEXTLEN,
    // LB_GETITEMDATA and CB_GETITEMDATA, LB_SETITEMDATA and CB_SETITEMDATA
    // do. An index that is no entry, or no buffer, gives kNoEntry.
    static constexpr LRESULT kNoEntry = -1;  // LB_ERR and CB_ERR alike
    // Copies the text and its terminating zero; returns the length. Every
    // code point takes one character in either form.
    LRESULT copyText(WPARAM index, LPARAM buffer, TextForm form) const;
    LRESULT textLength(WPARAM index) const;
    LRESULT data(WPARAM index) const;
    LRESULT setData(WPARAM index, LPARAM data);

private:
    std::vector<Entry> m_entries;
};

// Compares two texts as the user's locale sorts them, ignoring case but not
// accents: negative, zero or positive. The collator is opened on the first
// call and kept for the life of the process.
int collate(std::u32string_view a, std::u32string_view b);

}  // namespace controls
