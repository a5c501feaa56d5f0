/*
 * Maps a colour index to an RGB colour: fixed values for 1-6, 8 and 9, an HSV ramp for 10-249, a
 * grey scale for 250-255, and white for everything else, 7 included.
 */
#include "drawing/AciColours.h"

#include <array>

namespace parvex::drawing {

QColor AciColour(int index) {
  switch (index) {
    case 1:
      return QColor(255, 0, 0);
    case 2:
      return QColor(255, 255, 0);
    case 3:
      return QColor(0, 255, 0);
    case 4:
      return QColor(0, 255, 255);
    case 5:
      return QColor(0, 0, 255);
    case 6:
      return QColor(255, 0, 255);
    case 8:
      return QColor(128, 128, 128);
    case 9:
      return QColor(192, 192, 192);
    default:
      break;
  }
  // For example, 21 gives hue (2 - 1) * 15 = 15 and shade 1, so value 255 and, since the shade is
  // odd, saturation 127.
  if (index >= 10 && index <= 249) {
    const int hue = ((index / 10) - 1) * 15;  // 0..345 degrees
    const int shade = index % 10;
    static constexpr std::array<int, 5> kValues = {255, 204, 153, 127, 76};
    const int value = kValues[static_cast<std::size_t>(shade / 2)];
    const int saturation = (shade % 2 == 0) ? 255 : 127;
    return QColor::fromHsv(hue, saturation, value);
  }
  if (index >= 250 && index <= 255) {
    static constexpr std::array<int, 6> kGreys = {51, 91, 132, 173, 214, 255};
    const int grey = kGreys[static_cast<std::size_t>(index - 250)];
    return QColor(grey, grey, grey);
  }
  // Indices 0 and 7, negatives and anything past 255 all land here.
  return QColor(255, 255, 255);
}

QColor CanvasBackground() { return QColor(24, 26, 30); }

}  // namespace parvex::drawing
