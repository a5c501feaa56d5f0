/*
 * Pairs the settings table's boolean and numeric columns with check boxes and line edits found by
 * name under the window. Refresh copies the current row into the controls with showing_ set, so
 * the toggled signal that setChecked raises is not written back. User changes go through Write,
 * which runs inside the caller's guard and fetches the dataset anew on each call.
 */
#include "ui/ListeLayerBinding.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "data/Dataset.h"
#include "settings/RoleCatalogue.h"

namespace parvex::ui {

namespace {

QLocale DisplayLocale() {
  QLocale locale;
  // Without group separators a shown number such as 12345.5 stays acceptable to the edit's
  // validator, which allows no thousands separator.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

QString ShowNumber(const QVariant& value) {
  if (value.isNull()) return {};
  bool ok = false;
  const double number = value.toDouble(&ok);
  // 15 significant digits, so 0.1 shows as "0.1"; a value that is not numeric is shown as its
  // text.
  return ok ? DisplayLocale().toString(number, 'g', 15) : value.toString();
}

/// The number typed into an edit: "." or "," as the decimal separator; null when empty.
QVariant ParseNumber(const QString& text) {
  QString plain = text.trimmed();
  if (plain.isEmpty()) return {};
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  // After ',' becomes '.', the C locale parses the text the same way whatever the user's locale:
  // "1,5" gives 1.5, while "-" or "." fail and give null.
  const double number = QLocale::c().toDouble(plain, &ok);
  return ok ? QVariant(number) : QVariant();
}

}  // namespace

ListeLayerBinding::ListeLayerBinding(QWidget& root, DatasetSource dataset, Guard guard,
                                     QObject* parent)
    : QObject(parent), dataset_(std::move(dataset)), guard_(std::move(guard)) {
  // Accepts partial input such as "-", "3." or ",5", so ParseNumber must cope with text that is no
  // number.
  static const QRegularExpression kNumber(QStringLiteral("^-?[0-9]*([.,][0-9]*)?$"));
  for (const settings::RoleColumn& column : settings::RoleCatalogue::Columns()) {
    Bound bound{column.column};
    if (column.kind == settings::ControlKind::DataAwareCheckBox) {
      bound.check = root.findChild<QCheckBox*>(column.control);
      // A column whose control is not under root is skipped and stays unbound.
      if (bound.check == nullptr) continue;
      connect(bound.check, &QCheckBox::toggled, this, [this, bound] {
        if (!showing_) Write(bound);
      });
    } else if (column.kind == settings::ControlKind::DataAwareEdit) {
      bound.edit = root.findChild<QLineEdit*>(column.control);
      if (bound.edit == nullptr) continue;
      bound.edit->setValidator(new QRegularExpressionValidator(kNumber, bound.edit));
      // textEdited fires only on typing, not on setText from Refresh.
      connect(bound.edit, &QLineEdit::textEdited, this, [this, bound] {
        if (!showing_) Write(bound);
      });
    } else {
      continue;
    }
    bound_.push_back(bound);
  }
  Refresh();
}

QStringList ListeLayerBinding::BoundControls() const {
  QStringList names;
  for (const Bound& bound : bound_) {
    names << (bound.check != nullptr ? bound.check->objectName() : bound.edit->objectName());
  }
  return names;
}

void ListeLayerBinding::Refresh() {
  data::Dataset* dataset = dataset_ ? dataset_() : nullptr;
  const bool active = dataset != nullptr && dataset->Active();
  // An empty table still counts as having a row while one is being inserted or edited.
  const bool has_row =
      active && (!dataset->IsEmpty() || dataset->State() == data::DatasetState::Insert ||
                 dataset->State() == data::DatasetState::Edit);
  showing_ = true;
  for (const Bound& bound : bound_) {
    QVariant value;
    if (has_row && dataset->HasField(bound.column)) {
      try {
        value = dataset->FieldByName(bound.column);
      } catch (const std::exception&) {
        value = QVariant();  // no current row: shown empty
      }
    }
    if (bound.check != nullptr) {
      bound.check->setChecked(!value.isNull() && value.toBool());
      // Enabled follows only whether the table is open, so an open table without a row still
      // accepts input.
      bound.check->setEnabled(active);
    } else {
      bound.edit->setText(ShowNumber(value));
      bound.edit->setEnabled(active);
    }
  }
  showing_ = false;
}

void ListeLayerBinding::Write(const Bound& bound) {
  guard_([&] {
    data::Dataset* dataset = dataset_ ? dataset_() : nullptr;
    if (dataset == nullptr || !dataset->Active()) return;
    // Only a browsing row is switched to editing; a row already being inserted or edited is
    // written as it stands.
    if (dataset->State() == data::DatasetState::Browse) dataset->Edit();
    const QVariant value = bound.check != nullptr ? QVariant(bound.check->isChecked())
                                                  : ParseNumber(bound.edit->text());
    dataset->SetField(bound.column, value);
  });
}

}  // namespace parvex::ui
