#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// "İşaretli İşlemleri Yap": prepares the layer sets when needed (outside the guard), then runs
/// the batch step of every operation whose batch check box is checked, in the order of the
/// registry (`BatchSlots`), and shows "İşaretli işlemler  Tamamlandı". An error stops the batch
/// with "Hata Oluştu..." + message; what the finished steps wrote and logged stays.
void RunCheckedOperations(settings::ModuleContext& context);

}  // namespace parvex::cadastre
