// VoiceCircularBuffer<T>: a fixed-capacity ring of audio samples; a full ring drops its oldest item.
//
//   VoiceCircularBuffer<float> ring(3);
//   for (float s : {1, 2, 3, 4, 5}) ring.Add(s);   // keeps 3, 4, 5
//   ring.Remove();                                   // 3
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace quorvel {

template <class T>
class VoiceCircularBuffer {
 public:
  explicit VoiceCircularBuffer(std::size_t capacity) : capacity(capacity), buffer(capacity) {
    if (capacity == 0) throw std::invalid_argument("VoiceCircularBuffer needs a capacity above 0");
  }

  void Add(const T& item) {
    if (count == capacity && head == tail) tail = Next(tail);
    buffer[head] = item;
    head = Next(head);
    count = count + 1 < capacity ? count + 1 : capacity;
  }

  T Remove() {
    if (count == 0) throw std::out_of_range("VoiceCircularBuffer is empty");
    T item = buffer[tail];
    --count;
    tail = Next(tail);
    return item;
  }

  // Moves `index` one slot on; false once it reaches the next slot to write.
  bool NextIndex(std::size_t& index) const {
    index = Next(index);
    return index != head;
  }

  bool HasItems() const { return count > 0; }
  std::size_t TailIndex() const { return tail; }
  const std::vector<T>& Data() const { return buffer; }
  std::size_t Count() const { return count; }
  std::size_t Capacity() const { return capacity; }

 private:
  std::size_t Next(std::size_t index) const { return index + 1 == capacity ? 0 : index + 1; }

  std::size_t capacity;
  std::size_t count{0};
  std::size_t head{0};
  std::size_t tail{0};
  std::vector<T> buffer;
};

}  // namespace quorvel
