#pragma once

#include <QString>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/Instance.h"

namespace parvex::bench {

/// A backend a benchmark runs on.
struct BenchBackend {
  std::string name;  ///< "SQLite" or "PostgreSQL"
  data::Instance instance;
};

/// SQLite in `sqlite_folder`, and PostgreSQL when PARVEX_TEST_PG names a server.
inline std::vector<BenchBackend> BenchBackends(const QString& sqlite_folder) {
  std::vector<BenchBackend> backends = {
      {"SQLite", data::Instance::Parse(QStringLiteral("sqlite://") + sqlite_folder)}};
  const QString server = qEnvironmentVariable("PARVEX_TEST_PG");
  if (!server.isEmpty()) backends.push_back({"PostgreSQL", data::Instance::Parse(server)});
  return backends;
}

/// Seconds of each measured case per backend, and at the end of the run the PostgreSQL figure of
/// each case against the SQLite one measured in the same run.
class BackendRatios {
 public:
  void Note(const std::string& backend, const std::string& label, double seconds) {
    seconds_[label][backend] = seconds;
  }

  void Print() const {
    bool header = false;
    for (const auto& [label, backends] : seconds_) {
      const auto sqlite = backends.find("SQLite");
      const auto pg = backends.find("PostgreSQL");
      if (sqlite == backends.end() || pg == backends.end() || !(sqlite->second > 0)) continue;
      if (!header) {
        std::printf("\n%-44s %12s %12s %8s\n", "PostgreSQL / SQLite, same run", "SQLite s",
                    "PostgreSQL s", "ratio");
        header = true;
      }
      std::printf("%-44s %12.2f %12.2f %7.2fx\n", label.c_str(), sqlite->second, pg->second,
                  pg->second / sqlite->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> seconds_;
};

}  // namespace parvex::bench
