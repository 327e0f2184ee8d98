// org.a11y.atspi.Text: the text of a field, label or date editor, its
// caret and selection, the runs a screen reader reads as the caret moves,
// and where characters are. Offsets count characters; one out of range
// gets InvalidArgs.
#include <algorithm>

#include "platform/accessibility/interfaces.h"
#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

using Kind = Member::Kind;

// The run of text around a character offset that a screen reader reads as
// the caret moves: the character, the word with the spaces after it, or the
// line with its line break. Sentences and paragraphs are read as lines.
struct Run {
    // A half-open range of character offsets, [start, end).
    int start = 0, end = 0;
};
enum class Unit { Character, Word, Line };

// The offset is clamped to 0..size first.
Run runAt(const std::u32string& text, int offset, Unit unit) {
    const int size = static_cast<int>(text.size());
    offset = std::clamp(offset, 0, size);
    // A character run holds one character, or is empty at the very end.
    if (unit == Unit::Character) return {offset, std::min(offset + 1, size)};
    if (unit == Unit::Line) {
        int start = offset, end = offset;
        while (start > 0 && text[static_cast<size_t>(start - 1)] != U'\n') --start;
        while (end < size && text[static_cast<size_t>(end)] != U'\n') ++end;
        // A line runs from just after the previous newline through the next newline, inclusive. In
        // "ab\ncd", offset 1 gives [0,3) and offset 4 gives [3,5).
        return {start, std::min(end + 1, size)};
    }
    const auto space = [&](int i) {
        return text[static_cast<size_t>(i)] == U' ' || text[static_cast<size_t>(i)] == U'\r' ||
               text[static_cast<size_t>(i)] == U'\n';
    };
    // On a space, steps back over the spaces to the word before them and then to that word's
    // start; the word then runs through its trailing spaces. In "ab  cd", offset 3 gives [0,4) and
    // offset 4 gives [4,6).
    int start = offset;
    while (start < size && start > 0 && space(start)) --start;
    while (start > 0 && !space(start - 1)) --start;
    int end = start;
    while (end < size && !space(end)) ++end;
    while (end < size && space(end)) ++end;
    return {start, end};
}

