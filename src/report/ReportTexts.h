/*
 * Holds the fixed Turkish texts the report writer puts into its pages, its CSV and GeoPackage
 * columns and its error messages. Some of them are compared as well as shown: WritePages counts a
 * parcel's verdict only when it equals kInside or kOutside exactly, and ParcelSection picks the
 * red style by comparing with kOutside. A text with %1 or %2 is a template that its user fills
 * with QString::arg, and each placeholder gets the argument in the same position.
 */
#pragma once

#include <QString>

/// The Turkish texts of the renewal report: captions, the names of the kinds of finding and the
/// reasons something could not be placed in the report.
namespace parvex::report::text {

// Used as the heading of index.html and the PDF, as the PDF's document title, and as the link back
// to index.html on every block page.
inline const QString kTitle = QStringLiteral("Kadastro Güncelleme Raporu");
inline const QString kSummary = QStringLiteral("Proje Özeti");
inline const QString kFindings = QStringLiteral("Bulgular");
// Heads the index.html section that lists the omissions and the findings without a parcel; the
// heading carries the anchor id "alinamayanlar".
inline const QString kNotIncluded = QStringLiteral("Rapora alınamayanlar");
// Caption of the red box that opens the summary whenever Report::gaps is not empty.
inline const QString kIncomplete = QStringLiteral("EKSİK RAPOR");
// Compared with Parcel::verdict in WritePages: a verdict equal to neither kInside nor kOutside,
// including an empty one, is counted as undecided.
inline const QString kInside = QStringLiteral("İÇİNDE");
// ParcelSection gives a verdict the CSS class DISINDA only when it equals this text exactly; every
// other verdict gets the class ICINDE.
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
inline const QString kNoNeighbourhood = QStringLiteral("mahallesiz");
inline const QString kParcelInSeveralNeighbourhoods = QStringLiteral(
    "bu ada/parsel projede birden çok mahallede var ve çizim parselin hangi mahallede olduğunu "
    "göstermiyor");
inline const QString kPieceWithoutOwner =
    QStringLiteral("sınır parçasının sahibi olan parsel (no %1) çizimde yok");
// Takes two arguments in order: %1 before the parcel count word and %2 before the project word.
inline const QString kNotOfProject =
    QStringLiteral("Çizim bu projeye ait değil: çizimdeki %1 parselden hiçbiri %2 projesinde yok");
inline const QString kNoParcelsInDrawing = QStringLiteral(
    "Çizimde \"YPARSEL\" etiketli parsel yok: önce \"Ada/Parsel Bilgilerini Yaz\" çalıştırılmalı");
// The rules the findings report, in full (column "kural" of bulgular.gpkg and bulgular.csv).
inline const QString kRuleUncoveredEdge = QStringLiteral(
    "Parselin her kenarı SINIRLAR tabakasındaki bir sınır parçasıyla örtülmelidir. Bu "
    "kenarı örten sınır parçası yok.");
inline const QString kRuleDoubleBoundaryType = QStringLiteral(
    "Bir sınıra tek bir sınır tipi verilir. Bu çizgi iki ayrı sınır tipinin tabakasında var.");
inline const QString kRuleCornerWithoutPoint = QStringLiteral(
    "Parselin her köşesinde bir nokta bulunmalıdır. Parselin bu köşelerinde nokta yok.");
inline const QString kRuleBuildingOutside = QStringLiteral(
    "Bina, adındaki parselin içinde durmalıdır. Bu binanın hiçbir parçası parselinin içinde "
    "değil.");
inline const QString kRuleEncroachment = QStringLiteral(
    "Bina, adındaki parselin sınırları içinde kalmalıdır. Binanın bu parçası başka bir parselde "
    "veya komşu alanda (bina tecavüzü).");
inline const QString kRuleEasementPiece = QStringLiteral(
    "İrtifak, üzerinden geçtiği her parsele yazılır. Bu, irtifakın bu parsel üzerindeki "
    "parçasıdır.");
inline const QString kRuleUnregisteredWay = QStringLiteral(
    "Tescilsiz yol, dere veya arkın geçtiği parseller kaydedilir. Bu parseli tescilsiz bir yol, "
    "dere veya ark kesiyor.");
inline const QString kRuleDuplicateArea = QStringLiteral(
    "Mükerrer alanla örtüşen parseller kaydedilir. Bu parsel bir mükerrer alanla örtüşüyor.");
inline const QString kRuleUndefinedType = QStringLiteral(
    "Tapu ile eşleşen parselin her komşu sınırına bir sınır tipi verilmelidir. Bu sınırın tipi "
    "tanımsız.");
// States the same two tolerance formulas that ToleranceInputs in WriteReport.cpp shows beside each
// parcel, one for settled areas and one for others. A change to the formula must be made in both
// places, or the report will contradict itself.
inline const QString kRuleOutsideTolerance = QStringLiteral(
    "Yeni alan ile tapu alanı arasındaki fark tecvizi aşmamalıdır (meskun alanda "
    "0,013·√(ölçek·alan) + "
    "0,0003·alan, meskun olmayan alanda 0,0004·ölçek·√alan + 0,0003·alan). Bu parselin farkı "
    "tecvizin "
    "dışında.");

// The table comparing the findings with the faults planted in a sample project.
inline const QString kPlantedFaults = QStringLiteral("Yerleştirilen hatalar");
// %1 receives only the file name of the planted-fault list, without its folder, as PlantedTable
// passes QFileInfo::fileName.
inline const QString kPlantedNote =
    QStringLiteral("Çizimin yanındaki %1 listesindeki hatalar ile raporun bulguları, türe göre");
inline const QString kListUnreadable = QStringLiteral("%1 okunamıyor: %2");
inline const QString kListColumnsMissing =
    QStringLiteral("%1: tur, ada, parsel ve deger sütunları yok");

// WriteReport throws BadInput with this text, %1 being the absolute target path, both when the
// target already exists at the start and when it appears before the final rename.
inline const QString kOutExists = QStringLiteral("Çıktı klasörü zaten var: %1");
// %1 is the absolute target path; %2 is either the note that the parent folder is missing or
// QTemporaryDir's error string.
inline const QString kOutUnwritable = QStringLiteral("Çıktı klasörü yazılamıyor: %1 (%2)");
/// A file of the report's QGIS project: the file and GDAL's reason.
inline const QString kFileUnreadable = QStringLiteral("%1 okunamadı: %2");
inline const QString kFileUnwritable = QStringLiteral("%1 yazılamadı: %2");
inline const QString kUnknownCrs = QStringLiteral("Koordinat sistemi tanınmadı: %1");

}  // namespace parvex::report::text
