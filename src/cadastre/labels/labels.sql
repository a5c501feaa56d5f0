-- Statements of this operation folder, by name, shared by both backends unless an entry says
-- "-- dialect: sqlite" or "-- dialect: postgresql". Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in src/data/schema/procedures.txt), then the statement
-- ending with ";". Values bind to "?" marks in the order of the params line, or by name to
-- ":name" marks. A name may stand in one file only.

-- The new block and parcel made from an old block and parcel (a missing old block counts as
-- "0"). Written so that the index of the old records on (Ada, Parsel) serves every look-up.
-- name: SelectParselTapu
-- params: eada text, eparsel text, eada_missing text, eparsel_missing text
SELECT ADANO, PARSELNO FROM vwParselTapu
WHERE (EADA = CAST(? AS VARCHAR(50)) AND EPARSEL = CAST(? AS VARCHAR(50)))
   OR (EADA IS NULL AND CAST(? AS VARCHAR(50)) = '0' AND EPARSEL = CAST(? AS VARCHAR(50)))
ORDER BY ID;

-- The fixed datasets of the data module.

