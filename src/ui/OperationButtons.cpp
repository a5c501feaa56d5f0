#include "ui/OperationButtons.h"

#include "cadastre/RunCheckedOperations.h"
#include "cadastre/parcels/WriteBlocksAndParcels.h"

namespace parvex::ui {

const std::vector<OperationButton>& OperationButtons() {
  // Control name, then the handler. A button whose operation is not built yet has no handler and
  // stays disabled; wire it here when its operation lands.
  static const std::vector<OperationButton> buttons = {
      {QStringLiteral("BtnAdaparselYaz"), cadastre::WriteBlocksAndParcels}, // "Ada/Parsel Bilgilerini Yaz"
      {QStringLiteral("btnBinaYaz"), {}},        // "Bina Bilgilerini Yaz"
      {QStringLiteral("cxButton1"), {}},         // "Bina Tecavüzlerini Yaz"
      {QStringLiteral("BtnIrtifakYaz"), {}},     // "İrtifak Bilgilerini Yaz"
      {QStringLiteral("btnTescilsizYaz"), {}},   // "Yol/Dere/Ark Yaz"
      {QStringLiteral("cxButton8"), {}},         // "Mükerrer Yaz"
      {QStringLiteral("cxbtIcDis"), {}},         // "İç/Dış Alan Oku"
      {QStringLiteral("cxBtnSinirBul"), {}},     // "Sınırları Bul"
      {QStringLiteral("cxBtnTabakaSinir"), {}},  // "Tabakadan Sınır Belirle"
      {QStringLiteral("BtnKomsuYaz"), {}},       // "Komşuları Yaz"
      {QStringLiteral("BtnNoktaYaz"), {}},       // "Noktaları Yaz"
      {QStringLiteral("btnEtiket"), {}},         // "Etiket"
      {QStringLiteral("cxButton5"), {}},         // "Eski Parsellere Nokta At"
      {QStringLiteral("cxButton2"), {}},         // "Seçilen Noktalara Ata"
      {QStringLiteral("cxButton6"), {}},         // "MK İçin Daire At"
      {QStringLiteral("cxButton3"), {}},         // "Bilgileri Oku"
      {QStringLiteral("cxButton4"), cadastre::RunCheckedOperations},  // "İşaretli İşlemleri Yap"
      {QStringLiteral("btnTekSinir"), {}},  // "Tek Sınır Belirle" (never visible)
      {QStringLiteral("BtnMalikYaz"), {}},  // "Malik/Nitelik Yaz" (never visible)
      {QStringLiteral("btnKomsuSec"), {}},  // "Komşu Seç" (manual neighbours)
  };
  return buttons;
}

OperationHandler FindOperationHandler(const QString& control) {
  for (const OperationButton& button : OperationButtons()) {
    if (button.control == control) return button.handler;
  }
  return {};
}

}  // namespace parvex::ui
