-- Many calls of one procedure as one statement, for the calls in flight of a write batch. Each
-- form takes one array per value of the procedure, in the procedure's order, element i of every
-- array being call i, and must leave exactly what the calls run one after another leave:
-- rows written in call order, a later call seeing what an earlier one wrote. Whenever that cannot
-- hold the statement must fail (a key twice in one statement, a call the procedure would refuse):
-- the writer then rolls it back and runs its calls one by one, so each is reported on its own.
-- A procedure without a form here is always called one by one.

-- batch: spParselYaz
-- The same parcel twice in one statement fails ("cannot affect row a second time").
INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PAFTANO, YUZOLCUM, TABAKA, EMAHID, EADA, EPARSEL,
                       IKINCIOLCU, ZEMINID, PARSELTIP)
SELECT c.mahid, c.ada, c.parsel, c.pafta, c.alan, c.tabaka, c.emahid, c.eada, c.eparsel, c.olcu2,
       z.id,
       CASE WHEN z.id IS NOT NULL THEN 1 WHEN COALESCE(c.eparsel, '') <> '' THEN 2 ELSE 3 END
FROM unnest($1::integer[], $2::text[], $3::text[], $4::text[], $5::double precision[],
            $6::text[], $7::integer[], $8::text[], $9::text[], $10::double precision[])
       WITH ORDINALITY AS c(mahid, ada, parsel, pafta, alan, tabaka, emahid, eada, eparsel, olcu2, n)
LEFT JOIN LATERAL (
  SELECT Z.ID FROM Zemin Z
  WHERE COALESCE(c.eparsel, '') <> '' AND Z.MahalleKoyKodu = c.emahid
    AND COALESCE(NULLIF(Z.Ada, ''), '0') = COALESCE(NULLIF(c.eada, ''), '0')
    AND Z.Parsel = c.eparsel
  ORDER BY CASE WHEN Z.KutukTip = 'Tapu Kütük' THEN 0 ELSE 1 END,
           CASE WHEN Z.AtZeminRef IS NULL THEN 0 ELSE 1 END, Z.ID
  LIMIT 1) z ON true
ORDER BY c.n
ON CONFLICT ((COALESCE(MAHID, -1)), ADANO, PARSELNO) DO UPDATE SET
  PAFTANO = excluded.PAFTANO, YUZOLCUM = excluded.YUZOLCUM, TABAKA = excluded.TABAKA,
  EMAHID = excluded.EMAHID, EADA = excluded.EADA, EPARSEL = excluded.EPARSEL,
  IKINCIOLCU = excluded.IKINCIOLCU, ZEMINID = excluded.ZEMINID, PARSELTIP = excluded.PARSELTIP;

-- batch: spParselKomsulari
-- A row is left out when the same row is already there or comes earlier in the statement. The
-- last select runs over every call (an aggregate) and fails when a call names no parcel of
-- tblParsel or no neighbourhood, which the procedure refuses; the insert then does not stay.
-- The lookups are kept per row (a scalar subquery; OFFSET 0 keeps the test a subquery), so they
-- use the indexes whatever the planner believes of the tables' sizes in the middle of a run.
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::integer[], $5::text[],
                       $6::text[], $7::integer[])
    WITH ORDINALITY AS c(mahid, ada, parsel, sinirtip, komsuad, yon, tip, n)),
r AS (
  SELECT c.n, (SELECT P.ID FROM tblParsel P
               WHERE P.MAHID = c.mahid AND P.ADANO = c.ada AND P.PARSELNO = c.parsel) AS parselid,
         c.komsuad, c.sinirtip, c.yon, c.tip
  FROM c),
ins AS (
  INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP)
  SELECT f.parselid, f.komsuad, f.sinirtip, f.yon, f.tip
  FROM (SELECT DISTINCT ON (r.parselid, r.komsuad, r.sinirtip, r.yon, r.tip) r.*
        FROM r WHERE r.parselid IS NOT NULL
        ORDER BY r.parselid, r.komsuad, r.sinirtip, r.yon, r.tip, r.n) f
  WHERE NOT EXISTS (SELECT 1 FROM tblParselKomsu K
                    WHERE K.PARSELID = f.parselid AND K.KOMSUAD IS NOT DISTINCT FROM f.komsuad
                      AND K.SINIRTIP IS NOT DISTINCT FROM f.sinirtip
                      AND K.YON IS NOT DISTINCT FROM f.yon AND K.TIP IS NOT DISTINCT FROM f.tip
                    OFFSET 0)
  ORDER BY f.n)
SELECT 1 / (CASE WHEN count(*) = count(r.parselid) THEN 1 ELSE 0 END) FROM r;

-- batch: spAdaYaz
-- The same block twice in one statement fails ("cannot affect row a second time").
INSERT INTO tblAda (MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO)
SELECT c.mahid, c.emahid, c.ada, c.alan, c.pafta
FROM unnest($1::integer[], $2::integer[], $3::text[], $4::double precision[], $5::text[])
       WITH ORDINALITY AS c(mahid, emahid, ada, alan, pafta, n)
