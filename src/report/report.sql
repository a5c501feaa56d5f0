-- Statements of the renewal report, by name, shared by both backends. Each entry: "-- name: X",
-- then the statement ending with ";". A name may stand in one file only.

-- name: ReportParcels
SELECT P.ID, P.ADANO, P.PARSELNO, P.PAFTANO, P.EADA, P.EPARSEL, P.PARSELTIP,
       Z.Yuzolcum AS TAPUALAN, P.YUZOLCUM, P.OLCEK, P.MESKUN,
       ROUND2(COALESCE(P.YUZOLCUM, 0) - Z.Yuzolcum) AS FARK,
       CASE WHEN Z.Yuzolcum IS NULL OR Z.Yuzolcum < 0 OR P.OLCEK IS NULL OR P.OLCEK < 0 THEN NULL
            ELSE ABS(ROUND2(CASE WHEN P.MESKUN = 1
                                 THEN 0.013 * SQRT(P.OLCEK * Z.Yuzolcum) + 0.0003 * Z.Yuzolcum
                                 ELSE 0.0004 * P.OLCEK * SQRT(Z.Yuzolcum) + 0.0003 * Z.Yuzolcum END))
       END AS TECVIZ,
       Z.Ada AS ZADA, Z.Parsel AS ZPARSEL, P.MAHID,
       (SELECT MIN(M.MAHALLE) FROM tblMahalle M WHERE M.TAKBISID = P.MAHID) AS MAHALLE
FROM tblParsel P
LEFT JOIN Zemin Z ON Z.ID = P.ZEMINID
ORDER BY COALESCE(P.MAHID, -1), P.ADANO, P.PARSELNO, P.ID;

-- name: ReportParcelCount
SELECT COUNT(*) AS ADET FROM tblParsel;

-- The layer of the new neighbourhoods' outlines, whose tag value is their MAHID.
-- name: ReportNeighbourhoodLayer
SELECT YENIMAHALLE FROM tblListeLayer ORDER BY ID;

-- name: ReportBlockCount
SELECT COUNT(*) AS ADET FROM tblAda;

-- The owners of the parcels whose ID lies between the two values.
-- name: ReportOwners
-- params: first int, last int
SELECT P.ID AS PARSELID, H.Ad AS AD, H.Soyad AS SOYAD
FROM tblParsel P JOIN ZeminHisse H ON H.ZeminRef = P.ZEMINID
WHERE P.ID BETWEEN CAST(:first AS INTEGER) AND CAST(:last AS INTEGER)
  AND NOT EXISTS (SELECT 1 FROM Tblparselmalik M WHERE M.PARSELID = P.ID)
UNION ALL
SELECT M.PARSELID, K.AD, K.SOYAD
FROM Tblparselmalik M JOIN tblListeKisi K ON K.ID = M.KISIID
WHERE M.PARSELID BETWEEN CAST(:first AS INTEGER) AND CAST(:last AS INTEGER)
ORDER BY 1, 2, 3;

-- The neighbours of the parcels whose ID lies between the two values.
-- name: ReportNeighbours
-- params: first int, last int
SELECT K.PARSELID, K.KOMSUAD, K.YON, K.SINIRTIP, T.SINIRTIP AS TIPAD, K.TIP
FROM tblParselKomsu K LEFT JOIN tblListeSinirTip T ON T.ID = K.SINIRTIP
WHERE K.PARSELID BETWEEN CAST(:first AS INTEGER) AND CAST(:last AS INTEGER)
ORDER BY K.PARSELID, K.ID;

-- A row when the project has any neighbour row at all.
-- name: ReportAnyNeighbour
SELECT 1 AS VAR FROM tblParselKomsu LIMIT 1;

-- name: ReportBuildingsOutside
SELECT ADANO, PARSELNO, BINANO, MAX(ALAN) AS ALAN, MAHID, MAX(PARSELID) AS PARSELID
FROM tblBina
GROUP BY MAHID, ADANO, PARSELNO, BINANO
HAVING MAX(COALESCE(PARSELICIALAN, 0)) = 0
ORDER BY ADANO, PARSELNO, BINANO, MAHID;

-- name: ReportEncroachments
SELECT ADANO, PARSELNO, BINANO, KOMSUAD, ALAN, MAHID, PARSELID FROM tblBinaOverlap ORDER BY ID;

-- name: ReportUnregisteredWays
SELECT ADANO, PARSELNO, TUR, TABAKA, MAHID, PARSELID FROM tblParselTescilsiz ORDER BY ID;
