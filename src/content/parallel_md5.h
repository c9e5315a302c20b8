// ParallelMd5: an MD5 computed on a worker thread, for large inputs that arrive piece by piece, so
// hashing overlaps with receiving and writing them. Pieces are hashed in the order handed over: byte
// buffers, or ranges of a file that the worker reads itself (a stream that already wrote its bytes
// to disk need not wait for the hash when the worker falls behind). At most maxQueuedBytes of
// buffers wait; Update blocks beyond that, TryUpdate declines. Hashed buffers come back, cleared
// with their capacity kept, through TakeSpare, so a stream can reuse them.
//
//   ParallelMd5 md5;
//   md5.UpdateFromFile(partialPath, 0, bytesOnDisk);   // the part downloaded earlier
//   if (md5.TryUpdate(fragment)) fragment = md5.TakeSpare(); else md5.UpdateFromFile(path, at, n);
//   std::string hex = Crypto::ToHex(md5.Finish(), true);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/crypto/crypto.h"

namespace quorvel {

class ParallelMd5 {
 public:
  explicit ParallelMd5(std::size_t maxQueuedBytes = 16u << 20);
  // Stops the worker; pieces not hashed yet are dropped.
  ~ParallelMd5();
  ParallelMd5(const ParallelMd5&) = delete;
  ParallelMd5& operator=(const ParallelMd5&) = delete;

  // Hashes `length` bytes of a file from `offset` on (read on the worker, in order with the other
  // pieces); the bytes must be written before the call.
  void UpdateFromFile(std::string path, std::uint64_t offset, std::uint64_t length);
  void Update(Bytes piece);
  // Takes the piece over when the queue has room for it; otherwise leaves it and returns false.
  [[nodiscard]] bool TryUpdate(Bytes& piece);
  // A piece already hashed (empty, capacity kept), or a Bytes without capacity when none is ready.
  [[nodiscard]] Bytes TakeSpare();
  // Waits for every piece, then gives the digest. Throws std::runtime_error when a file part could
  // not be read whole. Nothing may be handed over afterwards.
  [[nodiscard]] std::array<std::uint8_t, 16> Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvel
