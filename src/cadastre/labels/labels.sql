-- Statements of this operation folder, by name, shared by both backends unless an entry says
-- "-- dialect: sqlite" or "-- dialect: postgresql". Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in src/data/schema/procedures.sql), then the statement
-- ending with ";". Values bind to "?" marks in the order of the params line, or by name to
-- ":name" marks. A name may stand in one file only.

-- name: SelectParselTapu
-- params: eada text, eparsel text
SELECT ADANO, PARSELNO FROM vwParselTapu
WHERE COALESCE(EADA, '0') = CAST(? AS VARCHAR(50)) AND EPARSEL = CAST(? AS VARCHAR(50))
ORDER BY ID;

-- The new block and parcel made from each old block and parcel (a missing old block counts as
-- "0"), in the order of the view's rows, with the old and the new neighbourhood of each.
-- name: SelectParselTapuAll
SELECT COALESCE(EADA, '0') AS EADA, EPARSEL, ADANO, PARSELNO, EMAHID, MAHID FROM vwParselTapu
ORDER BY ID;

-- The fixed datasets of the data module.

