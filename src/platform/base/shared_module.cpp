#include "platform/base/shared_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Folders() {
  const char* set = std::getenv("QUORVEL_MODULE_DIR");
  if (set != nullptr && *set != '\0') return {fs::path(set)};
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    folders.push_back(program.parent_path());
    folders.push_back(program.parent_path().parent_path() / "lib" / "quorvel");
  }
  // Programs that run where they were built (tests, benchmarks) find the build's modules.
  folders.emplace_back(QUORVEL_MODULE_DIR_DEFAULT);
  return folders;
}

}  // namespace

SharedModule::Opened SharedModule::Open(const std::string& file, const std::string& entry) {
  std::string looked;
  for (const fs::path& folder : Folders()) {
    const fs::path place = folder / file;
    std::error_code ec;
    if (!fs::is_regular_file(place, ec)) {
      looked += (looked.empty() ? "" : ", ") + folder.string();
      continue;
    }
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      return {nullptr, why != nullptr ? std::string(why) : "cannot open " + place.string()};
    }
    const void* table = ::dlsym(handle, entry.c_str());
    if (table == nullptr) {
      ::dlclose(handle);
      return {nullptr, place.string() + " is not the module " + file + " (it has no " + entry + ")"};
    }
    return {table, {}};
  }
  return {nullptr, "the module " + file + " is not installed (looked in " + looked + ")"};
}

}  // namespace quorvel
