// The record of an interrupted update, read back from storage at every start: a damaged one is
// refused (the update starts over), never half-read.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz_input.h"
#include "launch/pending_update.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("quorvel-fuzz-pending-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  std::ofstream(folder / "pendingUpdate", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (std::optional<PendingUpdate> pending = PendingUpdate::Load(folder.string())) {
    for (const ResInfo& file : pending->files.entries()) {
      fuzz::Require(file.size >= 0, "a pending file has a size");
      fuzz::Require(ContentList::IsSafeEntryName(file.name), "a pending file stays inside the content folder");
    }
  }
  return 0;
}
