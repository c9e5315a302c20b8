// Records the shell reads back from its private storage: the prefs file and a partial download's
// two length records. The input is split at its first NUL byte into the two record texts.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/download_manager.h"
#include "fuzz_input.h"
#include "engine/services/prefs_store.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("quorvel-fuzz-records-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void Write(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view text = fuzz::Text(data, size);
  const std::filesystem::path& folder = Folder();
  Write(folder / "prefs.json", text);
  {
    PrefsStore prefs(folder.string());
    (void)prefs.GetString("Quorvel.SystemPrefs");
  }
  const std::size_t nul = text.find('\0');
  const std::string_view total = text.substr(0, nul);
  const std::string_view done = nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1);
  const std::string tmp = (folder / "file.bin").string();
  Write(tmp, "partial");
  Write(tmp + "TottleLen", total);
  Write(tmp + "DownloadedLen", done);
  DownLoadManager manager;
  PreDownLoadInfo info;
  if (manager.PreparePreDownLoad(tmp, tmp + "DownloadedLen", tmp + "TottleLen",
                                 std::string(total.substr(0, total.find('\n'))), info)) {
    fuzz::Require(info.preValue >= 1 && info.tottleValue >= 1, "a usable record has lengths");
  }
  return 0;
}
