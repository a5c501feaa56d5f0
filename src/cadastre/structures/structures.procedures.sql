-- Procedures of this operation folder, one section each (format: src/data/schema/procedures.sql).

-- procedure: spBinaYaz(mahid int!, ada text(255), parsel text(255), binano text(50), tabaka text, alan real, icalan real, nitelik text(500), yil text(50))
-- sqlite:
INSERT INTO tblBina (MAHID, ADANO, PARSELNO, BINANO, PARSELID, TABAKA, ALAN, PARSELICIALAN, NITELIK, YIL)
VALUES (:mahid, :ada, :parsel, :binano,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :tabaka, :alan, :icalan, :nitelik, :yil);
-- postgresql:
CREATE FUNCTION spBinaYaz(p_mahid integer, p_ada text, p_parsel text, p_binano text, p_tabaka text,
                          p_alan double precision, p_icalan double precision, p_nitelik text,
                          p_yil text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spBinaYaz için mahalle kodu gerekli (1. değer boş)';
  END IF;
  INSERT INTO tblBina (MAHID, ADANO, PARSELNO, BINANO, PARSELID, TABAKA, ALAN, PARSELICIALAN, NITELIK, YIL)
  VALUES (p_mahid, p_ada, p_parsel, p_binano,
          (SELECT P.ID FROM tblParsel P WHERE P.MAHID = p_mahid AND P.ADANO = p_ada AND P.PARSELNO = p_parsel),
          p_tabaka, p_alan, p_icalan, p_nitelik, p_yil);
END $$;
-- batch:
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

-- procedure: spBinaOverlay(mahid int!, ada text(255), parsel text(255), binano text(50), komsuad text(500), alan real, tip int)
-- sqlite:
INSERT INTO tblBinaOverlap (MAHID, ADANO, PARSELNO, BINANO, PARSELID, KOMSUAD, ALAN, TIP)
VALUES (:mahid, :ada, :parsel, :binano,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :komsuad, :alan, :tip);
-- postgresql:
CREATE FUNCTION spBinaOverlay(p_mahid integer, p_ada text, p_parsel text, p_binano text,
                              p_komsuad text, p_alan double precision, p_tip integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spBinaOverlay için mahalle kodu gerekli (1. değer boş)';
  END IF;
  INSERT INTO tblBinaOverlap (MAHID, ADANO, PARSELNO, BINANO, PARSELID, KOMSUAD, ALAN, TIP)
  VALUES (p_mahid, p_ada, p_parsel, p_binano,
          (SELECT P.ID FROM tblParsel P WHERE P.MAHID = p_mahid AND P.ADANO = p_ada AND P.PARSELNO = p_parsel),
          p_komsuad, p_alan, p_tip);
END $$;
-- batch:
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

-- procedure: spIrtifakYaz(mahid int!, ada text(255), parsel text(255), irtifakno text(500), tabaka text, alan real, yuklualan real)
-- sqlite:
INSERT INTO TblParselIrtifak (MAHID, ADANO, PARSELNO, PARSELID, IRTIFAKNO, TABAKA, IRTIFAKALAN, YUKLUALAN)
VALUES (:mahid, :ada, :parsel,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :irtifakno, :tabaka, :alan, :yuklualan);
-- postgresql:
CREATE FUNCTION spIrtifakYaz(p_mahid integer, p_ada text, p_parsel text, p_irtifakno text,
                             p_tabaka text, p_alan double precision, p_yuklualan double precision)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spIrtifakYaz için mahalle kodu gerekli (1. değer boş)';
  END IF;
  INSERT INTO TblParselIrtifak (MAHID, ADANO, PARSELNO, PARSELID, IRTIFAKNO, TABAKA, IRTIFAKALAN, YUKLUALAN)
  VALUES (p_mahid, p_ada, p_parsel,
          (SELECT P.ID FROM tblParsel P WHERE P.MAHID = p_mahid AND P.ADANO = p_ada AND P.PARSELNO = p_parsel),
          p_irtifakno, p_tabaka, p_alan, p_yuklualan);
END $$;
-- batch:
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

-- procedure: spTescilsizYaz(mahid int!, ada text(255), parsel text(255), tabaka text, tur text(10))
-- sqlite:
INSERT INTO tblParselTescilsiz (MAHID, ADANO, PARSELNO, PARSELID, TABAKA, TUR)
SELECT :mahid, :ada, :parsel,
       (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
       :tabaka, :tur
WHERE NOT EXISTS (SELECT 1 FROM tblParselTescilsiz T
                  WHERE T.MAHID = :mahid AND T.ADANO IS :ada AND T.PARSELNO IS :parsel
                    AND T.TABAKA IS :tabaka AND T.TUR IS :tur);
-- postgresql:
CREATE FUNCTION spTescilsizYaz(p_mahid integer, p_ada text, p_parsel text, p_tabaka text,
                               p_tur text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spTescilsizYaz için mahalle kodu gerekli (1. değer boş)';
  END IF;
  INSERT INTO tblParselTescilsiz (MAHID, ADANO, PARSELNO, PARSELID, TABAKA, TUR)
  SELECT p_mahid, p_ada, p_parsel,
         (SELECT P.ID FROM tblParsel P WHERE P.MAHID = p_mahid AND P.ADANO = p_ada AND P.PARSELNO = p_parsel),
         p_tabaka, p_tur
  WHERE NOT EXISTS (SELECT 1 FROM tblParselTescilsiz T
                    WHERE T.MAHID = p_mahid AND T.ADANO IS NOT DISTINCT FROM p_ada
                      AND T.PARSELNO IS NOT DISTINCT FROM p_parsel
                      AND T.TABAKA IS NOT DISTINCT FROM p_tabaka AND T.TUR IS NOT DISTINCT FROM p_tur);
END $$;
-- batch:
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

-- procedure: spMukererYaz(emahid int, eada text(50), eparsel text(50), mahid int!, ada text(255), parsel text(255), mkrad text(50), parselalan real, mkralan real, tamami int)
-- sqlite:
INSERT INTO TblParselMukerrer (EMAHID, EADA, EPARSEL, MAHID, ADANO, PARSELNO, PARSELID, MKRAD,
                               PARSELALAN, MKRALAN, TAMAMI)
VALUES (:emahid, :eada, :eparsel, :mahid, :ada, :parsel,
        (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
        :mkrad, :parselalan, :mkralan, :tamami);
-- postgresql:
CREATE FUNCTION spMukererYaz(p_emahid integer, p_eada text, p_eparsel text, p_mahid integer,
                             p_ada text, p_parsel text, p_mkrad text, p_parselalan double precision,
                             p_mkralan double precision, p_tamami integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spMukererYaz için mahalle kodu gerekli (4. değer boş)';
  END IF;
  INSERT INTO TblParselMukerrer (EMAHID, EADA, EPARSEL, MAHID, ADANO, PARSELNO, PARSELID, MKRAD,
                                 PARSELALAN, MKRALAN, TAMAMI)
  VALUES (p_emahid, p_eada, p_eparsel, p_mahid, p_ada, p_parsel,
          (SELECT P.ID FROM tblParsel P WHERE P.MAHID = p_mahid AND P.ADANO = p_ada AND P.PARSELNO = p_parsel),
          p_mkrad, p_parselalan, p_mkralan, p_tamami);
END $$;
-- batch:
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
