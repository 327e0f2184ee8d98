// The edit field's text model without a window: where the caret steps and
// words begin, how edits merge into one undo step, how the limit cuts what
// comes in, and what every edit reports as changed.
#include "platform/controls/edit_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/codepage.h"

namespace {

using namespace controls::edit;
using controls::EditBuffer;

// The model holds code points; these cases are all in ASCII, written as
// plain strings.
void setText(EditModel& m, std::string_view text) {
    controls::edit::setText(m, codepage::widen(text));
}

Change replaceSelection(EditModel& m, std::string_view text, UndoKind kind, bool undoable = true) {
    return controls::edit::replaceSelection(m, codepage::widen(text), kind, undoable);
}

bool cutToRoom(const EditModel& m, std::string& text,
               const std::function<size_t(std::string_view)>& fit = {}) {
    std::u32string wide = codepage::widen(text);
    FitWidth wideFit;
    if (fit) wideFit = [&fit](std::u32string_view part) { return fit(codepage::narrow(part)); };
    const bool cut = controls::edit::cutToRoom(m, wide, wideFit);
    text = codepage::narrow(wide);
    return cut;
}

EditModel modelWith(std::string_view text, size_t anchor, size_t caret, bool multiline = true) {
    EditModel m;
    m.buffer = EditBuffer(multiline);
    setText(m, text);
    m.anchor = anchor;
    m.caret = caret;
    return m;
}

std::string textOf(const EditModel& m) {
    return codepage::narrow(m.buffer.substr(0, m.buffer.size()));
}

// Backspace and Delete as the field does them: the selection, which is no
// part of a run, or else one step before or after the caret.
void erase(EditModel& m, bool before) {
    if (hasSelection(m)) {
        replaceSelection(m, "", UndoKind::Other);
        return;
    }
    m.anchor = before ? previousPosition(m.buffer, m.caret) : nextPosition(m.buffer, m.caret);
    replaceSelection(m, "", before ? UndoKind::Backspace : UndoKind::Delete);
}

TEST(EditModelPositions, WordsStopAtSpacesTabsAndEveryLineBreak) {
    //                            0    5    10    15   20
    const EditModel m = modelWith("Auch  Copy\tund\r\nPaste", 0, 0);
    struct Case {
        size_t pos, left, right;
    };
    const Case cases[] = {
        {0, 0, 6},     // the start of the text stays
        {2, 0, 6},     // inside a word: back to its start, on past the spaces
        {5, 0, 6},     // inside the spaces after a word
        {6, 0, 11},    // a tab separates words as a space does
        {13, 11, 14},  // the last word of a line ends at the line's end
        {14, 11, 16},  // at the end of a line the break is a stop of its own
        {16, 14, 21},  // at the start of a line, back over the break
        {21, 16, 21},  // the end of the text stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wordLeft(m.buffer, c.pos), c.left) << "from " << c.pos;
        EXPECT_EQ(wordRight(m.buffer, c.pos), c.right) << "from " << c.pos;
    }
}

TEST(EditModelPositions, ADoubleClickTakesTheWordWithItsSpacesOrTheRunOfSpaces) {
    const EditModel m = modelWith("Auch  Copy\tund\r\n\r\nPaste", 0, 0);
    using Range = std::pair<size_t, size_t>;
    struct Case {
        size_t pos;
        Range word;
    };
    const Case cases[] = {
        {1, {0, 6}},     // a word and the spaces after it
        {4, {4, 6}},     // the spaces alone
        {10, {10, 11}},  // a tab is a space
        {11, {11, 14}},  // the last word of a line, without the break
        {14, {11, 14}},  // the end of a line takes the word before it
        {16, {16, 16}},  // an empty line has no word
        {20, {18, 23}},  // the last word of the text
    };
    for (const Case& c : cases) EXPECT_EQ(wordAt(m.buffer, c.pos), c.word) << "at " << c.pos;
}

TEST(EditModelPositions, ACrLfIsOneStepOnlyInAMultiLineText) {
    const EditModel multi = modelWith("a\r\nb", 0, 0, true);
    EXPECT_EQ(nextPosition(multi.buffer, 1), 3u);
    EXPECT_EQ(previousPosition(multi.buffer, 3), 1u);
    EXPECT_EQ(validPosition(multi.buffer, 2), 1u) << "never between CR and LF";
    EXPECT_EQ(validPosition(multi.buffer, 99), 4u);
    const EditModel single = modelWith("a\r\nb", 0, 0, false);
    EXPECT_EQ(nextPosition(single.buffer, 1), 2u);
    EXPECT_EQ(previousPosition(single.buffer, 3), 2u);
    EXPECT_EQ(validPosition(single.buffer, 2), 2u);
}

// Each step is one thing the user does; one undo afterwards must take back
// exactly the last merged step.
TEST(EditModelUndo, RunsOfTypingBackspaceAndDeleteMergeAndNothingElseDoes) {
    enum class Op { Type, Paste, Backspace, Delete, MoveTo, Select };
    struct Step {
        Op op;
        std::string text = {};
        size_t from = 0, to = 0;
    };
    struct Case {
        const char* what;
        const char* text;
        size_t caret;
        std::vector<Step> steps;
        const char* after;
        const char* afterUndo;
    };
    const Case cases[] = {
        {"a typed run", "x", 1, {{Op::Type, "a"}, {Op::Type, "b"}, {Op::Type, "c"}}, "xabc", "x"},
        {"typing elsewhere starts a new run",
         "x",
         1,
         {{Op::Type, "a"}, {Op::Type, "b"}, {Op::MoveTo, {}, 0}, {Op::Type, "c"}},
         "cxab",
         "xab"},
        {"Backspace over what was just typed stays in its run",
         "x",
         1,
         {{Op::Type, "a"}, {Op::Type, "b"}, {Op::Type, "c"}, {Op::Backspace}},
         "xab",
         "x"},
        {"Backspace past the typed run starts its own step",
         "x",
         1,
         {{Op::Type, "a"}, {Op::Backspace}, {Op::Backspace}},
         "",
         "x"},
        {"a run of Backspace", "abcd", 4, {{Op::Backspace}, {Op::Backspace}}, "ab", "abcd"},
        {"a run of Delete", "abcd", 0, {{Op::Delete}, {Op::Delete}}, "cd", "abcd"},
        {"Delete after Backspace is a new step", "abcd", 2, {{Op::Backspace}, {Op::Delete}}, "ad", "acd"},
        {"Backspace takes a line break whole", "a\r\nb", 3, {{Op::Backspace}}, "ab", "a\r\nb"},
        {"pastes never merge", "x", 1, {{Op::Paste, "yz"}, {Op::Paste, "w"}}, "xyzw", "xyz"},
        {"typing over a selection brings the selection back",
         "hello",
         0,
         {{Op::Select, {}, 0, 5}, {Op::Type, "a"}, {Op::Type, "b"}},
         "ab",
         "hello"},
    };
    for (const Case& c : cases) {
        EditModel m = modelWith(c.text, c.caret, c.caret);
        for (const Step& step : c.steps) {
            switch (step.op) {
                case Op::Type:
                    replaceSelection(m, step.text, UndoKind::Typing);
                    break;
                case Op::Paste:
                    replaceSelection(m, step.text, UndoKind::Other);
                    break;
                case Op::Backspace:
                case Op::Delete:
                    erase(m, step.op == Op::Backspace);
                    break;
                case Op::MoveTo:
                    m.anchor = m.caret = step.from;
                    break;
                case Op::Select:
                    m.anchor = step.from;
                    m.caret = step.to;
                    break;
            }
        }
        ASSERT_EQ(textOf(m), c.after) << c.what;
        ASSERT_TRUE(undo(m)) << c.what;
        EXPECT_EQ(textOf(m), c.afterUndo) << c.what;
        ASSERT_TRUE(undo(m)) << c.what;
        EXPECT_EQ(textOf(m), c.after) << c.what << ": a second undo redoes";
    }
}

TEST(EditModelUndo, UndoReportsWhatCameBackAndAnEditWithoutUndoForgetsTheStep) {
    EditModel m = modelWith("eins zwei", 5, 9);
    replaceSelection(m, "drei", UndoKind::Typing);
    const std::optional<Change> back = undo(m);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->start, 5u);
    EXPECT_EQ(back->end, 9u);
    EXPECT_EQ(m.caret, 9u);
    EXPECT_EQ(textOf(m).substr(back->start, back->end - back->start), "zwei");