ORDER BY c.n
ON CONFLICT ((COALESCE(MAHALLE_ID, -1)), ADANO) DO UPDATE SET
  EMAHALLE_ID = excluded.EMAHALLE_ID, ADAALAN = excluded.ADAALAN, PAFTANO = excluded.PAFTANO;

-- batch: spAdaKomsulari
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::text[], $5::integer[])
    WITH ORDINALITY AS c(mahid, ada, komsuad, yon, tip, n)),
ins AS (
  INSERT INTO tblAdaKomsu (MAHALLE_ID, ADANO, ADAID, KOMSUAD, YON, TIP)
  SELECT f.mahid, f.ada,
         (SELECT A.ID FROM tblAda A WHERE A.MAHALLE_ID = f.mahid AND A.ADANO = f.ada),
         f.komsuad, f.yon, f.tip
  FROM (SELECT DISTINCT ON (c.mahid, c.ada, c.komsuad, c.yon, c.tip) c.*
        FROM c WHERE c.mahid IS NOT NULL
        ORDER BY c.mahid, c.ada, c.komsuad, c.yon, c.tip, c.n) f
  -- With a block and a neighbour named, "IS NOT DISTINCT FROM" is "=", which the index on
  -- (ADANO, KOMSUAD) serves; only a row missing one of them reads the table.
  WHERE NOT EXISTS (SELECT 1 FROM tblAdaKomsu K
                    WHERE K.ADANO = f.ada AND K.KOMSUAD = f.komsuad AND K.MAHALLE_ID = f.mahid
                      AND K.YON IS NOT DISTINCT FROM f.yon AND K.TIP IS NOT DISTINCT FROM f.tip
                    OFFSET 0)
    AND (f.ada IS NOT NULL AND f.komsuad IS NOT NULL
         OR NOT EXISTS (SELECT 1 FROM tblAdaKomsu K
                        WHERE K.MAHALLE_ID = f.mahid AND K.ADANO IS NOT DISTINCT FROM f.ada
                          AND K.KOMSUAD IS NOT DISTINCT FROM f.komsuad
                          AND K.YON IS NOT DISTINCT FROM f.yon
                          AND K.TIP IS NOT DISTINCT FROM f.tip
                        OFFSET 0))
  ORDER BY f.n)
SELECT 1 / (CASE WHEN count(*) = count(c.mahid) THEN 1 ELSE 0 END) FROM c;

-- batch: spBinaYaz
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::text[], $5::text[],
                       $6::double precision[], $7::double precision[], $8::text[], $9::text[])
    WITH ORDINALITY AS c(mahid, ada, parsel, binano, tabaka, alan, icalan, nitelik, yil, n)),
ins AS (
  INSERT INTO tblBina (MAHID, ADANO, PARSELNO, BINANO, PARSELID, TABAKA, ALAN, PARSELICIALAN,
                       NITELIK, YIL)
  SELECT c.mahid, c.ada, c.parsel, c.binano,
         (SELECT P.ID FROM tblParsel P
          WHERE P.MAHID = c.mahid AND P.ADANO = c.ada AND P.PARSELNO = c.parsel),
         c.tabaka, c.alan, c.icalan, c.nitelik, c.yil
  FROM c ORDER BY c.n)
SELECT 1 / (CASE WHEN count(*) = count(c.mahid) THEN 1 ELSE 0 END) FROM c;

-- batch: spBinaOverlay
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::text[], $5::text[],
                       $6::double precision[], $7::integer[])
    WITH ORDINALITY AS c(mahid, ada, parsel, binano, komsuad, alan, tip, n)),
ins AS (
  INSERT INTO tblBinaOverlap (MAHID, ADANO, PARSELNO, BINANO, PARSELID, KOMSUAD, ALAN, TIP)
  SELECT c.mahid, c.ada, c.parsel, c.binano,
         (SELECT P.ID FROM tblParsel P
          WHERE P.MAHID = c.mahid AND P.ADANO = c.ada AND P.PARSELNO = c.parsel),
         c.komsuad, c.alan, c.tip
  FROM c ORDER BY c.n)
SELECT 1 / (CASE WHEN count(*) = count(c.mahid) THEN 1 ELSE 0 END) FROM c;

-- batch: spIrtifakYaz
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::text[], $5::text[],
                       $6::double precision[], $7::double precision[])
    WITH ORDINALITY AS c(mahid, ada, parsel, irtifakno, tabaka, alan, yuklualan, n)),
ins AS (
  INSERT INTO TblParselIrtifak (MAHID, ADANO, PARSELNO, PARSELID, IRTIFAKNO, TABAKA, IRTIFAKALAN,
                                YUKLUALAN)
  SELECT c.mahid, c.ada, c.parsel,
         (SELECT P.ID FROM tblParsel P
          WHERE P.MAHID = c.mahid AND P.ADANO = c.ada AND P.PARSELNO = c.parsel),
         c.irtifakno, c.tabaka, c.alan, c.yuklualan
  FROM c ORDER BY c.n)
