// `parvex run` when the project's files go away or may not be written: the run says what
// happened, exits non-zero, reports nothing as written that is not, and saves no drawing that
// claims rows the project does not hold.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliRunner.h"

namespace {

using parvex::cli::test::CliRun;
using parvex::cli::test::Finish;
using parvex::cli::test::Parvex;

QByteArray Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RunFaultTest : public ::testing::Test {
 protected:
  void MakeSample(int blocks) {
    ASSERT_TRUE(dir.isValid());
    folder = dir.filePath(QStringLiteral("project"));
    const CliRun made =
        Parvex({QStringLiteral("sample"), folder, QStringLiteral("--blocks"),
                QString::number(blocks), QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  }

  QStringList RunArgs(const QString& out) const {
    return parvex::cli::test::SampleRunArgs(folder, out);
  }

  QString Database() const { return folder + QStringLiteral("/PVX_SAMPLE.sqlite"); }

  QTemporaryDir dir;
  QString folder;
};

// The project database deleted (or its folder removed) while the run writes: SQLite goes on
// writing into a file no one can open again, so the run must notice, stop, and neither count rows
// nor save the tagged drawing. The run is held still while the files go, so that they go while
// its first operation is writing.
TEST_F(RunFaultTest, AProjectDatabaseDeletedMidRunStopsTheRunAndNothingIsSaved) {
  struct Case {
    const char* what;
    std::function<void(const QString& folder)> remove;
  };
  const std::vector<Case> cases = {
      {"database file deleted",
       [](const QString& folder) {
         for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
           QFile::remove(folder + QStringLiteral("/PVX_SAMPLE.sqlite") + suffix);
       }},
      {"project folder removed",
       [](const QString& folder) { ASSERT_TRUE(QDir(folder).removeRecursively()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSample(20);
    const QString out = dir.filePath(QStringLiteral("result.gpkg"));
    QProcess process;
    process.start(QStringLiteral(PARVEX_CLI), RunArgs(out));
    ASSERT_TRUE(process.waitForStarted());
    QByteArray seen;
    while (!seen.contains("[Ada/Parsel Bilgileri Yazılıyor..]") &&
           process.state() == QProcess::Running) {
      process.waitForReadyRead(100);
      seen += process.readAllStandardOutput();
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGSTOP), 0);
    c.remove(folder);
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGCONT), 0);
    CliRun run = Finish(process);
    run.out.prepend(QString::fromUtf8(seen));

    EXPECT_EQ(run.exit_code, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("PVX_SAMPLE projesinin veritabanı dosyası çalışma sırasında silindi ya da "
                       "taşındı (%1); yazılan kayıtlar projeye ulaşmadı")
            .arg(Database())))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("İşaretli işlemler  Tamamlandı")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("rows in tbl"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("rows: none; the project database was deleted or moved during the run")));
    // A project that is gone cannot be completed by running again.
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("drawing NOT saved: the project is gone, its database was "
                                        "deleted or moved during the run")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("run again"))) << run.out.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(Database()));  // nothing made a new, empty project in its place
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(dir.path()));
  }
}

/// The command that runs a program as the unprivileged user "nobody" when the tests run as root,
/// whom permissions do not bind (empty when they do not run as root); none, and `why`, when root
/// cannot switch here.
std::optional<QStringList> UnprivilegedPrefix(std::string& why) {
  QStringList prefix;
  if (::geteuid() == 0) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
      why = "running as root without setpriv: cannot run as an unprivileged user";
      return std::nullopt;
    }
    prefix = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
              QStringLiteral("--clear-groups")};
    if (QProcess::execute(setpriv, prefix.mid(1) + QStringList{QStringLiteral("true")}) != 0) {
      why = "setpriv cannot switch to the unprivileged user 65534 here";
      return std::nullopt;
    }
  }
  return prefix;
}

