-- Statements of the operations, by name. Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in procedures.txt), then the statement ending with ";".
-- Values are bound to the "?" marks in the order of the params line.

-- name: DeleteTblAda
DELETE FROM tblAda;

-- name: DeleteTblParsel
DELETE FROM tblParsel;

-- name: InsertTblAdaFromParsel
INSERT INTO tblAda (MAHALLE_ID, ADANO, ADAALAN)
SELECT MAHID, ADANO, SUM(YUZOLCUM) FROM tblParsel GROUP BY MAHID, ADANO;

-- name: SelectParselTip1
-- params: ada text, parsel text
SELECT ID, ADANO, PARSELNO, PARSELTIP FROM tblParsel
WHERE ADANO = CAST(? AS VARCHAR(50)) AND PARSELNO = CAST(? AS VARCHAR(50)) AND PARSELTIP = 1
ORDER BY ID;

-- name: SelectParselTip
-- params: ada text, parsel text
SELECT PARSELTIP FROM tblParsel
WHERE ADANO = CAST(? AS VARCHAR(50)) AND PARSELNO = CAST(? AS VARCHAR(50))
ORDER BY ID;

-- name: DeleteTblParselKomsu
DELETE FROM tblParselKomsu;

-- name: DeleteTblAdaKomsu
DELETE FROM tblAdaKomsu;

-- name: DeleteTblBinaOverlap
DELETE FROM tblBinaOverlap;

-- name: DeleteTblBina
DELETE FROM tblBina;

-- name: DeleteTblParselIrtifak
DELETE FROM TblParselIrtifak;

-- name: DeleteTblParselTescilsiz
DELETE FROM tblParselTescilsiz;

-- name: DeleteTblParselMukerrer
DELETE FROM TblParselMukerrer;

-- name: DeleteTblKoordinat
DELETE FROM tblKoordinat;

-- name: DeleteTblKoorParsel
DELETE FROM tblKoorParsel;

-- name: SelectKoordinatNokta
-- params: noktano text
SELECT NOKTANO FROM tblKoordinat WHERE NOKTANO = CAST(? AS VARCHAR(50));

-- name: InsertKoordinatKose
-- params: test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50), gno text(50), gx real, gy real, glayer text(50), ano text(50), ax real, ay real, alayer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER)
SELECT V.ADA, V.NOKTANO, V.X, V.Y, V.LAYER, 1, V.GNO, V.GX, V.GY, V.GLAYER, V.ANO, V.AX, V.AY, V.ALAYER
FROM (SELECT CAST(? AS VARCHAR(50)) AS K) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADA, CAST(? AS VARCHAR(50)) AS NOKTANO,
             CAST(? AS DOUBLE PRECISION) AS X, CAST(? AS DOUBLE PRECISION) AS Y,
             CAST(? AS VARCHAR(50)) AS LAYER, CAST(? AS VARCHAR(50)) AS GNO,
             CAST(? AS DOUBLE PRECISION) AS GX, CAST(? AS DOUBLE PRECISION) AS GY,
             CAST(? AS VARCHAR(50)) AS GLAYER, CAST(? AS VARCHAR(50)) AS ANO,
             CAST(? AS DOUBLE PRECISION) AS AX, CAST(? AS DOUBLE PRECISION) AS AY,
             CAST(? AS VARCHAR(50)) AS ALAYER) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.NOKTANO = T.K);

-- name: InsertKoordinatTekrar
-- params: test_noktano text, test_layer text, ada text(50), noktano text(50), x real, y real, layer text(50), gno text(50), gx real, gy real, glayer text(50), ano text(50), ax real, ay real, alayer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER)
SELECT V.ADA, V.NOKTANO, V.X, V.Y, V.LAYER, 99, V.GNO, V.GX, V.GY, V.GLAYER, V.ANO, V.AX, V.AY, V.ALAYER
FROM (SELECT CAST(? AS VARCHAR(50)) AS K, CAST(? AS VARCHAR(50)) AS L) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADA, CAST(? AS VARCHAR(50)) AS NOKTANO,
             CAST(? AS DOUBLE PRECISION) AS X, CAST(? AS DOUBLE PRECISION) AS Y,
             CAST(? AS VARCHAR(50)) AS LAYER, CAST(? AS VARCHAR(50)) AS GNO,
             CAST(? AS DOUBLE PRECISION) AS GX, CAST(? AS DOUBLE PRECISION) AS GY,
             CAST(? AS VARCHAR(50)) AS GLAYER, CAST(? AS VARCHAR(50)) AS ANO,
             CAST(? AS DOUBLE PRECISION) AS AX, CAST(? AS DOUBLE PRECISION) AS AY,
             CAST(? AS VARCHAR(50)) AS ALAYER) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.NOKTANO = T.K AND E.LAYER = T.L);

