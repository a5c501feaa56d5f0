-- Label data of every new parcel with its representative owner. Used by the datasets qrEtiket
-- (with the tolerance columns, TECVIZ on) and qrYetiket. MAHID, the parcel's neighbourhood,
-- keys a row with YADAPARSEL: block numbers repeat between neighbourhoods.
-- P: the parcels; SEL 2 when the parcel's land-register record is the main property of units
-- (a Zemin row of another type than 'DMH' refers to it), else 1; OWN 1 when the parcel is of
-- type 3 or more and has owners of its own.
WITH P AS (
  SELECT TP.ID AS PID, TP.ZEMINID, TP.PARSELTIP,
         CASE WHEN EXISTS (SELECT 1 FROM Zemin U
                           WHERE U.AtZeminRef = TP.ZEMINID AND COALESCE(U.ZeminTip, '') <> 'DMH')
              THEN 2 ELSE 1 END AS SEL,
         CASE WHEN TP.PARSELTIP > 2 AND EXISTS (SELECT 1 FROM Tblparselmalik PM WHERE PM.PARSELID = TP.ID)
              THEN 1 ELSE 0 END AS OWN
  FROM tblParsel TP
),
-- C: the owners taking part, with the length that decides (KEYLEN) and the length matched
-- against the least KEYLEN (MATCHLEN).
C AS (
  SELECT P.PID, K.AD AS A, K.SOYAD AS S, K.BABAAD AS B, CAST(K.CINSIYET AS INTEGER) AS G,
         LENGTH(TRIM(COALESCE(K.AD, '')
                     || COALESCE(K.SOYAD, CASE WHEN K.CINSIYET IN (1, 2) THEN '000000000000000000000000000000' ELSE '' END)
                     || COALESCE(K.BABAAD, CASE WHEN K.CINSIYET IN (1, 2) THEN '000000000000000000000000000000' ELSE '' END))) AS KEYLEN,
         LENGTH(COALESCE(K.AD, '') || COALESCE(K.SOYAD, '') || COALESCE(K.BABAAD, '')) AS MATCHLEN
  FROM P
  JOIN Tblparselmalik PM ON PM.PARSELID = P.PID
  JOIN tblListeKisi K ON K.ID = PM.KISIID
  WHERE P.SEL = 1 AND P.OWN = 1
  UNION ALL
  SELECT P.PID, H.Ad, H.Soyad, H.BabaAd, CAST(H.Cinsiyet AS INTEGER),
         LENGTH(TRIM(COALESCE(H.Ad, '') || COALESCE(H.Soyad, '000000000000000000000000000000')
                     || COALESCE(H.BabaAd, '000000000000000000000000000000'))),
         LENGTH(TRIM(COALESCE(H.Ad, '') || COALESCE(H.Soyad, '000000000000000000000000000000')
                     || COALESCE(H.BabaAd, '000000000000000000000000000000')))
  FROM P
  JOIN ZeminHisse H ON H.ZeminRef = P.ZEMINID
  WHERE P.SEL = 1 AND P.OWN = 0 AND LENGTH(TRIM(SUBSTR(H.Ad, 1, 30))) > 2
  UNION ALL
  SELECT P.PID, H.Ad, H.Soyad, H.BabaAd, CAST(H.Cinsiyet AS INTEGER),
         LENGTH(TRIM(COALESCE(H.Ad, '')
                     || COALESCE(H.Soyad, CASE WHEN H.Cinsiyet IS NOT NULL THEN '000000000000000000000000000000' ELSE '' END)
                     || COALESCE(H.BabaAd, CASE WHEN H.Cinsiyet IS NOT NULL THEN '000000000000000000000000000000' ELSE '' END))),
         LENGTH(TRIM(COALESCE(H.Ad, '') || COALESCE(H.Soyad, '') || COALESCE(H.BabaAd, '')))
  FROM P
  JOIN Zemin U ON U.AtZeminRef = P.ZEMINID
  JOIN ZeminHisse H ON H.ZeminRef = U.ID
  WHERE P.SEL = 2 AND LENGTH(TRIM(SUBSTR(H.Ad, 1, 30))) > 2
),
M AS (SELECT PID, MIN(KEYLEN) AS L, COUNT(*) AS N FROM C GROUP BY PID),
R AS (SELECT C.PID, C.A, C.S, C.B, C.G FROM C JOIN M ON M.PID = C.PID AND C.MATCHLEN = M.L)
SELECT CAST(Z.ID AS DOUBLE PRECISION) AS ID,
       COALESCE(CASE WHEN P.SEL = 1 AND P.OWN = 0 AND COALESCE(P.PARSELTIP, 0) >= 3
                     THEN 'MALİYE HAZİNESİ' ELSE R.A END, '') AS Adi,
       COALESCE(R.S, '') AS Soyadi,
       COALESCE(R.B, '') AS Babaadi,
       R.G AS Cinsiyet,
       CASE WHEN COALESCE(M.N, 0) > 1 THEN ' Müşt.' ELSE '' END AS MUST,
       COALESCE(NULLIF(Z.Ada, ''), '0') || '/' || Z.Parsel AS ADAPARSEL,
       COALESCE(CAST(Z.AnaTasinmazNitelik AS TEXT), '') AS Nitelik,
       Z.Yuzolcum AS Yuzolcum,
       Z.Mevkii AS Mevkii,
       TP.ADANO AS YADA,
       TP.PARSELNO AS YPARSEL,
       COALESCE(TP.ADANO, '0') || '/' || TP.PARSELNO AS YADAPARSEL,
       COALESCE(CAST(TP.NITELIK AS TEXT), '') AS YNITELIK,
       TP.YUZOLCUM AS YYUZOLCUM,
       ROUND2(COALESCE(TP.YUZOLCUM, 0) - COALESCE(Z.Yuzolcum, 0)) AS Fark,
       Z.KutukTip AS KutukTip,
       TP.MAHID AS MAHID
