#pragma once

#include <QString>
#include <QStringList>

/// The texts the labelling, owner writing and structure reading show or write, as the surveyor
/// reads them.
namespace parvex::cadastre::labels::text {

// Labelling ("Etiket").
inline const QString kLabelsDone = QStringLiteral("Etiketleme İşlemi Tamamlandı.");
inline const QString kLabelsFailure = QStringLiteral("Bina adları değiştirilemedi...");
inline const QString kBadBuildingName = QStringLiteral(" bina adı yanlış..... ");
inline const QString kLabelsProgress = QStringLiteral("Etiketler Yazılıyor...");
inline const QString kTreasury = QStringLiteral("MALİYE HAZİNESİ");
inline const QString kSon = QStringLiteral(" Oğlu ");
inline const QString kDaughter = QStringLiteral(" Kızı ");
inline const QString kToleranceBefore = QStringLiteral("(TECVİZ:");
inline const QString kToleranceAfter = QStringLiteral(")");
inline const QString kUnknownItem = QStringLiteral("Etiket seçeneği tanınmadı: ");
inline const QString kPointNameNotRenumbered = QStringLiteral("Nokta adı numaralanamadı: ");
/// A parcel whose neighbourhood is not known while rows of several neighbourhoods carry its
/// name ("%1").
inline const QString kLabelSeveralNeighbourhoods = QStringLiteral(
    "%1 parseli birden çok mahallede kayıtlı, mahallesi belirlenemedi: etiketi yazılmadı.");
/// The same for the old parcel of a building ("%1": the building's name).
inline const QString kBuildingSeveralNeighbourhoods = QStringLiteral(
    "%1 binasının eski parseli birden çok mahallede kayıtlı, mahallesi "
    "belirlenemedi: adı değiştirilmedi.");

/// The items of the label choice box, in their order (the index is the item's position).
inline const QStringList kItems = {
    QStringLiteral("EskiMalik Adı Soyadı"),
    QStringLiteral("EskiMalik Adı Soyadı:Baba Adı"),
    QStringLiteral("YeniMalik Ad Soyad"),
    QStringLiteral("YeniMalik Adı Soyadı:Baba Adı"),
    QStringLiteral("YeniMalik Adı Soyadı:Baba Adı Oğlu/Kızı"),
    QStringLiteral("Eski Nitelik"),
    QStringLiteral("Yeni Nitelik"),
    QStringLiteral("Tapu Yüzölçümü"),
    QStringLiteral("Fark -->Yeni Yüzölçüm-Tapu Yüzölçümü"),
    QStringLiteral("Mevki"),
    QStringLiteral("Eski Parsel No"),
    QStringLiteral("Yeni Parsel No"),
    QStringLiteral("Nokta No Düzelt (101/1-->01010001)"),
    QStringLiteral("Eski Parsel BinaAdı Düzelt(0/1/A-->101/1/A)"),
    QStringLiteral("Tecviz Bilgilerini Yaz"),
};

/// The label layer of each item; empty for the two renaming items. Item 14 writes into two
/// layers: its verdict goes to `kToleranceVerdictLayer`, its value to the layer named here.
inline const QStringList kItemLayers = {
    QStringLiteral("PARSEL_EMALIK"),
    QStringLiteral("PARSEL_EMALIK"),
    QStringLiteral("PARSEL_YMALIK"),
    QStringLiteral("PARSEL_YMALIK"),
    QStringLiteral("PARSEL_YMALIK"),
    QStringLiteral("PARSEL_ENITELIK"),
    QStringLiteral("PARSEL_YNITELIK"),
    QStringLiteral("TAPU_ALAN"),
    QStringLiteral("ALAN_FARK"),
    QStringLiteral("PARSEL_MEVKI"),
    QStringLiteral("ESKI_PARSELNO"),
    QStringLiteral("YENI_PARSELNO"),
    QString(),
    QString(),
    QStringLiteral("TECVIZ_BILGI"),
};
inline const QString kToleranceVerdictLayer = QStringLiteral("TECVIZ_DURUM");

// Owner and attribute writing ("Malik/Nitelik Yaz").
inline const QString kOwnersDone = QStringLiteral("Malik/Nitelik bilgileri yazıldı...");
inline const QString kOwnersFailure = QStringLiteral("Tapu Malik/nitelik Bilgisi Yazılamadı...");
inline const QString kNoLandRegisterRow = QStringLiteral(" HATA:Parsel Bilgisi Tapuda Bulunamadı:");
/// An old-parcel point whose old neighbourhood is not known while records of several
/// neighbourhoods carry its name ("%1").
inline const QString kOwnerSeveralNeighbourhoods = QStringLiteral(
    "%1 eski parseli birden çok mahallede kayıtlı, mahallesi belirlenemedi: "
    "malik/nitelik yazılmadı.");
inline const QString kPointNameLayer = QStringLiteral("EPARSEL_AD");
inline const QString kOwnerLayer = QStringLiteral("PARSEL_MALIK");
inline const QString kQualityLayer = QStringLiteral("PARSEL_NITELIK");
inline const QString kAreaLayer = QStringLiteral("TAPU_ALAN");
/// The tag name of the texts written, its value the name of their point.
inline const QString kOwnerTextTag = QStringLiteral("MALIKNITELIK");

// Structure reading ("Bilgileri Oku").
inline const QString kStructuresDone = QStringLiteral("Muhdesat Bilgileri Parsellere İşlendi.");
inline const QString kStructuresFailure =
    QStringLiteral("Muhdesat Bilgileri Okunurken Hata Oluştu...");
inline const QString kYearNotANumber = QStringLiteral("Yıl bilgisi sayı değil: ");
inline const QString kParcelNameWithoutSlash = QStringLiteral("Parsel adında \"/\" yok: ");
inline const QString kInParcel = QStringLiteral(" (parsel ");

inline const QString kLabelCentre = QStringLiteral("C");

}  // namespace parvex::cadastre::labels::text
