-- Procedures of this operation folder, one section each (format: src/data/schema/procedures.sql).

-- procedure: spMuhdesatYaz(mahid int!, ada text(255), parsel text(255), malik text, tckimlik text, nitelik text, yil int, mevkii text)
-- sqlite:
INSERT INTO tblParselMuhdesat (MAHID, ADANO, PARSELNO, PARSELID, MALIK, TCKIMLIK, NITELIK, YIL, MEVKII)
SELECT :mahid, :ada, :parsel,
       (SELECT P.ID FROM tblParsel P WHERE P.MAHID = :mahid AND P.ADANO = :ada AND P.PARSELNO = :parsel),
       :malik, :tckimlik, :nitelik, :yil, :mevkii
WHERE NOT EXISTS (SELECT 1 FROM tblParselMuhdesat M
                  WHERE M.MAHID = :mahid AND M.ADANO IS :ada AND M.PARSELNO IS :parsel
                    AND M.MALIK IS :malik AND M.TCKIMLIK IS :tckimlik AND M.NITELIK IS :nitelik
                    AND M.YIL IS :yil AND M.MEVKII IS :mevkii);
-- postgresql:
CREATE FUNCTION spMuhdesatYaz(p_mahid integer, p_ada text, p_parsel text, p_malik text,
                              p_tckimlik text, p_nitelik text, p_yil integer, p_mevkii text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_mahid IS NULL THEN
    RAISE EXCEPTION 'spMuhdesatYaz için mahalle kodu gerekli (1. değer boş)';
  END IF;
  INSERT INTO tblParselMuhdesat (MAHID, ADANO, PARSELNO, PARSELID, MALIK, TCKIMLIK, NITELIK, YIL, MEVKII)
  SELECT p_mahid, p_ada, p_parsel,
         (SELECT P.ID FROM tblParsel P WHERE P.MAHID = p_mahid AND P.ADANO = p_ada AND P.PARSELNO = p_parsel),
         p_malik, p_tckimlik, p_nitelik, p_yil, p_mevkii
  WHERE NOT EXISTS (SELECT 1 FROM tblParselMuhdesat M
                    WHERE M.MAHID = p_mahid AND M.ADANO IS NOT DISTINCT FROM p_ada
                      AND M.PARSELNO IS NOT DISTINCT FROM p_parsel
                      AND M.MALIK IS NOT DISTINCT FROM p_malik
                      AND M.TCKIMLIK IS NOT DISTINCT FROM p_tckimlik
                      AND M.NITELIK IS NOT DISTINCT FROM p_nitelik
                      AND M.YIL IS NOT DISTINCT FROM p_yil AND M.MEVKII IS NOT DISTINCT FROM p_mevkii);
END $$;
-- batch:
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
