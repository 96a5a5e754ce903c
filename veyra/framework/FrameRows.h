// Row rules the binary and the text frame interpreters share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veyra::frame {

// How many characters of line ends lineEnd text begins with: what a text
// appended to an empty detail leaves out.
inline size_t LeadingLineEnds(std::string_view text, std::string_view lineEnd) {
    size_t from = 0;
    if (lineEnd.empty()) return 0;
    while (text.substr(from).starts_with(lineEnd)) from += lineEnd.size();
    return from;
}

// A row with neither fields nor decode function but a condition or a count
// repeats the row after it.
template <class Row>
bool IsRepeatRow(const Row& row) {
    return !row.Fields && !row.DecodeFn && (row.ConditionFn || row.RepeatCountFn);
}

// Index after row i, its body included when it is a repeat row.
template <class Row>
size_t RowExtent(const Row* segs, size_t count, size_t i) {
    size_t j = i;
    while (j < count && IsRepeatRow(segs[j])) ++j;
    return std::min(j + 1, count);
}

// Runs the body of a repeat row: with a condition, while it holds (and, when
// the count is above 0, at most count times); without one, count times. A
// pass that consumes nothing ends the repeat. runBody() runs the row after.
template <class Row, class Walk, class Segment, class RunBody>
void RunRepeat(const Row& row, Walk& w, Segment* segment, RunBody runBody) {
    const int32_t n = row.RepeatCountFn ? row.RepeatCountFn(static_cast<int32_t>(w.pos), segment, w.msg) : 0;
    int64_t passes = 0;
    while (!w.stop) {
        if (row.ConditionFn) {
            if (n > 0 && passes >= n) break;
            if (!row.ConditionFn(static_cast<int32_t>(w.pos), segment, w.msg)) break;
        } else if (passes >= n) {
            break;
        }
        const int64_t before = w.pos;
        runBody();
        ++passes;
        if (w.pos <= before) break;
    }
}

}  // namespace veyra::frame
