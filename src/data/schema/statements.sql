-- Statements of the data module itself (datasets, sample data, counts), by name; each operation
-- folder under src/cadastre/ has its own statements file. Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in procedures.sql), then the statement ending with ";".
-- Values are bound to the "?" marks in the order of the params line, or by name to ":name" marks.

-- name: tblListeLayer
SELECT * FROM tblListeLayer ORDER BY ID;

-- name: tblMahale
SELECT ID, TAKBISID, IL, ILCE, MAHALLE, KOY_MAH, ILKTESISYAPIMYILI, ILANTARIHI, ILANGUNU, ILANYERI,
       TESCIL_TARIHI, ASKI_ONAY_TARIHI, ASKI_BITIS_TRH
FROM tblMahalle ORDER BY ID;

-- name: tblListeHata
SELECT ID, OBJEPOS, OBJTABAKA, OBJNAME, OBJTIP, ACIKLAMA FROM TblListeHata ORDER BY ID;

-- name: tblAda
SELECT ID, OBJEPOS, OBJTABAKA, OBJNAME, OBJTIP, ACIKLAMA FROM TblListeHata ORDER BY ID;

-- name: tblListeSinirTip
SELECT ID, SINIRTIP, METIN, METINP FROM tblListeSinirTip ORDER BY ID;

-- name: tblKomsu
-- params: parselid int
SELECT ID, PARSELID, KOMSUAD, SINIRTIP, YON, TIP, HATTIPI, SINIRFLAG FROM tblParselKomsu
WHERE PARSELID = CAST(? AS INTEGER) ORDER BY ID;

-- The old records with their representative share-holder; MAHID, the record's neighbourhood,
-- keys a row with ADAPARSEL: block numbers repeat between neighbourhoods.
-- name: qrMalik
SELECT MIN(H.Ad || ' ' || COALESCE(H.Soyad, '') || ': ' || COALESCE(H.BabaAd, '')) AS KISI,
       CASE WHEN COUNT(*) > 1 OR MAX(COALESCE(HC.N, 0)) > 1 THEN ' Müşt.' ELSE '' END AS MUST,
       COALESCE(NULLIF(Z.Ada, ''), '0') || '/' || Z.Parsel AS ADAPARSEL,
       CAST(Z.AnaTasinmazNitelik AS TEXT) AS Nitelik, Z.Yuzolcum, Z.MahalleKoyKodu AS MAHID
FROM Zemin Z
LEFT JOIN (SELECT ZeminRef, COUNT(*) AS N FROM ZeminHisse GROUP BY ZeminRef) HC ON HC.ZeminRef = Z.ID
LEFT JOIN ZeminHisse H ON H.ZeminRef = Z.ID
  AND LENGTH(COALESCE(H.Ad, '') || COALESCE(H.Soyad, '') || COALESCE(H.BabaAd, '')) =
      (SELECT MIN(LENGTH(COALESCE(R.Ad, '') || COALESCE(R.Soyad, '') || COALESCE(R.BabaAd, '')))
       FROM ZeminHisse R
       WHERE R.ZeminRef = Z.ID AND R.Ad IS NOT NULL
         AND LENGTH(TRIM(R.Ad || COALESCE(R.Soyad, '') || COALESCE(R.BabaAd, ''))) > 5)
GROUP BY Z.MahalleKoyKodu, Z.Ada, Z.Parsel, CAST(Z.AnaTasinmazNitelik AS TEXT), Z.Yuzolcum
ORDER BY MIN(Z.ID);

-- name: qrParselListe
SELECT M.MAHALLE, CAST(TP.ZEMINID AS DOUBLE PRECISION) AS ZEMINID, TP.ADANO, TP.PARSELNO,
       TP.YUZOLCUM, TP.PAFTANO, TP.NITELIK, TP.TABAKA, Z.MahalleKoyAdi,
       COALESCE(Z.Ada, '0') AS EAda, Z.Parsel AS EParsel, Z.PaftaNo AS EPaftaNo,
       Z.Yuzolcum AS EYuzolcum, Z.AnaTasinmazNitelik AS ENitelik, TP.ID, TP.TUTANAK, TP.ONAY,
       TP.MAHID
FROM tblParsel TP
LEFT OUTER JOIN tblMahalle M ON TP.MAHID = M.TAKBISID
LEFT OUTER JOIN Zemin Z ON TP.ZEMINID = Z.ID
ORDER BY (NUMKEY(TP.ADANO) IS NULL), (NUMKEY(TP.ADANO)), TP.ADANO, (NUMKEY(TP.PARSELNO) IS NULL),
         (NUMKEY(TP.PARSELNO)), TP.PARSELNO, TP.ID;