    replaceSelection(m, "!", UndoKind::Other, false);
    EXPECT_FALSE(canUndo(m));
    EXPECT_FALSE(undo(m));
    EXPECT_EQ(textOf(m), "eins zwei!");

    setText(m, "neu");
    EXPECT_FALSE(canUndo(m));
    EXPECT_FALSE(m.modified);
}

TEST(EditModelLimit, APasteIsCutToTheRoomTheLimitLeavesAndNeverBreaksALineBreakInHalf) {
    struct Case {
        const char* what;
        size_t limit;
        const char* text;
        size_t selFrom, selTo;
        const char* pasted;
        const char* inserted;
        bool cut;
    };
    const Case cases[] = {
        {"room for four", 10, "abcdef", 6, 6, "ghijk", "ghij", true},
        {"the selection makes room", 10, "abcdef", 0, 2, "12345", "12345", false},
        {"exactly the room", 8, "abcdef", 6, 6, "\r\n", "\r\n", false},
        {"half a break goes", 7, "abcdef", 6, 6, "\r\nx", "", true},
        {"a cut before the LF takes the CR too", 8, "abcdef", 6, 6, "x\r\ny", "x", true},
        {"a text already over the limit takes nothing", 3, "abcdef", 6, 6, "x", "", true},
    };
    for (const Case& c : cases) {
        EditModel m = modelWith(c.text, c.selFrom, c.selTo);
        m.limit = c.limit;
        std::string text = c.pasted;
        EXPECT_EQ(cutToRoom(m, text), c.cut) << c.what;
        EXPECT_EQ(text, c.inserted) << c.what;
        EXPECT_EQ(textOf(m), c.text) << c.what << ": what is there is never cut";
    }
}

