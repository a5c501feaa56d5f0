#pragma once

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <algorithm>

#include "cadastre/boundaries/CheckBoundaries.h"
#include "cadastre/boundaries/ExtractBoundaries.h"
#include "host/Host.h"
#include "support/OperationFixture.h"

namespace parvex::testing {

/// A project on the backend of the test's parameter ("sqlite" or "postgresql"), a drawing
/// stated with a builder on the layers PARSEL (new parcels) and KOMSU_ALAN (neighbour areas),
/// and the module context wired to both.
class BoundaryFixture : public BackendOperationFixture {
 protected:
  void SetUp() override {
    BackendOperationFixture::SetUp();
    drawing.Layer(QStringLiteral("0"));
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Layer(QStringLiteral("KOMSU_ALAN"));
    drawing.Layer(QStringLiteral("ADA"));
  }

  /// Starts a new, empty drawing on the same project (the roles are set anew by `Attach`).
  void FreshDrawing() {
    context.ReleaseAll();
    session.reset();
    drawing = drawing::DrawingBuilder();
    drawing.Layer(QStringLiteral("0"));
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Layer(QStringLiteral("KOMSU_ALAN"));
    drawing.Layer(QStringLiteral("ADA"));
  }

  /// A parcel outline on PARSEL, with its row of `tblParsel` (`PARSELTIP` = `type`; none for
  /// type 0).
  int Parcel(const QString& name, const drawing::Path& ring, int type = 1) {
    drawing.Layer(QStringLiteral("PARSEL")).Outline(name, ring);
    const int position = drawing.Last();
    const QStringList parts = name.split(QLatin1Char('/'));
    if (type != 0 && parts.size() == 2) {
      QSqlQuery query(dm->ConParvex());
      query.prepare(QStringLiteral(
          "INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PARSELTIP) VALUES (1, ?, ?, ?)"));
      query.addBindValue(parts[0]);
      query.addBindValue(parts[1]);
      query.addBindValue(type);
      EXPECT_TRUE(query.exec());
    }
    return position;
  }
  int Area(const QString& name, const drawing::Path& ring) {
    drawing.Layer(QStringLiteral("KOMSU_ALAN")).Outline(name, ring);
    return drawing.Last();
  }

  /// Hands the drawing over and sets the two roles (`areas` false leaves the neighbour-area
  /// role naming no layer).
  void Attach(bool areas = true) {
    OperationFixture::Attach();
    window.roles.SetValue(QStringLiteral("cbLYRYENIPARSEL"), QStringLiteral("PARSEL"));
    if (areas)
      window.roles.SetValue(QStringLiteral("cbLYRKOMSUALAN"), QStringLiteral("KOMSU_ALAN"));
    context.EnsurePrepared();
  }

  /// The objects of a layer as "tag name|name|vertices", vertices as "x,y" rounded to the
  /// millimetre, in drawing order.
  QStringList ObjectsOn(const QString& layer_name, bool with_vertices = true) {
    QStringList result;
    const int layer = context.Layers().FindLayer(layer_name);
    if (layer < 0) return result;
    host::CadSObj& host = context.Host();
    auto layers = host.CreateEnumSet();
    layers->Add(layer);
    auto holder = host.CreateObjectHolder();
    host.BeginObjectScan(nullptr, layers->AsVariant(), {});
    while (host.NextScanObject(*holder)) {
      QString line = holder->GetTagName() + QLatin1Char('|') + holder->GetName();
      if (with_vertices && holder->GetKind() == 7) {
        auto pline = holder->GetPline();
        QStringList vertices;
        for (int i = 0; i < pline->VertexCount(); ++i) {
          auto v = pline->GetVertex(i);
          vertices << QStringLiteral("%1,%2").arg(v->GetX(), 0, 'f', 3).arg(v->GetY(), 0, 'f', 3);
        }
        line += QLatin1Char('|') + vertices.join(QLatin1Char(' '));
      }
      result << line;
    }
    host.EndObjectScan();
    return result;
  }
  QStringList Pieces(bool with_vertices = false) {
    return ObjectsOn(QStringLiteral("SINIRLAR"), with_vertices);
  }
  QStringList SortedPieces(bool with_vertices = true) {
    QStringList pieces = Pieces(with_vertices);
    pieces.sort();
    return pieces;
  }
  /// Centres of the error circles, as "x,y".
  QStringList Circles() {
    QStringList result;
    const int layer = context.Layers().FindLayer(QStringLiteral("PGSNR_HATA"));
    if (layer < 0) return result;
    host::CadSObj& host = context.Host();
    auto layers = host.CreateEnumSet();
    layers->Add(layer);
    auto holder = host.CreateObjectHolder();
    host.BeginObjectScan(nullptr, layers->AsVariant(), {});
    while (host.NextScanObject(*holder)) {
      auto c = holder->GetCoor();
      result << QStringLiteral("%1,%2").arg(c->GetX(), 0, 'f', 2).arg(c->GetY(), 0, 'f', 2);
    }
    host.EndObjectScan();
    result.sort();
    return result;
  }
};

}  // namespace parvex::testing
