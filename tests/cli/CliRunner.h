#pragma once
// Runs the built `parvex` program (its path in PARVEX_CLI) for the tests of its commands.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace parvex::cli::test {

/// How a run of `parvex` ended.
struct CliRun {
  int exit_code = -1;
  QString out;
  QString err;
};

/// Waits for a started `parvex` and collects its exit status and output.
inline CliRun Finish(QProcess& process) {
  EXPECT_TRUE(process.waitForFinished(300000));
  return CliRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
}

/// Runs `parvex` and waits for it, under `locale` (LANG and LC_ALL) when one is given. The
/// program never sees a PARVEX_INSTANCE of the environment: a test names its instance.
inline CliRun Parvex(const QStringList& args, const QString& locale = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("PARVEX_INSTANCE"));
  if (!locale.isEmpty()) {
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
  }
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(PARVEX_CLI), args);
  return Finish(process);
}

/// `parvex run` of every batch step on the project that `parvex sample` wrote to `folder`, saving
/// the drawing to `out` and answering every question with yes.
inline QStringList SampleRunArgs(const QString& folder, const QString& out) {
  return {QStringLiteral("run"),
          QStringLiteral("--drawing"),
          folder + QStringLiteral("/sample.gpkg"),
          QStringLiteral("--project"),
          QStringLiteral("PVX_SAMPLE"),
          QStringLiteral("--instance"),
          QStringLiteral("sqlite://") + folder,
          QStringLiteral("--out"),
          out,
          QStringLiteral("--yes")};
}

}  // namespace parvex::cli::test
