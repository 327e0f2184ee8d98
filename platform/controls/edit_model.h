// The edit field's text model without its window: the text, the selection,
// the text limit and one level of undo. Every edit says which part of the
// text it changed, so that the window part (edit.cpp) repaints, scrolls and
// notifies from that alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/controls/edit_buffer.h"

namespace controls::edit {

// What a user may type or paste before EM_LIMITTEXT says otherwise.
constexpr size_t kDefaultLimit = 32767;

enum class UndoKind { None, Typing, Backspace, Delete, Other };

// One level of undo: the text that stood at `pos` before the last edit, and
// the length of what replaced it. Undoing swaps the two, so a second undo
// redoes. Runs of typing, of Backspace and of Delete count as one edit.
struct UndoStep {
    UndoKind kind = UndoKind::None;
    size_t pos = 0;
    std::u32string removed;
    size_t inserted = 0;
};

// What an edit changed. The new text lies from `start` to `end`; the lines
// from `firstLine` to `lastLine` look different now, and `lastLine` is
// SIZE_MAX when lines came or went, since every line below then moved.
struct Change {
    size_t start = 0;
    size_t end = 0;
    size_t firstLine = 0;
    size_t lastLine = 0;
};

struct EditModel {
    EditBuffer buffer;
    size_t anchor = 0;  // the end of the selection that stays put
    size_t caret = 0;   // the end that moves, where the caret stands
    size_t limit = kDefaultLimit;
    bool modified = false;
    UndoStep undo;
};

inline size_t selectionStart(const EditModel& m) {
    return std::min(m.anchor, m.caret);
}
inline size_t selectionEnd(const EditModel& m) {
    return std::max(m.anchor, m.caret);
}
inline bool hasSelection(const EditModel& m) {
    return m.anchor != m.caret;
}
inline bool canUndo(const EditModel& m) {
    return m.undo.kind != UndoKind::None;
}

// --- Positions and words ---
// A line break (CR LF, in a multi-line text) is one step for the caret.

// A position within the text and never between the CR and the LF of a line
// break.
size_t validPosition(const EditBuffer& buffer, size_t pos);
size_t previousPosition(const EditBuffer& buffer, size_t pos);
size_t nextPosition(const EditBuffer& buffer, size_t pos);
// Ctrl+Left: to the start of the word before the position; a line break is
// a stop of its own.
size_t wordLeft(const EditBuffer& buffer, size_t pos);
// Ctrl+Right: to the start of the next word, or to the end of the line.
size_t wordRight(const EditBuffer& buffer, size_t pos);
// The word under a position with the spaces after it, or the run of spaces
// under it, for a double click.
std::pair<size_t, size_t> wordAt(const EditBuffer& buffer, size_t pos);

// --- Editing ---

// Replaces the whole text; the selection, undo and the modified flag start
// afresh.
void setText(EditModel& m, std::u32string_view text);

// How many characters the text limit lets replace the selection.
size_t roomForSelection(const EditModel& m);

// How many bytes of a text fit where it would go, for a field that takes
// only what it can show.
using FitWidth = std::function<size_t(std::u32string_view)>;

// Cuts what is about to replace the selection to the room the text limit
// leaves, and to what `fit` lets through when given. Only the new text is
// cut, never what is there; half a line break is no use to anyone, so a CR
// left at the end of a cut text goes too. Returns whether it cut.
bool cutToRoom(const EditModel& m, std::u32string& text, const FitWidth& fit = {});

// Replaces the selection with `text` and puts the caret after it. The edit
// joins the run of typing, Backspace or Delete before it where it continues
// one; without `undoable` nothing can be undone afterwards.
Change replaceSelection(EditModel& m, std::u32string_view text, UndoKind kind, bool undoable = true);

// Puts back what the last edit replaced, with the caret after it; the
// restored text lies from the change's start to its end. The step left
// behind undoes the undo. Nothing happens without a step to undo.
std::optional<Change> undo(EditModel& m);

}  // namespace controls::edit
