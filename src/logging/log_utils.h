// LogUtils: the one log facade of the shell and the hot-fix code. Each message gets its level prefix
// and the local time and goes to the engine's logger; the installed adapter decides who else
// listens. OutPutLog appends engine log messages to one file per level under persistent/log.
// Log calls come from the main thread (the engine's log event is a main-thread event); the one lock
// per level file guards appends and rotation, not the adapter or the switch.
//
//   LogUtils::Init(std::make_shared<QuorvelLogAdapter>());
//   LogUtils::LogError(StringUtils::LinkText("download failed: ", url));
//   LogUtils::Log("shown only when showLogFlag is set");
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "logging/i_log_adapter.h"

namespace quorvel {

class ScriptRuntime;
class ScriptValue;
struct ScriptRedirectionCall;

class LogUtils {
 public:
  // When false, information and warning messages of host code are dropped.
  static inline bool showLogFlag = false;
  // Rotated files kept per level (Log_<stamp>.log …), the newest by stamp; older ones are deleted
  // at each rotation, so the log folder does not grow for the life of the app.
  static inline int rotatedLogsKept = 3;

  // Installs the adapter (a new DefaultLogAdapter when null), calls its Init(), then registers
  // OutPutLog as the crash reporter's log callback.
  static void Init(std::shared_ptr<ILogAdapter> logAdapter);
  static void Clear();
  static void SetAddLogInConsoleDelegate(ILogAdapter::AddLogInConsoleDelegate callback);
  static ILogAdapter* adapter() { return mLogAdapter.get(); }

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view message);
  static void LogException(const std::exception& e);

  // The file writer: appends one entry to the level's file and rotates it past 1 MiB. An entry
  // carries one time stamp, ISO 8601 local time: "<time> [<level>] <text>\n<stack>\n", the text of a
  // LogUtils line without its own (console) time.
  static void OutPutLog(const std::string& condition, const std::string& stackTrace, LogType type);

  // Routes hot-fix calls of LogUtils' and the engine logger's log operations into this pipeline,
  // with the script call stack. Registered before the binding table, so these win.
  static void LogRedirectionRegister(ScriptRuntime& runtime);
  static ScriptValue Log_Redirection(const ScriptRedirectionCall& call);
  static ScriptValue Log_Warning_Redirection(const ScriptRedirectionCall& call);
  static ScriptValue Log_Error_Redirection(const ScriptRedirectionCall& call);
  static ScriptValue Log_Exception_Redirection(const ScriptRedirectionCall& call);
  // One redirected call: drops information and warning in release builds, else writes the message,
  // the 59-hyphen separator and the script stack at `level`. A null message fails (null reference).
  static ScriptValue _Log_Redirection(LogType level, const ScriptRedirectionCall& call);

  // Detaches and drops the adapter and clears the switch, so a test can start from nothing.
  static void ResetForTests();

  // A console line without its prefix and time ("D/[ClientLog]:<time>:text" gives "text"); other
  // texts as they are.
  static std::string_view WithoutConsoleTime(std::string_view condition);
  // The prefixed console line: prefix, local date and time, ":", message.
  static std::string FormatLine(std::string_view prefix, std::string_view message);

  // Paths, derived from the current persistent data folder.
  static const std::string& LogStorePath();
  static const std::string& LogFilePath(LogType type);

 private:
  struct LevelFile;
  static void Write(LogType type, std::string_view prefix, std::string_view message, std::string_view stackTrace = {});
  static void RefreshPaths();
  // Appends what FormatLine returns.
  static void AppendLine(std::string& out, std::string_view prefix, std::string_view message,
                         std::chrono::system_clock::time_point at);
  // The lock of one level's file.
  static std::mutex& LevelFileLock(int code);
  static void ReportWriteFailure(const std::exception& e);
  static void PruneRotated(const std::string& stem);

  static inline std::shared_ptr<ILogAdapter> mLogAdapter;
  static inline std::string m_sPersistentPath;  // the folder the paths below were derived from
  static inline std::uint64_t m_pathsEngine = 0;  // the serial of the engine that folder is of
  static inline std::string m_sLogStorePath;
  static inline std::array<std::string, 5> m_sLogFilePath;
  // One lock per level file, keyed by its file name (Error.log … Exception.log).
  static std::map<std::string, std::mutex, std::less<>>& m_sLogFileLocker();
  static inline bool m_reportingWriteFailure = false;
};

}  // namespace quorvel
