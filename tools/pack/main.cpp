// quorvel-pack: makes the content files of a release: the resource version list of a content folder,
// the asset map file from a description of bundles, and the encrypted hot-fix assembly. It writes
// through the shell's own record formats and cipher settings, so what it packs the shell reads.
//
//   quorvel-pack manifest content/                 # content/version.json
//   quorvel-pack assetmap bundles.json -o content/resourceinfo
//   quorvel-pack encrypt Demo.dll content/Quorvel.bytes

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/asset_map_entry.h"
#include "content/bundle_manifest.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "content/r_asset_map.h"
#include "hotfix/hotfix_settings.h"
#include "core/game_config.h"
#include "launch/content_signature.h"
#include "launch/res_info.h"
#include "platform/crypto/crypto.h"
#include "platform/fs/file_system.h"
#include "platform/json/json.h"
#include "platform/text/unicode.h"
#include "util/string_utils.h"
#include "docs.h"
#include "pack_steps.h"
#include "publish.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Kept by hand apart from the table in Commands(): a new command needs a line here as well as a
// row there.
constexpr std::string_view kToolHelp = R"(usage: quorvel-pack COMMAND [ARGS] [OPTIONS]

Makes the content files of a release.

commands:
  manifest DIR [-o OUT]           resource version list of a folder (default DIR/version.json)
  assetmap DESC.json [-o OUT]     asset map file (resourceinfo) from a description of bundles
  encrypt IN.dll OUT.bytes        encrypts a hot-fix assembly
  decrypt IN.bytes OUT.dll        decrypts a hot-fix file
  new DIR                         a folder with a starting hot-fix (ClientApp.cs)
  publish DIR [--run] [--watch]   compiles, checks, encrypts and offers a hot-fix to the shell
  keygen KEY.pem                  makes a publisher key pair for signed content
  docs [-o FILE]                  writes the host API reference (Markdown) for hot-fix authors
  sign LIST [--key KEY.pem]       signs a resource version list (LIST.sig beside it)
  endorse NEXTKEY --key KEY.pem   endorses the next publisher key with the current one

'quorvel-pack COMMAND --help' tells more about a command.
Exit codes: 0 done, 1 failed (the reason on stderr), 2 bad command line.
)";

// The 30 days stated here are the default in ValidDays, and the text has to be changed along with
// it.
constexpr std::string_view kManifestHelp = R"(usage: quorvel-pack manifest DIR [-o OUT] [--version V] [--key KEY.pem] [--unsigned]

