-- Statements of this operation folder, by name, shared by both backends unless an entry says
-- "-- dialect: sqlite" or "-- dialect: postgresql". Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in src/data/schema/procedures.sql), then the statement
-- ending with ";". Values bind to "?" marks in the order of the params line, or by name to
-- ":name" marks. A name may stand in one file only.

-- The inserts of the point registry test for an existing row in the same statement. On SQLite
-- they select their values directly, which spares the temporary tables that subqueries in FROM
-- would cost; on PostgreSQL the typed subqueries keep the parameter types known.

-- name: DeleteTblKoordinat
DELETE FROM tblKoordinat;

-- name: DeleteTblKoorParsel
DELETE FROM tblKoorParsel;

-- name: SelectKoordinatNokta
-- params: noktano text
SELECT NOKTANO FROM tblKoordinat WHERE NOKTANO = CAST(? AS VARCHAR(50));

-- name: InsertKoordinatKose
-- dialect: postgresql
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

-- name: InsertKoordinatKose
-- dialect: sqlite
-- params: test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50), gno text(50), gx real, gy real, glayer text(50), ano text(50), ax real, ay real, alayer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER)
SELECT CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
       CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 1, CAST(:gno AS VARCHAR(50)),
       CAST(:gx AS DOUBLE PRECISION), CAST(:gy AS DOUBLE PRECISION), CAST(:glayer AS VARCHAR(50)),
       CAST(:ano AS VARCHAR(50)), CAST(:ax AS DOUBLE PRECISION), CAST(:ay AS DOUBLE PRECISION),
       CAST(:alayer AS VARCHAR(50))
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.NOKTANO = CAST(:test_noktano AS VARCHAR(50)));

-- name: InsertKoordinatTekrar
-- dialect: postgresql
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

-- name: InsertKoordinatTekrar
-- dialect: sqlite
-- params: test_noktano text, test_layer text, ada text(50), noktano text(50), x real, y real, layer text(50), gno text(50), gx real, gy real, glayer text(50), ano text(50), ax real, ay real, alayer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER)
SELECT CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
       CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 99, CAST(:gno AS VARCHAR(50)),
       CAST(:gx AS DOUBLE PRECISION), CAST(:gy AS DOUBLE PRECISION), CAST(:glayer AS VARCHAR(50)),
       CAST(:ano AS VARCHAR(50)), CAST(:ax AS DOUBLE PRECISION), CAST(:ay AS DOUBLE PRECISION),
       CAST(:alayer AS VARCHAR(50))
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.NOKTANO = CAST(:test_noktano AS VARCHAR(50))
                    AND E.LAYER = CAST(:test_layer AS VARCHAR(50)));

-- A corner list belongs to the parcel or block of one neighbourhood (MAHID, NULL for none): block
-- numbers repeat between neighbourhoods. The test finds the point through ixKoorParselNokta and
-- compares the neighbourhood on the rows found, one per neighbourhood at most.
-- name: InsertKoorParsel
-- dialect: postgresql
-- params: test_noktano text, test_ada text, test_parsel text, test_mahid int, ada text(50), parsel text(50), noktano text(50), sirano int, mahid int
INSERT INTO tblKoorParsel (ADANO, PARSELNO, NOKTANO, SIRANO, TIP, MAHID)
SELECT V.ADANO, V.PARSELNO, V.NOKTANO, V.SIRANO, 1, V.MAHID
FROM (SELECT CAST(? AS VARCHAR(50)) AS K, CAST(? AS VARCHAR(50)) AS A, CAST(? AS VARCHAR(50)) AS P,
             CAST(? AS INTEGER) AS M) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADANO, CAST(? AS VARCHAR(50)) AS PARSELNO,
             CAST(? AS VARCHAR(50)) AS NOKTANO, CAST(? AS INTEGER) AS SIRANO,
             CAST(? AS INTEGER) AS MAHID) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoorParsel E
                  WHERE E.NOKTANO = T.K AND E.ADANO = T.A AND E.PARSELNO = T.P
                    AND E.MAHID IS NOT DISTINCT FROM T.M);

-- name: InsertKoorParsel
-- dialect: sqlite
-- params: test_noktano text, test_ada text, test_parsel text, test_mahid int, ada text(50), parsel text(50), noktano text(50), sirano int, mahid int
INSERT INTO tblKoorParsel (ADANO, PARSELNO, NOKTANO, SIRANO, TIP, MAHID)
SELECT CAST(:ada AS VARCHAR(50)), CAST(:parsel AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)),
       CAST(:sirano AS INTEGER), 1, CAST(:mahid AS INTEGER)
