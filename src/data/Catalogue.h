#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/Dataset.h"
#include "data/Instance.h"

namespace parvex::data {

/// One value of a statement or procedure.
struct ParamDef {
  enum class Type { Int, Real, Text };
  QString name;
  Type type = Type::Text;
  bool required = false;  ///< a neighbourhood id the call needs: NULL is refused
  int size = 0;           ///< texts: most characters allowed (0 = unlimited)
};

/// A named statement of the catalogue, in the dialect of one backend, with "?" marks.
struct StatementDef {
  QString name;
  QString sql;
  QList<ParamDef> params;  ///< declared values (empty when the statement takes none)
  QList<int> marks;        ///< for named marks: the declared value bound to each "?" in order
};

/// A statement of a procedure body run by the data layer (SQLite).
struct BodyStatement {
  QString sql;        ///< with "?" marks
  QStringList names;  ///< the procedure value bound to each mark
  QString require;    ///< when set, the statement must return a row, else this is the error
};

struct ProcedureDef {
  QString name;
  QList<ParamDef> params;
  QList<BodyStatement> body;  ///< SQLite: the statements run in order
  QString call;               ///< PostgreSQL: the call of the function, with "?" marks
  /// PostgreSQL: one statement for many calls, one array of values per parameter ($1, $2, ...),
  /// or empty (the procedure's "-- batch:" part).
  QString batch;
};

/// The statements and procedures of one backend, read from the schema files built into the
/// library (src/data/schema/) and from the statement and procedure files the libraries linked
/// into the program hand in with `parvex_statements` (src/data/CMakeLists.txt). A procedure is
/// one section of a procedure file (its signature, SQLite body, PostgreSQL function and optional
/// batch form; format in src/data/schema/procedures.sql): the data module's own
/// src/data/schema/procedures.sql, then every "<folder>.procedures.sql" of an operation folder,
/// in the order of their paths. Statements of the operations by name:
///
/// | Name | Values |
/// |---|---|
/// | DeleteTblAda, DeleteTblParsel, DeleteTblParselKomsu, DeleteTblAdaKomsu, DeleteTblBinaOverlap,
/// DeleteTblBina, DeleteTblParselIrtifak, DeleteTblParselTescilsiz, DeleteTblParselMukerrer,
/// DeleteTblKoordinat, DeleteTblKoorParsel | none | | InsertTblAdaFromParsel | none (blocks from
/// the parcels: MAHID, ADANO, sum of YUZOLCUM) | | SelectParselTip1 | block, parcel → ID, ADANO,
/// PARSELNO, PARSELTIP of the type-1 rows | | SelectParselTip | block, parcel → PARSELTIP | |
/// SelectKoordinatNokta | point number → NOKTANO | | InsertKoordinatKose | point number (test),
/// block, point number, x, y, layer, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER | |
/// InsertKoordinatTekrar | point number, layer (test), then as InsertKoordinatKose | |
/// InsertKoorParsel | point number, block, parcel, neighbourhood id (test), block, parcel, point
/// number, vertex index, neighbourhood id | | InsertKoordinatDetay | point number (test), block,
/// point number, x, y, layer | |
/// InsertKoordinatKontrol | block, point number (test), block, point number, x, y, layer | |
/// SelectDonusumHata | none → DHATA | | SelectSayLayerHT | none → the seven SAY roles each followed
/// by its _HT value | | SelectMiraMesafe | point number → MESAFE | | UpdateParselOlcekMeskun |
/// scale, settlement flag, old block, old parcel, old neighbourhood code | |
/// UpdateParselIcAlanYeni, UpdateParselDisAlanYeni | area, block, parcel | |
/// UpdateParselIcAlanEski, UpdateParselDisAlanEski | area, old neighbourhood code, old block, old
/// parcel | | SelectParselTapu | old block, old parcel → ADANO, PARSELNO |
///
/// Procedures (values in order, as their signatures give them): spParselYaz, spAdaYaz,
/// spAdaListeDoldur (parcels), spParselKomsulari, spAdaKomsulari (neighbours), spBinaYaz,
/// spBinaOverlay, spIrtifakYaz, spTescilsizYaz, spMukererYaz (structures), spMuhdesatYaz
/// (labels).
class Catalogue {
 public:
  static const Catalogue& For(Backend backend);

  /// \throws DataError for an unknown name.
  const StatementDef& Statement(const QString& name) const;
  const ProcedureDef& Procedure(const QString& name) const;
  QStringList StatementNames() const;
  QStringList ProcedureNames() const;

  /// The schema of a new project as statements to run in order (SQLite) or as whole scripts
  /// (PostgreSQL: tables and view, boundary types, functions).
  QStringList CreationScripts() const;

  /// Checks and converts values for the declared parameters: integers from numbers or texts
  /// (empty text = NULL), reals from numbers or texts in the C locale, texts at most `size`
  /// characters. \throws DataError naming `what`, the value's position and the reason.
  static Params ConvertValues(const QString& what, const QList<ParamDef>& params,
                              const Params& values);

  /// A statement text with the macros of the statement files (NUMKEY, ROUND2) written out for
  /// this backend.
  QString Expand(const QString& sql) const;

  /// Column definitions of a table as the schema declares them (name, type, size, read-only ID).
  QList<FieldDef> TableFields(const QString& table) const;

 private:
  explicit Catalogue(Backend backend);
  /// Reads the statements of the data module's own file, then of every operation's file.
  void ReadStatements();
  void AddStatement(const QString& name, const QString& dialect, const QList<ParamDef>& params,
                    const QStringList& lines, const QString& where,
                    QHash<QString, QString>& defined_in);
  /// Reads every procedure file; returns the PostgreSQL functions as one script, in file order.
  QString ReadProcedures();
  /// One section of a procedure file: checks its parts and keeps what this backend runs.
  /// \throws DataError for a procedure defined twice (naming both files) or a part missing.
  void AddProcedure(const QString& signature, const QHash<QString, QStringList>& parts,
                    const QString& where, QHash<QString, QString>& defined_in,
                    QStringList& functions);
  /// The SQLite body of a procedure, statement by statement.
  static QList<BodyStatement> ReadBody(const ProcedureDef& def, const QStringList& lines);
  /// The batch form of a procedure, checked against its values.
  static QString ReadBatch(const ProcedureDef& def, const QStringList& lines);
  Backend backend_;
  QHash<QString, StatementDef> statements_;
  QHash<QString, ProcedureDef> procedures_;
  QHash<QString, QList<FieldDef>> tables_;
  QStringList scripts_;
};

}  // namespace parvex::data
