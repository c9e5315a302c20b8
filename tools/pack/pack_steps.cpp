/*
 * Turns a folder of game resources into something a client can check and update from. A list of
 * names, digests and sizes is built from the folder, patches against earlier folders can then be
 * added to it, and it can be signed; a separate step encrypts or decrypts single files with
 * AES-CBC. The steps share no memory: version.json on disk carries the state between them. Order
 * matters, since building the list anew drops its patch entries and adding patches rewrites it, so
 * signing belongs last.
 */
#include "pack_steps.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <filesystem>
#include <vector>

#include "hotfix/hotfix_settings.h"
#include "launch/content_signature.h"
#include "launch/res_info.h"
#include "platform/crypto/crypto.h"
#include "platform/text/unicode.h"
#include "platform/zstd/binary_patch.h"
#include "util/file_utils.h"
#include "util/string_utils.h"

namespace quorvel::pack {

namespace fs = std::filesystem;

std::size_t WriteManifest(const std::string& dir, const std::string& out) {
  if (!fs::is_directory(dir)) throw PackFailure(StringUtils::LinkText("no such folder: ", dir));
  // The output may not exist yet, which the weakly canonical form allows; the loop compares
  // against this path.
  const fs::path outPath = fs::weakly_canonical(out);
  std::vector<ResInfo> list;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    // Names are relative to the folder and use forward slashes on every platform, so WritePatches
    // can append them to any folder and match them between lists.
    const std::string name = entry.path().lexically_relative(dir).generic_string();
    // The list never lists itself, wherever it is written.
    const fs::path canonical = fs::weakly_canonical(entry.path());
    // Patch files are left out because clients learn of them through the entry they update. The
    // path comparison covers a list written inside the folder under another name.
    if (name == "version.json" || name == "version.json.sig" || name.starts_with(std::string(kPatchFolder) + "/") ||
        canonical == outPath || canonical.string() == outPath.string() + ".sig")
      continue;
    list.push_back({name, FileUtils::GenMd5Str(entry.path().string()), static_cast<std::int64_t>(entry.file_size()), {}});
  }
  // Directory iteration has no fixed order; sorting gives the same list for the same files.
  std::sort(list.begin(), list.end(), [](const ResInfo& a, const ResInfo& b) { return a.name < b.name; });
  FileUtils::WriteAllText(out, ResInfo::EncodeList(list));
  return list.size();
}

std::string DefaultSigningKeyFile() {
#ifdef QUORVEL_PACK_SIGNING_KEY
  return QUORVEL_PACK_SIGNING_KEY;
#else
  return {};
#endif
}

// A trailing slash leaves an empty last component after normalising, so "out/1.4.2/" takes its
// name from the parent path and gives "1.4.2", just as "out/1.4.2" does. A name that fails the
// version comparison yields an empty string.
std::string VersionOfFolder(const std::string& dir) {
  const std::string name = fs::path(dir).lexically_normal().filename().string().empty()
                               ? fs::path(dir).lexically_normal().parent_path().filename().string()
                               : fs::path(dir).lexically_normal().filename().string();
  return ContentSignature::CompareVersions(name, "0") ? name : std::string();
}

void SignList(const std::string& list, const std::string& keyFile, const std::string& version, long validDays,
              const std::string& endorsementFile) {
  auto read = [](const std::string& path) {
    auto stream = FileUtils::ReadFileByBytesFromLocal(path);
    if (!stream) throw PackFailure(StringUtils::LinkText("cannot read ", path));
    return std::string(reinterpret_cast<const char*>(stream->bytes().data()), stream->bytes().size());
  };
  // Checked before the multiplication below: 3650 days is 315,360,000 seconds, which fits even a
  // 32-bit long.
  if (validDays <= 0 || validDays > 3650) throw PackFailure("the validity must be 1 to 3650 days");
  ContentSignature::SignOptions options{.version = version, .validSeconds = validDays * 86400};
  if (!endorsementFile.empty()) options.endorsement = read(endorsementFile);
  try {
    ContentSignature::Sign(list, read(keyFile), options);
  } catch (const std::exception& e) {
    throw PackFailure(StringUtils::LinkText("cannot sign ", list, ": ", e.what()));
  }
}

