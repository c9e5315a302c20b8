// PreDownLoadInfo: the resume record of one download.
#pragma once

#include <cstdint>

namespace quorvel {

struct PreDownLoadInfo {
  std::int32_t preValue{0};       // bytes already in the temporary file; updated after every batch
  std::int32_t preBeginValue{0};  // bytes that were there when this download started
  std::int32_t tottleValue{0};    // the file's total size, from the first response's content length

  void Clear() { *this = PreDownLoadInfo{}; }
};

}  // namespace quorvel
