#include "settings/Controls.h"

namespace parvex::settings {

const QStringList& WindowCheckBoxes() {
  using namespace ctl;
  static const QStringList names = {cxMahGeo,      cbEskiParselEsle, cxMalikLCase, cxCbMirkullan,
                                    cxCbIcDisyeni, cbMeskun,         cbMuhMalik,   cbTcKimlik,
                                    cbMuhYil,      cbMuhNitelik,     cbMuhMevki,   cbAdaparsel,
                                    cbBina,        cbTecavuz,        cbIrtifak,    cbTescilsiz,
                                    cbSinirlar,    cbTabakaSinir,    cbKomsu};
  return names;
}

const QStringList& WindowValueControls() {
  using namespace ctl;
  static const QStringList names = {cxProje,   cxEmahAdi, cxYmahAdi,
                                    editOlcek, cbEtiket,  GridManuelParsel};
  return names;
}

const QStringList& WindowButtons() {
  using namespace ctl;
  static const QStringList names = {
      BtnAdaparselYaz, btnBinaYaz,    cxButton1,        BtnIrtifakYaz, btnTescilsizYaz, cxButton8,
      cxbtIcDis,       cxBtnSinirBul, cxBtnTabakaSinir, BtnKomsuYaz,   BtnNoktaYaz,     btnEtiket,
      cxButton5,       cxButton2,     cxButton6,        cxButton3,     cxButton4,       btnTekSinir,
      btnBosSinir,     BtnMalikYaz,   btnKomsuSec};
  return names;
}

}  // namespace parvex::settings