CipherSettings DefaultCipher() { return {std::string(HotFixSettings::Key()), std::string(HotFixSettings::Iv())}; }

CipherSettings CheckedCipher(CipherSettings settings) {
  const std::size_t keyBytes = settings.key.size();
  if (keyBytes != 16 && keyBytes != 24 && keyBytes != 32)
    throw PackFailure(StringUtils::LinkText("the key must be 16, 24 or 32 bytes of UTF-8, not ", keyBytes));
  // The shell counts the key's first 16 characters in UTF-16 code units.
  if (settings.iv.empty()) settings.iv = Unicode::ToUtf8(Unicode::ToUtf16(settings.key).substr(0, 16));
  // This also catches a derived IV, since 16 characters can take more than 16 bytes. A 24-byte key
  // of eight two-byte letters and eight ASCII ones passes the key check but derives a 24-byte IV
  // and is refused here.
  if (settings.iv.size() != 16)
    throw PackFailure(StringUtils::LinkText("the IV must be 16 bytes of UTF-8, not ", settings.iv.size()));
  return settings;
}

// Uses the settings as given; CheckedCipher is what tests the lengths and fills in a missing IV.
// Returns the size of the output, which differs from the input's because of padding.
std::size_t Cipher(const std::string& in, const std::string& out, const CipherSettings& settings, bool encrypt) {
  if (!fs::exists(in)) throw PackFailure(StringUtils::LinkText("cannot read ", in, ": no such file"));
  auto stream = FileUtils::ReadFileByBytesFromLocal(in);
  if (!stream) throw PackFailure(StringUtils::LinkText("cannot read ", in, ": not a file"));
  const Bytes& input = stream->bytes();
  // The shell refuses an empty hot-fix file, so an empty one is never made or taken.
  if (input.empty()) throw PackFailure(StringUtils::LinkText(in, " is empty"));
  Bytes output;
  try {
    output = encrypt ? Crypto::AesCbcEncrypt(AsBytes(settings.key), AsBytes(settings.iv), input)
                     : Crypto::AesCbcDecrypt(AsBytes(settings.key), AsBytes(settings.iv), input);
  } catch (const CryptoError& e) {
    // Without a MAC, a wrong key shows only as bad padding; the cipher's message says so.
    throw PackFailure(StringUtils::LinkText(encrypt ? "cannot encrypt " : "cannot decrypt ", in, ": ", e.what()));
  }
  // Written only after the cipher succeeds, so a wrong key that is detected leaves an existing
  // output file as it was.
  FileUtils::WriteAllBytes(out, ByteSpan(output));
  return output.size();
}

namespace {

// Lets hex digests be compared whatever their letter case. The unsigned char cast is needed
// because toupper is undefined for negative values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::optional<std::vector<ResInfo>> ReadList(const std::string& path) {
  return ResInfo::DecodeList(FileUtils::ReadAllText(path));
}

Bytes ReadBytes(const std::string& path) {
  auto stream = FileUtils::ReadFileByBytesFromLocal(path);
  if (!stream) throw PackFailure(StringUtils::LinkText("cannot read ", path));
  return stream->Release();
}

// The files the hot-fix cipher encrypts: a patch of their cipher text would be as large as they are.
bool Encrypted(const std::string& name) { return name == "Quorvel.bytes" || name == "Quorvel.bytes.mdb"; }

}  // namespace

