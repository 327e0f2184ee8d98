#include "platform/controls/edit_buffer.h"

#include <algorithm>
#include <type_traits>

namespace controls {
namespace {

// Room left in the gap after the buffer grows, so that typing does not
// reallocate on every key: an eighth of the text, and at least a little.
size_t spareRoom(size_t size) {
    return size / 8 + 256;
}

// Loops over whole texts and lines run in blocks of this many characters:
// the compiler turns a block of fixed length into a few vector
// instructions, which it does not do for a loop of unknown length at the
// optimisation level the project builds with.
constexpr size_t kBlock = 16;

// The narrowest storage width that holds every character of `text`. The
// bits of all characters together answer it as well as the highest one,
// since both limits are all ones below a power of two, and cost less to
// gather over a text of megabytes.
unsigned widthFor(std::u32string_view text) {
    char32_t bits = 0;
    size_t i = 0;
    for (; i + kBlock <= text.size(); i += kBlock) {
        char32_t block = 0;
        for (size_t j = 0; j < kBlock; ++j) block |= text[i + j];
        bits |= block;
    }
    for (; i < text.size(); ++i) bits |= text[i];
    return bits <= 0xFF ? 1 : bits <= 0xFFFF ? 2 : 4;
}

// Copies `count` characters from one width to another.
template <typename From, typename To>
void convert(const From* __restrict from, size_t count, To* __restrict out) {
    if constexpr (std::is_same_v<From, To>) {
        std::copy_n(from, count, out);
    } else {
        size_t i = 0;
        for (; i + kBlock <= count; i += kBlock)
            for (size_t j = 0; j < kBlock; ++j) out[i + j] = static_cast<To>(from[i + j]);
        for (; i < count; ++i) out[i] = static_cast<To>(from[i]);
    }
}

// A vector of `slots` characters at the width of `Slot` holding what
// `from` holds, slot for slot, gap included.
template <typename Slot, typename From>
std::vector<Slot> widened(const std::vector<From>& from, size_t slots) {
    std::vector<Slot> out(slots);
    convert(from.data(), from.size(), out.data());
    return out;
}

template <typename T>
void release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

}  // namespace

template <typename Self, typename Visitor>
decltype(auto) EditBuffer::visitText(Self& self, Visitor&& visit) {
    switch (self.m_width) {
        case 1:
            return visit(self.m_latin1);
        case 2:
            return visit(self.m_basic);
        default:
            return visit(self.m_full);
    }
}

EditBuffer::EditBuffer(bool multiline) : m_multiline(multiline) {
    m_head.push_back({0, 0});
    countWidth(0, 1);
}

std::u32string EditBuffer::substr(size_t pos, size_t count) const {
    pos = std::min(pos, size());
    count = std::min(count, size() - pos);
    std::u32string out(count, U'\0');
    copyTo(pos, count, out.data());
    return out;
}

size_t EditBuffer::copyTo(size_t pos, size_t count, char32_t* out) const {
    pos = std::min(pos, size());
    count = std::min(count, size() - pos);
    const size_t before = pos < m_gapStart ? std::min(count, m_gapStart - pos) : 0;
    visitText(*this, [&](const auto& text) {
        convert(text.data() + pos, before, out);
        convert(text.data() + pos + before + gapLength(), count - before, out + before);
    });
    return count;
}

void EditBuffer::assign(std::u32string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxSize));
    release(m_latin1);
    release(m_basic);
    release(m_full);
    m_width = widthFor(text);
    const size_t slots = text.size() + spareRoom(text.size());
    visitText(*this, [&](auto& stored) {
        stored.resize(slots);
        convert(text.data(), text.size(), stored.data());
    });
    m_gapStart = text.size();
    m_gapEnd = slots;
    m_head.clear();
    m_tail.clear();
    m_head.shrink_to_fit();
    m_tail.shrink_to_fit();
    indexLines(0, size(), true);
    setMeasure(std::move(m_measure));
}

void EditBuffer::replace(size_t pos, size_t count, std::u32string_view text) {
    pos = std::min(pos, size());
    count = std::min(count, size() - pos);
    text = text.substr(0, std::min(text.size(), kMaxSize - (size() - count)));
    // The edited lines, and the next one too when the edit ends inside the
    // break before it: taking the CR of a CR LF joins two lines.
    const size_t first = lineOf(pos);
    const size_t last = lineOf(std::min(size(), pos + count + 1));
    const bool endsText = last + 1 == lineCount();
    const size_t regionStart = lineStart(first);
    const size_t regionEnd = endsText ? size() : lineStart(last + 1);

    moveLineGap(first);
    for (size_t line = first; line <= last; ++line) {
        countWidth(m_tail.back().width, -1);
        m_tail.pop_back();
    }

    widenTo(widthFor(text));
    moveGap(pos);
    m_gapEnd += count;
    reserveGap(text.size());
    visitText(*this, [&](auto& stored) { convert(text.data(), text.size(), stored.data() + m_gapStart); });
    m_gapStart += text.size();

    const size_t firstNew = m_head.size();
    indexLines(regionStart, regionEnd - count + text.size(), endsText);
    std::u32string scratch;
    for (size_t line = firstNew; line < m_head.size(); ++line) {
        m_head[line].width = measureLine(lineStart(line), lineEnd(line), scratch);
        countWidth(m_head[line].width, 1);
    }
}

void EditBuffer::widenTo(unsigned width) {
    if (width <= m_width) return;
    const size_t slots = slotCount();
    if (width == 2) {
        m_basic = widened<char16_t>(m_latin1, slots);
    } else {
        m_full = m_width == 1 ? widened<char32_t>(m_latin1, slots) : widened<char32_t>(m_basic, slots);
        release(m_basic);
    }
    release(m_latin1);
    m_width = width;
}

