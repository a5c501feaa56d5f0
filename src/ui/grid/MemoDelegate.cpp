/*
 * Edits multi-line text in a QPlainTextEdit and shows only its first line in the cell. The editor
 * is placed over the cell but grown to at least five lines and 240 pixels wide, and the text goes
 * back to the model unchanged as plain text.
 */
#include "ui/grid/MemoDelegate.h"

#include <QPlainTextEdit>

namespace parvex::ui::grid {

QString MemoDelegate::displayText(const QVariant& value, const QLocale&) const {
  const QString text = value.toString();
  const qsizetype end = text.indexOf(u'\n');
  // Text without a line break is shown as it is; otherwise only the first line, trimmed, plus an
  // ellipsis, so "Ali \nVeli" shows "Ali…".
  return end < 0 ? text : text.left(end).trimmed() + QStringLiteral("…");
}

QWidget* MemoDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex&) const {
  auto* editor = new QPlainTextEdit(parent);
  // Tab moves on to the next widget instead of typing a tab character into the text.
  editor->setTabChangesFocus(true);
  return editor;
}

void MemoDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QPlainTextEdit*>(editor)->setPlainText(index.data(Qt::EditRole).toString());
}

void MemoDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
  model->setData(index, static_cast<QPlainTextEdit*>(editor)->toPlainText(), Qt::EditRole);
}

void MemoDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
  QRect rect = option.rect;
  // Five lines plus 8 pixels: with a line spacing of 16 the editor is at least 88 pixels tall,
  // even over a 24-pixel row.
  rect.setHeight(std::max(rect.height(), editor->fontMetrics().lineSpacing() * 5 + 8));
  rect.setWidth(std::max(rect.width(), 240));
  editor->setGeometry(rect);
}

}  // namespace parvex::ui::grid