SELECT 1 / (CASE WHEN count(*) = count(c.mahid) THEN 1 ELSE 0 END) FROM c;

-- batch: spTescilsizYaz
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::text[], $5::text[])
    WITH ORDINALITY AS c(mahid, ada, parsel, tabaka, tur, n)),
ins AS (
  INSERT INTO tblParselTescilsiz (MAHID, ADANO, PARSELNO, PARSELID, TABAKA, TUR)
  SELECT f.mahid, f.ada, f.parsel,
         (SELECT P.ID FROM tblParsel P
          WHERE P.MAHID = f.mahid AND P.ADANO = f.ada AND P.PARSELNO = f.parsel),
         f.tabaka, f.tur
  FROM (SELECT DISTINCT ON (c.mahid, c.ada, c.parsel, c.tabaka, c.tur) c.*
        FROM c WHERE c.mahid IS NOT NULL
        ORDER BY c.mahid, c.ada, c.parsel, c.tabaka, c.tur, c.n) f
  WHERE NOT EXISTS (SELECT 1 FROM tblParselTescilsiz T
                    WHERE T.MAHID = f.mahid AND T.ADANO IS NOT DISTINCT FROM f.ada
                      AND T.PARSELNO IS NOT DISTINCT FROM f.parsel
                      AND T.TABAKA IS NOT DISTINCT FROM f.tabaka
                      AND T.TUR IS NOT DISTINCT FROM f.tur
                    OFFSET 0)
  ORDER BY f.n)
SELECT 1 / (CASE WHEN count(*) = count(c.mahid) THEN 1 ELSE 0 END) FROM c;

-- batch: spMukererYaz
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::integer[], $5::text[],
                       $6::text[], $7::text[], $8::double precision[], $9::double precision[],
                       $10::integer[])
    WITH ORDINALITY AS c(emahid, eada, eparsel, mahid, ada, parsel, mkrad, parselalan, mkralan,
                         tamami, n)),
ins AS (
  INSERT INTO TblParselMukerrer (EMAHID, EADA, EPARSEL, MAHID, ADANO, PARSELNO, PARSELID, MKRAD,
                                 PARSELALAN, MKRALAN, TAMAMI)
  SELECT c.emahid, c.eada, c.eparsel, c.mahid, c.ada, c.parsel,
         (SELECT P.ID FROM tblParsel P
          WHERE P.MAHID = c.mahid AND P.ADANO = c.ada AND P.PARSELNO = c.parsel),
         c.mkrad, c.parselalan, c.mkralan, c.tamami
  FROM c ORDER BY c.n)
SELECT 1 / (CASE WHEN count(*) = count(c.mahid) THEN 1 ELSE 0 END) FROM c;

-- batch: spMuhdesatYaz
WITH c AS (
  SELECT * FROM unnest($1::integer[], $2::text[], $3::text[], $4::text[], $5::text[], $6::text[],
                       $7::integer[], $8::text[])
    WITH ORDINALITY AS c(mahid, ada, parsel, malik, tckimlik, nitelik, yil, mevkii, n)),
ins AS (
  INSERT INTO tblParselMuhdesat (MAHID, ADANO, PARSELNO, PARSELID, MALIK, TCKIMLIK, NITELIK, YIL,
                                 MEVKII)
  SELECT f.mahid, f.ada, f.parsel,
         (SELECT P.ID FROM tblParsel P
          WHERE P.MAHID = f.mahid AND P.ADANO = f.ada AND P.PARSELNO = f.parsel),
         f.malik, f.tckimlik, f.nitelik, f.yil, f.mevkii
  FROM (SELECT DISTINCT ON (c.mahid, c.ada, c.parsel, c.malik, c.tckimlik, c.nitelik, c.yil,
                            c.mevkii) c.*
        FROM c WHERE c.mahid IS NOT NULL
        ORDER BY c.mahid, c.ada, c.parsel, c.malik, c.tckimlik, c.nitelik, c.yil, c.mevkii,
                 c.n) f
  WHERE NOT EXISTS (SELECT 1 FROM tblParselMuhdesat M
                    WHERE M.MAHID = f.mahid AND M.ADANO IS NOT DISTINCT FROM f.ada
                      AND M.PARSELNO IS NOT DISTINCT FROM f.parsel
                      AND M.MALIK IS NOT DISTINCT FROM f.malik
                      AND M.TCKIMLIK IS NOT DISTINCT FROM f.tckimlik
                      AND M.NITELIK IS NOT DISTINCT FROM f.nitelik
                      AND M.YIL IS NOT DISTINCT FROM f.yil AND M.MEVKII IS NOT DISTINCT FROM f.mevkii
                    OFFSET 0)
  ORDER BY f.n)
SELECT 1 / (CASE WHEN count(*) = count(c.mahid) THEN 1 ELSE 0 END) FROM c;