Writes the resource version list of every file under DIR, recursively: a JSON array of
{"name","md5","size"} with the name relative to DIR ("/" separators), the upper-case MD5 of the
file and its size in bytes, sorted by name. The list is then signed (see 'sign') when the content
version is known (--version, or DIR's name is one, as in content/2.2.0.1) and a key is: --key, else
the build's signing key.

  -o OUT         where to write the list (default DIR/version.json). The output file, its
                 signature and a file named version.json directly in DIR are never listed.
  --version V    the content version the list describes (default: DIR's name, if a version)
  --key KEY.pem  the private key to sign with (default: the build's, if it has one)
  --valid-days N days until the signature expires (default 30)
  --unsigned     write the list only
)";

constexpr std::string_view kAssetMapHelp = R"(usage: quorvel-pack assetmap DESC.json [-o OUT]

Writes the asset map file (resourceinfo) from a description of bundles and their assets:

  {
    "methodName": "Quorvel",                  optional, default "Quorvel"
    "buildPath": "AssetBundles/Android",      optional, default ""; the folder the bundles were built into
    "bundles": [                              in build order
      {"name": "shared_fonts", "assets": ["Main.ttf"]},
      {"name": "gameui_lobby", "dependencies": ["shared_fonts"], "assets": ["Lobby.prefab"]}
    ]
  }

A bundle names the bundles it needs directly ("dependencies", optional); the map lists all of them,
the direct ones first, then theirs. Each asset is filed under its bundle, whose category comes from
the start of the bundle name (gameui_lobby: gameui; no known prefix and "_": shared). Bundle names
and asset names must be unique, dependencies must name bundles of the description, and unknown keys
are refused.

  -o OUT    where to write the map (default: resourceinfo beside DESC.json)
)";

constexpr std::string_view kEncryptHelp = R"(usage: quorvel-pack encrypt IN.dll OUT.bytes [--key KEY] [--iv IV]

Encrypts a hot-fix assembly the way the shell decrypts it: AES-CBC with PKCS#7 padding, the whole
file as one cipher text, no header.

  --key KEY   the key text; its UTF-8 bytes (16, 24 or 32) are the AES key (default: the build's)
  --iv IV     the IV text; its UTF-8 bytes (16) are the IV; empty: the key's first 16 characters
              (default: the build's)
)";

constexpr std::string_view kDecryptHelp = R"(usage: quorvel-pack decrypt IN.bytes OUT.dll [--key KEY] [--iv IV]

Decrypts a hot-fix file (AES-CBC, PKCS#7), to check what a content folder holds.

  --key KEY   the key text; its UTF-8 bytes (16, 24 or 32) are the AES key (default: the build's)
  --iv IV     the IV text; its UTF-8 bytes (16) are the IV; empty: the key's first 16 characters
              (default: the build's)
)";

constexpr std::string_view kNewHelp = R"(usage: quorvel-pack new DIR

Makes DIR with ClientApp.cs: the class SharedLibary.ClientApp deriving from HotFixAbsClass, the
entry the shell creates after its update check, logging one line when it starts.
)";

// The defaults of 5 versions and 262144 bytes are set in RunPublish; this text repeats them.
constexpr std::string_view kPublishHelp = R"(usage: quorvel-pack publish DIR [--run] [--watch] [--work WS] [--base PKG] [--key KEY.pem] [--keep N] [--patch-threshold BYTES] [-- SHELL-ARGS]

Compiles every .cs file under DIR (the lesson folder) with mcs against the host API
(Quorvel.HostApi.dll), refuses an assembly without `SharedLibary.ClientApp : HotFixAbsClass`,
encrypts it with its debug symbols, and offers it as the next content version of a development
workspace (default DIR/.quorvel). Every other file under DIR (pictures, JSON, audio; hidden files
and folders left out) is published beside the assembly under its path in DIR, the name the lesson
loads it by (MethodManager.GetResPath("lessons/unit2.json")):

  WS/packaged/                  the packaged files (copied from PKG, default the demo package)
  WS/server/content/<version>/  the content version: the package's files, the lesson's files,
                                Quorvel.bytes, Quorvel.bytes.mdb, version.json (MD5 of each)
  WS/build-status.json          whether the last build went well, with its first error; a shell
                                started by --run shows a failure in its window
  WS/server/updates.json        the version check's reply, offering the newest version

Versions are the package's version with a fourth part counting up (2.2.0.1, 2.2.0.2, ...); the
newest five stay (--keep). A file from 256 KiB on (--patch-threshold) that changed since a kept
version gets a patch from that version's copy (Quorvel.patches/ in the version, named in the
entry's "patches"), kept when under half the file's size; the hot-fix files are patched before
encryption. A shell holding a kept version downloads the patch instead of the file.
Compiler messages read FILE:LINE:COLUMN: error ....

  --run     start the development server on a free port, point the package at it and start the
            shell with --dev --yes on WS/storage (SHELL-ARGS are added); ends with the shell
  --watch   publish again whenever a file of DIR is saved; with --run the shell is started again on
            the new version
  --key KEY.pem  sign each version's list (sha256 of every file and version.json.sig), for shells
            built with the matching public key
  --work WS the workspace folder
  --base PKG the packaged files a new workspace starts from
  --keep N  content versions the workspace keeps (default 5, at least 1)
  --patch-threshold BYTES  files from this size on get patches (default 262144)
)";

constexpr std::string_view kDocsHelp = R"(usage: quorvel-pack docs [-o FILE]

Writes the host API reference for hot-fix authors as Markdown: every public type and member of
Quorvel.HostApi.dll with its doc comment (units, ranges, threads, what null means), read from the
Quorvel.HostApi.xml that the build writes beside the assembly. Without -o, to standard output.
)";

constexpr std::string_view kKeygenHelp = R"(usage: quorvel-pack keygen KEY.pem

Makes an Ed25519 publisher key pair: writes the private key to KEY.pem (PKCS#8 PEM, readable by
its owner only; an existing file is not overwritten) and prints the public key, 64 hex digits, for
the shell's build setting QUORVEL_CONTENT_PUBLIC_KEY.
)";