TECVIZ(
       , ABS(ROUND2(CASE WHEN Z.Yuzolcum IS NULL OR Z.Yuzolcum < 0 OR TP.OLCEK IS NULL OR TP.OLCEK < 0 THEN NULL
                         WHEN TP.MESKUN = 1 THEN 0.013 * SQRT(TP.OLCEK * Z.Yuzolcum) + 0.0003 * Z.Yuzolcum
                         ELSE 0.0004 * TP.OLCEK * SQRT(Z.Yuzolcum) + 0.0003 * Z.Yuzolcum END)) AS tecviz
       , CASE WHEN Z.Yuzolcum IS NULL OR Z.Yuzolcum < 0 OR TP.OLCEK IS NULL OR TP.OLCEK < 0 THEN ''
              WHEN ABS(ROUND2(COALESCE(TP.YUZOLCUM, 0) - Z.Yuzolcum))
                   > ABS(ROUND2(CASE WHEN TP.MESKUN = 1 THEN 0.013 * SQRT(TP.OLCEK * Z.Yuzolcum) + 0.0003 * Z.Yuzolcum
                                     ELSE 0.0004 * TP.OLCEK * SQRT(Z.Yuzolcum) + 0.0003 * Z.Yuzolcum END))
              THEN 'DIŞINDA' ELSE 'İÇİNDE' END AS tecvizdurum
)
FROM tblParsel TP
JOIN P ON P.PID = TP.ID
LEFT JOIN Zemin Z ON Z.ID = TP.ZEMINID
LEFT JOIN M ON M.PID = TP.ID
LEFT JOIN R ON R.PID = TP.ID
ORDER BY NUMKEY(TP.ADANO) NULLS LAST, TP.ADANO, NUMKEY(TP.PARSELNO) NULLS LAST, TP.PARSELNO, TP.ID,
         R.A, R.S, R.B
