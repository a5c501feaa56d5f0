#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "settings/Controls.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::testing {

/// A window for tests: records every log line, status text, message, error, question, pending
/// message run and cursor change in the order they happen, answers questions from a script,
/// and keeps check boxes, values and role controls like the window would.
///
///   RecordingWindowState window;
///   window.answers = {true};               // the first question gets Yes
///   RunSomething(context);
///   EXPECT_EQ(window.messages, QStringList{"Bina bilgileri yazıldı..."});
class RecordingWindowState : public settings::WindowState {
 public:
  enum class Kind { Log, ClearLog, Status, Message, Error, Question, ProcessMessages, Cursor };

  struct Event {
    Kind kind;
    QString text;       ///< the line, status text, message, error or question
    int panel = 0;      ///< status panel
    bool flag = false;  ///< Question: the answer given; Cursor: busy
    bool operator==(const Event&) const = default;
  };

  /// The window's initial state: the memo holds "Kontrol", "editOlcek" is "5000", the structure
  /// check box "Nitelik" (`cbMuhNitelik`) is checked.
  RecordingWindowState() {
    log = {QStringLiteral("Kontrol")};
    values.insert(QStringLiteral("editOlcek"), QStringLiteral("5000"));
    checks.insert(QStringLiteral("cbMuhNitelik"), true);
  }

  // Everything in order.
  std::vector<Event> events;
  // The same, by kind.
  QStringList log;        ///< the memo `Kontrol` as it stands (cleared by ClearLog)
  QStringList added_log;  ///< every line ever added, also those cleared since
  QString status[2];
  QStringList statuses;  ///< every status text set, either panel
  QStringList messages;
  QStringList errors;
  QStringList questions;
  int process_messages = 0;
  bool busy = false;

  /// Answers to the next questions, first to last; when none is left, `default_answer`.
  std::deque<bool> answers;
  bool default_answer = false;
  /// Runs inside ProcessMessages (a test can "click" something there).
  std::function<void()> on_process_messages;

  QHash<QString, bool> checks;
  QHash<QString, QString> values;
  settings::RoleControls roles;
  /// The batch check boxes, which the window has beside `settings::WindowCheckBoxes()`: the
  /// operation registry names them (`OperationFixture` sets them from it).
  QStringList batch_boxes;

  /// The texts of the events of one kind, in order.
  QStringList Texts(Kind kind) const {
    QStringList texts;
    for (const Event& e : events) {
      if (e.kind == kind) texts << e.text;
    }
    return texts;
  }
  /// Everything shown in a box (messages, errors, questions), in order.
  QStringList Dialogs() const {
    QStringList texts;
    for (const Event& e : events) {
      if (e.kind == Kind::Message || e.kind == Kind::Error || e.kind == Kind::Question) {
        texts << e.text;
      }
    }
    return texts;
  }

  void AddLog(const QString& line) override {
    log << line;
    added_log << line;
    events.push_back({Kind::Log, line});
  }
  void ClearLog() override {
    log.clear();
    events.push_back({Kind::ClearLog, {}});
  }
  void SetStatus(int panel, const QString& text) override {
    if (panel >= 0 && panel < 2) status[panel] = text;
    statuses << text;
    events.push_back({Kind::Status, text, panel});
  }
  void ShowMessage(const QString& text) override {
    messages << text;
    events.push_back({Kind::Message, text});
  }
  void ShowError(const QString& text) override {
    errors << text;
    events.push_back({Kind::Error, text});
  }
  bool AskYesNo(const QString& text) override {
    bool answer = default_answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    questions << text;
    events.push_back({Kind::Question, text, 0, answer});
    return answer;
  }
  void ProcessMessages() override {
    ++process_messages;
    events.push_back({Kind::ProcessMessages, {}});
    if (on_process_messages) on_process_messages();
  }
  void SetBusyCursor(bool on) override {
    busy = on;
    events.push_back({Kind::Cursor, {}, 0, on});
  }

  bool IsChecked(const QString& control) const override {
    ExpectCheckBox(control);
    return checks.value(control, false);
  }
  void SetChecked(const QString& control, bool checked) override {
    ExpectCheckBox(control);
    checks[control] = checked;
  }
  QString Value(const QString& control) const override {
    ExpectValueControl(control);
    return values.value(control);
  }
  void SetValue(const QString& control, const QString& value) override {
    ExpectValueControl(control);
    values[control] = value;
  }

  /// A name the window does not have fails the test: a misspelt control would otherwise read
  /// as unchecked or empty.
  void ExpectCheckBox(const QString& control) const {
    if (!settings::WindowCheckBoxes().contains(control) && !batch_boxes.contains(control)) {
      ADD_FAILURE() << "the window has no check box " << control.toStdString();
    }
  }
  static void ExpectValueControl(const QString& control) {
    if (!settings::WindowValueControls().contains(control)) {
      ADD_FAILURE() << "the window has no box or edit " << control.toStdString();
    }
  }
  settings::RoleControls& Roles() override { return roles; }
};

}  // namespace parvex::testing
