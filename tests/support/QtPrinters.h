#pragma once

/// \file
/// Lets GoogleTest print Qt texts in failure messages: `EXPECT_EQ` on QString and QStringList
/// shows the texts, and `<< text` works after an assertion.
#include <QString>
#include <QStringList>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& text) {
  return os << text.toStdString();
}

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i > 0) *os << ", ";
    *os << '"' << list[i].toStdString() << '"';
  }
  *os << '}';
}
