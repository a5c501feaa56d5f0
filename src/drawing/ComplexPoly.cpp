/*
 * Gives each polygon its own empty outer and hole collections.
 */
#include "drawing/ComplexPoly.h"

namespace parvex::drawing {

ComplexPoly::ComplexPoly()
    : outers_(std::make_shared<PolyCollection>()), holes_(std::make_shared<PolyCollection>()) {}

}  // namespace parvex::drawing