TEST(EditModelLimit, TheWidthCutsAfterTheLimit) {
    EditModel m = modelWith("ab", 2, 2);
    m.limit = 6;
    std::vector<std::string> asked;
    auto fitsThree = [&asked](std::string_view text) {
        asked.emplace_back(text);
        return size_t{3};
    };
    std::string text = "cdefgh";
    EXPECT_TRUE(cutToRoom(m, text, fitsThree));
    EXPECT_EQ(text, "cde");
    EXPECT_EQ(asked, std::vector<std::string>{"cdef"}) << "the width sees what the limit let through";

    text = "c\r\nd";
    EXPECT_TRUE(cutToRoom(m, text, [](std::string_view) { return size_t{2}; }));
    EXPECT_EQ(text, "c") << "a CR the width cut off from its LF goes too";

    text = "cd";
    EXPECT_FALSE(cutToRoom(m, text, [](std::string_view t) { return t.size(); }));
    EXPECT_EQ(text, "cd");
}

TEST(EditModelChange, EveryEditReportsItsTextLinesAndTheCaretAfterIt) {
    struct Case {
        const char* what;
        size_t anchor, caret;
        const char* inserted;
        const char* after;
        size_t start, end, firstLine, lastLine;
    };
    // "eins\r\nzwei\r\ndrei": line 1 starts at 6, line 2 at 12.
    const Case cases[] = {
        {"a character in the first line", 4, 4, "x", "einsx\r\nzwei\r\ndrei", 4, 5, 0, 0},
        {"a word replaced in the second line", 6, 10, "ZWEI", "eins\r\nZWEI\r\ndrei", 6, 10, 1, 1},
        {"a line break made", 2, 2, "\r\n", "ei\r\nns\r\nzwei\r\ndrei", 2, 4, 0, SIZE_MAX},
        {"a selection over a break deleted", 8, 2, "", "eiei\r\ndrei", 2, 2, 0, SIZE_MAX},
        {"as many breaks put in as taken out", 2, 8, "\r\n", "ei\r\nei\r\ndrei", 2, 4, 0, 1},
        {"a paste at the end", 16, 16, "!\r\nvier", "eins\r\nzwei\r\ndrei!\r\nvier", 16, 23, 2, SIZE_MAX},
    };
    for (const Case& c : cases) {
        EditModel m = modelWith("eins\r\nzwei\r\ndrei", c.anchor, c.caret);
        const Change change = replaceSelection(m, c.inserted, UndoKind::Other);
        EXPECT_EQ(textOf(m), c.after) << c.what;
        EXPECT_EQ(change.start, c.start) << c.what;
        EXPECT_EQ(change.end, c.end) << c.what;
        EXPECT_EQ(change.firstLine, c.firstLine) << c.what;
        EXPECT_EQ(change.lastLine, c.lastLine) << c.what;
        EXPECT_EQ(m.anchor, c.end) << c.what;
        EXPECT_EQ(m.caret, c.end) << c.what;
        EXPECT_TRUE(m.modified) << c.what;
    }
}

}  // namespace