-- name: InsertKoorParsel
-- params: test_noktano text, test_ada text, test_parsel text, ada text(50), parsel text(50), noktano text(50), sirano int
INSERT INTO tblKoorParsel (ADANO, PARSELNO, NOKTANO, SIRANO, TIP)
SELECT V.ADANO, V.PARSELNO, V.NOKTANO, V.SIRANO, 1
FROM (SELECT CAST(? AS VARCHAR(50)) AS K, CAST(? AS VARCHAR(50)) AS A, CAST(? AS VARCHAR(50)) AS P) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADANO, CAST(? AS VARCHAR(50)) AS PARSELNO,
             CAST(? AS VARCHAR(50)) AS NOKTANO, CAST(? AS INTEGER) AS SIRANO) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoorParsel E
                  WHERE E.NOKTANO = T.K AND E.ADANO = T.A AND E.PARSELNO = T.P);

-- name: InsertKoordinatDetay
-- params: test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
SELECT V.ADA, V.NOKTANO, V.X, V.Y, V.LAYER, 2
FROM (SELECT CAST(? AS VARCHAR(50)) AS K) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADA, CAST(? AS VARCHAR(50)) AS NOKTANO,
             CAST(? AS DOUBLE PRECISION) AS X, CAST(? AS DOUBLE PRECISION) AS Y,
             CAST(? AS VARCHAR(50)) AS LAYER) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.NOKTANO = T.K);

-- name: InsertKoordinatKontrol
-- params: test_ada text, test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
SELECT V.ADA, V.NOKTANO, V.X, V.Y, V.LAYER, 3
FROM (SELECT CAST(? AS VARCHAR(50)) AS A, CAST(? AS VARCHAR(50)) AS K) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADA, CAST(? AS VARCHAR(50)) AS NOKTANO,
             CAST(? AS DOUBLE PRECISION) AS X, CAST(? AS DOUBLE PRECISION) AS Y,
             CAST(? AS VARCHAR(50)) AS LAYER) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.ADA = T.A AND E.NOKTANO = T.K);

-- name: SelectDonusumHata
SELECT COALESCE(DONUSUMHATA, 0) AS DHATA FROM tblListeProjeSabit ORDER BY ID;

-- name: SelectSayLayerHT
SELECT SAYFOTONOKTA, SAYFOTONOKTA_HT, SAYPRIZMNOKTA, SAYPRIZMNOKTA_HT, SAYTAKEONOKTA,
       SAYTAKEONOKTA_HT, SAYGPSNOKTA, SAYGPSNOKTA_HT, SAYELKTAKEONOKTA, SAYELKTAKEONOKTA_HT,
       SAYFOTOPAFTANOKTA, SAYFOTOPAFTANOKTA_HT, SAYPAFTANOKTA, SAYPAFTANOKTA_HT
FROM tblListeLayer ORDER BY ID;

-- name: SelectMiraMesafe
-- params: noktano text
SELECT MESAFE FROM tblMiraOkuma WHERE NOKTANO = CAST(? AS VARCHAR(50)) ORDER BY ID;

-- name: UpdateParselOlcekMeskun
-- params: olcek real, meskun int, eada text, eparsel text, emahid int
UPDATE tblParsel SET OLCEK = CAST(? AS DOUBLE PRECISION), MESKUN = CAST(? AS INTEGER)
WHERE ZEMINID IN (SELECT Z.ID FROM Zemin Z
                  WHERE COALESCE(Z.Ada, '0') = CAST(? AS VARCHAR(50))
                    AND Z.Parsel = CAST(? AS VARCHAR(50))
                    AND Z.MahalleKoyKodu = CAST(? AS INTEGER));

-- name: UpdateParselIcAlanYeni
-- params: alan real, ada text, parsel text
UPDATE tblParsel SET IcAlan = CAST(? AS DOUBLE PRECISION)
WHERE ADANO = CAST(? AS VARCHAR(50)) AND PARSELNO = CAST(? AS VARCHAR(50));

-- name: UpdateParselDisAlanYeni
-- params: alan real, ada text, parsel text
UPDATE tblParsel SET DisAlan = CAST(? AS DOUBLE PRECISION)
WHERE ADANO = CAST(? AS VARCHAR(50)) AND PARSELNO = CAST(? AS VARCHAR(50));

-- name: UpdateParselIcAlanEski
-- params: alan real, emahid int, eada text, eparsel text
UPDATE tblParsel SET IcAlan = CAST(? AS DOUBLE PRECISION)
WHERE ZEMINID IN (SELECT Z.ID FROM Zemin Z
                  WHERE Z.MahalleKoyKodu = CAST(? AS INTEGER)
                    AND COALESCE(Z.Ada, '0') = CAST(? AS VARCHAR(50))
                    AND Z.Parsel = CAST(? AS VARCHAR(50))
                    AND Z.KutukTip = 'Tapu Kütük');

-- name: UpdateParselDisAlanEski
-- params: alan real, emahid int, eada text, eparsel text
UPDATE tblParsel SET DisAlan = CAST(? AS DOUBLE PRECISION)
WHERE ZEMINID IN (SELECT Z.ID FROM Zemin Z
                  WHERE Z.MahalleKoyKodu = CAST(? AS INTEGER)
                    AND COALESCE(Z.Ada, '0') = CAST(? AS VARCHAR(50))
                    AND Z.Parsel = CAST(? AS VARCHAR(50))
                    AND Z.KutukTip = 'Tapu Kütük');

