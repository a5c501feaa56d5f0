/*
 * Connects each model role control to the widget of the same name, either a check list or a plain
 * combo, and copies changes both ways. Model-to-widget goes through ShowItems and ShowValue;
 * widget-to-model goes through the connected lambdas. The shared syncing_ flag, set by SyncScope,
 * stops a change from echoing back. Signals the widgets raise while being filled are ignored, and
 * the model's ValueChanged caused by a widget's own write is not shown again.
 */
#include "ui/RoleBinding.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

#include "settings/RoleControls.h"
#include "ui/CheckListCombo.h"

namespace parvex::ui {

namespace {

/// Sets a flag for a scope, so that widget signals raised while the model is being shown do not
/// go back into the model.
class SyncScope {
 public:
  // Restoring the earlier value rather than false lets scopes nest: ShowItems opens one and then
  // calls ShowValue, which opens another.
  explicit SyncScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~SyncScope() { flag_ = previous_; }

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace

RoleBinding::RoleBinding(settings::RoleControls& model, QWidget& root, QObject* parent)
    : QObject(parent), model_(model) {
  for (const QString& name : model_.ControlNames()) {
    Bound bound{name};
    if (model_.IsMulti(name)) {
      bound.multi = root.findChild<CheckListCombo*>(name);
      if (bound.multi == nullptr) continue;
    } else {
      bound.single = root.findChild<QComboBox*>(name);
      if (bound.single == nullptr) continue;
    }
    bound_.push_back(bound);
  }
  // Widgets are filled before any connection exists, so the first fill writes nothing to the
  // model.
  for (Bound& bound : bound_) {
    ShowItems(bound);
    const QString name = bound.name;
    if (bound.multi != nullptr) {
      connect(bound.multi, &CheckListCombo::ValueChanged, this, [this, name] {
        if (syncing_) return;
        Bound* b = Find(name);
        SyncScope scope(syncing_);
        // Writes every item's state, not just the one that changed.
        for (int i = 0; i < b->multi->count(); ++i) {
          model_.SetItemChecked(name, i, b->multi->IsItemChecked(i));
        }
      });
    } else {
      connect(bound.single, &QComboBox::currentTextChanged, this,
              [this, name](const QString& text) {
                if (syncing_) return;
                SyncScope scope(syncing_);
                model_.SetText(name, text);
              });
    }
  }
  connect(&model_, &settings::RoleControls::ItemsChanged, this, [this](const QString& name) {
    // Not blocked by syncing_, so a list change in the model always refills its widget.
    if (Bound* bound = Find(name)) ShowItems(*bound);
  });
  connect(&model_, &settings::RoleControls::ValueChanged, this, [this](const QString& name) {
    if (syncing_) return;
    if (Bound* bound = Find(name)) ShowValue(*bound);
  });
}

QStringList RoleBinding::BoundControls() const {
  QStringList names;
  for (const Bound& bound : bound_) names << bound.name;
  return names;
}

RoleBinding::Bound* RoleBinding::Find(const QString& name) {
  for (Bound& bound : bound_) {
    if (bound.name == name) return &bound;
  }
  return nullptr;
}

void RoleBinding::ShowItems(Bound& bound) {
  SyncScope scope(syncing_);
  const QStringList items = model_.Items(bound.name);
  if (bound.multi != nullptr) {
    bound.multi->SetItems(items);
  } else {
    bound.single->clear();
    bound.single->addItems(items);
  }
  ShowValue(bound);
}

void RoleBinding::ShowValue(Bound& bound) {
  SyncScope scope(syncing_);
  if (bound.multi != nullptr) {
    for (int i = 0; i < bound.multi->count(); ++i) {
      bound.multi->SetItemChecked(i, model_.IsItemChecked(bound.name, i));
    }
  } else {
    const QString text = model_.Text(bound.name);
    // Exact, case-sensitive match; a text not in the list gives -1 and is then shown as typed text
    // by setEditText.
    const int index = bound.single->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    bound.single->setCurrentIndex(index);
    bound.single->setEditText(text);
  }
}

}  // namespace parvex::ui