// Decodes by lead byte alone: below 0x80 is one byte, below 0xE0 two, below 0xF0 three, else four.
// Each continuation byte adds its low six bits, so C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A
// sequence cut short by the end of the string still yields one character.
std::u32string toCharacters(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = lead < 0x80 ? lead : lead < 0xE0 ? lead & 0x1F : lead < 0xF0 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

// What every answer reads: the text as it goes on the bus and its length.
struct Text {
    // A reference into the description's text, so a Text is used only within the request that made
    // it.
    const user::AccessibleText& state;
    std::string utf8;
    // Counted on the validated text, so offsets match the bytes that go on the bus. Valid offsets
    // are 0..count inclusive, count being the position after the last character.
    int count;
    // Normalized so first <= second whichever way the selection was made; equal ends mean no
    // selection.
    std::pair<int, int> selection;

    explicit Text(const user::AccessibleText& text)
        : state(text),
          utf8(validUtf8(text.utf8)),
          count(characterCount(utf8)),
          selection{std::min(text.selectionStart, text.selectionEnd),
                    std::max(text.selectionStart, text.selectionEnd)} {}
    bool hasSelection() const { return selection.first != selection.second; }
    bool valid(int offset) const { return offset >= 0 && offset <= count; }
    // Maps character offsets to byte offsets; a reversed or empty range gives an empty view. The
    // view points into utf8, so it lives only as long as this Text.
    std::string_view between(int start, int end) const {
        const size_t from = byteOffset(utf8, start), to = byteOffset(utf8, end);
        return to > from ? std::string_view(utf8).substr(from, to - from) : std::string_view();
    }
};

// Each call builds a fresh snapshot, validating and counting the whole text again.
Text textOf(Request& r) {
    return Text(*r.description().text);
}

void appendNoAttributes(DBusMessageIter& out) {
    DBusMessageIter attributes;
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{ss}", &attributes);
    dbus_message_iter_close_container(&out, &attributes);
}

Outcome characterCountOf(Request& r) {
    appendVariantInt(r.out, textOf(r).count);
    return Outcome::Answered;
}

Outcome caretOffset(Request& r) {
    appendVariantInt(r.out, r.description().text->caret);
    return Outcome::Answered;
}

// A negative end means the end of the text, as toolkits read it.
Outcome text(Request& r) {
    const auto start = r.intArgument(0), end = r.intArgument(1);
    if (!start || !end) return Outcome::BadArguments;
    const Text t = textOf(r);
    const int to = *end < 0 ? t.count : *end;
    // GetText(2, -1) on "hello" gives "llo". A start past the end is accepted and gives "", so
    // GetText(3, 1) is empty rather than an error.
    if (!t.valid(*start) || to > t.count) return Outcome::OutOfRange;
    appendString(r.out, t.between(*start, std::max(*start, to)));
    return Outcome::Answered;
}

Outcome setCaret(Request& r) {
    const auto offset = r.intArgument(0);
    if (!offset) return Outcome::BadArguments;
    if (!textOf(r).valid(*offset)) return Outcome::OutOfRange;
    // A missing setCaret callback answers false, not an error. The tree is forgotten either way so
    // the next read sees the caret.
    const auto& setCaret = r.description().setCaret;
    const bool done = setCaret && setCaret(*offset);
    r.context.tree.forget();
    appendBool(r.out, done);
    return Outcome::Answered;
}

// GetStringAtOffset names a granularity (character, word, sentence, line,
// paragraph), the older calls a boundary (character, word start or end,
// sentence start or end, line start or end).
Outcome runAround(Request& r, bool granularity, int direction) {
    const auto offset = r.intArgument(0), kind = r.intArgument(1);
    if (!offset || !kind) return Outcome::BadArguments;
    const Text t = textOf(r);
    // Granularities run 0..4 and boundaries 0..6. Kind 0 is a character; a word is granularity 1
    // or boundary 1 or 2; every other kind reads as a line.
    if (!t.valid(*offset) || *kind < 0 || *kind > (granularity ? 4 : 6)) return Outcome::OutOfRange;
    const bool word = granularity ? *kind == 1 : *kind == 1 || *kind == 2;
    const Unit unit = *kind == 0 ? Unit::Character : word ? Unit::Word : Unit::Line;
    const std::u32string characters = toCharacters(t.utf8);
    Run run = runAt(characters, *offset, unit);
    // The run before the one at the offset, or after it; empty at either end.
    if (direction < 0) run = run.start > 0 ? runAt(characters, run.start - 1, unit) : Run{0, 0};
    // With "ab cd" at offset 0 by Word, the run [0,3) becomes [3,5) after it and {0,0} before it.
    if (direction > 0) run = run.end < t.count ? runAt(characters, run.end, unit) : Run{t.count, t.count};
    // Answers the run's text, then its start and end offsets.
    appendString(r.out, t.between(run.start, run.end));
    appendInt(r.out, run.start);
    appendInt(r.out, run.end);
    return Outcome::Answered;
}

Outcome stringAtOffset(Request& r) {
    return runAround(r, true, 0);
}

Outcome textBefore(Request& r) {
    return runAround(r, false, -1);
}

Outcome textAt(Request& r) {
    return runAround(r, false, 0);
}

Outcome textAfter(Request& r) {
    return runAround(r, false, 1);
}

Outcome characterAt(Request& r) {
    const auto offset = r.intArgument(0);
    if (!offset) return Outcome::BadArguments;
    const Text t = textOf(r);
    // Unlike most calls here, the offset must name an existing character, so count itself is out
    // of range. The answer is the code point as int32, e.g. 233 for é.
    if (*offset < 0 || *offset >= t.count) return Outcome::OutOfRange;
    appendInt(r.out, static_cast<int32_t>(toCharacters(t.between(*offset, *offset + 1)).front()));
    return Outcome::Answered;
}

// The text has one look throughout: one run with no attributes of its own.
Outcome attributeValue(Request& r) {
    const auto offset = r.intArgument(0);
    // The attribute name must be present but is never used; every name answers "".
    if (!offset || !r.stringArgument(1)) return Outcome::BadArguments;
    if (!textOf(r).valid(*offset)) return Outcome::OutOfRange;
    appendString(r.out, "");
    return Outcome::Answered;
}

Outcome attributes(Request& r) {
    const auto offset = r.intArgument(0);
    if (!offset) return Outcome::BadArguments;
    const Text t = textOf(r);
    if (!t.valid(*offset)) return Outcome::OutOfRange;
    appendNoAttributes(r.out);
    // A single run spanning the whole text, [0, count), wherever the offset falls.
    appendInt(r.out, 0);
    appendInt(r.out, t.count);
    return Outcome::Answered;
}

Outcome attributeRun(Request& r) {
    // Argument 1 must be present, but its value does not change the answer.
    if (!r.boolArgument(1)) return Outcome::BadArguments;
    return attributes(r);
}

Outcome defaultAttributes(Request& r) {
    appendNoAttributes(r.out);
    return Outcome::Answered;
}

// The box around characters from start to end, by the window's own layout.
Outcome boxOf(Request& r, int start, int end, CoordinateType type) {
    const Text t = textOf(r);
    // end may equal count, so a range reaching the end of the text is allowed.
    if (start < 0 || end < start || end > t.count) return Outcome::OutOfRange;
    RECT box{};
    // Without a characterBox callback, or with start at the end, the box stays empty. Otherwise
    // the boxes of characters start..end-1 are united, and an empty range start == end still takes
    // the box at start.
    if (const auto& characterBox = t.state.characterBox; characterBox && start < t.count) {
        box = characterBox(start);
        for (int i = start + 1; i < end; ++i) {
            const RECT next = characterBox(i);
            UnionRect(&box, &box, &next);
        }
    }
    // Converts the window-relative box into the requested coordinate type.
    const Extents extents = r.context.tree.clientBox(r.object.hwnd, box, type);
    for (int value : {extents.x, extents.y, extents.width, extents.height}) appendInt(r.out, value);
    return Outcome::Answered;
}

Outcome characterExtents(Request& r) {
    const auto offset = r.intArgument(0), type = r.intArgument(1);
    // A coordinate type outside 0..2 is InvalidArgs. An offset at or past count is out of range
    // here, and a negative offset is caught in boxOf.
    if (!offset || !type || *type < 0 || *type > 2) return Outcome::BadArguments;
    if (*offset >= textOf(r).count) return Outcome::OutOfRange;
    return boxOf(r, *offset, *offset + 1, static_cast<CoordinateType>(*type));
}

Outcome rangeExtents(Request& r) {
    const auto start = r.intArgument(0), end = r.intArgument(1), type = r.intArgument(2);
    if (!start || !end || !type || *type < 0 || *type > 2) return Outcome::BadArguments;
    return boxOf(r, *start, *end, static_cast<CoordinateType>(*type));
}

Outcome offsetAtPoint(Request& r) {
    const auto x = r.intArgument(0), y = r.intArgument(1), type = r.intArgument(2);
    if (!x || !y || !type || *type < 0 || *type > 2) return Outcome::BadArguments;
    const POINT client =
        r.context.tree.clientPoint(r.object.hwnd, *x, *y, static_cast<CoordinateType>(*type));
    RECT inside{};
    GetClientRect(r.object.hwnd, &inside);
    const auto& offsetAt = r.description().text->offsetAt;
    // A point outside the client area, or a text without offsetAt, answers -1.
    appendInt(r.out, offsetAt && PtInRect(&inside, client) ? offsetAt(client) : -1);
    return Outcome::Answered;
}

Outcome selectionCount(Request& r) {
    // There is at most one selection, so the count is 0 or 1.
    appendInt(r.out, textOf(r).hasSelection() ? 1 : 0);
    return Outcome::Answered;
}

// There is one selection at most; number 0 without one is empty.
Outcome selection(Request& r) {
    const auto number = r.intArgument(0);
    if (!number) return Outcome::BadArguments;
    if (*number != 0) return Outcome::OutOfRange;
    const Text t = textOf(r);
    appendInt(r.out, t.hasSelection() ? t.selection.first : 0);
    appendInt(r.out, t.hasSelection() ? t.selection.second : 0);
    return Outcome::Answered;
}

Outcome select(Request& r, int start, int end) {
    // Both ends must lie in 0..count. They are passed in the order given, so a reversed range
    // reaches setSelection reversed.
    if (!textOf(r).valid(start) || !textOf(r).valid(end)) return Outcome::OutOfRange;
    const auto& setSelection = r.description().setSelection;
    const bool done = setSelection && setSelection(start, end);
    r.context.tree.forget();
    appendBool(r.out, done);
    return Outcome::Answered;
}

Outcome addSelection(Request& r) {
    const auto start = r.intArgument(0), end = r.intArgument(1);
    if (!start || !end) return Outcome::BadArguments;
    return select(r, *start, *end);
}

Outcome setSelection(Request& r) {
    const auto number = r.intArgument(0), start = r.intArgument(1), end = r.intArgument(2);
    if (!number || !start || !end) return Outcome::BadArguments;
    if (*number != 0) return Outcome::OutOfRange;
    return select(r, *start, *end);
}

Outcome removeSelection(Request& r) {
    const auto number = r.intArgument(0);
    if (!number) return Outcome::BadArguments;
    const Text t = textOf(r);
    if (*number != 0) return Outcome::OutOfRange;
    // With no selection this answers false without calling setSelection or forgetting the tree.
    // Otherwise it collapses the selection at the caret.
    if (!t.hasSelection()) {
        appendBool(r.out, false);
        return Outcome::Answered;
    }
    return select(r, t.state.caret, t.state.caret);
}

Outcome boundedRanges(Request& r) {
    // All seven arguments must be present; the answer is then an empty array whatever the
    // rectangle.
    for (int i = 0; i < 7; ++i)
        if (!r.intArgument(i)) return Outcome::BadArguments;
    DBusMessageIter ranges;
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_ARRAY, "(iisv)", &ranges);
    dbus_message_iter_close_container(&r.out, &ranges);
    return Outcome::Answered;
}

