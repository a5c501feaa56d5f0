#pragma once

#include <QColor>

namespace parvex::drawing {

/// The colour of a drawing colour index on the canvas, AutoCAD-like: 1 red, 2 yellow, 3 green,
/// 4 cyan, 5 blue, 6 magenta, 7 the foreground (white on the dark canvas), 8 and 9 greys,
/// 10-249 hues in steps of 15 degrees (even indices full colour, odd ones pale, darker towards
/// the last digit 8), 250-255 greys from dark to light. Indices outside 1-255 give the
/// foreground.
QColor AciColour(int index);

/// The canvas background.
QColor CanvasBackground();

}  // namespace parvex::drawing
