#pragma once

#include "CommandLine.h"

namespace parvex::cli {

/// A top-level command of `parvex` (`drawing`, `project`, `run`, ...). Its handler gets the
/// command line read by the command's syntax and returns the exit status; it writes results to
/// standard output, and errors, as one clear line, to standard error. A handler throws
/// UsageError for a command line it cannot take.
struct CliCommand {
  const char* name;
  const char* help;  ///< one line for `parvex --help`
  const CommandSyntax* syntax;
  int (*run)(const CommandArguments& arguments);
};

// The commands, each in its file <Name>Command.cpp; main.cpp lists them.
extern const CommandSyntax kDrawingSyntax;
int DrawingCommand(const CommandArguments& arguments);
extern const CommandSyntax kProjectSyntax;
int ProjectCommand(const CommandArguments& arguments);
extern const CommandSyntax kReportSyntax;
int ReportCommand(const CommandArguments& arguments);
extern const CommandSyntax kReviewSyntax;
int ReviewCommand(const CommandArguments& arguments);
extern const CommandSyntax kRunSyntax;
int RunCommand(const CommandArguments& arguments);
extern const CommandSyntax kSampleSyntax;
int SampleCommand(const CommandArguments& arguments);

}  // namespace parvex::cli
