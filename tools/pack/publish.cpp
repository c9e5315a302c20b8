#include "publish.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#include "launch/content_signature.h"
#include "pack_steps.h"
#include "platform/fs/file_system.h"
#include "platform/json/json.h"
#include "platform/script/script_runtime.h"
#include "util/file_utils.h"
#include "util/string_utils.h"

extern char** environ;

namespace quorvel::pack {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The spelling is part of the contract: kStarter declares this same namespace and class, and
// CheckEntryClass looks the type up by this exact full name. Changing one means changing the
// others.
constexpr std::string_view kEntryClass = "SharedLibary.ClientApp";
constexpr std::string_view kEntryBase = "Quorvel.HotFixAbsClass";

constexpr std::string_view kStarter = R"(// A hot-fix application: the shell creates SharedLibary.ClientApp after its update check and
// calls these methods like a scene component's.
using Quorvel;

namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }

        public override void Awake()
        {
            LogUtils.Log("你好，世界");
        }

        public override void OnDestory()
        {
            LogUtils.Log("再见");
        }
    }
}
)";

// A signal handler may do very little, so it only sets this flag, in the type the language allows
// for that. RunPublish's loop reads it on each round and does the actual stopping.
volatile std::sig_atomic_t gStop = 0;
void OnStop(int) { gStop = 1; }

// Where the tool's companions are: beside it (an install), else where this build put them.
std::string Companion(std::string_view name, std::string_view builtAt) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // For a tool at /opt/q/bin/quorvel-pack this tries /opt/q/bin first and then /opt/q. If the link
  // cannot be read, the error code keeps that from throwing and the build's path is used.
  if (!ec)
    for (const fs::path& dir : {self.parent_path(), self.parent_path().parent_path()})
      if (fs::exists(dir / name)) return (dir / name).string();
  return std::string(builtAt);
}


std::string BasePackage(const std::string& requested) {
  if (!requested.empty()) return requested;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For a tool at /opt/q/bin/quorvel-pack this is /opt/q/share/quorvel. The folder counts as a
    // package only if it holds game.json, the same file Workspace tests for.
    const fs::path installed = self.parent_path().parent_path() / "share" / "quorvel";
    if (fs::exists(installed / "Quorvel" / "Config" / "game.json")) return installed.string();
  }
  return QUORVEL_PACK_DEMO_PACKAGED;
}

// A code of -1 means that the program did not exit by itself, for example because a signal ended
// it.
struct Captured {
  int code{-1};
  std::string output;
};

