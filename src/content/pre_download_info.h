// PreDownLoadInfo: the resume record of one download. 64-bit, so files of 2 GiB and more resume;
// the records on disk are decimal text, so those written when these were 32-bit read the same.
#pragma once

#include <cstdint>

namespace quorvel {

struct PreDownLoadInfo {
  std::int64_t preValue{0};       // bytes already in the temporary file; updated after every batch
  std::int64_t preBeginValue{0};  // bytes that were there when this download started
  std::int64_t tottleValue{0};    // the file's total size, from the first response's content length

  void Clear() { *this = PreDownLoadInfo{}; }
};

}  // namespace quorvel