constexpr std::string_view kSignHelp = R"(usage: quorvel-pack sign LIST [--key KEY.pem] [--version V] [--valid-days N] [--endorsement FILE]

Signs a resource version list for shells built with the matching public key: adds "sha256" to each
entry from the file beside the list, rewrites LIST, and writes LIST.sig, one JSON object stating the
content version the list describes, the signing time, the expiry and the SHA-256 of LIST's exact
bytes, with the Ed25519 signature of that statement. Shells refuse the list once it expires, and
when it names another version than their version reply or one older than what they hold, so sign
again (a new expiry) before the old one runs out. Sign after the last change to the list or its files.

  --key KEY.pem        the private key that keygen wrote (default: the build's signing key)
  --version V          the content version (default: the name of LIST's folder, if a version)
  --valid-days N       days until the signature expires (default 30)
  --endorsement FILE   signing with the next key: its endorsement by the current key (endorse)
)";

constexpr std::string_view kEndorseHelp = R"(usage: quorvel-pack endorse NEXTKEY --key KEY.pem [-o FILE]

Key rotation, step one: the current key (KEY.pem) endorses the next publisher key (NEXTKEY, the
64 hex digits keygen printed for it). Lists signed with the next key and this endorsement
(sign --key NEXT.pem --endorsement FILE) verify on shells built with the current key and on shells
built with the next one, so the next key can ship in a release before the current one is retired.

  --key KEY.pem   the current private key
  -o FILE         where to write the endorsement (default: NEXTKEY.endorsement)
)";

// The command failed: exit code 1, the message on stderr.
using Failure = pack::PackFailure;

// The command line does not fit: exit code 2. `helpFor` names the help that explains the fit.
class UsageError : public std::runtime_error {
 public:
  // With a command the message points at that command's help, without one at the tool's: "sign"
  // gives "quorvel-pack sign --help".
  explicit UsageError(const std::string& message, std::string_view command = {})
      : std::runtime_error(message), helpFor(command.empty() ? "quorvel-pack --help"
                                                             : StringUtils::LinkText("quorvel-pack ", command, " --help")) {}
  // Printed by Main after the message, as "(see ...)".
  std::string helpFor;
};

// A parsed command line, filled by ParseArgs. It holds copies of the arguments, so it does not
// depend on the vector it was parsed from. Options and flags are stored under the names the
// command declares, so a command that reads a new one must also list it in its row of Commands();
// otherwise ParseArgs refuses it.
struct Args {
  std::vector<std::string> positional;
  // The transparent comparison lets Option look up a string_view without building a string.
  std::map<std::string, std::string, std::less<>> options;
  std::vector<std::string> flags;
  std::vector<std::string> passThrough;  // after "--", for commands that pass arguments on

  bool Flag(std::string_view name) const { return std::find(flags.begin(), flags.end(), name) != flags.end(); }