-- name: SelectParselTapu
-- params: eada text, eparsel text
SELECT ADANO, PARSELNO FROM vwParselTapu
WHERE COALESCE(EADA, '0') = CAST(? AS VARCHAR(50)) AND EPARSEL = CAST(? AS VARCHAR(50))
ORDER BY ID;

-- The fixed datasets of the data module.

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

-- name: qrMalik
SELECT MIN(H.Ad || ' ' || COALESCE(H.Soyad, '') || ': ' || COALESCE(H.BabaAd, '')) AS KISI,
       CASE WHEN COUNT(*) > 1 OR MAX(COALESCE(HC.N, 0)) > 1 THEN ' Müşt.' ELSE '' END AS MUST,
       COALESCE(NULLIF(Z.Ada, ''), '0') || '/' || Z.Parsel AS ADAPARSEL,
       CAST(Z.AnaTasinmazNitelik AS TEXT) AS Nitelik, Z.Yuzolcum
FROM Zemin Z
LEFT JOIN (SELECT ZeminRef, COUNT(*) AS N FROM ZeminHisse GROUP BY ZeminRef) HC ON HC.ZeminRef = Z.ID
LEFT JOIN ZeminHisse H ON H.ZeminRef = Z.ID
  AND LENGTH(COALESCE(H.Ad, '') || COALESCE(H.Soyad, '') || COALESCE(H.BabaAd, '')) =
      (SELECT MIN(LENGTH(COALESCE(R.Ad, '') || COALESCE(R.Soyad, '') || COALESCE(R.BabaAd, '')))
       FROM ZeminHisse R
       WHERE R.ZeminRef = Z.ID AND R.Ad IS NOT NULL
         AND LENGTH(TRIM(R.Ad || COALESCE(R.Soyad, '') || COALESCE(R.BabaAd, ''))) > 5)
GROUP BY Z.Ada, Z.Parsel, CAST(Z.AnaTasinmazNitelik AS TEXT), Z.Yuzolcum
ORDER BY MIN(Z.ID);

-- name: qrParselListe
SELECT M.MAHALLE, CAST(TP.ZEMINID AS DOUBLE PRECISION) AS ZEMINID, TP.ADANO, TP.PARSELNO,
       TP.YUZOLCUM, TP.PAFTANO, TP.NITELIK, TP.TABAKA, Z.MahalleKoyAdi,
       COALESCE(Z.Ada, '0') AS EAda, Z.Parsel AS EParsel, Z.PaftaNo AS EPaftaNo,
       Z.Yuzolcum AS EYuzolcum, Z.AnaTasinmazNitelik AS ENitelik, TP.ID, TP.TUTANAK, TP.ONAY
FROM tblParsel TP
LEFT OUTER JOIN tblMahalle M ON TP.MAHID = M.TAKBISID
LEFT OUTER JOIN Zemin Z ON TP.ZEMINID = Z.ID
ORDER BY NUMKEY(TP.ADANO) NULLS LAST, TP.ADANO, NUMKEY(TP.PARSELNO) NULLS LAST, TP.PARSELNO, TP.ID;

-- name: qrKomsuListe
SELECT TP.ID, TP.ADANO, TP.PARSELNO, TP.TABAKA, TPK.KOMSUAD, TPK.SINIRTIP, TPK.YON, TPK.TIP,
       TPK.ID AS KOMSUID
FROM tblParselKomsu TPK
INNER JOIN tblParsel TP ON TPK.PARSELID = TP.ID
LEFT JOIN tblListeSinirTip ST ON TPK.SINIRTIP = ST.ID
ORDER BY NUMKEY(TP.ADANO) NULLS LAST, TP.ADANO, NUMKEY(TP.PARSELNO) NULLS LAST, TP.PARSELNO, TPK.ID;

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

-- name: InsertMiraOkuma
-- params: noktano text(50), mesafe real
INSERT INTO tblMiraOkuma (NOKTANO, MESAFE) VALUES (?, ?);

-- name: CountProjectRows
SELECT 'tblAda' AS TABLO, COUNT(*) AS ADET FROM tblAda
UNION ALL SELECT 'tblParsel', COUNT(*) FROM tblParsel
UNION ALL SELECT 'tblParsel (Zemin eşleşen)', COUNT(*) FROM tblParsel WHERE ZEMINID IS NOT NULL
UNION ALL SELECT 'tblParselKomsu', COUNT(*) FROM tblParselKomsu
UNION ALL SELECT 'tblAdaKomsu', COUNT(*) FROM tblAdaKomsu
UNION ALL SELECT 'tblBina', COUNT(*) FROM tblBina
UNION ALL SELECT 'tblKoordinat', COUNT(*) FROM tblKoordinat;
