// TimeLineBlocks: the memory of timelines, recycled on the thread that frees it. A timer pass in
// which thousands of timers end frees as many timelines at once, and the C allocator merges each
// freed block with its neighbours as it goes (most of such a pass's cost); here a freed block waits
// on this thread's list for the next timeline instead. What is spare past a small reserve goes back
// to the allocator a few hundred blocks per timer pass (Trim), so a burst's memory does not stay.
//
//   auto line = std::allocate_shared<TimeLine>(TimeLineBlocks::Allocator<TimeLine>{}, ...);
//   TimeLineBlocks::Trim(1024, 256);   // once per pass
#pragma once

#include <cstddef>
#include <new>

namespace quorvel {

class TimeLineBlocks {
 public:
  // A stateless allocator over the blocks: single objects come from this thread's list (of one
  // block size, the first one asked for), anything else from the global allocator.
  template <class T>
  struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
      static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
      if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
      return static_cast<T*>(Take(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
      if (n != 1) {
        ::operator delete(p);
        return;
      }
      Give(p, sizeof(T));
    }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
  };

  // Hands back to the global allocator up to `most` of this thread's spare blocks past the first `keep`.
  static void Trim(std::size_t keep, std::size_t most) noexcept;
  // This thread's spare blocks.
  [[nodiscard]] static std::size_t Spare() noexcept;

 private:
  static void* Take(std::size_t size);
  static void Give(void* block, std::size_t size) noexcept;
};

}  // namespace quorvel
