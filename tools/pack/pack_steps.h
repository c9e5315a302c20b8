// The packing steps that more than one command takes: a folder's resource version list and the
// hot-fix cipher. Failures throw PackFailure with the reason (exit code 1 in the tool).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::pack {

class PackFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the list of every file under dir (never the list itself, its signature or its patches) to
// out; returns the file count.
std::size_t WriteManifest(const std::string& dir, const std::string& out);



// The private key this build's tools sign content with unless told otherwise (the build setting
// QUORVEL_CONTENT_SIGNING_KEY, else the build's development key); empty when there is none.
std::string DefaultSigningKeyFile();
// The content version a folder's name gives ("content/2.2.0.1": "2.2.0.1"), or empty.
std::string VersionOfFolder(const std::string& dir);
// Signs the list as content version `version` with the key in keyFile, valid for validDays; with
// an endorsement file (quorvel-pack endorse) when the key is the next one.
void SignList(const std::string& list, const std::string& keyFile, const std::string& version, long validDays,
              const std::string& endorsementFile = {});

// The build's key and IV unless given; an empty IV is the key's first 16 characters.
struct CipherSettings {
  std::string key;
  std::string iv;
};
CipherSettings DefaultCipher();
CipherSettings CheckedCipher(CipherSettings settings);
// Encrypts (or decrypts) the file in into out; returns the size written.
std::size_t Cipher(const std::string& in, const std::string& out, const CipherSettings& settings, bool encrypt);

// Where a content version keeps the patches its list offers: a name of the shell's own, so no
// lesson file takes it.
inline constexpr std::string_view kPatchFolder = "Quorvel.patches";

struct PatchSettings {
  std::int64_t threshold{256 << 10};  // files from this size on get patches
};
// Adds patches to the list dir/version.json: for each file from the threshold on, one from each
// earlier version's copy of it (folders given newest first, each with its version.json) that
// differs, kept only when under half the file's size. The hot-fix files are patched on their
// decrypted bytes. Returns the patches written.
std::size_t WritePatches(const std::string& dir, const std::vector<std::string>& earlier, const PatchSettings& settings,
                         const CipherSettings& cipher);

}  // namespace quorvel::pack
