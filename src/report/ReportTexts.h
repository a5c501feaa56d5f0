#pragma once

#include <QString>

/// The Turkish texts of the renewal report: captions, the names of the kinds of finding and the
/// reasons something could not be placed in the report.
namespace parvex::report::text {

inline const QString kTitle = QStringLiteral("Kadastro Güncelleme Raporu");
inline const QString kSummary = QStringLiteral("Proje Özeti");
inline const QString kFindings = QStringLiteral("Bulgular");
inline const QString kNotIncluded = QStringLiteral("Rapora alınamayanlar");
inline const QString kIncomplete = QStringLiteral("EKSİK RAPOR");
inline const QString kInside = QStringLiteral("İÇİNDE");
inline const QString kOutside = QStringLiteral("DIŞINDA");

// Why something is missing from the report or the project.
inline const QString kLayerMissing =
    QStringLiteral("\"%1\" tabakası çizimde yok: bu tabakanın bulguları rapora alınamadı");
inline const QString kNoNeighbours =
    QStringLiteral("Projede komşu kaydı yok (komşular henüz yazılmamış)");
inline const QString kNoLabels =
    QStringLiteral("Parsellerin ölçek bilgisi yok: tecviz hesaplanamadı (ölçek-meskun atanmamış)");
inline const QString kParcelNotInDrawing = QStringLiteral("veritabanında var, çizimde yok");
inline const QString kParcelNotInProject = QStringLiteral("çizimde var, veritabanında yok");
inline const QString kParcelTwice = QStringLiteral("aynı ada/parsel adı çizimde bir kez daha var");
inline const QString kPieceWithoutOwner =
    QStringLiteral("sınır parçasının sahibi olan parsel (no %1) çizimde yok");
inline const QString kNotOfProject =
    QStringLiteral("Çizim bu projeye ait değil: çizimdeki %1 parselden hiçbiri %2 projesinde yok");
inline const QString kNoParcelsInDrawing = QStringLiteral(
    "Çizimde \"YPARSEL\" etiketli parsel yok: önce \"Ada/Parsel Bilgilerini Yaz\" çalıştırılmalı");
inline const QString kOutExists = QStringLiteral("Çıktı klasörü zaten var: %1");
inline const QString kOutUnwritable = QStringLiteral("Çıktı klasörü yazılamıyor: %1 (%2)");

}  // namespace parvex::report::text