// The fields scroll to their caret themselves; nobody else scrolls them.
Outcome scrollSubstring(Request& r) {
    const auto start = r.intArgument(0), end = r.intArgument(1);
    // Arguments and offsets are still checked, so bad calls get errors before the answer false.
    // ScrollSubstringToPoint shares this handler, and its point arguments are not read.
    if (!start || !end || !r.intArgument(2)) return Outcome::BadArguments;
    const Text t = textOf(r);
    if (!t.valid(*start) || !t.valid(*end)) return Outcome::OutOfRange;
    appendBool(r.out, false);
    return Outcome::Answered;
}

// The in and out signatures here also drive introspection. GetDefaultAttributes and
// GetDefaultAttributeSet share one handler, as do both ScrollSubstringTo calls.
constexpr Member kTextMembers[] = {
    {kText, "CharacterCount", Kind::Property, "", "i", characterCountOf},
    {kText, "CaretOffset", Kind::Property, "", "i", caretOffset},
    {kText, "GetStringAtOffset", Kind::Method, "iu", "sii", stringAtOffset},
    {kText, "GetText", Kind::Method, "ii", "s", text},
    {kText, "SetCaretOffset", Kind::Method, "i", "b", setCaret},
    {kText, "GetTextBeforeOffset", Kind::Method, "iu", "sii", textBefore},
    {kText, "GetTextAtOffset", Kind::Method, "iu", "sii", textAt},
    {kText, "GetTextAfterOffset", Kind::Method, "iu", "sii", textAfter},
    {kText, "GetCharacterAtOffset", Kind::Method, "i", "i", characterAt},
    {kText, "GetAttributeValue", Kind::Method, "is", "s", attributeValue},
    {kText, "GetAttributes", Kind::Method, "i", "a{ss}ii", attributes},
    {kText, "GetDefaultAttributes", Kind::Method, "", "a{ss}", defaultAttributes},
    {kText, "GetCharacterExtents", Kind::Method, "iu", "iiii", characterExtents},
    {kText, "GetOffsetAtPoint", Kind::Method, "iiu", "i", offsetAtPoint},
    {kText, "GetNSelections", Kind::Method, "", "i", selectionCount},
    {kText, "GetSelection", Kind::Method, "i", "ii", selection},
    {kText, "AddSelection", Kind::Method, "ii", "b", addSelection},
    {kText, "RemoveSelection", Kind::Method, "i", "b", removeSelection},
    {kText, "SetSelection", Kind::Method, "iii", "b", setSelection},
    {kText, "GetRangeExtents", Kind::Method, "iiu", "iiii", rangeExtents},
    {kText, "GetBoundedRanges", Kind::Method, "iiiiuuu", "a(iisv)", boundedRanges},
    {kText, "GetAttributeRun", Kind::Method, "ib", "a{ss}ii", attributeRun},
    {kText, "GetDefaultAttributeSet", Kind::Method, "", "a{ss}", defaultAttributes},
    {kText, "ScrollSubstringTo", Kind::Method, "iiu", "b", scrollSubstring},
    {kText, "ScrollSubstringToPoint", Kind::Method, "iiuii", "b", scrollSubstring},
};

}  // namespace

std::span<const Member> textMembers() {
    return kTextMembers;
}

}  // namespace accessibility
