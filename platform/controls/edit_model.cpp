/*
 * Implements the model's caret steps, word moves, limited editing and single-step undo over an
 * EditBuffer, with CR LF in a multi-line buffer counted as one caret step. Every edit passes
 * through replace, which rewrites the buffer, collapses the selection to the caret after the new
 * text, sets the modified flag and reports the changed span and lines as a Change.
 * replaceSelection first folds the edit into the current UndoStep through recordUndo, taking the
 * old text before replace overwrites it. undo sends the step's removed text back through replace
 * and stores the inverse step.
 */
#include "platform/controls/edit_model.h"

#include <cstdint>

namespace controls::edit {
namespace {

// True where pos holds the CR of a CR LF pair in a multi-line buffer; a single-line buffer has no
// breaks to step over.
bool isBreakAt(const EditBuffer& buffer, size_t pos) {
    return buffer.multiline() && pos + 1 < buffer.size() && buffer.at(pos) == U'\r' &&
           buffer.at(pos + 1) == U'\n';
}

// Only space and tab separate words; punctuation and every other character belong to words.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Either extends the current step by this edit or replaces it with a fresh one. Typing extends
// when it inserts right after the step's typed text and removes nothing; Backspace over the tail
// of that text shortens it; a Backspace run prepends what it removed and moves pos back; a Delete
// run at the same pos appends. Example: typing a at 5 gives Typing pos 5 inserted 1, b at 6 makes
// inserted 2, and Backspace from 6 over b brings it back to 1.
void recordUndo(UndoStep& u, UndoKind kind, size_t pos, std::u32string removed, size_t inserted) {
    const bool typingOn = kind == UndoKind::Typing && u.kind == UndoKind::Typing && removed.empty() &&
                          pos == u.pos + u.inserted;
    // Backspace over what was just typed takes it out of the same step.
    const bool typingBack = kind == UndoKind::Backspace && u.kind == UndoKind::Typing && inserted == 0 &&
                            removed.size() <= u.inserted && pos + removed.size() == u.pos + u.inserted;
    const bool backspaceOn = kind == UndoKind::Backspace && u.kind == UndoKind::Backspace && inserted == 0 &&
                             pos + removed.size() == u.pos;
    const bool deleteOn =
        kind == UndoKind::Delete && u.kind == UndoKind::Delete && inserted == 0 && pos == u.pos;
    if (typingOn) {
        u.inserted += inserted;
    } else if (typingBack) {
        u.inserted -= removed.size();
    } else if (backspaceOn) {
        u.removed.insert(0, removed);
        u.pos = pos;
    } else if (deleteOn) {
        u.removed += removed;
    } else {
        u = {kind, pos, std::move(removed), inserted};
    }
}

// Replaces `count` bytes at `pos` and puts the caret after the new text.
Change replace(EditModel& m, size_t pos, size_t count, std::u32string_view text) {
    // The line count is taken before the edit to tell afterwards whether lines came or went.
    const size_t linesBefore = m.buffer.lineCount();
    const size_t firstLine = m.buffer.lineOf(pos);
    m.buffer.replace(pos, count, text);
    m.anchor = m.caret = pos + text.size();
    m.modified = true;
    const bool sameLines = m.buffer.lineCount() == linesBefore;
    // With an unchanged count only the lines from the edit's first line to the caret's line
    // changed; otherwise lastLine is SIZE_MAX because every following line moved.
    return {pos, m.caret, firstLine, sameLines ? m.buffer.lineOf(m.caret) : SIZE_MAX};
}

}  // namespace

// Clamps to the text's end, then pulls a position lying between CR and LF back onto the CR.
size_t validPosition(const EditBuffer& buffer, size_t pos) {
    pos = std::min(pos, buffer.size());
    return pos > 0 && isBreakAt(buffer, pos - 1) ? pos - 1 : pos;
}

size_t previousPosition(const EditBuffer& buffer, size_t pos) {
    if (pos == 0) return 0;
    // Steps back over both characters when the two before pos are a CR LF pair; position 0 stays
    // at 0.
    return pos >= 2 && isBreakAt(buffer, pos - 2) ? pos - 2 : pos - 1;
}

size_t nextPosition(const EditBuffer& buffer, size_t pos) {
    if (pos >= buffer.size()) return buffer.size();
    // At or beyond the end it returns the end; a CR LF is crossed as one two-character step.
    return isBreakAt(buffer, pos) ? pos + 2 : pos + 1;
}

// Within a line it skips spaces backwards, then the word before them; at a line's start
// previousPosition crosses to the previous line's end.
size_t wordLeft(const EditBuffer& buffer, size_t pos) {
    const size_t start = buffer.lineStart(buffer.lineOf(pos));
    if (pos == start) return previousPosition(buffer, pos);
    while (pos > start && isSpace(buffer.at(pos - 1))) --pos;
    while (pos > start && !isSpace(buffer.at(pos - 1))) --pos;
    return pos;
}

// Skips the rest of the word, then the spaces after it; at the line's end nextPosition steps over
// the break to the next line's start.
size_t wordRight(const EditBuffer& buffer, size_t pos) {
    const size_t end = buffer.lineEnd(buffer.lineOf(pos));
    if (pos >= end) return nextPosition(buffer, pos);
    while (pos < end && !isSpace(buffer.at(pos))) ++pos;
    while (pos < end && isSpace(buffer.at(pos))) ++pos;
    return pos;
}

// An empty line gives an empty range at pos, and a position at the line's end is taken as its last
// character. The run of spaces or of non-spaces is widened both ways, and a word also takes the
// spaces after it: in ab, two spaces, cd, a click on b gives 0 to 4.
std::pair<size_t, size_t> wordAt(const EditBuffer& buffer, size_t pos) {
    const size_t line = buffer.lineOf(pos);
    const size_t start = buffer.lineStart(line), end = buffer.lineEnd(line);
    if (start == end) return {pos, pos};
    const size_t at = std::min(pos, end - 1);
    const bool space = isSpace(buffer.at(at));
    size_t from = at, to = at;
    while (from > start && isSpace(buffer.at(from - 1)) == space) --from;
    while (to < end && isSpace(buffer.at(to)) == space) ++to;
    while (!space && to < end && isSpace(buffer.at(to))) ++to;
    return {from, to};
}

void setText(EditModel& m, std::u32string_view text) {
    m.buffer.assign(text);
    m.anchor = m.caret = 0;
    m.undo = {};
    m.modified = false;
}

size_t roomForSelection(const EditModel& m) {
    const size_t kept = m.buffer.size() - (selectionEnd(m) - selectionStart(m));
    // The limit less the text that stays once the selection is gone, or 0 when that already meets
    // the limit: limit 10 with 12 characters and 4 selected leaves room 2.
    return m.limit > kept ? m.limit - kept : 0;
}

bool cutToRoom(const EditModel& m, std::u32string& text, const FitWidth& fit) {
    const size_t room = roomForSelection(m);
    bool cut = false;
    if (text.size() > room) {
        text.resize(room);
        cut = true;
    }
    if (fit) {
        const size_t fits = fit(text);
        if (fits < text.size()) {
            text.resize(fits);
            cut = true;
        }
    }
    // The CR check runs only after a cut, so a text that fits whole and ends in CR is kept as it
    // is.
    if (cut && !text.empty() && text.back() == U'\r') text.pop_back();
    return cut;
}

Change replaceSelection(EditModel& m, std::u32string_view text, UndoKind kind, bool undoable) {
    const size_t start = selectionStart(m), end = selectionEnd(m);
    // The removed text is read before replace overwrites it; a non-undoable edit clears the step,
    // leaving canUndo false.
    if (undoable)
        recordUndo(m.undo, kind, start, m.buffer.substr(start, end - start), text.size());
    else
        m.undo = {};
    return replace(m, start, end - start, text);
}

std::optional<Change> undo(EditModel& m) {
    if (!canUndo(m)) return std::nullopt;
    UndoStep step = std::move(m.undo);
    std::u32string current = m.buffer.substr(step.pos, step.inserted);
    const Change change = replace(m, step.pos, step.inserted, step.removed);
    // The reverse step has kind Other, which recordUndo never extends, so the next edit starts a
    // fresh step while a second undo redoes this one.
    m.undo = {UndoKind::Other, step.pos, std::move(current), step.removed.size()};
    return change;
}

}  // namespace controls::edit
