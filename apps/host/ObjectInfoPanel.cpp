/*
 * Fills a dock panel with one read-only, selectable row per field of a drawing object, and builds
 * a one-line summary for the status bar. The constructor makes the rows through AddRow, which
 * stores each key with its label in fields_ in the order created. ShowObject fills the labels by
 * that same order from a list of texts, so the two orders must stay in step. WhereAndMeasure picks
 * the position and measure texts by kind, using RingArea and PathLength for areas and lengths.
 */
#include "ObjectInfoPanel.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <cmath>

#include "ObjectShapes.h"
#include "host/HostTypes.h"

namespace parvex::desktop {

namespace {

// Formats with the default locale, so the decimal separator follows the user's settings; three
// decimals unless asked otherwise.
QString Number(double value, int decimals = 3) { return QLocale().toString(value, 'f', decimals); }

QString Coordinates(const drawing::Vertex& v) {
  return QStringLiteral("X %1  Y %2").arg(Number(v.x), Number(v.y));
}

// Shoelace formula: sums the cross products of each edge, wrapping the last vertex to the first,
// and halves the absolute value, so the winding direction doesn't matter. For
// (0,0),(0,2),(2,2),(2,0) the sum is -8 and the area 4; an empty ring gives 0.
double RingArea(const drawing::Path& ring) {
  double twice = 0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

// Sums consecutive segment lengths; the closing segment back to the first vertex counts only when
// closed and there are at least three vertices.
double PathLength(const drawing::Path& path, bool closed) {
  double length = 0;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    length += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
  }
  if (closed && path.size() > 2) {
    length += std::hypot(path.front().x - path.back().x, path.front().y - path.back().y);
  }
  return length;
}

QString LayerText(const drawing::Document& document, int layer) {
  const drawing::LayerData* data = document.LayerAt(layer);
  return data ? QStringLiteral("%1 %2").arg(layer).arg(data->name)
              : QStringLiteral("%1 (no such layer)").arg(layer);
}

/// Where the object stands and what it measures.
std::pair<QString, QString> WhereAndMeasure(const drawing::ObjectData& o) {
  // An object without vertices has nothing to place or measure; returning here also keeps the
  // front() calls below on a non-empty path.
  if (o.path.empty()) return {QObject::tr("no vertices"), QString()};
  switch (o.kind) {
    case host::kPointKind:
      return {Coordinates(o.path.front()), QString()};
    case host::kTextKind:
      return {Coordinates(o.path.front()),
              QObject::tr("\"%1\", height %2").arg(o.text, Number(o.height))};
    case host::kCircleKind:
      return {QObject::tr("centre %1").arg(Coordinates(o.path.front())),
              QObject::tr("radius %1").arg(Number(o.radius))};
    default:
      break;
  }
  // The area is the main ring plus any extra outer rings minus the holes; the middle shown is the
  // centre of the shown box, not a centroid.
  if (IsArea(o)) {
    double area = RingArea(o.path);
    for (const auto& ring : o.outers) area += RingArea(ring);
    for (const auto& ring : o.holes) area -= RingArea(ring);
    QString measure =
        QObject::tr("area %1 m², %n vertices", nullptr, static_cast<int>(o.path.size()))
            .arg(Number(area, 2));
    if (!o.holes.empty())
      measure += QObject::tr(", %n hole(s)", nullptr, static_cast<int>(o.holes.size()));
    const auto box = ShownBounds(o);
    const drawing::Vertex middle{(box->min_x + box->max_x) / 2, (box->min_y + box->max_y) / 2};
    return {QObject::tr("middle %1").arg(Coordinates(middle)), measure};
  }
  return {QObject::tr("from %1").arg(Coordinates(o.path.front())),
          QObject::tr("length %1 m, %n vertices", nullptr, static_cast<int>(o.path.size()))
              .arg(Number(PathLength(o.path, false), 2))};
}

}  // namespace

ObjectInfoPanel::ObjectInfoPanel(QWidget* parent) : QDockWidget(tr("Object"), parent) {
  setObjectName(QStringLiteral("objectPanel"));
  auto* body = new QWidget(this);
  auto* form = new QFormLayout(body);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  setWidget(body);
  AddRow(QStringLiteral("position"), tr("Position"));
  AddRow(QStringLiteral("kind"), tr("Kind"));
  AddRow(QStringLiteral("layer"), tr("Layer"));
  AddRow(QStringLiteral("name"), tr("Name"));
  AddRow(QStringLiteral("tag_name"), tr("Tag name"));
  AddRow(QStringLiteral("tag_value"), tr("Tag value"));
  AddRow(QStringLiteral("where"), tr("Where"));
  AddRow(QStringLiteral("measure"), tr("Measure"));
}

QLabel* ObjectInfoPanel::AddRow(const QString& key, const QString& caption) {
  auto* label = new QLabel(widget());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  static_cast<QFormLayout*>(widget()->layout())->addRow(caption, label);
  fields_.emplace_back(key, label);
  return label;
}

// Returns the text of the first row with that key; an unknown key gives an empty string.
QString ObjectInfoPanel::Field(const QString& key) const {
  for (const auto& [name, label] : fields_) {
    if (name == key) return label->text();
  }
  return {};
}

void ObjectInfoPanel::ShowObject(const drawing::Document& document, std::optional<int> position) {
  // With no position, or when ObjectAt gives null, texts stays empty and the loop below blanks
  // every row.
  const drawing::ObjectData* o = position ? document.ObjectAt(*position) : nullptr;
  QStringList texts;
  if (o) {
    const auto [where, measure] = WhereAndMeasure(*o);
    texts = {QString::number(*position),
             QStringLiteral("%1 (%2)").arg(KindName(*o)).arg(o->kind),
             LayerText(document, o->layer),
             o->name,
             o->tag_name,
             o->tag_value,
             where,
             measure};
  }
  // Texts go to rows by index, in the order AddRow was called in the constructor.
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    fields_[i].second->setText(i < static_cast<std::size_t>(texts.size()) ? texts[i] : QString());
  }
}

QString ObjectInfoPanel::Describe(const drawing::Document& document, int position) {
  const drawing::ObjectData* o = document.ObjectAt(position);
  if (!o) return tr("No object at position %1").arg(position);
  QString line = tr("#%1 %2 on %3").arg(position).arg(KindName(*o), LayerText(document, o->layer));
  if (!o->name.isEmpty()) line += tr(", name \"%1\"").arg(o->name);
  // The tag is shown when either its name or its value is set, so one side may print empty.
  if (!o->tag_name.isEmpty() || !o->tag_value.isEmpty()) {
    line += tr(", tag %1 = %2").arg(o->tag_name, o->tag_value);
  }
  return line;
}

}  // namespace parvex::desktop
