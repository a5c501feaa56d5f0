-- Statements of this operation folder, by name, shared by both backends unless an entry says
-- "-- dialect: sqlite" or "-- dialect: postgresql". Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in src/data/schema/procedures.sql), then the statement
-- ending with ";". Values bind to "?" marks in the order of the params line, or by name to
-- ":name" marks. A name may stand in one file only.

-- name: DeleteTblAda
DELETE FROM tblAda;

-- name: DeleteTblParsel
DELETE FROM tblParsel;

-- name: InsertTblAdaFromParsel
INSERT INTO tblAda (MAHALLE_ID, ADANO, ADAALAN)
SELECT MAHID, ADANO, SUM(YUZOLCUM) FROM tblParsel GROUP BY MAHID, ADANO;

-- name: CountWithoutNeighbourhood
SELECT (SELECT COUNT(*) FROM tblAda WHERE MAHALLE_ID IS NULL) AS ADA,
       (SELECT COUNT(*) FROM tblParsel WHERE MAHID IS NULL) AS PARSEL;
