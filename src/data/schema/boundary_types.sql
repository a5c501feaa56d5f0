-- The boundary types (BoundaryType ids 1 to 15); the same rows on every backend.
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (1, 'Sabit Sınır', 'Sabit sınır', '1');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (2, 'Belirsiz Sınır', 'Belirsiz sınır', '2');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (3, 'Çekişmeli Sınır', 'Çekişmeli sınır', '3');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (4, 'Değişebilir Sınır', 'Değişebilir sınır', '4');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (5, 'Geçerli Sınır', 'Geçerli sınır', '5');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (6, 'Geçerli Sayılabilecek Sınır', 'Geçerli sayılabilecek sınır', '6');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (7, 'Deprem Sonrası Oluşan Sınır', 'Deprem sonrası oluşan sınır', '7');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (8, 'Sabit ve Geçerli Sınır', 'Sabit sınır ve geçerli sınır', '1,5');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (9, 'Sabit ve Geçerli Sayılabilecek Sınır', 'Sabit sınır ve geçerli sayılabilecek sınır', '1,6');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (10, 'Sabit ve Değişebilir Sınır', 'Sabit sınır ve değişebilir sınır', '1,4');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (11, 'Değişebilir ve Geçerli Sınır', 'Değişebilir sınır ve geçerli sınır', '4,5');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (12, 'Geçerli ve Geçerli Sayılabilecek Sınır', 'Geçerli sınır ve geçerli sayılabilecek sınır', '5,6');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (13, 'Sabit, Geçerli ve Geçerli Sayılabilecek Sınır', 'Sabit sınır, geçerli sınır ve geçerli sayılabilecek sınır', '1,5,6');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (14, 'Sabit, Değişebilir ve Geçerli Sınır', 'Sabit sınır, değişebilir sınır ve geçerli sınır', '1,4,5');
INSERT INTO tblListeSinirTip (ID, SINIRTIP, METIN, METINP) VALUES (15, 'Değişebilir, Geçerli, Geçerli Sayılabilecek Sınır', 'Değişebilir sınır, geçerli sınır ve geçerli sayılabilecek sınır', '4,5,6');
