// org.a11y.atspi.EditableText: changes to a field's text made as typing,
// cutting and pasting would make them. Offsets out of range get
// InvalidArgs.
#include "platform/accessibility/interfaces.h"
#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

using Kind = Member::Kind;

int countOf(Request& r) {
    return characterCount(validUtf8(r.description().text->utf8));
}

bool validRange(Request& r, int start, int end) {
    return start >= 0 && start <= end && end <= countOf(r);
}

Outcome answer(Request& r, bool done) {
    r.context.tree.forget();
    appendBool(r.out, done);
    return Outcome::Answered;
}

Outcome setContents(Request& r) {
    const auto text = r.stringArgument(0);
    if (!text) return Outcome::BadArguments;
    return answer(r, r.description().replaceText(0, countOf(r), validUtf8(*text)));
}

// The length says how many bytes of the text to insert, as the interface
// has it; the text is inserted whole when it is longer than the text.
Outcome insert(Request& r) {
    const auto position = r.intArgument(0), length = r.intArgument(2);
    auto text = r.stringArgument(1);
    if (!position || !text || !length) return Outcome::BadArguments;
    if (!validRange(r, *position, *position)) return Outcome::OutOfRange;
    if (*length >= 0 && static_cast<size_t>(*length) < text->size())
        text->resize(static_cast<size_t>(*length));
    return answer(r, r.description().replaceText(*position, *position, validUtf8(*text)));
}

Outcome remove(Request& r) {
    const auto start = r.intArgument(0), end = r.intArgument(1);
    if (!start || !end) return Outcome::BadArguments;
    if (!validRange(r, *start, *end)) return Outcome::OutOfRange;
    return answer(r, r.description().replaceText(*start, *end, ""));
}

// Copying and cutting select the range and send the window the message the
// keyboard would.
bool selectAndSend(Request& r, int start, int end, UINT message) {
    const auto& setSelection = r.description().setSelection;
    if (!setSelection || !setSelection(start, end)) return false;
    SendMessageA(r.object.hwnd, message, 0, 0);
    return true;
}

Outcome copy(Request& r) {
    const auto start = r.intArgument(0), end = r.intArgument(1);
    if (!start || !end) return Outcome::BadArguments;
    if (!validRange(r, *start, *end)) return Outcome::OutOfRange;
    selectAndSend(r, *start, *end, WM_COPY);
    r.context.tree.forget();
    return Outcome::Answered;
}

Outcome cut(Request& r) {
    const auto start = r.intArgument(0), end = r.intArgument(1);
    if (!start || !end) return Outcome::BadArguments;
    if (!validRange(r, *start, *end)) return Outcome::OutOfRange;
    return answer(r, selectAndSend(r, *start, *end, WM_CUT));
}

Outcome paste(Request& r) {
    const auto position = r.intArgument(0);
    if (!position) return Outcome::BadArguments;
    if (!validRange(r, *position, *position)) return Outcome::OutOfRange;
    return answer(r, selectAndSend(r, *position, *position, WM_PASTE));
}

constexpr Member kEditableTextMembers[] = {
    {kEditableText, "SetTextContents", Kind::Method, "s", "b", setContents},
    {kEditableText, "InsertText", Kind::Method, "isi", "b", insert},
    {kEditableText, "CopyText", Kind::Method, "ii", "", copy},
    {kEditableText, "CutText", Kind::Method, "ii", "b", cut},
    {kEditableText, "DeleteText", Kind::Method, "ii", "b", remove},
    {kEditableText, "PasteText", Kind::Method, "i", "b", paste},
};

}  // namespace

std::span<const Member> editableTextMembers() {
    return kEditableTextMembers;
}

}  // namespace accessibility
