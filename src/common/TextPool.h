#pragma once

#include <QString>
#include <cstdint>

namespace parvex {

/// Texts kept once each for the life of the process and named by a number: the texts of drawing
/// objects and of the label data they are written from. Most of a drawing's texts repeat (layer
/// tags, justifications, owners, qualities), and an object then carries four bytes per text
/// instead of a string of its own.
/// A text stays in the pool once it has been given: erasing an object leaves its texts for the
/// next one that carries them (a rerun writes the same labels again). Safe to use from several
/// threads.
class TextPool {
 public:
  /// The number of `text`; 0 for the empty text.
  static std::uint32_t Intern(const QString& text);
  /// The text of a number given by `Intern`.
  static const QString& At(std::uint32_t id);
  /// Number of distinct texts held (the empty text not counted).
  static std::size_t Size();
};

/// A text field (of a drawing object): reads as a `QString`, stored as its number in `TextPool`.
class InternedText {
 public:
  InternedText() = default;
  InternedText(const QString& text) : id_(TextPool::Intern(text)) {}  // NOLINT: reads as a text
  InternedText(const char16_t* text) : InternedText(QString::fromUtf16(text)) {}  // NOLINT
  InternedText& operator=(const QString& text) {
    id_ = TextPool::Intern(text);
    return *this;
  }

  const QString& Get() const { return TextPool::At(id_); }
  operator const QString&() const { return Get(); }  // NOLINT: reads as a text
  bool isEmpty() const { return id_ == 0; }
  void clear() { id_ = 0; }

  bool operator==(const InternedText& other) const { return id_ == other.id_; }
  friend bool operator==(const InternedText& a, const QString& b) { return a.Get() == b; }
  friend bool operator==(const QString& a, const InternedText& b) { return a == b.Get(); }

 private:
  std::uint32_t id_ = 0;
};

}  // namespace parvex
