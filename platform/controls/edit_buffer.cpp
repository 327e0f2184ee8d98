#include "platform/controls/edit_buffer.h"

#include <algorithm>

namespace controls {
namespace {

// Room left in the gap after the buffer grows, so that typing does not
// reallocate on every key: an eighth of the text, and at least a little.
size_t spareRoom(size_t size) {
    return size / 8 + 256;
}

}  // namespace

EditBuffer::EditBuffer(bool multiline) : m_multiline(multiline) {
    m_head.push_back({0, 0});
    countWidth(0, 1);
}

std::u32string EditBuffer::substr(size_t pos, size_t count) const {
    pos = std::min(pos, size());
    count = std::min(count, size() - pos);
    std::u32string out(count, U'\0');
    const size_t before = pos < m_gapStart ? std::min(count, m_gapStart - pos) : 0;
    if (before) std::copy_n(m_text.data() + pos, before, out.data());
    if (count > before)
        std::copy_n(m_text.data() + pos + before + gapLength(), count - before, out.data() + before);
    return out;
}

size_t EditBuffer::copyTo(char32_t* out, size_t count) const {
    count = std::min(count, size());
    const size_t before = std::min(count, m_gapStart);
    if (before) std::copy_n(m_text.data(), before, out);
    if (count > before) std::copy_n(m_text.data() + m_gapEnd, count - before, out + before);
    return count;
}

void EditBuffer::assign(std::u32string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxSize));
    m_text = std::vector<char32_t>(text.size() + spareRoom(text.size()));
    std::copy(text.begin(), text.end(), m_text.begin());
    m_gapStart = text.size();
    m_gapEnd = m_text.size();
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

    moveGap(pos);
    m_gapEnd += count;
    reserveGap(text.size());
    std::copy(text.begin(), text.end(), m_text.begin() + static_cast<std::ptrdiff_t>(m_gapStart));
    m_gapStart += text.size();

    const size_t firstNew = m_head.size();
    indexLines(regionStart, regionEnd - count + text.size(), endsText);
    for (size_t line = firstNew; line < m_head.size(); ++line) {
        m_head[line].width = measureLine(lineStart(line), lineEnd(line));
        countWidth(m_head[line].width, 1);
    }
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
    const size_t start = lineStart(line), end = lineEnd(line);
    if (end <= m_gapStart) return {m_text.data() + start, end - start};
    if (start >= m_gapStart) return {m_text.data() + start + gapLength(), end - start};
    scratch = substr(start, end - start);
    return scratch;
}

void EditBuffer::setMeasure(Measure measure) {
    m_measure = std::move(measure);
    m_widths.clear();
    for (size_t line = 0; line < lineCount(); ++line) {
        const int width = measureLine(lineStart(line), lineEnd(line));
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
    return m_text.capacity() * sizeof(char32_t) +
           (m_head.capacity() + m_tail.capacity()) * sizeof(LineRecord);
}

void EditBuffer::moveGap(size_t pos) {
    if (pos < m_gapStart) {
        const size_t n = m_gapStart - pos;
        std::copy_backward(m_text.data() + pos, m_text.data() + m_gapStart, m_text.data() + m_gapEnd);
        m_gapStart -= n;
        m_gapEnd -= n;
    } else if (pos > m_gapStart) {
        const size_t n = pos - m_gapStart;
        std::copy(m_text.data() + m_gapEnd, m_text.data() + m_gapEnd + n, m_text.data() + m_gapStart);
        m_gapStart += n;
        m_gapEnd += n;
    }
}

void EditBuffer::reserveGap(size_t length) {
    if (gapLength() >= length) return;
    const size_t needed = size() + length;
    std::vector<char32_t> grown(needed + spareRoom(needed));
    const size_t after = m_text.size() - m_gapEnd;
    std::copy_n(m_text.begin(), m_gapStart, grown.begin());
    std::copy_n(m_text.begin() + static_cast<std::ptrdiff_t>(m_gapEnd), after,
                grown.end() - static_cast<std::ptrdiff_t>(after));
    m_gapEnd = grown.size() - after;
    m_text = std::move(grown);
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
    while (pos < size()) {
        const bool beforeGap = pos < m_gapStart;
        const char32_t* base = m_text.data() + (beforeGap ? 0 : gapLength());
        const size_t end = beforeGap ? m_gapStart : size();
        const char32_t* found = std::find(base + pos, base + end, U'\n');
        if (found == base + end) {
            pos = end;
            continue;
        }
        const auto lineFeed = static_cast<size_t>(found - base);
        if (lineFeed > 0 && at(lineFeed - 1) == U'\r') return lineFeed + 1;
        pos = lineFeed + 1;
    }
    return size() + 1;
}

int EditBuffer::measureLine(size_t start, size_t end) const {
    if (!m_measure) return 0;
    std::u32string scratch;
    if (end <= m_gapStart) return m_measure({m_text.data() + start, end - start});
    if (start >= m_gapStart) return m_measure({m_text.data() + start + gapLength(), end - start});
    scratch = substr(start, end - start);
    return m_measure(scratch);
}

}  // namespace controls
