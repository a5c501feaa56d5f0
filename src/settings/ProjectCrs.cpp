/*
 * Reads and writes the project's coordinate system as one keyed setting through named queries, and
 * picks which system a drawing's files declare.
 */
#include "settings/ProjectCrs.h"

#include "data/Dataset.h"
#include "data/TDM.h"

namespace parvex::settings {

namespace {
const QString kCrsSetting = QStringLiteral("KOORDINATSISTEMI");
}

QString ProjectCrs::Load(data::TDM& dm) {
  data::Dataset& query = dm.qrSorgu();
  query.Open(QStringLiteral("ProjeAyarOku"), {kCrsSetting});
  // No row gives an empty text; otherwise field 0, trimmed.
  const QString crs = query.IsEmpty() ? QString() : query.FieldText(0).trimmed();
  query.Close();
  return crs;
}

void ProjectCrs::Store(data::TDM& dm, const QString& crs) {
  // The delete and the optional insert are committed together; an empty crs runs only the delete.
  data::TDM::WriteBatch batch(dm);
  dm.qrExec().Execute(QStringLiteral("ProjeAyarSil"), {kCrsSetting});
  if (!crs.isEmpty()) dm.qrExec().Execute(QStringLiteral("ProjeAyarYaz"), {kCrsSetting, crs});
  batch.Commit();
}

// The first non-empty argument wins.
QString ProjectCrs::Choose(const QString& asked, const QString& drawing, const QString& project) {
  if (!asked.isEmpty()) return asked;
  if (!drawing.isEmpty()) return drawing;
  return project;
}

}  // namespace parvex::settings
