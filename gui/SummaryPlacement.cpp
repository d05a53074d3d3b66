// The summary's place.
#include "gui/SummaryPlacement.h"

#include <algorithm>

namespace {
constexpr int kGap = 12;  // between the score and the summary
}  // namespace

QPoint SummaryPlacement(const QSize& frame, const QRect& score, const QRect& view,
                        const QRect& workArea) {
    auto clampY = [&](int y) {
        return std::max(workArea.top(), std::min(y, workArea.bottom() + 1 - frame.height()));
    };
    auto clampX = [&](int x) {
        return std::max(workArea.left(), std::min(x, workArea.right() + 1 - frame.width()));
    };
    const bool fitsTall = frame.height() <= workArea.height();
    // Beside the score, at its top.
    const int right = score.right() + 1 + kGap;
    if (fitsTall && right + frame.width() <= workArea.right() + 1)
        return QPoint(right, clampY(score.top()));
    // Below it, at its left.
    const int below = score.bottom() + 1 + kGap;
    if (below + frame.height() <= workArea.bottom() + 1 && frame.width() <= workArea.width())
        return QPoint(clampX(score.left()), below);
    // Left of the view, over the browser, as far as the screen lets it.
    const int bottom = clampY(view.bottom() + 1 - frame.height() - 24);
    const QPoint left(clampX(view.left() - kGap - frame.width()), bottom);
    // Else the view's lower right corner, when that hides less of the score.
    const QPoint corner(clampX(view.right() + 1 - frame.width() - 24), bottom);
    auto hidden = [&](QPoint at) {
        const QRect r = QRect(at, frame).intersected(score);
        return r.isEmpty() ? 0LL : static_cast<long long>(r.width()) * r.height();
    };
    return hidden(corner) < hidden(left) ? corner : left;
}
