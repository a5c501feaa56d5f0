/*
 * Stores table rows compactly, as one packed byte array per row instead of a vector of QVariants.
 * Pack writes each value as a one-byte tag followed by its payload: numbers as raw bytes, texts
 * and byte arrays behind a variable-length size. Texts whose units all fit in a byte take one byte
 * per unit. Values of any other type go into others_, and the row keeps only their index. Value
 * skips to one column and decodes it, while Row decodes the whole row. Pack, Skip and Unpack must
 * agree on every tag's payload size, or all later columns of the row are misread.
 */
#include "data/RowStore.h"

#include <QString>
#include <cstring>

namespace parvex::data {

namespace {

// The tag is always the first byte of a packed value and decides how many payload bytes follow.
enum Tag : char {
  kInvalid,     // QVariant()
  kNullOf,      // a null of a type: the type's id follows
  kText16,      // a text as UTF-16 units: length, then the units
  kTextLatin1,  // a text whose every unit is below 256: length, then one byte per unit
  kNullText,    // a null QString (a variant that is not null itself)
  kLongLong,
  kInt,
  kDouble,
  kBool,
  kBytes,  // length, then the bytes
  kOther,  // index into the values kept beside the rows
};

// Put writes the value's bytes in host byte order.
template <typename T>
void Put(QByteArray& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// memcpy reads at any byte position, which need not be aligned for T.
template <typename T>
T Take(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

// The size is written 7 bits per byte, low bits first, with the high bit set on every byte but the
// last. Sizes below 128 take one byte, and 300 is written as 0xAC 0x02.
void PutLength(QByteArray& out, qsizetype length) {
  auto n = static_cast<quint64>(length);
  while (n >= 0x80) {
    out.append(static_cast<char>(n | 0x80));
    n >>= 7;
  }
  out.append(static_cast<char>(n));
}

qsizetype TakeLength(const char*& at) {
  quint64 n = 0;
  int shift = 0;
  for (;;) {
    const auto byte = static_cast<unsigned char>(*at++);
    n |= quint64(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
    shift += 7;
  }
  return static_cast<qsizetype>(n);
}

// The empty text fits too, so an empty non-null text is packed as Latin-1 with length 0.
bool FitsLatin1(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// Moves past one packed value.
void Skip(const char*& at) {
  // kInvalid, kNullText and unknown tags carry no payload, so only the tag byte is passed.
  switch (*at++) {
    case kNullOf:
      at += sizeof(int);
      break;
    case kText16:
      // The length counts UTF-16 units, at two bytes each.
      at += TakeLength(at) * 2;
      break;
    case kTextLatin1:
    case kBytes:
      at += TakeLength(at);
      break;
    case kLongLong:
      at += sizeof(qlonglong);
      break;
    case kInt:
      at += sizeof(int);
      break;
    case kDouble:
      at += sizeof(double);
      break;
    case kBool:
      at += 1;
      break;
    case kOther:
      at += sizeof(quint32);
      break;
    default:
      break;
  }
}

}  // namespace

// others_ is emptied together with the rows because kOther indices point into it; shrink_to_fit
// also hands back the capacity.
void RowStore::clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  others_.clear();
  others_.shrink_to_fit();
}

QByteArray RowStore::Pack(const QVector<QVariant>& row) {
  QByteArray out;
  // Six bytes a value is only a starting guess; squeeze at the end gives back what was not used.
  out.reserve(row.size() * 6);
  for (const QVariant& v : row) {
    if (!v.isValid()) {
      out.append(kInvalid);
      continue;
    }
    // The type id is kept so that Unpack rebuilds a null of the same type.
    if (v.isNull()) {
      out.append(kNullOf);
      Put<int>(out, v.metaType().id());
      continue;
    }
    // Only QString, LongLong, Int, Double, Bool and non-null QByteArray get a packed form.
    // Everything else, a null byte array included, falls through to kOther.
    switch (v.metaType().id()) {
      case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(v.constData());
        if (text.isNull()) {
          out.append(kNullText);
        } else if (FitsLatin1(text)) {
          out.append(kTextLatin1);
          PutLength(out, text.size());
          for (const QChar c : text) out.append(static_cast<char>(c.unicode()));
        } else {
          out.append(kText16);
          PutLength(out, text.size());
          out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        continue;
      }
      case QMetaType::LongLong:
        out.append(kLongLong);
        Put<qlonglong>(out, v.toLongLong());
        continue;
      case QMetaType::Int:
        out.append(kInt);
        Put<int>(out, v.toInt());
        continue;
      case QMetaType::Double:
        out.append(kDouble);
        Put<double>(out, v.toDouble());
        continue;
      case QMetaType::Bool:
        out.append(kBool);
        out.append(v.toBool() ? char(1) : char(0));
        continue;
      case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
        if (!bytes.isNull()) {
          out.append(kBytes);
          PutLength(out, bytes.size());
          out.append(bytes);
          continue;
        }
        break;
      }
      default:
        break;
    }
    // others_ only grows: entries of rows replaced by Set or removed by Remove stay until clear.
    // Because nothing is erased from it, every stored index stays valid.
    out.append(kOther);
    Put<quint32>(out, static_cast<quint32>(others_.size()));
    others_.push_back(v);
  }
  out.squeeze();
  return out;
}

void RowStore::Append(const QVector<QVariant>& row) { rows_.push_back(Pack(row)); }

// The whole row is repacked, and its kOther values get new indices.
void RowStore::Set(qsizetype row, const QVector<QVariant>& values) {
  rows_[static_cast<size_t>(row)] = Pack(values);
}

// Every later row's number drops by one.
void RowStore::Remove(qsizetype row) { rows_.erase(rows_.begin() + row); }

namespace {

// Mirrors Pack tag by tag and leaves `at` just past the value.
QVariant Unpack(const char*& at, const std::vector<QVariant>& others) {
  switch (*at++) {
    case kNullOf:
      // Builds a null variant of the stored type id.
      return QVariant(QMetaType(Take<int>(at)));
    case kText16: {
      const qsizetype length = TakeLength(at);
      // The text is allocated uninitialised, and the UTF-16 units are copied straight in.
      QString text(length, Qt::Uninitialized);
      std::memcpy(text.data(), at, size_t(length) * 2);
      at += length * 2;
      return text;
    }
    case kTextLatin1: {
      const qsizetype length = TakeLength(at);
      // An empty text stays a text, not a null one.
      QString text = length == 0 ? QString(QLatin1StringView(""))
                                 : QString::fromLatin1(QByteArrayView(at, length));
      at += length;
      return text;
    }
    case kNullText:
      return QString();
    case kLongLong:
      return Take<qlonglong>(at);
    case kInt:
      return Take<int>(at);
    case kDouble:
      return Take<double>(at);
    case kBool:
      return *at++ != 0;
    case kBytes: {
      const qsizetype length = TakeLength(at);
      QByteArray bytes(at, length);
      at += length;
      return bytes;
    }
    case kOther:
      return others[Take<quint32>(at)];
    default:
      // kInvalid and unknown tags give an invalid QVariant.
      return {};
  }
}

}  // namespace

// The column must be below the row's value count. The cost grows with the column, since every
// earlier value is skipped: column 5 walks past columns 0 to 4.
QVariant RowStore::Value(qsizetype row, int column) const {
  const char* at = rows_[static_cast<size_t>(row)].constData();
  for (int c = 0; c < column; ++c) Skip(at);
  return Unpack(at, others_);
}

// Decoding runs until the packed bytes end, so the result has as many values as were packed.
QVector<QVariant> RowStore::Row(qsizetype row) const {
  const QByteArray& packed = rows_[static_cast<size_t>(row)];
  QVector<QVariant> values;
  const char* at = packed.constData();
  const char* end = at + packed.size();
  while (at < end) values.push_back(Unpack(at, others_));
  return values;
}

}  // namespace parvex::data
