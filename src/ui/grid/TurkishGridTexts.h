#pragma once

#include <span>

namespace parvex::ui::grid {

/// One row of the Turkish grid texts: the English text of a built-in grid text and the
/// Turkish text that replaces it (UTF-8).
struct TurkishGridText {
  const char* english;
  const char* turkish;
};

/// The Turkish grid texts in registration order.
std::span<const TurkishGridText> TurkishGridTexts();

/// Replaces the grid platform's built-in English texts by their Turkish texts, so that grids,
/// filter drop-downs and filter and customisation dialogs built afterwards speak Turkish.
/// Calling it again registers the same texts again without duplicating them.
void RegisterTurkishGridTexts();

}  // namespace parvex::ui::grid
