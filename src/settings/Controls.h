#pragma once

#include <QLatin1String>
#include <QStringList>

/// The names of the main window's controls that operations, the batch and the command-line
/// runner read or set. The window's layout creates its controls under these names, so a name
/// used anywhere else is one the window really has. Role controls (`cbLYR…`, `cxLYR…`) are
/// named by the role catalogue; an operation's button and batch check box by its entry in the
/// operation registry (`cadastre/OperationRegistry.h`), which may name them here too.
namespace parvex::settings::ctl {

// Check boxes.
inline constexpr QLatin1String cxMahGeo{"cxMahGeo"};  ///< "Mahalle Bilgisini Grafikten Al"
inline constexpr QLatin1String cbEskiParselEsle{
    "cbEskiParselEsle"};  ///< "Eski Parsel Alandan Eşleştir"
inline constexpr QLatin1String cxMalikLCase{
    "cxMalikLCase"};  ///< "İlk Harfler Büyük" (never visible)
inline constexpr QLatin1String cxCbMirkullan{"cxCbMirkullan"};  ///< "Takeometrik için MİR kullan"
inline constexpr QLatin1String cxCbIcDisyeni{"cxCbIcDisyeni"};  ///< "Yeni Ada/Parsel den"
inline constexpr QLatin1String cbMeskun{"cbMeskun"};            ///< "Meskun"
// Structure check boxes of "Kadastro Muhdesat Bilgileri".
inline constexpr QLatin1String cbMuhMalik{"cbMuhMalik"};
inline constexpr QLatin1String cbTcKimlik{"cbTcKimlik"};
inline constexpr QLatin1String cbMuhYil{"cbMuhYil"};
inline constexpr QLatin1String cbMuhNitelik{"cbMuhNitelik"};
inline constexpr QLatin1String cbMuhMevki{"cbMuhMevki"};
// Batch check boxes, in batch order.
inline constexpr QLatin1String cbAdaparsel{"cbAdaparsel"};
inline constexpr QLatin1String cbBina{"cbBina"};
inline constexpr QLatin1String cbTecavuz{"cbTecavuz"};
inline constexpr QLatin1String cbIrtifak{"cbIrtifak"};
inline constexpr QLatin1String cbTescilsiz{"cbTescilsiz"};
inline constexpr QLatin1String cbSinirlar{"cbSinirlar"};
inline constexpr QLatin1String cbTabakaSinir{"cbTabakaSinir"};
inline constexpr QLatin1String cbKomsu{"cbKomsu"};

// Boxes and edits whose text operations read.
inline constexpr QLatin1String cxProje{"cxProje"};      ///< the project box
inline constexpr QLatin1String cxEmahAdi{"cxEmahAdi"};  ///< "Eski Mahalle Adı" (its TAKBISID)
inline constexpr QLatin1String cxYmahAdi{"cxYmahAdi"};  ///< "Yeni Mahalle Adı" (its TAKBISID)
inline constexpr QLatin1String editOlcek{"editOlcek"};  ///< "Ölçek"
inline constexpr QLatin1String cbEtiket{"cbEtiket"};    ///< label items: checked indices "0,5,7"
/// The parcel list of "Manuel Komşu Belirle": its current parcel as "ada/parsel".
inline constexpr QLatin1String GridManuelParsel{"GridManuelParsel"};

// Operation buttons.
inline constexpr QLatin1String BtnAdaparselYaz{
    "BtnAdaparselYaz"};                                         ///< "Ada/Parsel Bilgilerini Yaz"
inline constexpr QLatin1String btnBinaYaz{"btnBinaYaz"};        ///< "Bina Bilgilerini Yaz"
inline constexpr QLatin1String cxButton1{"cxButton1"};          ///< "Bina Tecavüzlerini Yaz"
inline constexpr QLatin1String BtnIrtifakYaz{"BtnIrtifakYaz"};  ///< "İrtifak Bilgilerini Yaz"
inline constexpr QLatin1String btnTescilsizYaz{"btnTescilsizYaz"};    ///< "Yol/Dere/Ark Yaz"
inline constexpr QLatin1String cxButton8{"cxButton8"};                ///< "Mükerrer Yaz"
inline constexpr QLatin1String cxbtIcDis{"cxbtIcDis"};                ///< "İç/Dış Alan Oku"
inline constexpr QLatin1String cxBtnSinirBul{"cxBtnSinirBul"};        ///< "Sınırları Bul"
inline constexpr QLatin1String cxBtnTabakaSinir{"cxBtnTabakaSinir"};  ///< "Tabakadan Sınır Belirle"
inline constexpr QLatin1String BtnKomsuYaz{"BtnKomsuYaz"};            ///< "Komşuları Yaz"
inline constexpr QLatin1String BtnNoktaYaz{"BtnNoktaYaz"};            ///< "Noktaları Yaz"
inline constexpr QLatin1String btnEtiket{"btnEtiket"};                ///< "Etiket"
inline constexpr QLatin1String cxButton5{"cxButton5"};      ///< "Eski Parsellere Nokta At"
inline constexpr QLatin1String cxButton2{"cxButton2"};      ///< "Seçilen Noktalara Ata"
inline constexpr QLatin1String cxButton6{"cxButton6"};      ///< "MK İçin Daire At"
inline constexpr QLatin1String cxButton3{"cxButton3"};      ///< "Bilgileri Oku"
inline constexpr QLatin1String cxButton4{"cxButton4"};      ///< "İşaretli İşlemleri Yap"
inline constexpr QLatin1String btnTekSinir{"btnTekSinir"};  ///< "Tek Sınır Belirle" (never visible)
inline constexpr QLatin1String btnBosSinir{
    "btnBosSinir"};  ///< "Boş Sınırları Listele" (never visible)
inline constexpr QLatin1String BtnMalikYaz{"BtnMalikYaz"};  ///< "Malik/Nitelik Yaz" (never visible)
inline constexpr QLatin1String btnKomsuSec{"btnKomsuSec"};  ///< "Komşu Seç"

}  // namespace parvex::settings::ctl

namespace parvex::settings {

/// Every check box of the window above besides the batch check boxes, which the operation
/// registry lists, and the role controls.
const QStringList& WindowCheckBoxes();
/// Every box or edit of the window above whose text an operation reads.
const QStringList& WindowValueControls();

}  // namespace parvex::settings
