// Where the evaluation summary opens: clear of the score, so that the marks it explains can
// be read beside it.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of the summary's frame, in screen coordinates, from the score's drawn
// rectangle (as far as the view shows it), the view's rectangle and the screen's work area:
// right of the score when there is room, else below it, else left of the view (over the
// exercise browser) as far as the screen lets it, or in the view's lower right corner when
// that hides less of the score.
QPoint SummaryPlacement(const QSize& frame, const QRect& score, const QRect& view,
                        const QRect& workArea);