// A folder the run may not write in. Permissions do not bind root, so as root the program runs
// as the unprivileged user "nobody".
TEST_F(RunFaultTest, AReadOnlyFolderForTheOutputOrTheProjectIsRefusedBeforeAnyWork) {
  std::string why;
  const std::optional<QStringList> unprivileged = UnprivilegedPrefix(why);
  if (!unprivileged) GTEST_SKIP() << why;
  QStringList prefix = *unprivileged;
  prefix << QStringLiteral(PARVEX_CLI);
  MakeSample(3);
  const auto chmod = [](const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
  };
  struct Case {
    const char* what;
    mode_t project_folder;
    const char* out_folder;
    int exit_code;
    QString message;
  };
  const std::vector<Case> cases = {
      {"read-only folder for --out", 0777, "readonly", 2,
       QStringLiteral("cannot create files in '%1/readonly' (Permission denied)").arg(dir.path())},
      {"read-only project folder", 0555, "writable", 1,
       QStringLiteral("PVX_SAMPLE projesinin kilit dosyası oluşturulamadı: %1/PVX_SAMPLE.lock "
                      "(proje klasörüne yazma izni yok)")
           .arg(folder)},
  };
  chmod(dir.path(), 0755);
  QDir(dir.path()).mkdir(QStringLiteral("readonly"));
  QDir(dir.path()).mkdir(QStringLiteral("writable"));
  chmod(dir.filePath(QStringLiteral("readonly")), 0555);
  chmod(dir.filePath(QStringLiteral("writable")), 0777);
  for (const QString& file : QDir(folder).entryList(QDir::Files))
    chmod(folder + QLatin1Char('/') + file, 0666);
  const QByteArray before = Content(Database());
  ASSERT_FALSE(before.isEmpty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chmod(folder, c.project_folder);
    const QString out = dir.filePath(QLatin1String(c.out_folder) + QStringLiteral("/result.gpkg"));
    QProcess process;
    process.start(prefix.front(), prefix.mid(1) + RunArgs(out));
    const CliRun run = Finish(process);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE((run.out + run.err).contains(c.message))
        << run.out.toStdString() << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Yazılıyor"))) << "no operation ran";
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(Content(Database()), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("PVX_SAMPLE.sqlite"), QStringLiteral("sample-faults.csv"),
                           QStringLiteral("sample.gpkg")}));
  }
  chmod(folder, 0755);
}

/// The system's text for an error number, in the locale the program under test runs in (the
/// tests also run under a Turkish locale, where the system says "Bir dizin değil").
QString SystemReason(int error) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "");
  const QString reason = QString::fromLocal8Bit(std::strerror(error));
  std::setlocale(LC_ALL, before.c_str());
  return reason;
}

/// A run whose save failed after the work: the summary still says what the project holds and
/// that the drawing was not saved, with `reason`, in a few lines rather than a dump of SQL.
void ExpectTheSummaryOfAFailedSave(const CliRun& run, const QString& out, const QString& reason) {
  EXPECT_EQ(run.exit_code, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("İşaretli işlemler  Tamamlandı")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("Summary:\n  rows in tbl"))) << run.out.toStdString();
  const QString line = QStringLiteral("  drawing NOT saved to %1: ").arg(out);
  const qsizetype at = run.out.indexOf(line);
  ASSERT_GE(at, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.mid(at).section(u'\n', 0, 0).contains(reason)) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains(QStringLiteral("drawing saved to")));
  EXPECT_LT(run.out.mid(at).size() + run.err.size(), 800) << run.err.toStdString();
}

