/*
 * Holds the fixed layer names, colours and user-facing messages shared by boundary typing and
 * neighbour writing. The "%n" placeholders in them are filled with QString::arg by their callers.
 */
#pragma once

#include <QString>

/// The texts boundary typing and neighbour writing show, as the surveyor reads them.
namespace parvex::cadastre::neighbours::text {

// The only layer that boundary pieces are read from and typed on; its absence stops layer-based
// typing.
inline const QString kBoundaryLayer = QStringLiteral("SINIRLAR");
// Created with kOverlapColour the first time an overlapping type line is found.
inline const QString kOverlapLayer = QStringLiteral("SINIRHATA");
inline constexpr int kOverlapColour = 40;

// Boundary types from layers.
inline const QString kFindBoundariesFirst = QStringLiteral("Lütfen Önce Sınırları bulunuz....");
// An answer of "yes" continues typing, while "no" stops so the overlaps can be checked.
inline const QString kDoubleTypeQuestion = QStringLiteral(
    "SINIRHATA Tabakasındaki yerlerde Çift sınır tipi tanımlanmış.Kontrol Etmek İçin HAYIR ı "
    "Devam Etmek İçin EVET i Tıklayınız..");
inline const QString kTypesTaken = QStringLiteral("Tabakadan sınırlar alındı...");
inline const QString kTypesBatchDone = QStringLiteral("Tabakadan sınırlar işlendi.");
inline const QString kTypeProgress = QStringLiteral(" Belirleniyor..");
inline const QString kFailure = QStringLiteral("Hata Oluştu...");
// %1 is the piece's tag value as read; CombineBoundaryType throws it inside BadInput.
inline const QString kTypeNotInteger = QStringLiteral("sınır tipi '%1' bir tam sayı değil");

// Single boundary assignment.
inline const QString kPickBoundary = QStringLiteral("Sınır Seçiniz");
// The colour a picked piece gets when it receives its first type; kSingleCombinedColour replaces
// it once the types are combined.
inline constexpr int kSingleFirstColour = 0;
inline constexpr int kSingleCombinedColour = 28;

// Neighbours.
inline const QString kNeighboursQuestion = QStringLiteral(
    "Sınır işlemlerini tamamladınız mı? \rTamamlamadıysanız Lüften sınır "
    "işlemlerini yaptıktan sonra bu işleme geçiniz!!! ");
inline const QString kBlockNeighboursWritten = QStringLiteral("Ada Komşuları yazıldı");
inline const QString kBatchBlockNeighboursWritten = QStringLiteral("Ada Komşular yazıldı.");
inline const QString kBatchParcelNeighboursWritten = QStringLiteral("Parsel Komşular yazıldı.");
inline const QString kBlockProgress = QStringLiteral("Ada Komşuları Yazılıyor...");
// The arguments are index, total and block name, so the result reads, for example, "3/40Ada 101
// Komşuları Yazılıyor...".
inline const QString kBlockStep = QStringLiteral("%1/%2Ada %3 Komşuları Yazılıyor...");
inline const QString kBlockFailure = QStringLiteral("Ada Sınır Bilgisi Yazılamadı...");
// A block beside itself gets this direction, and any row with this direction is not written.
inline const QString kNoDirection = QStringLiteral("Yok");
inline const QString kParcelProgress = QStringLiteral("Parsel Komşuları Yazılıyor...");
inline const QString kParcelStep = QStringLiteral("%1/%2Parsel Komşuları Yazılıyor...");
inline const QString kParcelNeighboursWritten = QStringLiteral("Parsel komşuları yazıldı.");
// Joined as first + " ile " + second + kUndefinedAfter, naming both sides of an untyped boundary.
inline const QString kUndefinedBetween = QStringLiteral(" ile ");
inline const QString kUndefinedAfter = QStringLiteral(" arasındaki sınır tipi TANIMSIZ.");
// The arguments are the owner parcel, the other side, and the refused call's error message.
inline const QString kPairNotWritten =
    QStringLiteral("%1 ile %2 arasındaki komşuluk yazılamadı: %3");
// %1 is the number of pieces without a type tag; this message is shown even when writing the
// parcel neighbours fails.
inline const QString kUndefinedCount = QStringLiteral(
    "Sınır Tanımı Yapılmamış %1 adet parsel komşusu mevcut.Lütfen kontrol bölümüne bakınız.");
// %1 is the piece name and %2 its raw tag value; ReadPiece throws it.
inline const QString kBadTypeValue =
    QStringLiteral("Sınır parçası %1: sınır tipi '%2' bir tam sayı değil");
/// A piece whose midpoint meets not both of its sides (its owner parcel and the parcel or
/// neighbour area its name codes): it gives no row.
inline const QString kPieceWithoutSides = QStringLiteral(
    "Sınır parçası %1: orta noktasında sahibi ya da komşusu bulunamadı, komşuluk yazılmadı.");
/// What was missing when no parcel neighbour could be written.
inline const QString kNoBoundaryPieces = QStringLiteral(
    "SINIRLAR tabakasında sınır parçası yok: parsel komşuları yazılamadı. Önce Sınırları Bul "
    "çalıştırılmalı.");
// The tag name that marks parcel outlines. A parcel side is taken only from an outline carrying
// it, while a piece's owner on a parcel piece matches by tag value alone.
inline const QString kParcelTag = QStringLiteral("YPARSEL");

}  // namespace parvex::cadastre::neighbours::text