size_t EditBuffer::lineOf(size_t pos) const {
    size_t low = 0, high = lineCount();
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (lineStart(middle) <= pos)
            low = middle;
        else
            high = middle;
    }
    return low;
}

size_t EditBuffer::lineStart(size_t line) const {
    if (line < m_head.size()) return m_head[line].start;
    return size() - m_tail[m_tail.size() - 1 - (line - m_head.size())].start;
}

size_t EditBuffer::lineEnd(size_t line) const {
    return line + 1 < lineCount() ? lineStart(line + 1) - 2 : size();
}

std::u32string_view EditBuffer::lineText(size_t line, std::u32string& scratch) const {
    return textBetween(lineStart(line), lineEnd(line), scratch);
}

std::u32string_view EditBuffer::textBetween(size_t start, size_t end, std::u32string& scratch) const {
    if (m_width == 4 && end <= m_gapStart) return {m_full.data() + start, end - start};
    if (m_width == 4 && start >= m_gapStart) return {m_full.data() + start + gapLength(), end - start};
    scratch.resize(end - start);
    copyTo(start, end - start, scratch.data());
    return scratch;
}

void EditBuffer::setMeasure(Measure measure) {
    m_measure = std::move(measure);
    m_widths.clear();
    std::u32string scratch;
    for (size_t line = 0; line < lineCount(); ++line) {
        const int width = measureLine(lineStart(line), lineEnd(line), scratch);
        if (line < m_head.size())
            m_head[line].width = width;
        else
            m_tail[m_tail.size() - 1 - (line - m_head.size())].width = width;
        countWidth(width, 1);
    }
}

int EditBuffer::lineWidth(size_t line) const {
    if (line < m_head.size()) return m_head[line].width;
    return m_tail[m_tail.size() - 1 - (line - m_head.size())].width;
}

int EditBuffer::widestLine() const {
    return m_widths.empty() ? 0 : m_widths.rbegin()->first;
}

void EditBuffer::countWidth(int width, int change) {
    size_t& count = m_widths[width];
    count += static_cast<size_t>(change);
    if (count == 0) m_widths.erase(width);
}

size_t EditBuffer::memoryUsed() const {
    return m_latin1.capacity() + m_basic.capacity() * sizeof(char16_t) +
           m_full.capacity() * sizeof(char32_t) +
           (m_head.capacity() + m_tail.capacity()) * sizeof(LineRecord);
}

void EditBuffer::moveGap(size_t pos) {
    visitText(*this, [&](auto& text) {
        auto* data = text.data();
        if (pos < m_gapStart)
            std::copy_backward(data + pos, data + m_gapStart, data + m_gapEnd);
        else if (pos > m_gapStart)
            std::copy(data + m_gapEnd, data + m_gapEnd + (pos - m_gapStart), data + m_gapStart);
    });
    m_gapEnd = m_gapEnd + pos - m_gapStart;
    m_gapStart = pos;
}

void EditBuffer::reserveGap(size_t length) {
    if (gapLength() >= length) return;
    const size_t needed = size() + length;
    const size_t after = slotCount() - m_gapEnd;
    visitText(*this, [&](auto& text) {
        std::remove_reference_t<decltype(text)> grown(needed + spareRoom(needed));
        std::copy_n(text.begin(), m_gapStart, grown.begin());
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(m_gapEnd), after,
                    grown.end() - static_cast<std::ptrdiff_t>(after));
        m_gapEnd = grown.size() - after;
        text = std::move(grown);
    });
}

void EditBuffer::moveLineGap(size_t line) {
    const auto total = static_cast<uint32_t>(size());
    while (m_head.size() > line) {
        m_tail.push_back({total - m_head.back().start, m_head.back().width});
        m_head.pop_back();
    }
    while (m_head.size() < line) {
        m_head.push_back({total - m_tail.back().start, m_tail.back().width});
        m_tail.pop_back();
    }
}

void EditBuffer::indexLines(size_t from, size_t to, bool endsText) {
    pushLine(from);
    if (!m_multiline) return;
    for (size_t pos = breakAfter(from); pos <= to; pos = breakAfter(pos)) {
        if (pos == to && !endsText) break;
        pushLine(pos);
    }
}

void EditBuffer::pushLine(size_t start) {
    m_head.push_back({static_cast<uint32_t>(start), 0});
}

// The position after the next CR LF at or after `pos`, or past the end of
// the text when there is none. The search runs over each of the two halves
// of the buffer in one sweep, since a whole text is indexed this way on
// every WM_SETTEXT.
size_t EditBuffer::breakAfter(size_t pos) const {
    return visitText(*this, [&](const auto& text) {
        while (pos < size()) {
            const bool beforeGap = pos < m_gapStart;
            const auto* base = text.data() + (beforeGap ? 0 : gapLength());
            const size_t end = beforeGap ? m_gapStart : size();
            const auto* found = std::find(base + pos, base + end, U'\n');
            if (found == base + end) {
                pos = end;
                continue;
            }
            const auto lineFeed = static_cast<size_t>(found - base);
            if (lineFeed > 0 && at(lineFeed - 1) == U'\r') return lineFeed + 1;
            pos = lineFeed + 1;
        }
        return size() + 1;
    });
}

int EditBuffer::measureLine(size_t start, size_t end, std::u32string& scratch) const {
    return m_measure ? m_measure(textBetween(start, end, scratch)) : 0;
}

}  // namespace controls
