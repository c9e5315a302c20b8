#include "timer/time_line_blocks.h"

namespace quorvel {
namespace {

struct Node {
  Node* next;
};

// Trivially destructible, so it stays usable while the thread's other objects are destroyed (a
// static that holds timelines dies after the thread's locals): once closed, blocks go straight back.
struct FreeList {
  Node* head{nullptr};
  std::size_t count{0};
  std::size_t size{0};  // the one block size kept; 0 until the first block
  bool closerArmed{false};
  bool closed{false};
};
// Initial-exec: the shell links this statically, and the general model costs a call per access.
__attribute__((tls_model("initial-exec"))) thread_local FreeList t_blocks;

void ReleaseOne(FreeList& list) noexcept {
  Node* node = list.head;
  list.head = node->next;
  --list.count;
  ::operator delete(node);
}

// Gives every spare block back when the thread ends.
struct Closer {
  ~Closer() {
    while (t_blocks.head != nullptr) ReleaseOne(t_blocks);
    t_blocks.closed = true;
  }
};
thread_local Closer t_closer;

}  // namespace

void* TimeLineBlocks::Take(std::size_t size) {
  FreeList& list = t_blocks;
  if (list.head != nullptr && list.size == size) {
    Node* node = list.head;
    list.head = node->next;
    --list.count;
    return node;
  }
  return ::operator new(size);
}

void TimeLineBlocks::Give(void* block, std::size_t size) noexcept {
  FreeList& list = t_blocks;
  if (list.size == 0 && !list.closed) list.size = size;
  if (list.closed || list.size != size || size < sizeof(Node)) {
    ::operator delete(block);
    return;
  }
  if (!list.closerArmed) {
    list.closerArmed = true;
    [[maybe_unused]] Closer* arm = &t_closer;  // constructs it, so its destructor runs at thread end
  }
  Node* node = ::new (block) Node{list.head};
  list.head = node;
  ++list.count;
}

void TimeLineBlocks::Trim(std::size_t keep, std::size_t most) noexcept {
  FreeList& list = t_blocks;
  for (std::size_t i = 0; i < most && list.count > keep; ++i) ReleaseOne(list);
}

std::size_t TimeLineBlocks::Spare() noexcept { return t_blocks.count; }

}  // namespace quorvel
