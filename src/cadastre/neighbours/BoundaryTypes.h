#pragma once

#include <QString>
#include <array>

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// One of the seven boundary types drawn on their own layers: the id it gives a piece (type
/// index + 1), the layer role naming its layer, its colour and progress caption.
struct BoundaryTypeLayer {
  int id;
  QString role;  ///< column of the layer-role settings (`SABITSINIR`, ...)
  int colour;
  QString caption;
};

/// The seven types in the order they are applied (fixed, indeterminate, disputed, changeable,
/// valid, may be deemed valid, after an earthquake).
const std::array<BoundaryTypeLayer, 7>& BoundaryTypeLayers();

/// The boundary type a piece of type `current` (its tag value) takes when a line of type
/// `type` lies on it: 8 to 15 for the combinations "1,5", "1,6", "1,4", "4,5", "5,6", "1,5,6",
/// "1,4,5", "4,5,6"; 0 when the piece keeps its type (every other pair, a type applied twice,
/// a piece of type 12 or above).
/// \throws BadInput when `current` is not an integer.
int CombineBoundaryType(const QString& current, int type);

/// "Tabakadan Sınır Belirle": checks for type lines lying on lines of another type (asking
/// whether to go on when there are), then gives every boundary piece on "SINIRLAR" the type of
/// the lines lying on it, type by type. A failure while typing is shown as "Hata Oluştu..." +
/// the error in an error box and the window is asked to close; the pieces typed so far keep
/// their types. Returns false when the operation ended that way.
bool AssignBoundaryTypesFromLayers(settings::ModuleContext& context);

/// Moves every type line (kind 2) that lies on a line of another type layer to "SINIRHATA"
/// and circles the place. True when at least one was found; false after any error.
bool FindDoubleBoundaryTypes(settings::ModuleContext& context);

/// Writes type `type_index` + 1 onto the pieces that contain both end points and the midpoint
/// of a line of the layer `layer_name` (lines of 0.01 or shorter are skipped), combining with
/// a type the piece already has.
/// \throws what a host call or a piece's tag value throws.
void ApplyBoundaryTypeLayer(settings::ModuleContext& context, int type_index,
                            const QString& layer_name);

/// "Tek Sınır Belirle": lets the user pick boundary pieces one after another and applies the
/// seven types in turn to each piece picked on "SINIRLAR" (an untyped piece ends as 14), until
/// the user picks nothing. A failure is shown as "Hata Oluştu..." + the error in an error box
/// and the window is asked to close.
void AssignSingleBoundaries(settings::ModuleContext& context);

}  // namespace parvex::cadastre