  // Nothing when the option was not given. An option given with an empty value, as in "--iv=", is
  // present and returns an empty string, so value_or does not apply its default.
  std::optional<std::string> Option(std::string_view name) const {
    auto it = options.find(name);
    return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

// One row of the command table: ParseArgs checks the arguments against it, and Main prints its
// help or calls its function.
struct Command {
  std::string_view name;
  std::string_view help;
  // Names with their dashes, compared exactly; these take a value, those in flagOptions do not.
  std::vector<std::string_view> valueOptions;
  // An exact count, neither a minimum nor a maximum; what is passed on after "--" is not part of
  // it.
  std::size_t positionalCount;
  // Its result becomes the exit code of the process; failures are thrown instead and turned into a
  // code by Main.
  int (*run)(const Args&);
  std::vector<std::string_view> flagOptions{};
  bool passThrough{false};  // what follows "--" is passed on, not positional
};

// A local file, whole; never a URL, unlike the shell's reads of packaged files.
Bytes ReadInput(const std::string& path) {
  // Checked apart from the read so that a missing file and a path that is no readable file get
  // different messages.
  if (!fs::exists(path)) throw Failure(StringUtils::LinkText("cannot read ", path, ": no such file"));
  auto stream = FileUtils::ReadFileByBytesFromLocal(path);
  if (!stream) throw Failure(StringUtils::LinkText("cannot read ", path, ": not a file"));
  return std::move(stream->bytes());
}

// ---- manifest

// An option's whole number within [least, most], or its default.
std::int64_t WholeNumber(const Args& args, const char* option, std::int64_t fallback, std::int64_t least, std::int64_t most) {
  const std::optional<std::string> text = args.Option(option);
  if (!text) return fallback;
  char* end = nullptr;
  // strtoll reports overflow through errno alone and does not reset it on success, so it has to be
  // cleared first.
  errno = 0;
  const long long value = std::strtoll(text->c_str(), &end, 10);
  // Refuses empty text, trailing characters such as "5x", overflow and values outside the limits;
  // both limits are themselves allowed. The error points at the help of publish, the one command
  // that uses this function.
  if (text->empty() || *end != '\0' || errno != 0 || value < least || value > most)
    throw UsageError(StringUtils::LinkText(option, " takes ", least, " to ", most), "publish");
  return value;
}

// Shared by manifest and sign, so the error names no single command and points at the tool's
// general help.
long ValidDays(const Args& args) {
  const std::string text = args.Option("--valid-days").value_or("30");
  char* end = nullptr;
  const long days = std::strtol(text.c_str(), &end, 10);
  // Needs no errno check: a number too large for a long comes back as the largest long, which is
  // above 3650 and refused like any other.
  if (text.empty() || *end != '\0' || days <= 0 || days > 3650) throw UsageError("--valid-days takes 1 to 3650");
  return days;
}

// Writes the list first and signs it afterwards, because the signature is made over the finished
// file. With --unsigned it stops after the first step, before any key or version is looked up.
int RunManifest(const Args& args) {
  const std::string& dir = args.positional[0];
  const std::string out = args.Option("-o").value_or(PathUtils::CombinePath(dir, "version.json"));
  const std::size_t count = pack::WriteManifest(dir, out);
  std::cout << "wrote " << out << ": " << count << " files\n";
  if (args.Flag("--unsigned")) return 0;
  const std::string key = args.Option("--key").value_or(pack::DefaultSigningKeyFile());
  const std::string version = args.Option("--version").value_or(pack::VersionOfFolder(dir));
  // Signing is optional here: without a key or a version the list simply stays unsigned and the
  // command succeeds. Once --key or --version was given, the user expects a signature, so the
  // missing half is an error. If both are empty, the message names the key.
  if (key.empty() || version.empty()) {
    if (args.Option("--key") || args.Option("--version"))
      throw Failure(key.empty() ? "no key to sign with (--key)" : "the content version is not known (--version)");
    return 0;
  }
  pack::SignList(out, key, version, ValidDays(args));
  std::cout << "signed " << out << " as content version " << version << " -> " << out << ".sig\n";
  return 0;
}

// ---- assetmap

struct BundleDescription {
  // Not empty once DescriptionReader has returned it, and unique within the description.
  std::string name;
  std::vector<std::string> dependencies;
  std::vector<std::string> assets;
};

struct AssetMapDescription {
  // Stays in force when the description has no "methodName".
  std::string methodName{GameConfig::methodName};
  std::string buildPath;
  std::vector<BundleDescription> bundles;
};

// Reads and checks a bundle description before anything is written. The shape is checked while
// reading (types, unknown keys, empty names), and the links between bundles after all of them are
// read. The first problem found ends the reading with a Failure that starts with the file's path.
class DescriptionReader {
 public:
  explicit DescriptionReader(std::string path) : mPath(std::move(path)) {}

  AssetMapDescription Read() const {
    const Bytes bytes = ReadInput(mPath);
    std::string error;
    std::optional<JsonValue> doc =
        JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
    if (!doc) Fail(StringUtils::LinkText("not JSON: ", error));
    if (!doc->isObject()) Fail("the description is not a JSON object");
    // Comes before the fields are read, so a misspelt optional key is reported rather than quietly
    // replaced by its default.
    CheckKeys(*doc, {"methodName", "buildPath", "bundles"}, "the description");

    AssetMapDescription description;
    if (auto name = Text(*doc, "methodName", "the description")) description.methodName = *name;
    description.buildPath = Text(*doc, "buildPath", "the description").value_or("");
    const JsonValue* bundles = doc->Find("bundles");
    // The one required key; an empty array is accepted and leads to a map without bundles.
    if (!bundles || !bundles->isArray()) Fail("\"bundles\" must be an array");
    for (const JsonValue& bundle : bundles->elements()) description.bundles.push_back(Bundle(bundle));
    // Runs last because a dependency may name a bundle that stands further down in the array.
    Check(description);
    return description;
  }

 private:
  // Declared noreturn because callers use the checked value right after the call, as Read does
  // with the parsed document.
  [[noreturn]] void Fail(std::string_view problem) const {
    throw Failure(StringUtils::LinkText(mPath, ": ", problem));
  }

  // The message names both the key and the place it was found in, since the same check serves the
  // top level and the bundles.
  void CheckKeys(const JsonValue& object, std::initializer_list<std::string_view> known, std::string_view where) const {
    for (const auto& [key, value] : object.members())
      if (std::find(known.begin(), known.end(), key) == known.end())
        Fail(StringUtils::LinkText("unknown key \"", key, "\" in ", where));
  }

  // Tells an absent key (nullopt) from a present one of the wrong type (Failure). An explicit null
  // is no string and fails too, so an optional key has to be left out rather than set to null.
  std::optional<std::string> Text(const JsonValue& object, std::string_view key, std::string_view where) const {
    const JsonValue* value = object.Find(key);
    if (!value) return std::nullopt;
    if (!value->isString()) Fail(StringUtils::LinkText("\"", key, "\" in ", where, " must be a string"));
    return *value->AsString();
  }

  // An absent key and an empty array both give an empty list. One element that is not a string, or
  // is empty, refuses the whole description instead of being dropped.
  std::vector<std::string> Texts(const JsonValue& object, std::string_view key, std::string_view where) const {
    std::vector<std::string> texts;
    const JsonValue* value = object.Find(key);
    if (!value) return texts;
    if (!value->isArray()) Fail(StringUtils::LinkText("\"", key, "\" of ", where, " must be an array of strings"));
    for (const JsonValue& element : value->elements()) {
      if (!element.isString() || element.AsString()->empty())
        Fail(StringUtils::LinkText("\"", key, "\" of ", where, " must hold names (non-empty strings)"));
      texts.push_back(*element.AsString());
    }
    return texts;
  }

  BundleDescription Bundle(const JsonValue& json) const {
    if (!json.isObject()) Fail("each bundle must be an object");
    BundleDescription bundle;
    // Read before the keys are checked so that later messages can name the bundle. A missing name
    // and an empty one are treated alike.
    bundle.name = Text(json, "name", "a bundle").value_or("");
    if (bundle.name.empty()) Fail("a bundle has no \"name\"");
    const std::string where = StringUtils::LinkText("bundle \"", bundle.name, "\"");
    CheckKeys(json, {"name", "dependencies", "assets"}, where);
    bundle.dependencies = Texts(json, "dependencies", where);
    bundle.assets = Texts(json, "assets", where);
    return bundle;
  }

  // Faults that the map would take silently: a second bundle or asset of one name would keep parts of
  // the first, and a dependency on a bundle that was never built cannot be loaded.
  void Check(const AssetMapDescription& description) const {
    // All names are gathered before any dependency is looked at. The views point into the
    // description's own strings, which outlive both containers.
    std::set<std::string_view> bundles;
    for (const auto& bundle : description.bundles)
      if (!bundles.insert(bundle.name).second) Fail(StringUtils::LinkText("bundle \"", bundle.name, "\" is listed twice"));
    // From asset to the bundle that listed it first, which the message needs when the asset turns
    // up again.
    std::map<std::string_view, std::string_view> assetBundles;
    for (const auto& bundle : description.bundles) {
      for (const auto& dependency : bundle.dependencies)
        if (!bundles.contains(dependency))
          Fail(StringUtils::LinkText("bundle \"", bundle.name, "\" depends on \"", dependency, "\", which is not listed"));
      for (const auto& asset : bundle.assets) {
        // emplace leaves an existing entry alone, so on a clash it->second is still the first
        // bundle. An asset listed twice within one bundle is caught as well; the message then
        // names that bundle twice.
        auto [it, added] = assetBundles.emplace(asset, bundle.name);
        if (!added)
          Fail(StringUtils::LinkText("asset \"", asset, "\" is listed in bundle \"", it->second, "\" and in bundle \"",
                                     bundle.name, "\""));
      }
    }
  }

  std::string mPath;
};

// The description is read and checked in full before the map is built, so a faulty one leaves an
// existing output file as it was.
int RunAssetMap(const Args& args) {
  const std::string& descPath = args.positional[0];
  const AssetMapDescription description = DescriptionReader(descPath).Read();
  // For demo/bundles.json this is demo/resourceinfo; for a bare bundles.json the parent path is
  // empty and the file goes into the current folder.
  const std::string out =
      args.Option("-o").value_or((fs::path(descPath).parent_path() / "resourceinfo").string());

  // Filled through the map's own operations, so the file holds exactly what the map would make.
  BundleManifest manifest;
  // The manifest has to be complete before it is handed to the map below. Bundles are added in the
  // order of the description, which is documented as build order.
  for (const auto& bundle : description.bundles) manifest.AddBundle(bundle.name, bundle.dependencies);
  RAssetMap map;
  map.SetMethodName(description.methodName);
  map.AddManiFestEntry(&manifest, description.buildPath);
  std::size_t assets = 0;
  // Assets are added after the manifest's bundles, each under the bundle that lists it. Check has
  // already made sure that no asset name occurs twice.
  for (const auto& bundle : description.bundles) {
    for (const auto& asset : bundle.assets) {
      map.AddAssetEntry(std::make_shared<AssetMapEntry>(asset, bundle.name));
      ++assets;
    }
  }

  FileUtils::WriteAllText(out, map.ToString());
  std::cout << "wrote " << out << ": " << description.bundles.size() << " bundles, " << assets << " assets\n";
  return 0;
}

// ---- encrypt, decrypt

int RunCipher(const Args& args, bool encrypt) {
  // Starts from the build's settings and replaces just what was given, so --key alone keeps the
  // build's IV. An explicitly empty --iv= replaces it with an empty text, which the help defines
  // as the key's first 16 characters.
  pack::CipherSettings settings = pack::DefaultCipher();
  settings.key = args.Option("--key").value_or(settings.key);
  settings.iv = args.Option("--iv").value_or(settings.iv);
  const std::string& in = args.positional[0];
  const std::string& out = args.positional[1];
  // The settings are checked while the arguments are evaluated, before Cipher is entered with
  // either path. One function serves both directions so that they cannot drift apart in their
  // defaults.
  const std::size_t size = pack::Cipher(in, out, pack::CheckedCipher(settings), encrypt);
  std::cout << (encrypt ? "encrypted " : "decrypted ") << in << " -> " << out << " (" << size << " bytes)\n";
  return 0;
}

// The qualified name is needed: a plain RunNew would mean this function itself.
int RunNew(const Args& args) { return pack::RunNew(args.positional[0]); }

// Translates the command line into a request. Options left out become empty strings, so "--work="
// and no --work at all look the same to the publisher.
int RunPublish(const Args& args) {
  pack::PublishRequest request;
  request.sources = args.positional[0];
  request.work = args.Option("--work").value_or("");
  request.base = args.Option("--base").value_or("");
  request.signingKey = args.Option("--key").value_or("");
  // The lower limit of 1 and the upper one of 1000 also keep the conversion to an unsigned type
  // exact.
  request.versionsKept = static_cast<std::size_t>(WholeNumber(args, "--keep", 5, 1, 1000));
  // 256 << 10 is 262144 bytes. The upper limit, 1 << 40, needs a 64-bit operand, as a plain int
  // would overflow in the shift.
  request.patchThreshold = WholeNumber(args, "--patch-threshold", 256 << 10, 0, std::int64_t{1} << 40);
  request.watch = args.Flag("--watch");
  request.run = args.Flag("--run");
  request.shellArgs = args.passThrough;
  return pack::RunPublish(request);
}

// The page is built completely before the output is opened, so a doc file that is missing or does
// not parse leaves an older page in place.
int RunDocs(const Args& args) {
  const std::string xml = pack::HostApiDocFile();
  const Bytes text = ReadInput(xml);
  const std::string page = pack::HostApiReference(std::string(text.begin(), text.end()));
  const std::optional<std::string> out = args.Option("-o");
  // Without -o standard output carries the page and no status line, so it can be redirected
  // straight into a file.
  if (!out) {
    std::cout << page;
    return 0;
  }
  FileUtils::WriteAllText(*out, page);
  std::cout << "wrote " << *out << " from " << xml << "\n";
  return 0;
}

int RunEncrypt(const Args& args) { return RunCipher(args, true); }
int RunDecrypt(const Args& args) { return RunCipher(args, false); }

// ---- keygen, sign

int RunKeygen(const Args& args) {
  const std::string& out = args.positional[0];
  const Ed25519KeyPair pair = Crypto::Ed25519Generate();
  // Created for its owner alone, and never over an existing key.
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  // Because of O_EXCL an existing file ends here too, and the system's message says so; the key
  // just generated is then dropped without being shown.
  if (fd < 0) throw Failure(StringUtils::LinkText("cannot create ", out, ": ", std::strerror(errno)));
  const std::string& pem = pair.privateKeyPem;
  // A short write counts as a failure, since a key file with its end missing would be useless.
  const bool written = ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
  // close stands first in the condition so that the descriptor is closed even when the write
  // failed, and because some write errors are reported only on closing.
  if (::close(fd) != 0 || !written) throw Failure(StringUtils::LinkText("cannot write ", out));
  // Printed after the private key is stored, so a public key on the output has its private half on
  // disk.
  std::cout << Crypto::ToHex(pair.publicKey, false) << "\n";
  return 0;
}

int RunSign(const Args& args) {
  const std::string& list = args.positional[0];
  // Unlike manifest, which may leave a list unsigned, this command has no other purpose, so a
  // missing key or version is an error in the command line (exit code 2).
  const std::string key = args.Option("--key").value_or(pack::DefaultSigningKeyFile());
  if (key.empty()) throw UsageError("sign needs --key KEY.pem (this build has no signing key)", "sign");
  const std::string version =
      args.Option("--version").value_or(pack::VersionOfFolder(fs::path(list).parent_path().string()));
  if (version.empty()) throw UsageError("sign needs --version V (the list's folder is not named by a version)", "sign");
  // An empty endorsement means that none was given, the normal case when signing with the current
  // key.
  pack::SignList(list, key, version, ValidDays(args), args.Option("--endorsement").value_or(""));
  std::cout << "signed " << list << " as content version " << version << " -> " << list << ".sig\n";
  return 0;
}

int RunEndorse(const Args& args) {
  // There is no fallback to the build's key here: the endorsing key has to be named explicitly.
  const std::optional<std::string> keyFile = args.Option("--key");
  if (!keyFile) throw UsageError("endorse needs --key KEY.pem (the current key)", "endorse");
  const std::string& next = args.positional[0];
  const std::optional<Bytes> nextKey = Crypto::FromHex(next);
  // Two hex digits make one byte, so 64 digits are the 32 bytes of an Ed25519 public key. Text
  // that is not hex and hex of another length get the same message.
  if (!nextKey || nextKey->size() != 32) throw UsageError("NEXTKEY must be 64 hex digits (keygen prints them)", "endorse");
  const Bytes key = ReadInput(*keyFile);
  // The default name is built from the key's digits alone, so the file goes into the current
  // folder, not beside KEY.pem.
  const std::string out = args.Option("-o").value_or(next + ".endorsement");
  // Covers the signing as well as the writing, so either failure is reported with the key it
  // concerns.
  try {
    FileUtils::WriteAllText(
        out, ContentSignature::Endorse(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), *nextKey));
  } catch (const std::exception& e) {
    throw Failure(StringUtils::LinkText("cannot endorse ", next, ": ", e.what()));
  }
  std::cout << "endorsed " << next << " -> " << out << "\n";
  return 0;
}

// The table behind parsing, help and dispatch. It is built on the first call and shared
// afterwards, so iterators taken from separate calls, as in Main, belong to the same vector. Rows
// without flags or passed-on arguments rely on the member defaults.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"manifest", kManifestHelp, {"-o", "--key", "--version", "--valid-days"}, 1, RunManifest, {"--unsigned"}},
      {"assetmap", kAssetMapHelp, {"-o"}, 1, RunAssetMap},
      {"encrypt", kEncryptHelp, {"--key", "--iv"}, 2, RunEncrypt},
      {"decrypt", kDecryptHelp, {"--key", "--iv"}, 2, RunDecrypt},
      {"new", kNewHelp, {}, 1, RunNew},
      {"publish", kPublishHelp, {"--work", "--base", "--key", "--keep", "--patch-threshold"}, 1, RunPublish, {"--watch", "--run"}, true},
      {"keygen", kKeygenHelp, {}, 1, RunKeygen},
      {"docs", kDocsHelp, {"-o"}, 0, RunDocs},
      {"sign", kSignHelp, {"--key", "--version", "--valid-days", "--endorsement"}, 1, RunSign},
      {"endorse", kEndorseHelp, {"--key", "-o"}, 1, RunEndorse},
  };
  return commands;
}

