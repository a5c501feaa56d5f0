-- Statements of this operation folder, by name, shared by both backends unless an entry says
-- "-- dialect: sqlite" or "-- dialect: postgresql". Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in src/data/schema/procedures.sql), then the statement
-- ending with ";". Values bind to "?" marks in the order of the params line, or by name to
-- ":name" marks. A name may stand in one file only.

-- name: SelectParselTip1
-- params: ada text, parsel text
SELECT ID, ADANO, PARSELNO, PARSELTIP FROM tblParsel
WHERE ADANO = CAST(? AS VARCHAR(50)) AND PARSELNO = CAST(? AS VARCHAR(50)) AND PARSELTIP = 1
ORDER BY ID;

-- name: SelectParselTip
-- params: ada text, parsel text
SELECT PARSELTIP FROM tblParsel
WHERE ADANO = CAST(? AS VARCHAR(50)) AND PARSELNO = CAST(? AS VARCHAR(50))
ORDER BY ID;

-- name: DeleteTblParselKomsu
DELETE FROM tblParselKomsu;

-- name: DeleteTblAdaKomsu
DELETE FROM tblAdaKomsu;


-- name: SelectParselTip1Keys
SELECT ADANO, PARSELNO, MAHID FROM tblParsel WHERE PARSELTIP = 1;

-- name: SelectParselNumaralari
SELECT DISTINCT ADANO, PARSELNO, MAHID FROM tblParsel;
