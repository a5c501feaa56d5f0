// Shows the main window over a small drawing and an open sample project and saves a picture of
// it, so that anyone can look at the window without the desktop host.
//
//   parvex_window_screenshot OUT.png [--tab N] [--inner N]
//
// --tab chooses the page (0 "Proje Bilgileri" ... 3 "Kontrol"), --inner the inner page of the
// chosen page where it has one.
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QTabWidget>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "ui/ProjectCombo.h"
#include "ui/WindowWorld.h"

namespace {

int Fail(const QString& text) {
  QTextStream(stderr) << text << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  const QString usage = QStringLiteral(
      "usage: parvex_window_screenshot OUT.png [--tab N] [--inner N] [--instance URL --project "
      "NAME]");
  if (args.isEmpty()) return Fail(usage);
  const QString out = args.takeFirst();
  int tab = 0;
  int inner = 0;
  QString instance_url;
  QString project_name;
  while (!args.isEmpty()) {
    const QString option = args.takeFirst();
    if (option == QLatin1String("--instance") || option == QLatin1String("--project")) {
      // An existing project (such as the sample after its operations) instead of a new one.
      if (args.isEmpty()) return Fail(usage);
      (option == QLatin1String("--instance") ? instance_url : project_name) = args.takeFirst();
      continue;
    }
    bool ok = false;
    const int value = args.isEmpty() ? -1 : args.takeFirst().toInt(&ok);
    if (!ok || value < 0) return Fail(usage);
    if (option == QLatin1String("--tab")) {
      tab = value;
    } else if (option == QLatin1String("--inner")) {
      inner = value;
    } else {
      return Fail(usage);
    }
  }

  try {
    parvex::testing::WindowWorld world({QStringLiteral("ADA"), QStringLiteral("PARSEL"),
                                        QStringLiteral("BINA"), QStringLiteral("ESKI_MAHALLE"),
                                        QStringLiteral("YENI_MAHALLE"), QStringLiteral("PINDEX")});
    const QString project = project_name.isEmpty() ? QStringLiteral("PVX_ORNEK") : project_name;
    if (project_name.isEmpty()) {
      world.CreateProject(project,
                          {{QStringLiteral("Merkez"), 1001}, {QStringLiteral("Yeniköy"), 1002}});
    } else if (!instance_url.isEmpty()) {
      world.module.AdoptDataModule(
          std::make_shared<parvex::data::TDM>(parvex::data::Instance::Parse(instance_url)));
      world.window = new parvex::ui::TfrmKadGun(world.module);
    }
    parvex::ui::TfrmKadGun& window = world.window ? *world.window : world.MakeWindow();
    window.show();
    QCoreApplication::processEvents();

    auto* projects = window.findChild<parvex::ui::ProjectCombo*>(QStringLiteral("cxProje"));
    projects->showPopup();
    projects->setCurrentIndex(projects->findText(project));
    projects->hidePopup();
    window.SetValue(QStringLiteral("cbLYRYENIADA"), QStringLiteral("ADA"));
    window.SetValue(QStringLiteral("cbLYRYENIPARSEL"), QStringLiteral("PARSEL"));
    window.SetValue(QStringLiteral("cxLYRESKIMAHALLE"), QStringLiteral("ESKI_MAHALLE"));
    window.AddLog(QStringLiteral("Başlangıç:10:00:00"));
    window.SetStatus(0, QStringLiteral("Parsel 1/10"));

    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    if (tab >= pages->count()) return Fail(QStringLiteral("no page %1").arg(tab));
    pages->setCurrentIndex(tab);
    if (auto* inner_pages = pages->currentWidget()->findChild<QTabWidget*>()) {
      if (inner < inner_pages->count()) inner_pages->setCurrentIndex(inner);
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    if (!window.grab().save(out)) return Fail(QStringLiteral("cannot write %1").arg(out));
    window.close();
  } catch (const std::exception& error) {
    return Fail(QString::fromUtf8(error.what()));
  }
  return 0;
}
