// The hot-fix author's loop in one command: compile a folder of C# sources against the host API,
// check the entry class, encrypt, put the assembly into a new content version of a development
// workspace, offer that version through the development server and (with run) start the shell on
// it. With watch, every save is compiled again: with run, the running shell loads the new build in
// place from the workspace's live folder; without, it is published as the next content version.
//
//   quorvel-pack new hello
//   quorvel-pack publish hello --run            # workspace: hello/.quorvel
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::pack {

struct PublishRequest {
  std::string sources;                 // the lesson folder: .cs files, and content files published beside the assembly
  std::string work;                    // workspace; empty: <sources>/.quorvel
  std::string base;                    // packaged files to start from; empty: the demo package
  std::string signingKey;              // a publisher key (PEM): the list gets sha256 and a signature
  std::size_t versionsKept{5};         // content versions the workspace keeps
  std::int64_t patchThreshold{256 << 10};  // files from this size on get patches from the kept versions
  bool watch{false};
  bool run{false};
  std::vector<std::string> shellArgs;  // extra arguments for the shell
};

int RunPublish(const PublishRequest& request);
// The host API assembly hot-fix code compiles against: QUORVEL_HOST_API_DLL, else beside the tool,
// else where this build put it.
std::string HostApiDll();
// Writes a starting hot-fix (ClientApp.cs) into a new folder.
int RunNew(const std::string& folder);

}  // namespace quorvel::pack
