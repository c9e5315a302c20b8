// SharedModule: a part of the shell built as a module of its own (quorvel-<part>.so beside the
// program, in ../lib/quorvel under it, or in the build folder) and opened at its first use, so that
// a start which does not use it maps none of the libraries under it. A module shows the shell one
// table of functions, an exported C object named by the table's kEntry.
//
//   struct SpeechModule { static constexpr const char* kFile = "quorvel-speech.so"; static constexpr const char* kEntry = "quorvel_speech_module"; ... };
//   std::string why;
//   const SpeechModule* module = SharedModule::Load<SpeechModule>(why);   // nullptr: `why` says why
//
// $QUORVEL_MODULE_DIR, when set, is the only folder looked in. A module and a shell of different
// builds must not meet: every symbol is bound at the open, so a mismatch fails there, not midway.
#pragma once

#include <string>

namespace quorvel {

class SharedModule {
 public:
  // Any thread. The first call opens the module (later callers wait for it); its outcome, a failure
  // too, holds for the process's life. A module is never closed: its code and threads stay in use.
  template <class Table>
  static const Table* Load(std::string& error) {
    static const Opened opened = Open(Table::kFile, Table::kEntry);
    if (opened.table == nullptr) error = opened.error;
    return static_cast<const Table*>(opened.table);
  }

  struct Opened {
    const void* table{nullptr};
    std::string error;  // why there is no table
  };
  // Opens `file` afresh from the first folder that holds it and finds its table `entry`.
  static Opened Open(const std::string& file, const std::string& entry);
};

}  // namespace quorvel
