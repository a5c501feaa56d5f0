#pragma once

#include <QString>
#include <vector>

namespace parvex::data {
class Dataset;
}

namespace parvex::cadastre::review {

/// A parcel as the review names it: "ada/parsel", or "mahalle/ada/parsel" where block numbers
/// repeat between neighbourhoods, the neighbourhood by its name (`tblMahalle.MAHALLE`, the
/// parcel list's column MAHALLE).
struct NamedParcel {
  bool with_neighbourhood = false;
  QString neighbourhood;  ///< empty without one
  QString parcel;         ///< "ada/parsel"
};

/// Splits a name of either form; block and parcel numbers hold no "/", so all that stands
/// before them is the neighbourhood's name.
NamedParcel SplitParcelName(const QString& name);

/// The rows of the parcel list (`qrParselListe`, open) that a parcel name of either form names,
/// in list order. More than one row means that the name stands for parcels of several
/// neighbourhoods and names none of them.
std::vector<int> ParcelListRows(const data::Dataset& parcels, const QString& name);

}  // namespace parvex::cadastre::review
