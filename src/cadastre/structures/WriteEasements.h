#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// Records the easements of the easement layers: with "İrtifakları Adından Al" checked each one
/// for the parcel its name gives, with its whole area; otherwise each piece over a new parcel,
/// drawn on a renewed "PGIRTIFAK_ALN". The failure of one easement is reported and the scan goes
/// on. \throws any other failure (its registry line shows it as "Irtifak Bilgileri Yazılamadı.").
void WriteEasements(settings::ModuleContext& context);

}  // namespace parvex::cadastre