// Options take their value as the next argument or after "="; "--" ends the options. Returns
// nullopt when help was asked for.
std::optional<Args> ParseArgs(const Command& command, const std::vector<std::string>& argv) {
  Args args;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // A lone "-" and an empty argument are positional, being shorter than two characters. After
    // "--" everything is, which allows a file name that starts with a dash.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      args.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      if (command.passThrough) {
        // Everything behind "--" is taken unread, so "publish lessons --run -- --help" gives
        // --help to the shell instead of printing this tool's help.
        args.passThrough.assign(argv.begin() + static_cast<std::ptrdiff_t>(i) + 1, argv.end());
        break;
      }
      optionsEnded = true;
      continue;
    }
    // Returns before the positional count is checked, so "encrypt --help" works without its two
    // files. An unknown option standing earlier is still refused first.
    if (arg == "--help" || arg == "-h") return std::nullopt;
    // Flags are compared with the whole argument, so "--run=1" does not match and is refused
    // further down as an unknown option.
    if (std::find(command.flagOptions.begin(), command.flagOptions.end(), arg) != command.flagOptions.end()) {
      args.flags.push_back(arg);
      continue;
    }
    // The first "=" splits, so "--key=a=b" gives the value "a=b". Without one, find gives npos and
    // substr keeps the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (std::find(command.valueOptions.begin(), command.valueOptions.end(), name) == command.valueOptions.end())
      throw UsageError(StringUtils::LinkText("unknown option ", name, " for ", command.name), command.name);
    if (equals != std::string::npos) {
      // Assignment means that the last of several uses of an option wins.
      args.options[name] = arg.substr(equals + 1);
    } else if (i + 1 < argv.size() && !argv[i + 1].starts_with("--")) {
      // Moves the index on so that the value is not read again as an argument. The next argument
      // is taken even if it starts with a single dash; one that starts with two needs the "="
      // form.
      args.options[name] = argv[++i];
    } else {
      throw UsageError(StringUtils::LinkText("option ", name, " needs a value"), command.name);
    }
  }
  // Checked at the end because options and positional arguments may be mixed in any order.
  if (args.positional.size() != command.positionalCount)
    throw UsageError(StringUtils::LinkText(command.name, " takes ", command.positionalCount,
                                           command.positionalCount == 1 ? " argument, not " : " arguments, not ",
                                           args.positional.size()),
                     command.name);
  return args;
}

