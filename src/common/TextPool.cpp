#include "common/TextPool.h"

#include <QHashFunctions>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace parvex {

namespace {

// Texts are kept in chunks that never move, so that reading a text needs no lock while another
// thread adds one. 2^16 chunks of 2^12 texts: room for 268 million distinct texts.
constexpr std::uint32_t kChunkBits = 12;
constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
constexpr std::uint32_t kChunks = 1u << 16;

struct Chunk {
  std::array<QString, kChunkSize> texts;
};

/// A hash table of text numbers with open addressing: a slot holds the text's hash and number
/// (0: free), so that a distinct text costs its string and eight to sixteen bytes of table.
struct Slot {
  std::uint32_t hash = 0;
  std::uint32_t id = 0;
};

class Pool {
 public:
  Pool() : chunks_(std::make_unique<std::atomic<Chunk*>[]>(kChunks)) {
    for (std::uint32_t i = 0; i < kChunks; ++i) chunks_[i].store(nullptr);
    // Number 0 is the empty text.
    chunks_[0].store(new Chunk);
    count_ = 1;
    slots_.resize(1024);
  }

  ~Pool() {
    for (std::uint32_t i = 0; i < kChunks; ++i) delete chunks_[i].load();
  }

  std::uint32_t Intern(const QString& text) {
    if (text.isEmpty()) return 0;
    const auto hash = static_cast<std::uint32_t>(qHash(text));
    std::lock_guard lock(mutex_);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.id == 0) break;
      if (slot.hash == hash && At(slot.id) == text) return slot.id;
    }
    if (count_ >= kChunks * kChunkSize) throw std::length_error("text pool full");
    const std::uint32_t id = count_;
    Chunk* chunk = chunks_[id >> kChunkBits].load(std::memory_order_acquire);
    if (chunk == nullptr) {
      chunk = new Chunk;
      chunks_[id >> kChunkBits].store(chunk, std::memory_order_release);
    }
    chunk->texts[id & (kChunkSize - 1)] = text;
    ++count_;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(hash, id);
    return id;
  }

  const QString& At(std::uint32_t id) const {
    return chunks_[id >> kChunkBits].load(std::memory_order_acquire)->texts[id & (kChunkSize - 1)];
  }

  std::size_t Size() {
    std::lock_guard lock(mutex_);
    return count_ - 1;
  }

 private:
  void Place(std::uint32_t hash, std::uint32_t id) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].id != 0) i = (i + 1) & mask;
    slots_[i] = {hash, id};
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.id != 0) Place(slot.hash, slot.id);
    }
  }

  std::mutex mutex_;
  std::unique_ptr<std::atomic<Chunk*>[]> chunks_;
  std::uint32_t count_ = 0;
  std::vector<Slot> slots_;
};

Pool& ThePool() {
  // Never destroyed: objects in static storage may still read their texts at exit.
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

std::uint32_t TextPool::Intern(const QString& text) { return ThePool().Intern(text); }

const QString& TextPool::At(std::uint32_t id) { return ThePool().At(id); }

std::size_t TextPool::Size() { return ThePool().Size(); }

}  // namespace parvex