-- name: qrKomsuListe
SELECT TP.ID, TP.ADANO, TP.PARSELNO, TP.TABAKA, TPK.KOMSUAD, TPK.SINIRTIP, TPK.YON, TPK.TIP,
       TPK.ID AS KOMSUID, TP.MAHID
FROM tblParsel TP
INNER JOIN tblParselKomsu TPK ON TPK.PARSELID = TP.ID
LEFT JOIN tblListeSinirTip ST ON TPK.SINIRTIP = ST.ID
ORDER BY (NUMKEY(TP.ADANO) IS NULL), (NUMKEY(TP.ADANO)), TP.ADANO, (NUMKEY(TP.PARSELNO) IS NULL),
         (NUMKEY(TP.PARSELNO)), TP.PARSELNO, TP.ID, TPK.ID;

-- The two lists above are ordered along the indexes ixParselListe and ixParselKomsuListe that
-- every project is given when it is opened (TDM::EnsureListIndexes): their first rows come at
-- once, without sorting every row first. Their order keys stay written as those indexes write them.

-- name: qrEtiket
ETIKET(1);

-- name: qrYetiket
ETIKET(0);

-- Land-register data brought into a project (the sample project and imports).

-- name: InsertZemin
-- params: id int, mahallekoykodu int, mahalleadi text(65), ada text(15), parsel text(15), paftano text(50), yuzolcum real, nitelik text, mevkii text(60), kutuktip text(10), zemintip text(10), atzeminref int
INSERT INTO Zemin (ID, MahalleKoyKodu, MahalleKoyAdi, Ada, Parsel, PaftaNo, Yuzolcum,
                   AnaTasinmazNitelik, Mevkii, KutukTip, ZeminTip, AtZeminRef)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);

-- name: InsertZeminHisse
-- params: zeminref int, ad text(100), soyad text(100), babaad text(100), cinsiyet int, pay int, payda int
INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet, HissePay, HissePayda)
VALUES (?, ?, ?, ?, ?, ?, ?);

-- name: InsertKisi
-- params: ad text(100), soyad text(100), babaad text(100), cinsiyet int, tckimlikno text(11)
INSERT INTO tblListeKisi (AD, SOYAD, BABAAD, CINSIYET, TCKIMLIKNO) VALUES (?, ?, ?, ?, ?);

-- name: InsertParselMalik
-- params: parselid int, kisiid int
INSERT INTO Tblparselmalik (PARSELID, KISIID) VALUES (?, ?);

-- name: InsertProjeSabit
-- params: donusumhata real
INSERT INTO tblListeProjeSabit (DONUSUMHATA) VALUES (?);

-- name: ProjeAyarOku
-- params: ayar text(50)
SELECT DEGER FROM tblProjeAyar WHERE AYAR = ?;

-- name: ProjeAyarSil
-- params: ayar text(50)
DELETE FROM tblProjeAyar WHERE AYAR = ?;

-- name: ProjeAyarYaz
-- params: ayar text(50), deger text(500)
INSERT INTO tblProjeAyar (AYAR, DEGER) VALUES (?, ?);

-- name: InsertMiraOkuma
-- params: noktano text(50), mesafe real
INSERT INTO tblMiraOkuma (NOKTANO, MESAFE) VALUES (?, ?);

-- name: CountProjectRows
-- In the order listed: PostgreSQL may count the tables in parallel and deliver them by cost.
SELECT TABLO, ADET FROM (
  SELECT 1 AS SIRA, 'tblAda' AS TABLO, COUNT(*) AS ADET FROM tblAda
  UNION ALL SELECT 2, 'tblParsel', COUNT(*) FROM tblParsel
  UNION ALL SELECT 3, 'tblParsel (Zemin eşleşen)', COUNT(*) FROM tblParsel
            WHERE ZEMINID IS NOT NULL
  UNION ALL SELECT 4, 'tblParselKomsu', COUNT(*) FROM tblParselKomsu
  UNION ALL SELECT 5, 'tblAdaKomsu', COUNT(*) FROM tblAdaKomsu
  UNION ALL SELECT 6, 'tblBina', COUNT(*) FROM tblBina
  UNION ALL SELECT 7, 'tblKoordinat', COUNT(*) FROM tblKoordinat
) AS SAYIM ORDER BY SIRA;
