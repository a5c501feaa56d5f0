#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QTabWidget;

namespace parvex::settings {
struct ModuleContext;
class WindowState;
}  // namespace parvex::settings

#include "ui/grid/GridView.h"

namespace parvex::ui::review {

class DatasetModel;
class NavigatorBar;

/// The review tabs of the main window: the parcel grid and the boundary grid of "Kontrol", the
/// parcel list and the neighbour grid of "Manuel Komşu Belirle", bound to the data module's
/// datasets `qrParselListe`, `qrKomsuListe`, `tblKomsu` and `tblListeSinirTip`.
///
/// It finds the grids and tab pages by their object names in `window`, sets their columns,
/// footers, highlight and navigator bars, re-reads the lists when their tab is shown, zooms the
/// drawing to a row's parcel, checks edits before they are written and shows why one was
/// refused. Everything runs through `guarded`, the window's standard error handling.
class ReviewGrids : public QObject {
  Q_OBJECT

 public:
  using Guarded = std::function<void(const std::function<void()>&)>;

  ReviewGrids(settings::ModuleContext& module, settings::WindowState& messages, QWidget& window,
              Guarded guarded);
  ~ReviewGrids() override;

  /// The grids stop showing the data module's rows (before the data module goes away).
  void Detach();
  /// A project was opened: the lists show its rows.
  void ProjectOpened();

  /// What showing each tab does.
  void ShowReviewTab();
  void ShowParcelPage();
  void ShowBoundaryPage();
  void ShowNeighbourTab();

  /// Zooms the drawing to the parcel of a row of `qrParselListe` (`boundary` false) or of
  /// `qrKomsuListe` (true); a parcel the drawing does not hold gives a message.
  void ZoomToRow(bool boundary, int row);

  /// The parcel being given neighbours by hand, as "ada/parsel" (empty when there is none).
  QString CurrentParcel() const;
  /// Makes the parcel named "ada/parsel", or "mahalle/ada/parsel" where block numbers repeat
  /// between neighbourhoods, the current row of the parcel list; false when the list has no such
  /// parcel, or (after a message) when the name stands for parcels of several neighbourhoods.
  bool SelectParcel(const QString& name);

  /// The neighbour rows of the current parcel changed behind the grid ("Komşu Seç").
  void NeighboursChanged();

  grid::GridView* ParcelGrid() const { return parcel_grid_; }
  grid::GridView* BoundaryGrid() const { return boundary_grid_; }
  grid::GridView* ParcelList() const { return parcel_list_; }
  grid::GridView* NeighbourGrid() const { return neighbour_grid_; }
  NavigatorBar* BoundaryNavigator() const { return boundary_nav_; }
  NavigatorBar* NeighbourNavigator() const { return neighbour_nav_; }

 private:
  void Bind();
  void BindParcelGrid();
  void BindBoundaryGrid();
  void BindParcelList();
  void BindNeighbourGrid();
  void ReopenParcels();
  void ReopenBoundaries();
  void FollowParcelList();
  QString CheckEdit(const DatasetModel& model, int row, const QString& field,
                    const QVariant& value) const;

  settings::ModuleContext& module_;
  settings::WindowState& messages_;
  QWidget& window_;
  Guarded guarded_;
  // The window destroys its widgets in its own order: the grids may go before this object.
  QPointer<grid::GridView> parcel_grid_;
  QPointer<grid::GridView> boundary_grid_;
  QPointer<grid::GridView> parcel_list_;
  QPointer<grid::GridView> neighbour_grid_;
  NavigatorBar* boundary_nav_ = nullptr;
  NavigatorBar* neighbour_nav_ = nullptr;
  std::unique_ptr<DatasetModel> parcels_;
  std::unique_ptr<DatasetModel> boundaries_;
  std::unique_ptr<DatasetModel> neighbours_;
  std::unique_ptr<DatasetModel> types_;
};

}  // namespace parvex::ui::review
