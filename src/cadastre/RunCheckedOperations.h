#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// One step of the batch of checked operations: the batch check box beside the operation's
/// button, the name the command-line runner knows it by, and what the step runs (its
/// preconditions and log lines included). `run` is empty for an operation that this build
/// does not offer.
struct BatchStep {
  QString check_box;
  QString name;
  std::function<void(settings::ModuleContext&)> run;
};

/// The steps in their fixed order: adaparsel, bina, tecavuz, irtifak, tescilsiz, sinirlar,
/// tabakasinir, komsu.
const std::vector<BatchStep>& BatchSteps();

/// "İşaretli İşlemleri Yap": prepares the layer sets when needed (outside the guard), then runs
/// every step whose check box is checked, in order, and shows "İşaretli işlemler  Tamamlandı".
/// An error stops the batch with "Hata Oluştu..." + message; what the finished steps wrote and
/// logged stays. A checked step that this build does not offer is such an error.
void RunCheckedOperations(settings::ModuleContext& context);

}  // namespace parvex::cadastre
