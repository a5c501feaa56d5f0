/*
 * Names, built once on first call and kept for the program's life, of the window's non-batch check
 * boxes and the controls whose text operations read, all taken from the `ctl` names.
 */
#include "settings/Controls.h"

namespace parvex::settings {

const QStringList& WindowCheckBoxes() {
  using namespace ctl;
  static const QStringList names = {cxMahGeo,      cbEskiParselEsle, cxMalikLCase, cxCbMirkullan,
                                    cxCbIcDisyeni, cbMeskun,         cbMuhMalik,   cbTcKimlik,
                                    cbMuhYil,      cbMuhNitelik,     cbMuhMevki};
  return names;
}

const QStringList& WindowValueControls() {
  using namespace ctl;
  static const QStringList names = {cxProje,   cxEmahAdi, cxYmahAdi,
                                    editOlcek, cbEtiket,  GridManuelParsel};
  return names;
}

}  // namespace parvex::settings
