#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace parvex::desktop::testing {

/// Sends one mouse event as the window system would.
inline void SendMouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

/// A left click at a point of the widget.
inline void Click(QWidget* widget, const QPointF& at) {
  SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

/// A drag from one point to another with a button held.
inline void Drag(QWidget* widget, const QPointF& from, const QPointF& to,
                 Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(widget, QEvent::MouseButtonPress, from, button, button);
  SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
  SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, button);
  SendMouse(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

}  // namespace parvex::desktop::testing
