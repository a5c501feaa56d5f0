-- Procedures of this operation folder, one section each (format: src/data/schema/procedures.sql).

-- procedure: spParselKomsulari(mahid int!, ada text(255), parsel text(255), sinirtip int, komsuad text(500), yon text(50), tip int)
-- sqlite:
-- require: spParselKomsulari: {ada}/{parsel} parseli (mahalle {mahid}) tblParsel'de yok
SELECT ID FROM tblParsel WHERE MAHID = :mahid AND ADANO = :ada AND PARSELNO = :parsel;
INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP)
SELECT P.ID, :komsuad, :sinirtip, :yon, :tip FROM tblParsel P
WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel
  AND NOT EXISTS (SELECT 1 FROM tblParselKomsu K
                  WHERE K.PARSELID = P.ID AND K.KOMSUAD IS :komsuad AND K.SINIRTIP IS :sinirtip
                    AND K.YON IS :yon AND K.TIP IS :tip);
-- postgresql:
CREATE FUNCTION spParselKomsulari(p_mahid integer, p_ada text, p_parsel text, p_sinirtip integer,
                                  p_komsuad text, p_yon text, p_tip integer) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_parsel integer;
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spParselKomsulari için mahalle kodu gerekli (1. değer boş)';
  END IF;
  SELECT ID INTO v_parsel FROM tblParsel WHERE MAHID = p_mahid AND ADANO = p_ada AND PARSELNO = p_parsel;
  IF v_parsel IS NULL THEN
    RAISE EXCEPTION 'spParselKomsulari: %/% parseli (mahalle %) tblParsel''de yok',
      p_ada, p_parsel, p_mahid;
  END IF;
  INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP)
  SELECT v_parsel, p_komsuad, p_sinirtip, p_yon, p_tip
  WHERE NOT EXISTS (SELECT 1 FROM tblParselKomsu K
                    WHERE K.PARSELID = v_parsel AND K.KOMSUAD IS NOT DISTINCT FROM p_komsuad
                      AND K.SINIRTIP IS NOT DISTINCT FROM p_sinirtip
                      AND K.YON IS NOT DISTINCT FROM p_yon AND K.TIP IS NOT DISTINCT FROM p_tip);
END $$;
-- batch:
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

-- procedure: spAdaKomsulari(mahid int!, ada text(255), komsuad text(500), yon text(50), tip int)
-- sqlite:
INSERT INTO tblAdaKomsu (MAHALLE_ID, ADANO, ADAID, KOMSUAD, YON, TIP)
SELECT :mahid, :ada, (SELECT A.ID FROM tblAda A WHERE A.MAHALLE_ID = :mahid AND A.ADANO = :ada),
       :komsuad, :yon, :tip
WHERE NOT EXISTS (SELECT 1 FROM tblAdaKomsu K
                  WHERE K.MAHALLE_ID = :mahid AND K.ADANO IS :ada AND K.KOMSUAD IS :komsuad
                    AND K.YON IS :yon AND K.TIP IS :tip);
-- postgresql:
CREATE FUNCTION spAdaKomsulari(p_mahid integer, p_ada text, p_komsuad text, p_yon text,
                               p_tip integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spAdaKomsulari için mahalle kodu gerekli (1. değer boş)';
  END IF;
  INSERT INTO tblAdaKomsu (MAHALLE_ID, ADANO, ADAID, KOMSUAD, YON, TIP)
  SELECT p_mahid, p_ada, (SELECT A.ID FROM tblAda A WHERE A.MAHALLE_ID = p_mahid AND A.ADANO = p_ada),
         p_komsuad, p_yon, p_tip
  -- With a block and a neighbour named, "IS NOT DISTINCT FROM" is "=", which the index on
  -- (ADANO, KOMSUAD) serves; only a row missing one of them reads the table.
  WHERE NOT EXISTS (SELECT 1 FROM tblAdaKomsu K
                    WHERE K.ADANO = p_ada AND K.KOMSUAD = p_komsuad AND K.MAHALLE_ID = p_mahid
                      AND K.YON IS NOT DISTINCT FROM p_yon AND K.TIP IS NOT DISTINCT FROM p_tip)
    AND (p_ada IS NOT NULL AND p_komsuad IS NOT NULL
         OR NOT EXISTS (SELECT 1 FROM tblAdaKomsu K
                        WHERE K.MAHALLE_ID = p_mahid AND K.ADANO IS NOT DISTINCT FROM p_ada
                          AND K.KOMSUAD IS NOT DISTINCT FROM p_komsuad
                          AND K.YON IS NOT DISTINCT FROM p_yon
                          AND K.TIP IS NOT DISTINCT FROM p_tip));
END $$;
-- batch:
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
