// The text model of the edit control: the code points of the text in a gap buffer
// and an index of where each line starts, kept apart from any drawing.
//
// Editing is meant to cost what the edited lines cost, not what the whole
// text costs: the gap of the text sits where the user types, and the line
// index has a gap of its own, so an insertion moves neither the bytes nor the
// line starts that follow it. Lines end at CR LF only; a lone CR or LF is an
// ordinary character. A buffer made for a single-line field has exactly one
// line whatever the text holds.
//
// The text is stored in the narrowest of three widths that holds every
// character in it: one byte while all are Latin-1, two bytes once a character
// beyond it arrives, four once one beyond the Basic Multilingual Plane does.
// Most texts a field holds never leave the first width, and they take a
// quarter of the memory code points would. Widening copies the text once;
// only assigning a whole new text narrows it again, so that typing never
// swings the buffer back and forth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

class EditBuffer {
public:
    // The most characters a buffer holds; the line index counts in 32 bits.
    static constexpr size_t kMaxSize = 0x7FFFFFFE;

    // Tells the width of one line (without its break) in pixels.
    using Measure = std::function<int(std::u32string_view)>;

    explicit EditBuffer(bool multiline = false);

    bool multiline() const { return m_multiline; }
    size_t size() const { return slotCount() - gapLength(); }
    bool empty() const { return size() == 0; }
    char32_t at(size_t pos) const {
        const size_t slot = pos < m_gapStart ? pos : pos + gapLength();
        switch (m_width) {
            case 1:
                return m_latin1[slot];
            case 2:
                return m_basic[slot];
            default:
                return m_full[slot];
        }
    }
    std::u32string substr(size_t pos, size_t count) const;
    // Copies `count` characters from `pos` on to `out` and returns how many it copied.
    size_t copyTo(size_t pos, size_t count, char32_t* out) const;

    // Replaces the whole text. Anything beyond kMaxSize is dropped.
    void assign(std::u32string_view text);
    // Replaces `count` characters at `pos` by `text`.
    void replace(size_t pos, size_t count, std::u32string_view text);

    size_t lineCount() const { return m_head.size() + m_tail.size(); }
    size_t lineOf(size_t pos) const;
    size_t lineStart(size_t line) const;
    // Where the line's text ends, before its CR LF.
    size_t lineEnd(size_t line) const;
    // The text of a line without its break. It points into the buffer when
    // the buffer holds code points and the gap does not split the line;
    // otherwise the line is copied to `scratch`, whose room is reused, so a
    // caller drawing many lines passes the same scratch for all of them.
    std::u32string_view lineText(size_t line, std::u32string& scratch) const;

    // With a measure, every line knows its width and the buffer knows the
    // widest; without one, all widths are 0. Setting it measures every line.
    void setMeasure(Measure measure);
    int lineWidth(size_t line) const;
    int widestLine() const;

    // Bytes held for the text and the line index, for measuring memory.
    size_t memoryUsed() const;
    // Bytes each character takes in storage: 1, 2 or 4.
    unsigned characterWidth() const { return m_width; }

private:
    // One line of the index. Lines before the index's gap keep their start as
    // an offset from the beginning of the text, lines after it as a distance
    // from the end, so that neither changes when text is edited in between.
    struct LineRecord {
        uint32_t start;
        int32_t width;
    };

    // Calls `visit` with the vector that holds the text at its present width.
    template <typename Self, typename Visitor>
    static decltype(auto) visitText(Self& self, Visitor&& visit);
    size_t gapLength() const { return m_gapEnd - m_gapStart; }
    size_t slotCount() const {
        return m_width == 1 ? m_latin1.size() : m_width == 2 ? m_basic.size() : m_full.size();
    }
    std::u32string_view textBetween(size_t start, size_t end, std::u32string& scratch) const;
    // Makes the storage at least `width` bytes a character, copying the text.
    void widenTo(unsigned width);
    void moveGap(size_t pos);
    void reserveGap(size_t length);
    // Moves the index's gap so that `line` is the first line after it.
    void moveLineGap(size_t line);
    // Adds the lines that start in [from, to) to the head of the index;
    // `endsText` says whether `to` is the end of the text, where a line that
    // starts exactly there exists too.
    void indexLines(size_t from, size_t to, bool endsText);
    void pushLine(size_t start);
    size_t breakAfter(size_t pos) const;
    int measureLine(size_t start, size_t end, std::u32string& scratch) const;

    bool m_multiline;
    // Only the vector of the present width holds anything.
    unsigned m_width = 1;
    std::vector<uint8_t> m_latin1;
    std::vector<char16_t> m_basic;
    std::vector<char32_t> m_full;
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
    std::vector<LineRecord> m_head;  // lines from the first, in order
    std::vector<LineRecord> m_tail;  // the remaining lines, the last one first
    void countWidth(int width, int change);

    Measure m_measure;
    // How many lines have each width, so that the widest is known at once
    // however lines come and go.
    std::map<int32_t, size_t> m_widths;
};

}  // namespace controls
