-- Procedure bodies for SQLite, which has no stored procedures: the data layer runs the
-- statements of a body in order (inside one savepoint when more than one of them writes), with
-- the values bound by name
-- (the names of procedures.txt). "-- require: text" before a SELECT makes the call fail with
-- that text (values put in for {name}) when the SELECT returns no row.
-- The same rules as the PostgreSQL functions (functions.sql).

-- procedure: spParselYaz
INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PAFTANO, YUZOLCUM, TABAKA, EMAHID, EADA, EPARSEL,
                       IKINCIOLCU, ZEMINID, PARSELTIP)
SELECT :mahid, :ada, :parsel, :pafta, :alan, :tabaka, :emahid, :eada, :eparsel, :olcu2, M.ID,
       CASE WHEN M.ID IS NOT NULL THEN 1 WHEN COALESCE(:eparsel, '') <> '' THEN 2 ELSE 3 END
FROM (SELECT (SELECT Z.ID FROM Zemin Z
              WHERE Z.MahalleKoyKodu = :emahid AND COALESCE(:eparsel, '') <> ''
                AND COALESCE(NULLIF(Z.Ada, ''), '0') = COALESCE(NULLIF(:eada, ''), '0')
                AND Z.Parsel = :eparsel
              ORDER BY CASE WHEN Z.KutukTip = 'Tapu Kütük' THEN 0 ELSE 1 END,
                       CASE WHEN Z.AtZeminRef IS NULL THEN 0 ELSE 1 END, Z.ID
              LIMIT 1) AS ID) M
WHERE true
ON CONFLICT (IFNULL(MAHID, -1), ADANO, PARSELNO) DO UPDATE SET
  PAFTANO = excluded.PAFTANO, YUZOLCUM = excluded.YUZOLCUM, TABAKA = excluded.TABAKA,
  EMAHID = excluded.EMAHID, EADA = excluded.EADA, EPARSEL = excluded.EPARSEL,
  IKINCIOLCU = excluded.IKINCIOLCU, ZEMINID = excluded.ZEMINID, PARSELTIP = excluded.PARSELTIP;

-- procedure: spAdaYaz
INSERT INTO tblAda (MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO)
VALUES (:mahid, :emahid, :ada, :alan, :pafta)
ON CONFLICT (IFNULL(MAHALLE_ID, -1), ADANO) DO UPDATE SET
  EMAHALLE_ID = excluded.EMAHALLE_ID, ADAALAN = excluded.ADAALAN, PAFTANO = excluded.PAFTANO;

-- procedure: spAdaListeDoldur
INSERT INTO tblAda (MAHALLE_ID, ADANO, ADAALAN, EMAHALLE_ID, PAFTANO)
SELECT P.MAHID, P.ADANO, SUM(P.YUZOLCUM), MIN(P.EMAHID), MIN(P.PAFTANO)
FROM tblParsel P
-- The IFNULL terms let the test use uxAda; without them it reads tblAda for every parcel.
WHERE NOT EXISTS (SELECT 1 FROM tblAda A
                  WHERE IFNULL(A.MAHALLE_ID, -1) = IFNULL(P.MAHID, -1) AND A.ADANO = P.ADANO
                    AND A.MAHALLE_ID IS P.MAHID)
GROUP BY P.MAHID, P.ADANO;

-- procedure: spParselKomsulari
-- require: spParselKomsulari: {ada}/{parsel} parseli (mahalle {mahid}) tblParsel'de yok
SELECT ID FROM tblParsel WHERE MAHID = :mahid AND ADANO = :ada AND PARSELNO = :parsel;
INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP)
SELECT P.ID, :komsuad, :sinirtip, :yon, :tip FROM tblParsel P
WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel
  AND NOT EXISTS (SELECT 1 FROM tblParselKomsu K
                  WHERE K.PARSELID = P.ID AND K.KOMSUAD IS :komsuad AND K.SINIRTIP IS :sinirtip
                    AND K.YON IS :yon AND K.TIP IS :tip);

-- procedure: spAdaKomsulari
INSERT INTO tblAdaKomsu (MAHALLE_ID, ADANO, ADAID, KOMSUAD, YON, TIP)
SELECT :mahid, :ada, (SELECT A.ID FROM tblAda A WHERE A.MAHALLE_ID = :mahid AND A.ADANO = :ada),
       :komsuad, :yon, :tip
WHERE NOT EXISTS (SELECT 1 FROM tblAdaKomsu K
                  WHERE K.MAHALLE_ID = :mahid AND K.ADANO IS :ada AND K.KOMSUAD IS :komsuad
                    AND K.YON IS :yon AND K.TIP IS :tip);

-- procedure: spBinaYaz
INSERT INTO tblBina (MAHID, ADANO, PARSELNO, BINANO, PARSELID, TABAKA, ALAN, PARSELICIALAN, NITELIK, YIL)
VALUES (:mahid, :ada, :parsel, :binano,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :tabaka, :alan, :icalan, :nitelik, :yil);

-- procedure: spBinaOverlay
INSERT INTO tblBinaOverlap (MAHID, ADANO, PARSELNO, BINANO, PARSELID, KOMSUAD, ALAN, TIP)
VALUES (:mahid, :ada, :parsel, :binano,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :komsuad, :alan, :tip);

-- procedure: spIrtifakYaz
INSERT INTO TblParselIrtifak (MAHID, ADANO, PARSELNO, PARSELID, IRTIFAKNO, TABAKA, IRTIFAKALAN, YUKLUALAN)
VALUES (:mahid, :ada, :parsel,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :irtifakno, :tabaka, :alan, :yuklualan);

-- procedure: spTescilsizYaz
INSERT INTO tblParselTescilsiz (MAHID, ADANO, PARSELNO, PARSELID, TABAKA, TUR)
SELECT :mahid, :ada, :parsel,
       (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
       :tabaka, :tur
WHERE NOT EXISTS (SELECT 1 FROM tblParselTescilsiz T
                  WHERE T.MAHID = :mahid AND T.ADANO IS :ada AND T.PARSELNO IS :parsel
                    AND T.TABAKA IS :tabaka AND T.TUR IS :tur);

-- procedure: spMukererYaz
INSERT INTO TblParselMukerrer (EMAHID, EADA, EPARSEL, MAHID, ADANO, PARSELNO, PARSELID, MKRAD,
                               PARSELALAN, MKRALAN, TAMAMI)
VALUES (:emahid, :eada, :eparsel, :mahid, :ada, :parsel,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :mkrad, :parselalan, :mkralan, :tamami);

-- procedure: spMuhdesatYaz
INSERT INTO tblParselMuhdesat (MAHID, ADANO, PARSELNO, PARSELID, MALIK, TCKIMLIK, NITELIK, YIL, MEVKII)
SELECT :mahid, :ada, :parsel,
       (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
       :malik, :tckimlik, :nitelik, :yil, :mevkii
WHERE NOT EXISTS (SELECT 1 FROM tblParselMuhdesat M
                  WHERE M.MAHID = :mahid AND M.ADANO IS :ada AND M.PARSELNO IS :parsel
                    AND M.MALIK IS :malik AND M.TCKIMLIK IS :tckimlik AND M.NITELIK IS :nitelik
                    AND M.YIL IS :yil AND M.MEVKII IS :mevkii);
