-- Procedures of this operation folder, one section each (format: src/data/schema/procedures.sql).

-- procedure: spParselYaz(mahid int, ada text(255), parsel text(255), pafta text, alan real, tabaka text, emahid int, eada text(50), eparsel text(50), olcu2 real)
-- sqlite:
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
-- postgresql:
CREATE FUNCTION spParselYaz(p_mahid integer, p_ada text, p_parsel text, p_pafta text,
                            p_alan double precision, p_tabaka text, p_emahid integer, p_eada text,
                            p_eparsel text, p_olcu2 double precision) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_zemin bigint;
BEGIN
  IF COALESCE(p_eparsel, '') <> '' THEN
    SELECT Z.ID INTO v_zemin FROM Zemin Z
    WHERE Z.MahalleKoyKodu = p_emahid
      AND COALESCE(NULLIF(Z.Ada, ''), '0') = COALESCE(NULLIF(p_eada, ''), '0')
      AND Z.Parsel = p_eparsel
    ORDER BY CASE WHEN Z.KutukTip = 'Tapu Kütük' THEN 0 ELSE 1 END,
             CASE WHEN Z.AtZeminRef IS NULL THEN 0 ELSE 1 END, Z.ID
    LIMIT 1;
  END IF;
  INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PAFTANO, YUZOLCUM, TABAKA, EMAHID, EADA, EPARSEL,
                         IKINCIOLCU, ZEMINID, PARSELTIP)
  VALUES (p_mahid, p_ada, p_parsel, p_pafta, p_alan, p_tabaka, p_emahid, p_eada, p_eparsel, p_olcu2,
          v_zemin,
          CASE WHEN v_zemin IS NOT NULL THEN 1 WHEN COALESCE(p_eparsel, '') <> '' THEN 2 ELSE 3 END)
  ON CONFLICT ((COALESCE(MAHID, -1)), ADANO, PARSELNO) DO UPDATE SET
    PAFTANO = excluded.PAFTANO, YUZOLCUM = excluded.YUZOLCUM, TABAKA = excluded.TABAKA,
    EMAHID = excluded.EMAHID, EADA = excluded.EADA, EPARSEL = excluded.EPARSEL,
    IKINCIOLCU = excluded.IKINCIOLCU, ZEMINID = excluded.ZEMINID, PARSELTIP = excluded.PARSELTIP;
END $$;
-- batch:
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

-- procedure: spAdaYaz(mahid int, emahid int, ada text(255), alan real, pafta text)
-- sqlite:
INSERT INTO tblAda (MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO)
VALUES (:mahid, :emahid, :ada, :alan, :pafta)
ON CONFLICT (IFNULL(MAHALLE_ID, -1), ADANO) DO UPDATE SET
  EMAHALLE_ID = excluded.EMAHALLE_ID, ADAALAN = excluded.ADAALAN, PAFTANO = excluded.PAFTANO;
-- postgresql:
CREATE FUNCTION spAdaYaz(p_mahid integer, p_emahid integer, p_ada text, p_alan double precision,
                         p_pafta text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO tblAda (MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO)
  VALUES (p_mahid, p_emahid, p_ada, p_alan, p_pafta)
  ON CONFLICT ((COALESCE(MAHALLE_ID, -1)), ADANO) DO UPDATE SET
    EMAHALLE_ID = excluded.EMAHALLE_ID, ADAALAN = excluded.ADAALAN, PAFTANO = excluded.PAFTANO;
END $$;
-- batch:
-- The same block twice in one statement fails ("cannot affect row a second time").
INSERT INTO tblAda (MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO)
SELECT c.mahid, c.emahid, c.ada, c.alan, c.pafta
FROM unnest($1::integer[], $2::integer[], $3::text[], $4::double precision[], $5::text[])
       WITH ORDINALITY AS c(mahid, emahid, ada, alan, pafta, n)
ORDER BY c.n
ON CONFLICT ((COALESCE(MAHALLE_ID, -1)), ADANO) DO UPDATE SET
  EMAHALLE_ID = excluded.EMAHALLE_ID, ADAALAN = excluded.ADAALAN, PAFTANO = excluded.PAFTANO;

-- procedure: spAdaListeDoldur()
-- sqlite:
INSERT INTO tblAda (MAHALLE_ID, ADANO, ADAALAN, EMAHALLE_ID, PAFTANO)
SELECT P.MAHID, P.ADANO, SUM(P.YUZOLCUM), MIN(P.EMAHID), MIN(P.PAFTANO)
FROM tblParsel P
-- The IFNULL terms let the test use uxAda; without them it reads tblAda for every parcel.
WHERE NOT EXISTS (SELECT 1 FROM tblAda A
                  WHERE IFNULL(A.MAHALLE_ID, -1) = IFNULL(P.MAHID, -1) AND A.ADANO = P.ADANO
                    AND A.MAHALLE_ID IS P.MAHID)
GROUP BY P.MAHID, P.ADANO;
-- postgresql:
CREATE FUNCTION spAdaListeDoldur() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO tblAda (MAHALLE_ID, ADANO, ADAALAN, EMAHALLE_ID, PAFTANO)
  SELECT P.MAHID, P.ADANO, SUM(P.YUZOLCUM), MIN(P.EMAHID), MIN(P.PAFTANO)
  FROM tblParsel P
  WHERE NOT EXISTS (SELECT 1 FROM tblAda A
                    WHERE A.MAHALLE_ID IS NOT DISTINCT FROM P.MAHID AND A.ADANO = P.ADANO)
  GROUP BY P.MAHID, P.ADANO;
END $$;
