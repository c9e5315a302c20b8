// DefaultLogAdapter: feeds every engine log message to the on-screen console's callback.
//
//   LogUtils::Init(std::make_shared<DefaultLogAdapter>());
//   LogUtils::SetAddLogInConsoleDelegate([](const ConsoleLogData& d) { console.Add(d); });
#pragma once

#include "logging/i_log_adapter.h"

namespace quorvel {

class DefaultLogAdapter : public ILogAdapter {
 public:
  ~DefaultLogAdapter() override;
  void Init() override;
  void Clear() override;
  void SetAddLogInConsoleDelegate(AddLogInConsoleDelegate callback) override;
  virtual void AddLogInConsole(const std::string& condition, const std::string& stackTrace, LogType type);

 protected:
  AddLogInConsoleDelegate mAddLogInConsoleDelegate_;

 private:
  Engine* m_engine{nullptr};
  EngineLog::ListenerId m_listener{0};
};

}  // namespace quorvel