WHERE NOT EXISTS (SELECT 1 FROM tblKoorParsel E
                  WHERE E.NOKTANO = CAST(:test_noktano AS VARCHAR(50))
                    AND E.ADANO = CAST(:test_ada AS VARCHAR(50))
                    AND E.PARSELNO = CAST(:test_parsel AS VARCHAR(50))
                    AND E.MAHID IS CAST(:test_mahid AS INTEGER));

-- name: InsertKoordinatDetay
-- dialect: postgresql
-- params: test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
SELECT V.ADA, V.NOKTANO, V.X, V.Y, V.LAYER, 2
FROM (SELECT CAST(? AS VARCHAR(50)) AS K) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADA, CAST(? AS VARCHAR(50)) AS NOKTANO,
             CAST(? AS DOUBLE PRECISION) AS X, CAST(? AS DOUBLE PRECISION) AS Y,
             CAST(? AS VARCHAR(50)) AS LAYER) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.NOKTANO = T.K);

-- name: InsertKoordinatDetay
-- dialect: sqlite
-- params: test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
SELECT CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
       CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 2
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.NOKTANO = CAST(:test_noktano AS VARCHAR(50)));

-- name: InsertKoordinatKontrol
-- dialect: postgresql
-- params: test_ada text, test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
SELECT V.ADA, V.NOKTANO, V.X, V.Y, V.LAYER, 3
FROM (SELECT CAST(? AS VARCHAR(50)) AS A, CAST(? AS VARCHAR(50)) AS K) T,
     (SELECT CAST(? AS VARCHAR(50)) AS ADA, CAST(? AS VARCHAR(50)) AS NOKTANO,
             CAST(? AS DOUBLE PRECISION) AS X, CAST(? AS DOUBLE PRECISION) AS Y,
             CAST(? AS VARCHAR(50)) AS LAYER) V
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.ADA = T.A AND E.NOKTANO = T.K);

-- name: InsertKoordinatKontrol
-- dialect: sqlite
-- params: test_ada text, test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
SELECT CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
       CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 3
WHERE NOT EXISTS (SELECT 1 FROM tblKoordinat E WHERE E.ADA = CAST(:test_ada AS VARCHAR(50))
                    AND E.NOKTANO = CAST(:test_noktano AS VARCHAR(50)));

-- The inserts "Noktaları Yaz" makes. It empties both tables first and keeps what it wrote, so it
-- answers the existence test of each insert above itself and sends only the rows that test would
-- let through: these take the same values (the test values are converted and checked as there, so
-- a refused value gives the same message) and insert without the test, which on SQLite would copy
-- the row through a temporary table.
-- name: AppendKoordinatKose
-- params: test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50), gno text(50), gx real, gy real, glayer text(50), ano text(50), ax real, ay real, alayer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER)
VALUES (CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
        CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 1, CAST(:gno AS VARCHAR(50)),
        CAST(:gx AS DOUBLE PRECISION), CAST(:gy AS DOUBLE PRECISION), CAST(:glayer AS VARCHAR(50)),
        CAST(:ano AS VARCHAR(50)), CAST(:ax AS DOUBLE PRECISION), CAST(:ay AS DOUBLE PRECISION),
        CAST(:alayer AS VARCHAR(50)));

-- name: AppendKoordinatTekrar
-- params: test_noktano text, test_layer text, ada text(50), noktano text(50), x real, y real, layer text(50), gno text(50), gx real, gy real, glayer text(50), ano text(50), ax real, ay real, alayer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER)
VALUES (CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
        CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 99, CAST(:gno AS VARCHAR(50)),
        CAST(:gx AS DOUBLE PRECISION), CAST(:gy AS DOUBLE PRECISION), CAST(:glayer AS VARCHAR(50)),
        CAST(:ano AS VARCHAR(50)), CAST(:ax AS DOUBLE PRECISION), CAST(:ay AS DOUBLE PRECISION),
        CAST(:alayer AS VARCHAR(50)));

-- name: AppendKoorParsel
-- params: test_noktano text, test_ada text, test_parsel text, test_mahid int, ada text(50), parsel text(50), noktano text(50), sirano int, mahid int
INSERT INTO tblKoorParsel (ADANO, PARSELNO, NOKTANO, SIRANO, TIP, MAHID)
VALUES (CAST(:ada AS VARCHAR(50)), CAST(:parsel AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)),
        CAST(:sirano AS INTEGER), 1, CAST(:mahid AS INTEGER));