// Runs a program (no shell between: paths are passed as they are) and collects its output.
Captured RunCaptured(const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw PackFailure("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams go into one pipe, so messages and errors are collected together, in the order
  // they were written.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  // The spawn call takes mutable char pointers, and args only points into these strings. The copy
  // must therefore stay alive and unchanged until the call returns; the null pointer marks the end
  // of the list.
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  // The "p" variant looks a bare program name up in PATH. Failure comes back as the return value,
  // not through errno.
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  Captured result;
  if (spawned != 0) {
    ::close(pipeFds[0]);
    throw PackFailure(StringUtils::LinkText("cannot run ", argv[0]));
  }
  char buf[4096];
  // The read returns 0 only when no write end is open any more, which is why the parent closed its
  // own above; otherwise this loop would never end. Reading comes before waitpid because a child
  // that fills the pipe blocks until someone empties it.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) result.output.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Starts a program and returns at once; the caller owns the process id and has to wait for it.
// Unlike RunCaptured it does no PATH search, so argv[0] must be a path. Without an output file the
// child writes to this tool's own streams.
pid_t Start(const std::vector<std::string>& argv, const std::string& outputFile = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputFile.empty()) {
    // Standard output must be opened before standard error is made a copy of it. O_TRUNC empties
    // the log at each start, so DevServer::Reads counts the lines of the current server only.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw PackFailure(StringUtils::LinkText("cannot start ", argv[0]));
  return pid;
}

// mcs writes "File.cs(12,5): error CS1002: ; expected"; editors and people read "File.cs:12:5: …".
std::string CompilerMessages(const std::string& output) {
  // The first group is greedy, so parentheses in a file name stay in it: "a(1).cs(3,4): error X"
  // becomes "a(1).cs:3:4: error X". Lines that do not match, such as messages without a position,
  // pass through unchanged.
  static const std::regex located(R"(^(.*)\((\d+),(\d+)\): (error|warning) (.*)$)");
  std::string out;
  for (const std::string& line : StringUtils::StringSplit(output, "\n")) {
    if (line.empty()) continue;
    out += std::regex_replace(line, located, "$1:$2:$3: $4 $5") + "\n";
  }
  return out;
}

// Every file of a lesson folder: the .cs sources and the content beside them (pictures, JSON,
// audio). Hidden files and folders are left out: the workspace lives inside the folder by default,
// and editors keep their own files there.
std::vector<std::string> LessonFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename().string().starts_with(".")) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsSource(const std::string& file) { return fs::path(file).extension() == ".cs"; }

std::vector<std::string> Sources(const std::string& folder) {
  std::vector<std::string> sources = LessonFiles(folder);
  std::erase_if(sources, [](const std::string& f) { return !IsSource(f); });
  return sources;
}

// The newest change in the lesson folder, to notice a save (of a source or of a picture).
fs::file_time_type NewestChange(const std::string& folder) {
  // (file_clock counts from an epoch after now: a default value would be newer than every file)
  fs::file_time_type newest = fs::file_time_type::min();
  std::error_code ec;
  for (const std::string& file : LessonFiles(folder)) newest = std::max(newest, fs::last_write_time(file, ec));
  return newest;
}

// Names the shell gives its own files in a content version: a lesson file must not take one.
bool ReservedContentName(const std::string& relative) {
  return relative == "Quorvel.bytes" || relative == "Quorvel.bytes.mdb" || relative == "version.json" ||
         relative == "version.json.sig" || relative.starts_with(std::string(kPatchFolder) + "/");
}

// Loads the compiled assembly the way a consumer would and looks for the entry class by name. The
// host API is loaded first because the assembly was compiled against it and the base class lives
// there. Failure is thrown, which in Publish happens before any content is touched.
void CheckEntryClass(const std::string& hostApi, const std::string& dll) {
  ScriptRuntime runtime("quorvel-pack-check");
  auto load = [&](const std::string& path) {
    auto bytes = FileUtils::ReadFileByBytesFromLocal(path);
    if (!bytes) throw PackFailure(StringUtils::LinkText("cannot read ", path));
    runtime.LoadAssembly(bytes->bytes());
  };
  load(hostApi);
  load(dll);
  const std::optional<ScriptType> entry = runtime.FindType(kEntryClass);
  const std::optional<ScriptType> base = runtime.FindType(kEntryBase);
  if (!entry || !base || !entry->IsSubclassOf(*base))
    throw PackFailure(
        "no entry class: a hot-fix needs `SharedLibary.ClientApp : HotFixAbsClass` (namespace SharedLibary, class "
        "ClientApp deriving from Quorvel.HotFixAbsClass); the shell would not start it");
}

class Workspace {
 public:
  Workspace(const PublishRequest& request)
      : m_root(request.work.empty() ? (fs::path(request.sources) / ".quorvel").string() : request.work),
        m_sources(request.sources),
        m_signingKey(request.signingKey),
        m_versionsKept(std::max<std::size_t>(1, request.versionsKept)),
        m_patches{request.patchThreshold} {
    if (!fs::exists(Packaged() + "/Quorvel/Config/game.json")) {
      const std::string base = BasePackage(request.base);
      if (!fs::exists(base + "/Quorvel/Config/game.json"))
        throw PackFailure(StringUtils::LinkText("no packaged files to start from at ", base, " (give --base DIR)"));
      fs::create_directories(m_root);
      fs::copy(base, Packaged(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      std::cout << "workspace " << m_root << ": packaged files from " << base << "\n";
    }
  }

  std::string Packaged() const { return m_root + "/packaged"; }
  std::string Content() const { return m_root + "/server/content"; }
  std::string Updates() const { return m_root + "/server/updates.json"; }
  std::string Storage() const { return m_root + "/storage"; }
  std::string Root() const { return m_root; }
  // Read by a development shell (--build-status): while it says a build failed, the window says so.
  std::string BuildStatus() const { return m_root + "/build-status.json"; }

  // Compiles, checks, encrypts and offers a new content version; returns it.
  std::string Publish() { return PublishVersion(Compile()); }

  // Compiles the sources and checks the entry class; returns how many sources went in.
  std::size_t Compile() {
    const std::vector<std::string> sources = Sources(m_sources);
    if (sources.empty()) throw PackFailure(StringUtils::LinkText("no .cs files under ", m_sources));
    const std::string hostApi = HostApiDll();
    if (!fs::exists(hostApi)) throw PackFailure(StringUtils::LinkText("the host API assembly is missing: ", hostApi));
    const std::string dll = m_root + "/build/HotFix.dll";
    fs::create_directories(m_root + "/build");
    std::vector<std::string> command{QUORVEL_PACK_MCS, "-nologo", "-target:library", "-debug", "-r:" + hostApi, "-out:" + dll};
    command.insert(command.end(), sources.begin(), sources.end());
    const Captured compiled = RunCaptured(command);
    const std::string messages = CompilerMessages(compiled.output);
    std::cout << messages;
    if (compiled.code != 0) {
      WriteBuildStatus(FirstError(messages));
      throw PackFailure("compiling failed (see above)");
    }
    try {
      CheckEntryClass(hostApi, dll);
    } catch (const PackFailure& e) {
      WriteBuildStatus(e.what());
      throw;
    }
    return sources.size();
  }

  // The compiled build as the watching shell loads it in place: <live>/<n>/ with the assembly, its
  // symbols and the lesson's files, then <live>/current naming n. A folder is whole before current
  // names it, and only the newest few stay.
  void WriteLive() {
    const std::string live = Live();
    std::error_code ec;
    fs::create_directories(live);
    const std::uint32_t build = ++m_liveBuilds;
    const std::string folder = live + "/" + std::to_string(build);
    const std::string partial = folder + ".partial";
    fs::remove_all(partial, ec);
    fs::create_directories(partial);
    CopyLessonFiles(partial);
    const std::string dll = m_root + "/build/HotFix.dll";
    Cipher(dll, partial + "/Quorvel.bytes", CheckedCipher(DefaultCipher()), true);
    Cipher(dll + ".mdb", partial + "/Quorvel.bytes.mdb", CheckedCipher(DefaultCipher()), true);
    fs::remove_all(folder, ec);
    fs::rename(partial, folder);
    FileSystem::WriteFileAtomic(live + "/current", std::to_string(build));
    WriteBuildStatus({});
    if (build > kLiveBuildsKept) fs::remove_all(live + "/" + std::to_string(build - kLiveBuildsKept), ec);
  }
  // A new watch starts from nothing: a shell of an earlier one must not take its builds.
  void ClearLive() const {
    std::error_code ec;
    fs::remove_all(Live(), ec);
  }
  std::string Live() const { return m_root + "/live"; }

  // Encrypts the compiled build into a new content version and offers it; returns the version.
  std::string PublishVersion(std::size_t sourceCount) {
    const std::string dll = m_root + "/build/HotFix.dll";
    const std::string version = NextVersion();
    const std::string folder = Content() + "/" + version;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The content version holds what the package holds, with the new assembly and the lesson's
    // own files under the names it loads them by (its folder is the content's root).
    fs::copy(Packaged() + "/Quorvel/Android", folder, fs::copy_options::recursive);
    const std::size_t lessonFiles = CopyLessonFiles(folder);
    Cipher(dll, folder + "/Quorvel.bytes", CheckedCipher(DefaultCipher()), true);
    // The symbols go along, encrypted like the assembly: a development shell shows file:line.
    Cipher(dll + ".mdb", folder + "/Quorvel.bytes.mdb", CheckedCipher(DefaultCipher()), true);
    WriteManifest(folder, folder + "/version.json");
    const std::size_t patches = WritePatches(folder, KeptBefore(version), m_patches, CheckedCipher(DefaultCipher()));
    // The build's own publisher key unless --key names another.
    const std::string signingKey = m_signingKey.empty() ? DefaultSigningKeyFile() : m_signingKey;
    if (!signingKey.empty()) SignList(folder + "/version.json", signingKey, version, 30);
    JsonValue entry = JsonValue::Object();
    entry.Set("updateType", 3);
    entry.Set("launchType", 0);
    entry.Set("version", version);
    entry.Set("resourceUrl", "{server}/" + version + "/version.json");
    entry.Set("dec", "开发版本 " + version);
    JsonValue data = JsonValue::Array();
    data.Append(std::move(entry));
    JsonValue reply = JsonValue::Object();
    reply.Set("code", 0);
    reply.Set("msg", "ok");
    reply.Set("requestId", "dev");
    reply.Set("data", std::move(data));
    // Whole or not at all: the development server reads the file again as soon as it changes.
    FileSystem::WriteFileAtomic(Updates(), reply.Dump());
    WriteBuildStatus({});
    PruneOldVersions(version);
    std::cout << "published content version " << version << " (" << sourceCount << " source files, " << lessonFiles
              << " lesson files" << (patches ? StringUtils::LinkText(", ", patches, " patches") : std::string())
              << (signingKey.empty() ? "" : ", signed") << ")" << std::endl;
    return version;
  }

  // Points the package at the development server.
  void UseServer(int port) {
    // The server may get another port in each run, so this is done again each time, and before the
    // shell is started. Only apiUrl is replaced; the other settings are written back as parsed.
    const std::string path = Packaged() + "/Quorvel/Config/game.json";
    std::optional<JsonValue> config = JsonValue::Parse(FileUtils::ReadAllText(path));
    if (!config || !config->isObject()) throw PackFailure(StringUtils::LinkText(path, ": not a JSON object"));
    config->Set("apiUrl", StringUtils::LinkText("http://127.0.0.1:", port));
    FileUtils::WriteAllText(path, config->Dump());
  }

 private:
  // A publish per start, or per save under --watch without --run, would fill the disk: only the
  // newest few versions stay (--keep; a shell still downloading an older one is restarted on the
  // newest anyway). The live builds a running shell takes in place are fewer still.
  static constexpr std::uint32_t kLiveBuildsKept = 3;
  void PruneOldVersions(const std::string& newest) const {
    const std::vector<std::pair<long, fs::path>> versions = VersionFolders(newest);
    for (std::size_t i = 0; i + m_versionsKept < versions.size(); ++i) fs::remove_all(versions[i].second);
  }

  // The published folders of newest's main version, oldest first (newest among them).
  std::vector<std::pair<long, fs::path>> VersionFolders(const std::string& newest) const {
    const std::string main = newest.substr(0, newest.rfind('.'));
    std::vector<std::pair<long, fs::path>> versions;
    for (const auto& entry : fs::directory_iterator(Content())) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_directory() || !name.starts_with(main + ".")) continue;
      const std::string tail = name.substr(main.size() + 1);
      if (!tail.empty() && tail.size() < 9 && std::all_of(tail.begin(), tail.end(), ::isdigit))
        versions.emplace_back(std::stol(tail), entry.path());
    }
    std::sort(versions.begin(), versions.end());
    return versions;
  }

  // The versions that stay beside newest once it is published, newest first: students on them get
  // patches to it.
  std::vector<std::string> KeptBefore(const std::string& newest) const {
    std::vector<std::string> kept;
    const std::vector<std::pair<long, fs::path>> versions = VersionFolders(newest);
    for (auto it = versions.rbegin(); it != versions.rend() && kept.size() + 1 < m_versionsKept; ++it)
      if (it->second.filename() != newest) kept.push_back(it->second.string());
    return kept;
  }

  // The lesson's own files (all but the sources) into `folder`, under their paths in the lesson.
  std::size_t CopyLessonFiles(const std::string& folder) const {
    std::size_t copied = 0;
    for (const std::string& file : LessonFiles(m_sources)) {
      if (IsSource(file)) continue;
      const std::string relative = fs::path(file).lexically_relative(m_sources).generic_string();
      if (ReservedContentName(relative))
        throw PackFailure(StringUtils::LinkText(file, ": the shell's own name for a content file; rename it"));
      fs::create_directories(fs::path(folder + "/" + relative).parent_path());
      fs::copy_file(file, folder + "/" + relative, fs::copy_options::overwrite_existing);
      ++copied;
    }
    return copied;
  }

  // The first error of the compiler's messages, its path relative to the sources folder.
  std::string FirstError(const std::string& messages) const {
    for (const std::string& line : StringUtils::StringSplit(messages, "\n")) {
      if (line.find(": error ") == std::string::npos) continue;
      // The compiler names each file as the folder was given, so that is the prefix to drop.
      const std::string& folder = m_sources;
      if (!folder.empty() && line.starts_with(folder)) {
        std::string rest = line.substr(folder.size());
        while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
        return rest;
      }
      return line;
    }
    return "compiling failed";
  }

  // An empty failure means the build went well.
  void WriteBuildStatus(const std::string& failure) const {
    JsonValue status = JsonValue::Object();
    status.Set("ok", failure.empty());
    if (!failure.empty()) status.Set("error", failure);
    FileSystem::WriteFileAtomic(BuildStatus(), status.Dump());
  }

  // The package's version with a fourth part one above the last published.
  std::string NextVersion() const {
    std::optional<JsonValue> config = JsonValue::Parse(FileUtils::ReadAllText(Packaged() + "/Quorvel/Config/game.json"));
    const std::string main = config ? config->GetString("version").value_or("") : "";
    const auto parts = StringUtils::StringSplit(main, ".");
    if (parts.size() != 3) throw PackFailure(StringUtils::LinkText("the package's version is not of three parts: ", main));
    long last = 0;
    std::error_code ec;
    if (fs::is_directory(Content(), ec))
      for (const auto& entry : fs::directory_iterator(Content())) {
        const std::string name = entry.path().filename().string();
        // The dot belongs to the prefix: without it, a package at 1.2.1 would also match folders
        // of 1.2.10.
        if (!name.starts_with(main + ".")) continue;
        const std::string tail = name.substr(main.size() + 1);
        // At most eight digits are taken, so stol cannot overflow even a 32-bit long. Folders with
        // any other tail are ignored.
        if (!tail.empty() && tail.size() < 9 && std::all_of(tail.begin(), tail.end(), ::isdigit))
          last = std::max(last, std::stol(tail));
      }
    return StringUtils::LinkText(main, ".", last + 1);
  }

  std::string m_root;
  std::string m_sources;
  std::string m_signingKey;
  std::size_t m_versionsKept{5};
  PatchSettings m_patches;
  std::uint32_t m_liveBuilds{0};
};

// The development server on a free port over the workspace; stopped with the object.
class DevServer {
 public:
  explicit DevServer(const Workspace& work) : m_log(work.Root() + "/devserver.log") {
    const std::string portFile = work.Root() + "/port";
    // A port file left by an earlier run would end the wait below at once and give a port nobody
    // listens on.
    fs::remove(portFile);
    m_pid = Start({Companion("quorvel-devserver", QUORVEL_PACK_DEVSERVER), "--updates", work.Updates(), "--content",
                   work.Content(), "--port", "0", "--port-file", portFile},
                  m_log);
    // Waits up to five seconds, 200 rounds of 25 ms, for the server to write its port. On error
    // file_size returns the largest value, which is above zero too, so the error code has to be
    // checked as well.
    for (int i = 0; i < 200; ++i) {
      std::error_code ec;
      if (fs::file_size(portFile, ec) > 0 && !ec) break;
      std::this_thread::sleep_for(25ms);
    }
    const std::string port = FileUtils::ReadAllText(portFile);
    if (port.empty()) throw PackFailure(StringUtils::LinkText("the development server did not start; see ", work.Root(), "/devserver.log"));
    m_port = std::stoi(port);
  }
  ~DevServer() {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  int port() const { return m_port; }

 private:
  std::string m_log;
  pid_t m_pid{-1};
  int m_port{0};
};

}  // namespace

std::string HostApiDll() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("QUORVEL_HOST_API_DLL"); env && *env) return env;
  return Companion("Quorvel.HostApi.dll", QUORVEL_PACK_HOST_API_DLL);
}

