// Modules opened at their first use: what is found where, and why one cannot be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/shared_module.h"
#include "platform/speech/speech_error.h"
#include "platform/speech/speech_module.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(SharedModuleTest, AModuleOpensFromItsFolderOrSaysWhyNot) {
  TempFolder work;
  fs::create_directories(work.Path("empty"));
  fs::create_directories(work.Path("text"));
  std::ofstream(work.Path("text/quorvel-speech.so")) << std::string(256, 'x');  // longer than an ELF header
  fs::create_directories(work.Path("real"));
  fs::copy_file(QUORVEL_SPEECH_MODULE_FILE, work.Path("real/quorvel-speech.so"));
  struct Case {
    const char* what;
    std::string folder;  // $QUORVEL_MODULE_DIR; empty: unset (the build's own)
    const char* entry;
    std::string reason;  // empty: opens
  } cases[] = {
      {"the build's own", "", SpeechModule::kEntry, ""},
      {"the folder named", work.Path("real"), SpeechModule::kEntry, ""},
      {"not there", work.Path("empty"), SpeechModule::kEntry, "quorvel-speech.so is not installed (looked in " + work.Path("empty") + ")"},
      {"not a shared object", work.Path("text"), SpeechModule::kEntry, "invalid ELF header"},
      {"another module", work.Path("real"), "quorvel_webview_module", "it has no quorvel_webview_module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder.empty()) {
      unsetenv("QUORVEL_MODULE_DIR");
    } else {
      setenv("QUORVEL_MODULE_DIR", c.folder.c_str(), 1);
    }
    const SharedModule::Opened opened = SharedModule::Open(SpeechModule::kFile, c.entry);
    unsetenv("QUORVEL_MODULE_DIR");
    EXPECT_EQ(opened.table != nullptr, c.reason.empty()) << opened.error;
    EXPECT_NE(opened.error.find(c.reason), std::string::npos) << opened.error;
  }
}

// A module's errors reach the caller as the types the caller catches.
TEST(SharedModuleTest, TheSpeechModulesErrorsKeepTheirType) {
  std::string why;
  const SpeechModule* module = SpeechModule::Load(why);
  ASSERT_NE(module, nullptr) << why;
  SpeechModule::Scorer scorer = module->Create(SpeechScorer::DefaultModelFolder());
  EXPECT_THROW(module->score(*scorer, {}, "tea"), SpeechError);
}

}  // namespace
}  // namespace quorvel
