#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

/// \file
/// Turkish case mapping and the splitting of drawing names such as "ada/parsel". The mappings
/// follow the Turkish alphabet (i ↔ İ, ı ↔ I) and never depend on the process locale.
namespace parvex::geometry {

/// The Turkish capital of a letter: i → İ, ı → I, ç → Ç, ğ → Ğ, ö → Ö, ş → Ş, ü → Ü and the
/// ASCII letters a-z → A-Z. Every other character (capitals, digits, signs, other accented
/// letters) comes back unchanged.
QChar TurkishUpperChar(QChar c);

/// The text with every character passed through `TurkishUpperChar`.
QString TurkishUpperCase(const QString& text);

/// The text with every letter of the Turkish capitals "AEİRLIDKNMYUSTBOÜŞZGHÇĞCVPÖFJWX" replaced
/// by its small letter (İ → i, I → ı). Q and every other character stay unchanged.
QString TurkishLowerCase(const QString& text);

/// Capitalised words: the first character and every character that follows a blank (code 32;
/// no other white space) go through `TurkishUpperChar`, all others through `TurkishLowerCase`.
/// "AHMET IŞIK" → "Ahmet Işık", "ALİ-VELİ" → "Ali-veli".
QString TurkishTitleCase(const QString& text);

/// Cuts a text into pieces at `delimiter`:
/// - blanks and control characters (codes 0-32) end a piece as well and are skipped around
///   pieces, so "101 A/12" gives "101", "A", "12" and "101 /12" gives "101", "12";
/// - a piece that begins with a double quote runs to the matching closing quote; the quotes
///   are removed and a doubled quote inside stands for one (an unclosed quote runs to the end);
/// - a delimiter at the start gives an empty first piece, two delimiters in a row an empty piece
///   between them, a delimiter at the end (followed by nothing but blanks) a last, empty piece;
/// - an empty text (or one of blanks only) gives no pieces.
QStringList SplitDelimited(QChar delimiter, const QString& text);

}  // namespace parvex::geometry
