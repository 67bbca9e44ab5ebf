// Where a laid-out line's parts are, for tests that click on them: the x of the left edge of
// item i (1-based) of a line's first row, and the middle of that row.
#pragma once

#include "equation/model/cLine.h"

namespace equation::test {

inline int ItemLeft(const cLine& line, int i) {
    int x = line.Left;
    for (int k = 1; k < i; ++k) x += line.Item(k).Width;
    return x;
}

inline int FirstRowMiddle(const cLine& line) { return line.Top + line.Row(1).Height / 2; }

}  // namespace equation::test