// Adds patches to the list already in the folder, so that list must exist first. A bad list there
// is an error, while an earlier folder without a usable list is merely passed over.
std::size_t WritePatches(const std::string& dir, const std::vector<std::string>& earlier, const PatchSettings& settings,
                         const CipherSettings& cipher) {
  const std::string listPath = dir + "/version.json";
  std::optional<std::vector<ResInfo>> list = ReadList(listPath);
  if (!list) throw PackFailure(StringUtils::LinkText(listPath, " is not a resource version list"));
  // Kept index for index with the earlier folders, so an undecodable list still takes a slot.
  std::vector<std::optional<std::vector<ResInfo>>> earlierLists;
  for (const std::string& folder : earlier) earlierLists.push_back(ReadList(folder + "/version.json"));
  std::size_t written = 0;
  for (ResInfo& entry : *list) {
    if (entry.size < settings.threshold) continue;
    const std::string file = dir + "/" + entry.name;
    std::optional<Bytes> plain;  // the new file decrypted, once needed
    for (std::size_t i = 0; i < earlier.size(); ++i) {
      if (!earlierLists[i]) continue;
      auto old = std::find_if(earlierLists[i]->begin(), earlierLists[i]->end(), [&](const ResInfo& e) { return e.name == entry.name; });
      // Skips files that are new, unchanged, or already patched from the same old content, as
      // happens on a second run or when two earlier folders hold the same file.
      if (old == earlierLists[i]->end() || Upper(old->md5) == Upper(entry.md5) ||
          std::any_of(entry.patches.begin(), entry.patches.end(), [&](const ResPatch& p) { return Upper(p.from) == Upper(old->md5); }))
        continue;
      const std::string oldFile = earlier[i] + "/" + entry.name;
      // A client picks a patch by the digest of the file it holds, so the old file must still
      // match its list; otherwise the patch would start from the wrong bytes.
      if (!fs::is_regular_file(oldFile) || Upper(FileUtils::GenMd5Str(oldFile)) != Upper(old->md5)) continue;
      Bytes patch;
      try {
        if (Encrypted(entry.name)) {
          // Decrypted on first need and then reused for the remaining earlier folders.
          if (!plain) plain = Crypto::AesCbcDecrypt(AsBytes(cipher.key), AsBytes(cipher.iv), ReadBytes(file));
          const Bytes oldPlain = Crypto::AesCbcDecrypt(AsBytes(cipher.key), AsBytes(cipher.iv), ReadBytes(oldFile));
          patch = BinaryPatch::Create(PatchInput::Memory(oldPlain), PatchInput::Memory(*plain));
        } else {
          patch = BinaryPatch::Create(PatchInput::File(oldFile), PatchInput::File(file));
        }
      } catch (const std::exception& e) {
        // A failed patch is not fatal, because the entry still describes the full file.
        std::cerr << "quorvel-pack: no patch for " << entry.name << " from " << earlier[i] << ": " << e.what() << "\n";
        continue;
      }
      // A patch that saves less than half the file is not worth a second way to fetch it.
      if (static_cast<std::int64_t>(patch.size()) * 2 >= entry.size) continue;
      // For a 1000-byte entry, a 499-byte patch gets here and a 500-byte one does not.
      ResPatch offered;
      offered.from = Upper(old->md5);
      // Both digests are in the name, so patches between different contents don't overwrite each
      // other.
      offered.name = StringUtils::LinkText(kPatchFolder, "/", offered.from, "-", Upper(entry.md5), ".patch");
      offered.size = static_cast<std::int64_t>(patch.size());
      // Digest and size describe the patch file itself, not the file it produces.
      offered.md5 = Crypto::ToHex(Crypto::Md5Digest(patch), true);
      // Marks a patch made between decrypted contents, which can't be applied to the cipher text
      // directly.
      offered.decrypted = Encrypted(entry.name);
      // Patches reach the disk before the list that names them.
      FileUtils::WriteAllBytes(dir + "/" + offered.name, ByteSpan(patch));
      entry.patches.push_back(std::move(offered));
      ++written;
    }
  }
  if (written > 0) FileUtils::WriteAllText(listPath, ResInfo::EncodeList(*list));
  return written;
}

}  // namespace quorvel::pack
