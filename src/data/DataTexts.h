#pragma once

#include <QString>

/// Texts of the data module that the surveyor reads.
namespace parvex::data::text {

/// The run lost its project lock: %1 the project, %2 why (the server's or the driver's words).
inline const QString kLockLost = QStringLiteral(
    "%1 projesinin kilidi kaybedildi: sunucudaki kilit oturumu sona erdi ya da kilidi artık "
    "tutmuyor (%2). Proje artık başka bir çalışmada açık olabilir. Çalışma durduruldu: sunucunun "
    "onayladığı kayıtlar veritabanında kaldı, sonrakiler yazılmadı.");
/// Why, when the lock's session is still there but no longer holds the lock.
inline const QString kLockNotHeld = QStringLiteral("kilit bırakılmış");

}  // namespace parvex::data::text
