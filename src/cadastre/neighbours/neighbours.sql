-- Statements of this operation folder, by name, shared by both backends unless an entry says
-- "-- dialect: sqlite" or "-- dialect: postgresql". Each entry: "-- name: X", optionally
-- "-- params: name type, ..." (types as in src/data/schema/procedures.sql), then the statement
-- ending with ";". Values bind to "?" marks in the order of the params line, or by name to
-- ":name" marks. A name may stand in one file only.

-- name: SelectParselTipleri
SELECT ADANO, PARSELNO, PARSELTIP, MAHID FROM tblParsel ORDER BY ID;
