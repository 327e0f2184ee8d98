// The entries of list boxes and combo boxes, and the order sorted ones keep
// them in: the user's locale as the environment names it (LC_ALL, then
// LC_COLLATE, then LANG), compared without regard to case through ICU, with
// the root collation when the locale is unknown or unset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/winapi.h"

namespace controls {

struct Entry {
    std::string text;  // Windows-1252
    LONG_PTR data = 0;
    bool selected = false;  // only multiple-selection list boxes use it
};

class EntryList {
public:
    // Adds an entry and returns its index: in collation order when `sorted`,
    // after every entry that compares equal so that equal names keep the
    // order they were added in; otherwise at the end.
    int add(std::string_view text, bool sorted);
    // Inserts an entry before `index`, or at the end for -1. Returns where it
    // went, or -1 when the index lies beyond the end.
    int insert(int index, std::string_view text);
    void erase(int index);
    void clear() { m_entries.clear(); }

    int count() const { return static_cast<int>(m_entries.size()); }
    // Indexes arrive as message parameters; -1 and anything past the end are
    // not entries.
    bool contains(WPARAM index) const { return index < m_entries.size(); }
    Entry& operator[](int index) { return m_entries[static_cast<size_t>(index)]; }
    const Entry& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }

    // The first entry after `from`, going round past the end, whose text
    // starts with the given letter in either case; -1 when there is none.
    int findByInitial(char letter, int from) const;

    // The answers list boxes and combo boxes give about one entry, as
    // LB_GETTEXT and CB_GETLBTEXT, LB_GETTEXTLEN and CB_GETLBTEXTLEN,
    // LB_GETITEMDATA and CB_GETITEMDATA, LB_SETITEMDATA and CB_SETITEMDATA
    // do. An index that is no entry, or no buffer, gives kNoEntry.
    static constexpr LRESULT kNoEntry = -1;  // LB_ERR and CB_ERR alike
    // Copies the text and its terminating zero; returns the length.
    LRESULT copyText(WPARAM index, LPARAM buffer) const;
    LRESULT textLength(WPARAM index) const;
    LRESULT data(WPARAM index) const;
    LRESULT setData(WPARAM index, LPARAM data);

private:
    std::vector<Entry> m_entries;
};

// Compares two Windows-1252 texts as the user's locale sorts them, ignoring
// case but not accents: negative, zero or positive. The collator is opened
// on the first call and kept for the life of the process.
int collate(std::string_view a, std::string_view b);

}  // namespace controls
