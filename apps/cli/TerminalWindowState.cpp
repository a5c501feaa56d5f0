/*
 * Sends log lines, messages and errors to the output stream as they arrive, and ignores status
 * panels. AskYesNo echoes the question and the flag standing for the answer, or throws when no
 * answer was set, which ends the operation.
 */
#include "TerminalWindowState.h"

#include <stdexcept>

namespace parvex::cli {

void TerminalWindowState::AddLog(const QString& line) { out_ << line << Qt::endl; }

void TerminalWindowState::SetStatus(int, const QString&) {}

void TerminalWindowState::ShowMessage(const QString& text) { out_ << text << Qt::endl; }

void TerminalWindowState::ShowError(const QString& text) { out_ << text << Qt::endl; }

bool TerminalWindowState::AskYesNo(const QString& text) {
  out_ << text << Qt::endl;
  if (!answer_) {
    throw std::runtime_error("the operation asks a question; answer it with --yes or --no");
  }
  out_ << (*answer_ ? "--yes" : "--no") << Qt::endl;
  return *answer_;
}

}  // namespace parvex::cli
