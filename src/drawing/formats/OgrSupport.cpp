/*
 * Glue between GDAL/OGR and the drawing document: one-time driver registration, a scoped error
 * handler whose collected messages are cleaned for the user, conversion of OGR geometries into
 * Shapes and of ObjectData back into OGR geometries, coordinate range checks, and translation
 * between CRS texts and spatial references. Geometry in both directions swaps the axes, since the
 * document's x is the file's y. Polygon rings lose their closing vertex on reading and get it back
 * from RingOf on writing. A GdalErrorScope must outlive the GDAL calls whose failures it should
 * collect, while TakeFetchFailure reads and resets GDAL's own last-error state instead.
 */
#include "drawing/formats/OgrSupport.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <mutex>

namespace parvex::drawing::formats {

// std::call_once makes concurrent first callers wait until GDALAllRegister has finished, and every
// later call does nothing.
void EnsureGdalRegistered() {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

// The scope passes itself as the handler's user data so that Collect can find it; CPLErrorReset
// clears GDAL's last error, so a failure from before the scope cannot look as if it came from
// inside it.
GdalErrorScope::GdalErrorScope() {
  CPLPushErrorHandlerEx(&GdalErrorScope::Collect, this);
  CPLErrorReset();
}

// Pops whatever handler is on top, so nested scopes must end in the reverse order of their
// construction.
GdalErrorScope::~GdalErrorScope() { CPLPopErrorHandler(); }

// Keeps only messages at CE_Failure or worse, and each one overwrites the one before, so the scope
// ends up with the latest failure only; warnings and debug output are dropped.
void CPL_STDCALL GdalErrorScope::Collect(CPLErr level, CPLErrorNum, const char* message) {
  auto* self = static_cast<GdalErrorScope*>(CPLGetErrorHandlerUserData());
  if (self && level >= CE_Failure && message) self->last_failure_ = message;
}

namespace {

/// A GDAL message as the user reads it: without the source position some drivers start with,
/// without the SQL statement the SQLite-based drivers quote before SQLite's reason
/// ("sqlite3_get_table(SELECT …) failed: database disk image is malformed"), and without the
/// schema text SQLite quotes from a damaged file; on one line.
QString CleanFailure(const QString& message) {
  // Matches a leading source position of the form "name.cpp, 42: ".
  static const QRegularExpression source_position(QStringLiteral("^\\S+\\.cpp, \\d+: "));
  // Matches the quoted sqlite3_ call, optionally led by "In function():", up to the colon before
  // SQLite's reason; DotMatchesEverythingOption lets the quoted SQL span several lines.
  static const QRegularExpression sqlite_call(
      QStringLiteral("^(?:In \\w+\\(\\):\\s*)?sqlite3_\\w+\\(.*\\)(?: failed)?\\s*:\\s*"),
      QRegularExpression::DotMatchesEverythingOption);
  // Keeps the parenthesised part of "malformed database schema (…)" and drops the schema text
  // after " - ".
  static const QRegularExpression schema_text(
      QStringLiteral("^(malformed database schema \\([^)]*\\)) - .*$"),
      QRegularExpression::DotMatchesEverythingOption);
  // The position goes first because the other patterns are anchored at the start; e.g. "x.cpp, 42:
  // sqlite3_get_table(SELECT 1) failed: database disk image is malformed" loses "x.cpp, 42: ",
  // then the call up to "failed: ", leaving "database disk image is malformed".
  QString failure = message.trimmed().remove(source_position);
  failure.remove(sqlite_call).replace(schema_text, QStringLiteral("\\1"));
  // Newlines become spaces only after the patterns have run, since they may need to match across
  // lines.
  return failure.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

}  // namespace

// A failure that cleans down to nothing leaves the fallback bare; fallback "cannot open" with
// "database disk image is malformed" gives "cannot open (database disk image is malformed)".
QString GdalErrorScope::Explain(const QString& fallback) const {
  const QString failure = CleanFailure(LastFailure());
  return failure.isEmpty() ? fallback
                           : fallback + QStringLiteral(" (") + failure + QLatin1Char(')');
}

// Tests the raw message rather than the cleaned one, so a "malformed" inside quoted SQL or schema
// text counts as well.
bool GdalErrorScope::SawDamage() const {
  return LastFailure().contains(QLatin1String("malformed"));
}

QString TakeFetchFailure() {
  // Warnings and anything else below CE_Failure count as no failure and are left in place.
  if (CPLGetLastErrorType() < CE_Failure) return {};
  const QString failure = CleanFailure(QString::fromUtf8(CPLGetLastErrorMsg()));
  CPLErrorReset();
  return failure;
}

namespace {

// The document vertex takes the file's y as its x and the file's x as its y, and z is never read.
// A ring drops its repeated closing point, so a closed square of 5 points gives 4 vertices; a
// single-point ring is kept as it is.
Path PathOf(const OGRSimpleCurve& curve, bool ring) {
  const int count = curve.getNumPoints();
  Path path;
  path.reserve(count);
  for (int i = 0; i < count; ++i) path.push_back(Vertex{curve.getY(i), curve.getX(i)});
  if (ring && path.size() > 1 && path.front() == path.back()) path.pop_back();
  return path;
}

// Only the first polygon of a shape fills `path`, and later ones go to `outers`. All holes land in
// the one `holes` list, so the outer ring each hole came with is not recorded. A polygon with a
// missing or empty exterior adds nothing, not even its holes.
void AddPolygon(const OGRPolygon& polygon, Shape& shape, bool first) {
  const OGRLinearRing* exterior = polygon.getExteriorRing();
  if (!exterior || exterior->IsEmpty()) return;
  Path outer = PathOf(*exterior, true);
  if (first) {
    shape.path = std::move(outer);
  } else {
    shape.outers.push_back(std::move(outer));
  }
  for (int i = 0; i < polygon.getNumInteriorRings(); ++i) {
    shape.holes.push_back(PathOf(*polygon.getInteriorRing(i), true));
  }
}

void CollectShapes(const OGRGeometry& geometry, std::vector<Shape>& shapes) {
  if (geometry.IsEmpty()) return;
  const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
  // Curved types are replaced by GDAL's linear approximation and recursed into. When the
  // approximation fails or still has curves, nothing is added, which also keeps the recursion from
  // repeating.
  if (geometry.hasCurveGeometry() || type == wkbCircularString || type == wkbCompoundCurve ||
      type == wkbCurvePolygon || type == wkbMultiCurve || type == wkbMultiSurface) {
    std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
    if (linear && !linear->hasCurveGeometry()) CollectShapes(*linear, shapes);
    return;
  }
  switch (type) {
    case wkbPoint: {
      const auto* point = geometry.toPoint();
      shapes.push_back(Shape{Shape::kPoint, {Vertex{point->getY(), point->getX()}}, {}, {}});
      return;
    }
    case wkbLineString:
    case wkbLinearRing:
      shapes.push_back(Shape{Shape::kLine, PathOf(*geometry.toSimpleCurve(), false), {}, {}});
      return;
    case wkbPolygon:
    case wkbTriangle: {
      Shape shape{Shape::kPolygon, {}, {}, {}};
      AddPolygon(*geometry.toPolygon(), shape, true);
      if (!shape.path.empty()) shapes.push_back(std::move(shape));
      return;
    }
    // The first part with a non-empty exterior becomes `path`, because shape.path.empty() is still
    // true when it is added, and the rest become `outers`. A multipolygon whose parts are all
    // empty gives no shape.
    case wkbMultiPolygon: {
      Shape shape{Shape::kPolygon, {}, {}, {}};
      for (const OGRPolygon* polygon : *geometry.toMultiPolygon()) {
        AddPolygon(*polygon, shape, shape.path.empty());
      }
      if (!shape.path.empty()) shapes.push_back(std::move(shape));
      return;
    }
    // Each member yields its own shapes, so a multipoint of 3 points gives 3 kPoint shapes.
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbGeometryCollection:
      for (const OGRGeometry* part : *geometry.toGeometryCollection()) CollectShapes(*part, shapes);
      return;
    case wkbPolyhedralSurface:
    case wkbTIN: {
      // forceToMultiPolygon takes the clone, and its result is used only when it actually came out
      // as a multipolygon.
      std::unique_ptr<OGRGeometry> polygons(
          OGRGeometryFactory::forceToMultiPolygon(geometry.clone()));
      if (polygons && wkbFlatten(polygons->getGeometryType()) == wkbMultiPolygon) {
        CollectShapes(*polygons, shapes);
      }
      return;
    }
    default:
      return;
  }
}

// Even-odd ray test: counts the edges crossed by a ray from p toward larger x, and an odd count
// means inside. The (a.y > p.y) != (b.y > p.y) test skips horizontal edges, so the division never
// divides by zero. A point on the boundary may count either way.
bool InsideRing(const Vertex& p, const Path& ring) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Vertex& a = ring[i];
    const Vertex& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// The axes are swapped as in PathOf, and the path is written as given, without a closing vertex.
std::unique_ptr<OGRLineString> LineOf(const Path& path) {
  auto line = std::make_unique<OGRLineString>();
  line->setNumPoints(static_cast<int>(path.size()), FALSE);
  for (int i = 0; i < static_cast<int>(path.size()); ++i) line->setPoint(i, path[i].y, path[i].x);
  return line;
}

std::unique_ptr<OGRGeometry> PolygonOf(const ObjectData& object) {
  std::vector<const Path*> outers{&object.path};
  for (const Path& outer : object.outers) outers.push_back(&outer);
  std::vector<std::unique_ptr<OGRPolygon>> polygons;
  // Builds one polygon per outer ring, `path` first and then `outers`, each ring closed by RingOf.
  for (const Path* outer : outers) {
    polygons.push_back(std::make_unique<OGRPolygon>());
    polygons.back()->addRingDirectly(RingOf(*outer).release());
  }
  for (const Path& hole : object.holes) {
    size_t owner = 0;
    // With a single outer ring, every hole goes to it without any test.
    if (outers.size() > 1) {
      // The outer ring holding most of the hole's vertices (a hole may touch its outer ring).
      int best = -1;
      for (size_t o = 0; o < outers.size(); ++o) {
        int inside = 0;
        for (const Vertex& v : hole) inside += InsideRing(v, *outers[o]) ? 1 : 0;
        // The strict comparison keeps the first outer ring on a tie, so a hole with no vertex
        // inside any ring goes to `path`'s polygon.
        if (inside > best) {
          best = inside;
          owner = o;
        }
      }
    }
    polygons[owner]->addRingDirectly(RingOf(hole).release());
  }
  // A single polygon is returned as it is, not wrapped in a multipolygon.
  if (polygons.size() == 1) return std::move(polygons.front());
  auto multi = std::make_unique<OGRMultiPolygon>();
  for (auto& polygon : polygons) multi->addGeometryDirectly(polygon.release());
  return multi;
}

}  // namespace

// The checks run over path, outers, holes, radius and then height, taking x before y within a
// vertex. Only the first problem found is reported.
QString CoordinateProblem(const ObjectData& object) {
  auto problem = [](double value) -> QString {
    // NaN is tested first because it is neither greater nor less than zero.
    if (!std::isfinite(value)) {
      return QStringLiteral("has a coordinate that is not a finite number (%1)")
          .arg(std::isnan(value) ? QStringLiteral("nan")
               : value > 0       ? QStringLiteral("inf")
                                 : QStringLiteral("-inf"));
    }
    // The limit itself passes: an absolute value of exactly 1e12 is accepted, and anything larger
    // is refused.
    if (std::abs(value) > kCoordinateLimit) {
      return QStringLiteral("has the coordinate %1, farther than 10^12 m from the origin")
          .arg(QString::number(value, 'g', 17));
    }
    return {};
  };
  auto path_problem = [&](const Path& path) -> QString {
    for (const Vertex& v : path) {
      for (double value : {v.x, v.y}) {
        if (QString found = problem(value); !found.isEmpty()) return found;
      }
    }
    return {};
  };
  if (QString found = path_problem(object.path); !found.isEmpty()) return found;
  for (const Path& ring : object.outers) {
    if (QString found = path_problem(ring); !found.isEmpty()) return found;
  }
  for (const Path& ring : object.holes) {
    if (QString found = path_problem(ring); !found.isEmpty()) return found;
  }
  if (!std::isfinite(object.radius) || std::abs(object.radius) > kCoordinateLimit)
    return QStringLiteral("has a radius that is not a finite number or too large (%1)")
        .arg(QString::number(object.radius, 'g', 17));
  if (!std::isfinite(object.height) || std::abs(object.height) > kCoordinateLimit)
    return QStringLiteral("has a text height that is not a finite number or too large (%1)")
        .arg(QString::number(object.height, 'g', 17));
  return {};
}

std::unique_ptr<OGRSpatialReference> SpatialReferenceOf(const QString& crs) {
  auto reference = std::make_unique<OGRSpatialReference>();
  if (crs.isEmpty()) {
    // GeoPackage stores this as srs_id -1, so that GIS programs take the metres for metres.
    reference->SetLocalCS("Undefined cartesian SRS");
    return reference;
  }
  // The pattern is case-sensitive, so only "EPSG:N" is imported by code; any other non-empty text,
  // "epsg:N" included, goes to importFromWkt.
  static const QRegularExpression epsg(QStringLiteral("^EPSG:(\\d{1,9})$"));
  const QRegularExpressionMatch match = epsg.match(crs);
  const OGRErr imported = match.hasMatch() ? reference->importFromEPSG(match.captured(1).toInt())
                                           : reference->importFromWkt(crs.toUtf8().constData());
  if (imported != OGRERR_NONE)
    throw Problem(QStringLiteral("the coordinate reference system '%1' is unknown").arg(crs));
  return reference;
}

QString CrsOf(const OGRSpatialReference* reference) {
  if (!reference || reference->IsEmpty()) return {};
  const QString name = QString::fromUtf8(reference->GetName() ? reference->GetName() : "");
  // Names are compared without case against the two undefined systems, so a file written by
  // SpatialReferenceOf for an empty CRS reads back as an empty CRS.
  if (name.compare(QLatin1String("Undefined cartesian SRS"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("Undefined geographic SRS"), Qt::CaseInsensitive) == 0)
    return {};
  // The null key asks for the authority at the root of the reference. An EPSG authority in any
  // case gives "EPSG:" plus its code, and anything else falls through to WKT2 text.
  const char* authority = reference->GetAuthorityName(nullptr);
  const char* code = reference->GetAuthorityCode(nullptr);
  if (authority && code && QByteArray(authority).toUpper() == "EPSG")
    return QStringLiteral("EPSG:") + QString::fromLatin1(code);
  char* wkt = nullptr;
  const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
  // exportToWkt allocates through CPL, so the text is released with CPLFree on both the failure
  // and the success path.
  if (reference->exportToWkt(&wkt, options) != OGRERR_NONE || !wkt) {
    CPLFree(wkt);
    return {};
  }
  const QString text = QString::fromUtf8(wkt);
  CPLFree(wkt);
  return text;
}

QString NormalEpsgCrs(const QString& text) {
  static const QRegularExpression epsg(QStringLiteral("^EPSG:(\\d{1,9})$"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Spaces are trimmed and the prefix may have any case. The result is rebuilt from the integer,
  // so " epsg:05254 " becomes "EPSG:5254" when GDAL knows the code.
  const QRegularExpressionMatch match = epsg.match(text.trimmed());
  OGRSpatialReference reference;
  if (!match.hasMatch()) {
    throw Problem(
        QStringLiteral("'%1' is no coordinate reference system of the form EPSG:N").arg(text));
  }
  // The scope keeps GDAL's own message for an unknown code from being printed; the thrown Problem
  // states the reason instead.
  GdalErrorScope quiet;
  if (reference.importFromEPSG(match.captured(1).toInt()) != OGRERR_NONE)
    throw Problem(QStringLiteral("EPSG:%1 is no coordinate reference system GDAL knows")
                      .arg(match.captured(1)));
  return QStringLiteral("EPSG:%1").arg(match.captured(1).toInt());
}

QString ProjectedEpsgCrs(const QString& text) {
  // An ill-formed or unknown code has already thrown in NormalEpsgCrs, so only a known code
  // reaches the projection test. The message tells a geographic system apart from other
  // unprojected ones.
  const QString crs = NormalEpsgCrs(text);
  GdalErrorScope quiet;
  const std::unique_ptr<OGRSpatialReference> reference = SpatialReferenceOf(crs);
  if (reference->IsProjected()) return crs;
  const QString what = reference->IsGeographic() ? QStringLiteral("a geographic system in degrees")
                                                 : QStringLiteral("no map projection");
  throw Problem(QStringLiteral("%1 (%2) is %3; give a projected system in metres, such as a TUREF "
                               "TM zone (EPSG:5253 to EPSG:5259)")
                    .arg(crs, CrsName(crs), what));
}

QString CrsName(const QString& crs) {
  if (crs.isEmpty()) return {};
  GdalErrorScope quiet;
  // An unknown CRS gives an empty name instead of a Problem.
  try {
    const std::unique_ptr<OGRSpatialReference> reference = SpatialReferenceOf(crs);
    return QString::fromUtf8(reference->GetName() ? reference->GetName() : "");
  } catch (const Problem&) {
    return {};
  }
}

// The layer comes before the name, and an empty one is left out, so only `which` remains when both
// are empty.
QString DescribeObject(const QString& which, const QString& layer, const QString& name) {
  QStringList details;
  if (!layer.isEmpty()) details << QStringLiteral("layer '%1'").arg(layer);
  if (!name.isEmpty()) details << QStringLiteral("name '%1'").arg(name);
  if (details.isEmpty()) return which;
  return which + QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString DescribeObject(const Document& document, int pos) {
  const QString which = QStringLiteral("the object at position %1").arg(pos);
  const ObjectData* object = document.ObjectAt(pos);
  // With no object at `pos`, the description is the bare position; a layer index that matches no
  // layer leaves the layer out.
  if (!object) return which;
  const LayerData* layer = document.LayerAt(object->layer);
  return DescribeObject(which, layer ? layer->name : QString(), object->name);
}

std::vector<Shape> ShapesOf(const OGRGeometry& geometry) {
  std::vector<Shape> shapes;
  CollectShapes(geometry, shapes);
  return shapes;
}

// The first vertex is repeated at the end, so a path of 4 vertices gives a ring of 5 points, with
// the axes swapped as in LineOf.
std::unique_ptr<OGRLinearRing> RingOf(const Path& path) {
  auto ring = std::make_unique<OGRLinearRing>();
  const int count = static_cast<int>(path.size());
  ring->setNumPoints(count + 1, FALSE);
  for (int i = 0; i < count; ++i) ring->setPoint(i, path[i].y, path[i].x);
  if (count > 0) ring->setPoint(count, path[0].y, path[0].x);
  return ring;
}

std::unique_ptr<OGRGeometry> GeometryOf(const ObjectData& object) {
  // The empty path is tested first, so every front() below has a vertex to read.
  if (object.path.empty()) return nullptr;
  switch (object.kind) {
    case host::kPointKind:
    case host::kCircleKind:
    case host::kTextKind:
      return std::make_unique<OGRPoint>(object.path.front().y, object.path.front().x);
    case host::kSheetKind:
      return PolygonOf(object);
    default:
      if (object.IsClosed()) return PolygonOf(object);
      return LineOf(object.path);
  }
}

}  // namespace parvex::drawing::formats