int RunNew(const std::string& folder) {
  if (fs::exists(fs::path(folder) / "ClientApp.cs")) throw PackFailure(StringUtils::LinkText(folder, "/ClientApp.cs exists already"));
  fs::create_directories(folder);
  const std::string source = (fs::path(folder) / "ClientApp.cs").string();
  FileUtils::WriteAllText(source, kStarter);
  // Sources are the author's to share, not private data: the usual mode under the user's umask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(source.c_str(), 0644 & ~mask);
  // The workspace publish keeps beside the sources is build output.
  if (const std::string ignore = (fs::path(folder) / ".gitignore").string(); !fs::exists(ignore)) {
    FileUtils::WriteAllText(ignore, ".quorvel/\n");
    ::chmod(ignore.c_str(), 0644 & ~mask);
  }
  std::cout << "wrote " << folder << "/ClientApp.cs; publish it with: quorvel-pack publish " << folder << " --run\n";
  return 0;
}

int RunPublish(const PublishRequest& request) {
  if (!fs::is_directory(request.sources)) throw PackFailure(StringUtils::LinkText("no such folder: ", request.sources));
  Workspace work(request);
  auto lastChange = NewestChange(request.sources);
  // A shell that reloads in place: each save's build goes to the live folder, the content version
  // published here is what it starts on.
  const bool inPlace = request.watch && request.run;
  if (inPlace) work.ClearLive();
  const std::size_t sourceCount = work.Compile();
  if (inPlace) work.WriteLive();
  work.PublishVersion(sourceCount);
  if (!request.run && !request.watch) {
    std::cout << "serve it with: quorvel-devserver --updates " << work.Updates() << " --content " << work.Content() << "\n";
    return 0;
  }
  std::optional<DevServer> server;
  if (request.run) {
    server.emplace(work);
    work.UseServer(server->port());
    std::cout << "development server on http://127.0.0.1:" << server->port() << std::endl;
  }
  std::vector<std::string> shell{Companion("quorvel", QUORVEL_PACK_SHELL), "--data", work.Packaged(), "--storage",
                                 work.Storage(), "--dev", "--yes", "--build-status", work.BuildStatus()};
  if (inPlace) shell.insert(shell.end(), {"--live", work.Live()});
  shell.insert(shell.end(), request.shellArgs.begin(), request.shellArgs.end());

  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  pid_t running = request.run ? Start(shell) : -1;
  int code = 0;
  while (!gStop) {
    if (running > 0) {
      int status = 0;
      if (::waitpid(running, &status, WNOHANG) == running) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        running = -1;
        // Without watch the loop ends with the shell; with it, the author left the shell: so do we.
        break;
      }
    }
    if (request.watch) {
      const auto change = NewestChange(request.sources);
      if (change != lastChange) {
        lastChange = change;
        try {
          if (inPlace) {
            // The running shell takes it from the live folder within a frame.
            work.Compile();
            work.WriteLive();
            std::cout << "reloading in place" << std::endl;
          } else {
            work.Publish();
          }
        } catch (const PackFailure& e) {
          std::cerr << "quorvel-pack: " << e.what() << " (still serving the last good version)" << std::endl;
        }
      }
    } else if (running < 0) {
      break;
    }
    // A save shows within half a second: notice it soon.
    std::this_thread::sleep_for(request.watch ? 40ms : 200ms);
  }
  if (running > 0) {
    ::kill(running, SIGTERM);
    ::waitpid(running, nullptr, 0);
  }
  return code;
}

}  // namespace quorvel::pack