-- name: AppendKoordinatDetay
-- params: test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
VALUES (CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
        CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 2);

-- name: AppendKoordinatKontrol
-- params: test_ada text, test_noktano text, ada text(50), noktano text(50), x real, y real, layer text(50)
INSERT INTO tblKoordinat (ADA, NOKTANO, x, y, LAYER, TIP)
VALUES (CAST(:ada AS VARCHAR(50)), CAST(:noktano AS VARCHAR(50)), CAST(:x AS DOUBLE PRECISION),
        CAST(:y AS DOUBLE PRECISION), CAST(:layer AS VARCHAR(50)), 3);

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

-- The old parcel's record by neighbourhood, block and parcel. (The first condition follows from
-- the second; it is the form the index ixZeminParsel holds, so that a record is found without
-- reading every record of that parcel number in the neighbourhood.)
-- name: UpdateParselOlcekMeskun
-- params: olcek real, meskun int, eada text, eparsel text, emahid int
UPDATE tblParsel SET OLCEK = CAST(:olcek AS DOUBLE PRECISION), MESKUN = CAST(:meskun AS INTEGER)
WHERE ZEMINID IN (SELECT Z.ID FROM Zemin Z
                  WHERE COALESCE(NULLIF(Z.Ada, ''), '0')
                          = COALESCE(NULLIF(CAST(:eada AS VARCHAR(50)), ''), '0')
                    AND COALESCE(Z.Ada, '0') = CAST(:eada AS VARCHAR(50))
                    AND Z.Parsel = CAST(:eparsel AS VARCHAR(50))
                    AND Z.MahalleKoyKodu = CAST(:emahid AS INTEGER));

-- The parcel of that neighbourhood (block numbers repeat between neighbourhoods); without a
-- neighbourhood, that name in every neighbourhood.
-- name: UpdateParselIcAlanYeni
-- params: alan real, ada text, parsel text, mahid int
UPDATE tblParsel SET IcAlan = CAST(:alan AS DOUBLE PRECISION)
WHERE ADANO = CAST(:ada AS VARCHAR(50)) AND PARSELNO = CAST(:parsel AS VARCHAR(50))
  AND (CAST(:mahid AS INTEGER) IS NULL OR MAHID = CAST(:mahid AS INTEGER));

-- name: UpdateParselDisAlanYeni
-- params: alan real, ada text, parsel text, mahid int
UPDATE tblParsel SET DisAlan = CAST(:alan AS DOUBLE PRECISION)
WHERE ADANO = CAST(:ada AS VARCHAR(50)) AND PARSELNO = CAST(:parsel AS VARCHAR(50))
  AND (CAST(:mahid AS INTEGER) IS NULL OR MAHID = CAST(:mahid AS INTEGER));

-- name: UpdateParselIcAlanEski
-- params: alan real, emahid int, eada text, eparsel text
UPDATE tblParsel SET IcAlan = CAST(:alan AS DOUBLE PRECISION)
WHERE ZEMINID IN (SELECT Z.ID FROM Zemin Z
                  WHERE Z.MahalleKoyKodu = CAST(:emahid AS INTEGER)
                    AND COALESCE(NULLIF(Z.Ada, ''), '0')
                          = COALESCE(NULLIF(CAST(:eada AS VARCHAR(50)), ''), '0')
                    AND COALESCE(Z.Ada, '0') = CAST(:eada AS VARCHAR(50))
                    AND Z.Parsel = CAST(:eparsel AS VARCHAR(50))
                    AND Z.KutukTip = 'Tapu Kütük');

-- name: UpdateParselDisAlanEski
-- params: alan real, emahid int, eada text, eparsel text
UPDATE tblParsel SET DisAlan = CAST(:alan AS DOUBLE PRECISION)
WHERE ZEMINID IN (SELECT Z.ID FROM Zemin Z
                  WHERE Z.MahalleKoyKodu = CAST(:emahid AS INTEGER)
                    AND COALESCE(NULLIF(Z.Ada, ''), '0')
                          = COALESCE(NULLIF(CAST(:eada AS VARCHAR(50)), ''), '0')
                    AND COALESCE(Z.Ada, '0') = CAST(:eada AS VARCHAR(50))
                    AND Z.Parsel = CAST(:eparsel AS VARCHAR(50))
                    AND Z.KutukTip = 'Tapu Kütük');

