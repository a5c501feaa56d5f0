#pragma once

#include <QString>
#include <array>

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// The fifteen items of the label choice box, by position; true for a checked item.
using LabelItems = std::array<bool, 15>;

/// The items named by a value of the label choice box: item captions (as the window gives
/// them, joined with ";") or item positions 0 to 14 (as the command line gives them, "0,5,7"),
/// separated by ";" or ",". An empty value checks nothing.
/// \throws BadInput for a part that is neither a caption nor a position.
LabelItems ParseLabelItems(const QString& value);

/// "Etiket": for every checked item, writes its label at the centroid of every new parcel that
/// has a row in the label data, into the item's label layer (made anew at the start for every
/// checked item), renames the new points ("101/1" → "01010001") and the buildings carrying old
/// block/parcel numbers ("0/1/A" → "101/1/A", the new parcel made from the old one that the
/// building stands in; where none holds it the name stays), and shows "Etiketleme İşlemi
/// Tamamlandı.".
///
/// Label texts: owners in title case with the surname in capitals, "MALİYE HAZİNESİ" for
/// Treasury land and " Müşt." for shared ownership; areas and the area difference with two
/// decimals; the tolerance verdict only where the label data gives one (nothing when the old
/// area or the scale is missing) and the tolerance value as "(TECVİZ:" + value + ")". Numbers
/// use the decimal separator of the regional settings. Text height: "Malik Yazı Boyu" (1.0
/// when 0 or empty). The layer sets are built anew first, and again after a label layer was
/// removed and re-added.
///
/// Errors: any failure ends the run and is thrown (its registry line shows the message
/// "Bina adları değiştirilemedi..." + the error's message); labels and names written before it
/// stay. A building name without exactly three parts adds the log line name + " bina adı
/// yanlış..... ".
void WriteLabels(settings::ModuleContext& context);

}  // namespace parvex::cadastre