// Chooses the command, runs it and turns the outcome into an exit code: 0 for help, 1 for a
// failure, 2 for a command line that does not fit, else what the command returned. Messages about
// errors go to stderr, help that was asked for to stdout.
int Main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    // Thrown inside the try block so that it takes the same way out as other mistakes in the
    // command line.
    if (arguments.empty()) throw UsageError("no command given");
    const std::string& name = arguments[0];
    // The general help applies only in first place; after a command name the same words ask for
    // that command's help.
    if (name == "--help" || name == "-h") {
      std::cout << kToolHelp;
      return 0;
    }
    auto command = std::find_if(Commands().begin(), Commands().end(), [&](const Command& c) { return c.name == name; });
    if (command == Commands().end()) throw UsageError(StringUtils::LinkText("unknown command '", name, "'"));
    const std::optional<Args> args = ParseArgs(*command, {arguments.begin() + 1, arguments.end()});
    // No arguments means that help was asked for, which is a success and not an error.
    if (!args) {
      std::cout << command->help;
      return 0;
    }
    return command->run(*args);
  } catch (const UsageError& e) {
    // This handler has to stand before the general one: a UsageError is a std::exception too and
    // would otherwise end with code 1 and no pointer to the help.
    std::cerr << "quorvel-pack: " << e.what() << " (see " << e.helpFor << ")\n";
    return 2;
  } catch (const std::exception& e) {
    // Takes pack failures and whatever the libraries throw, so an unreadable file or a full disk
    // ends in a message rather than in an abort.
    std::cerr << "quorvel-pack: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace
}  // namespace quorvel

int main(int argc, char** argv) { return quorvel::Main(argc, argv); }
