-- The project procedures as PL/pgSQL functions; the same rules as the SQLite bodies
-- (../sqlite/procedures.sql). Each function returns nothing and raises on a refused call.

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

CREATE FUNCTION spAdaYaz(p_mahid integer, p_emahid integer, p_ada text, p_alan double precision,
                         p_pafta text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO tblAda (MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO)
  VALUES (p_mahid, p_emahid, p_ada, p_alan, p_pafta)
  ON CONFLICT ((COALESCE(MAHALLE_ID, -1)), ADANO) DO UPDATE SET
    EMAHALLE_ID = excluded.EMAHALLE_ID, ADAALAN = excluded.ADAALAN, PAFTANO = excluded.PAFTANO;
END $$;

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
