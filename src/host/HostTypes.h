#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/Error.h"

/// \file
/// Common types of the host interface: reference-counted host objects, the one error a failing
/// host call raises, object kinds and the integer-set value that scans take.
namespace parvex::host {

/// Host objects are reference counted; a Ref keeps one alive, an empty Ref is "no object".
template <class T>
using Ref = std::shared_ptr<T>;

/// A failing host call. Carries the host's message; the operations' handlers turn it into the
/// messages the user sees.
class HostError : public Error {
 public:
  using Error::Error;
};

/// Object kinds of the drawing.
enum ObjectKind : int {
  kPointKind = 1,
  kLineKind = 2,
  kCircleKind = 3,
  kTextKind = 5,
  kPolylineKind = 7,  ///< open polyline or, with odd flags, closed outline
  kSheetKind = 11,    ///< sheet-index object
};

/// The value form of an integer set (`ICadEnumSet.AsVariant`), as scans and picks take it.
using EnumSetVariant = std::vector<int>;

class ICadCoor;
class ICadPline;
class ICadEnumSet;
class ICadComplexPoly;
class ICadPolyCollection;
class ICadObj;
class CadSObj;
class CadLayerManagerMC;
class Layer;
class CadMath;
class CadSelectionSet;
class Region;
class PickHolder;
class PieceList;
class Selection;

}  // namespace parvex::host