// The save comes after the operations have written the project: when it fails there, the run
// still ends with its summary. The run is held still once --out has been checked, while the
// target is spoilt in ways that bind root too.
TEST_F(RunFaultTest, ASaveSpoiltDuringTheRunStillEndsWithTheSummaryAndTheReason) {
  struct Case {
    const char* what;
    bool existing_out;  // the output is saved over, so its backup is kept first
    std::function<void(const QString& out_folder, const QString& out)> spoil;
    int reason;  // the error number the system gives
  };
  const std::vector<Case> cases = {
      {"the backup name taken by a folder", true,
       [](const QString&, const QString& out) {
         ASSERT_TRUE(QDir().mkdir(out + QStringLiteral(".bak")));
       },
       EISDIR},
      {"the output folder replaced by a file", false,
       [](const QString& out_folder, const QString&) {
         ASSERT_TRUE(QDir().rename(out_folder, out_folder + QStringLiteral(".moved")));
         QFile file(out_folder);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       },
       ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSample(20);
    const QString out_folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out_folder));
    const QString out = out_folder + QStringLiteral("/result.gpkg");
    if (c.existing_out) {
      ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/sample.gpkg"), out));
    }
    const QByteArray before = Content(out);
    QProcess process;
    process.start(QStringLiteral(PARVEX_CLI), RunArgs(out));
    ASSERT_TRUE(process.waitForStarted());
    // Its first line comes after the check of --out, long before the save.
    QByteArray seen;
    while (seen.isEmpty() && process.state() == QProcess::Running) {
      process.waitForReadyRead(100);
      seen += process.readAllStandardOutput();
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGSTOP), 0);
    c.spoil(out_folder, out);
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGCONT), 0);
    CliRun run = Finish(process);
    run.out.prepend(QString::fromUtf8(seen));

    ExpectTheSummaryOfAFailedSave(run, out, SystemReason(c.reason));
    EXPECT_EQ(Content(out), before);  // an output saved over stays as it was
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(dir.path()));
  }
}

// A full disk under --out: it passes the check before the work (a folder can still be made
// there) and the save fails. The disk is a tiny file system mounted in a user namespace of the
// run alone; the test is skipped where such a namespace cannot be made without privileges.
TEST_F(RunFaultTest, AFullDiskUnderTheOutputStillEndsWithTheSummaryAndTheReason) {
  MakeSample(3);
  const QString out_folder = dir.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkdir(out_folder));
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  const QStringList tiny_disk = {
      QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"),
      QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\""), out_folder};
  if (unshare.isEmpty() ||
      QProcess::execute(unshare, tiny_disk + QStringList{QStringLiteral("true")}) != 0) {
    GTEST_SKIP() << "no tiny file system can be mounted here without privileges";
  }
  const QString out = out_folder + QStringLiteral("/result.gpkg");
  QProcess process;
  process.start(unshare, tiny_disk + QStringList{QStringLiteral(PARVEX_CLI)} + RunArgs(out));
  ExpectTheSummaryOfAFailedSave(Finish(process), out, SystemReason(ENOSPC));
  EXPECT_EQ(QDir(out_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

// The replaced drawing is kept as FILE.bak: a read-only FILE.bak is refused before any work, as
// a read-only FILE is. As root the program runs as the unprivileged user "nobody".
TEST_F(RunFaultTest, AReadOnlyBackupNameIsRefusedBeforeAnyWork) {
  std::string why;
  const std::optional<QStringList> unprivileged = UnprivilegedPrefix(why);
  if (!unprivileged) GTEST_SKIP() << why;
  const QStringList prefix = *unprivileged + QStringList{QStringLiteral(PARVEX_CLI)};
  MakeSample(3);
  const auto chmod = [](const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
  };
  chmod(dir.path(), 0755);
  chmod(folder, 0777);
  for (const QString& file : QDir(folder).entryList(QDir::Files))
    chmod(folder + QLatin1Char('/') + file, 0666);
  const QString writable = dir.filePath(QStringLiteral("writable"));
  ASSERT_TRUE(QDir().mkdir(writable));
  chmod(writable, 0777);
  const QString out = writable + QStringLiteral("/result.gpkg");
  ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/sample.gpkg"), out));
  chmod(out, 0666);
  ASSERT_TRUE(QFile::copy(out, out + QStringLiteral(".bak")));
  chmod(out + QStringLiteral(".bak"), 0444);
  const QByteArray before = Content(Database());
  const QByteArray drawing = Content(out);

  QProcess process;
  process.start(prefix.front(), prefix.mid(1) + RunArgs(out));
  const CliRun run = Finish(process);
  EXPECT_EQ(run.exit_code, 2) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(run.err, QStringLiteral("parvex run: --out: cannot keep a backup of '%1': '%1.bak' is "
                                    "read-only\n")
                         .arg(out));
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_EQ(Content(out), drawing);
  EXPECT_EQ(Content(Database()), before);
}

}  // namespace
