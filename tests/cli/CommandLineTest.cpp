// Every command of `parvex` reads its command line alike: `--name=value` and `--name value`,
// and an unknown option or an option without its value is refused with one line and status 2.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "cli/CliRunner.h"

namespace {

using parvex::cli::test::CliRun;
using parvex::cli::test::Parvex;

const QString kDxf = QStringLiteral(PARVEX_FIXTURES "/exchange_r12.dxf");

/// A command line of each command without one of its options, and what the command says only
/// when it took that option's value.
struct OptionCase {
  QStringList command;
  QString option;
  QString value;
  int exit_code;
  QString said;  // in standard output or error
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const CliRun made = Parvex({"project", "create", "PVX_FORMS", "--instance", Instance()});
    ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  }
  QString Instance() const { return "sqlite://" + dir.path(); }
  std::vector<OptionCase> Cases() const {
    const QString url = Instance();
    return {
        {{"project", "list"}, "instance", url, 0, "PVX_FORMS\n"},
        {{"review", "--project", "PVX_FORMS", "--out", dir.filePath("grid.csv")},
         "instance",
         url,
         0,
         "rows in Parsel Bilgileri: 0\n"},
        {{"sample", dir.filePath("sample"), "--project", "PVX_FORMS"},
         "instance",
         url,
         1,
         url + " already holds the project PVX_FORMS"},
        {{"report", "--drawing", kDxf, "--project", "PVX_NONE", "--out", dir.filePath("report")},
         "instance",
         url,
         1,
         "no project named 'PVX_NONE' in " + url + "\n"},
        {{"run", "--drawing", kDxf, "--project", "PVX_NONE", "--out", dir.filePath("run.gpkg")},
         "instance",
         url,
         1,
         "no project named 'PVX_NONE' in " + url + "\n"},
        {{"drawing", "convert", kDxf, dir.filePath("converted.gpkg")},
         "crs",
         "EPSG:5254",
         0,
         ", EPSG:5254)\n"},
    };
  }

  QTemporaryDir dir;
};

TEST_F(CommandLine, EveryCommandTakesAnOptionWithOrWithoutAnEqualsSign) {
  for (const OptionCase& c : Cases()) {
    const QStringList forms[] = {{"--" + c.option + "=" + c.value}, {"--" + c.option, c.value}};
    for (const QStringList& form : forms) {
      const QStringList args = c.command + form;
      SCOPED_TRACE(args.join(u' ').toStdString());
      const CliRun run = Parvex(args);
      EXPECT_EQ(run.exit_code, c.exit_code) << run.err.toStdString();
      EXPECT_TRUE((run.out + run.err).contains(c.said))
          << run.out.toStdString() << run.err.toStdString();
    }
  }
}

TEST_F(CommandLine, EveryCommandRefusesAnUnknownOptionAndAMissingValueInOneLine) {
  for (const OptionCase& c : Cases()) {
    const QString prefix = "parvex " + c.command.first() + ": ";
    const std::pair<QString, QString> refusals[] = {
        {"--frobnicate", "--frobnicate"},
        {"--" + c.option, "--" + c.option + " needs "},
    };
    for (const auto& [extra, problem] : refusals) {
      const QStringList args = c.command + QStringList{extra};
      SCOPED_TRACE(args.join(u' ').toStdString());
      const CliRun run = Parvex(args);
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
      const QString first_line = run.err.section(u'\n', 0, 0);
      EXPECT_TRUE(first_line.startsWith(prefix) && first_line.contains(problem))
          << run.err.toStdString();
    }
  }
  // Nothing was written by the refused command lines.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"PVX_FORMS.sqlite"});
}

// A SQLite URL names a folder: a query or a fragment (a password, an option) would otherwise
// become part of the folder's name. Every command refuses it without repeating the URL.
TEST_F(CommandLine, EveryCommandRefusesASqliteUrlWithAQueryOrAFragment) {
  for (const OptionCase& c : Cases()) {
    if (c.option != QLatin1String("instance")) continue;
    for (const QString& tail : {QStringLiteral("/db?password=geheim"), QStringLiteral("#geheim")}) {
      const QStringList args = c.command + QStringList{"--instance", c.value + tail};
      SCOPED_TRACE(args.join(u' ').toStdString());
      const CliRun run = Parvex(args);
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_TRUE(run.err.startsWith("parvex " + c.command.first() +
                                     ": --instance: a SQLite instance URL is "
                                     "sqlite:///path/to/folder, without a query"))
          << run.err.toStdString();
      EXPECT_FALSE(run.err.contains("geheim")) << run.err.toStdString();
    }
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"PVX_FORMS.sqlite"});
}

}  // namespace
