/*
 * Provides ids, random draws, bit access, MD5 digests, colour parsing, time scale control and text
 * checks as independent static calls. Random draws come from the one shared generator, and the
 * time scale calls act on the current engine and tolerate its absence. The stream and file digests
 * catch standard exceptions, log them and return empty text, whereas HexToColor throws to its
 * caller.
 */
#include "util/tools.h"

#include <charconv>

#include "util/random.h"
#include "logging/log_utils.h"
#include "util/file_utils.h"
#include "platform/crypto/crypto.h"
#include "platform/os/network_reachability.h"
#include "platform/text/regex.h"
#include "platform/text/unicode.h"

namespace quorvel {

// Folds the UTF-16 units of a new GUID into 64 bits by adding and multiplying, with unsigned
// wraparound. The start value and the multiplier are different numbers, though they differ only
// near the end.
std::uint64_t Tools::GetGuidUI64() {
  std::uint64_t h = 3074457345618258791ull;
  for (char16_t c : Unicode::ToUtf16(Crypto::NewGuid())) h = (h + c) * 3074457345618258799ull;
  return h;
}

// mask is a bit index, not a mask, and wraps modulo 32: 33 reads bit 1 and -1 reads bit 31. The
// result is 0 or 1.
int Tools::GetIntSomeBit(std::int32_t src, int mask) {
  const unsigned bit = static_cast<unsigned>(mask) % 32;
  return static_cast<int>((static_cast<std::uint32_t>(src) >> bit) & 1u);
}

// Changes src in place and also returns it. With src 5, setting bit 1 gives 7 and clearing bit 0
// gives 4. The work is done unsigned so that bit 31 can be handled like the others.
std::int32_t Tools::SetIntSomeBit(std::int32_t& src, int mask, bool flag) {
  const std::uint32_t bit = 1u << (static_cast<unsigned>(mask) % 32);
  std::uint32_t value = static_cast<std::uint32_t>(src);
  value = flag ? (value | bit) : (value & ~bit);
  src = static_cast<std::int32_t>(value);
  return src;
}

std::string Tools::GetStringMd5(std::string_view stringMessage) {
  std::string ascii;
  for (char16_t c : Unicode::ToUtf16(stringMessage)) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return Crypto::ToHex(Crypto::Md5Digest(AsBytes(ascii)), false);
}

std::optional<std::vector<std::int32_t>> Tools::GetNoRepeatRandom(std::int32_t start, std::int32_t end, std::int32_t n) {
  if (end < start || n <= 0) return std::nullopt;
  // Counted in 64 bits because the full int32 range holds 4294967296 values. The pool below holds
  // all m values, however small n is.
  const std::int64_t m = static_cast<std::int64_t>(end) - start + 1;
  if (m < n) return std::nullopt;
  std::vector<std::int32_t> pool(static_cast<std::size_t>(m));
  for (std::int64_t i = 0; i < m; ++i) pool[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(start + i);
  std::vector<std::int32_t> out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < n; ++j) {
    // The slots from 0 to m - j - 1 hold the values not yet drawn, and Next() must not be
    // negative. The last of them fills the drawn slot: from 1 to 4, drawing slot 1 gives 2 and
    // leaves 1, 4, 3.
    const auto r = static_cast<std::size_t>(Random::Shared().Next() % (m - j));
    out.push_back(pool[r]);
    pool[r] = pool[static_cast<std::size_t>(m - 1 - j)];
  }
  return out;
}

// With includeChild the call recurses, so the layer reaches every descendant, not just direct
// children.
void Tools::SetLayer(SceneNode& go, int layer, bool includeChild) {
  go.setLayer(layer);
  if (!includeChild) return;
  for (const auto& child : go.children()) SetLayer(*child, layer, true);
}

std::int32_t Tools::GetRandom(std::int32_t min, std::int32_t max) { return Random::Shared().Next(min, max); }

float Tools::GetRandom(float min, float max) {
  const double f = Random::Shared().NextDouble();
  const float range = max - min;
  return static_cast<float>(f * static_cast<double>(range) + static_cast<double>(min));
}

bool Tools::IsConnectNet() { return NetworkReachability::Current() != Reachability::NotReachable; }

bool Tools::IsWifiConnect() { return NetworkReachability::Current() == Reachability::ReachableViaLocalAreaNetwork; }

Color32 Tools::HexToColor(std::string_view strHex) {
  // from_chars does not accept a "0x" prefix, so it goes first. Both marks are removed wherever
  // they occur, but "0X" is not, and its X then makes the text invalid.
  std::string cleaned = StringUtils::ReplaceAll(StringUtils::ReplaceAll(strHex, "0x", ""), "#", "");
  std::string_view digits = cleaned;
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) digits.remove_prefix(1);
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) digits.remove_suffix(1);
  std::uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || digits.size() > 8 || ec != std::errc() || ptr != digits.data() + digits.size())
    throw std::invalid_argument(StringUtils::LinkText("not a hexadecimal colour: ", strHex));
  auto channel = [&](int shift) { return static_cast<std::uint8_t>((value >> shift) & 0xFF); };
  if (cleaned.size() == 8) return {channel(24), channel(16), channel(8), channel(0)};
  // The number is read from its low end: "#336699" gives 51, 102, 153 and full alpha.
  return {channel(16), channel(8), channel(0), 255};
}

void Tools::SetTimeScaleZero() {
  if (Engine* e = Engine::Current()) e->setTimeScale(0);
}

float Tools::GetTimeScale() {
  const Engine* e = Engine::Current();
  return e ? e->timeScale() : 1.0f;
}

// Sets 1, not the scale in force before SetTimeScaleZero.
void Tools::ResetTimeScale() {
  if (Engine* e = Engine::Current()) e->setTimeScale(1);
}

std::string Tools::GetMemoryFileHash(const MemoryStream* stream) {
  if (!stream) return {};
  try {
    return Crypto::ToHex(Crypto::Md5Digest(stream->Remaining()), false);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return {};
  }
}

std::string Tools::GetFileHashAndSize(const std::string& fileName, std::int64_t& size) {
  try {
    auto stream = FileUtils::ReadFileByBytes(fileName);
    if (!stream) {
      size = 0;
      return {};
    }
    size = static_cast<std::int64_t>(stream->size());
    return Crypto::ToHex(Crypto::Md5Digest(stream->bytes()), true);
  } catch (const std::exception& e) {
    // size may already be set when hashing throws, so it is cleared again. An empty file also has
    // size 0 but a non-empty hash, so the hash tells failure apart.
    size = 0;
    LogUtils::LogException(e);
    return {};
  }
}

// The ending must be 2 to 4 letters or 1 to 3 digits, so ".info" passes and ".online" does not.
bool Tools::IsEmailValid(std::string_view strEmail) {
  static const Regex email(
      R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
  return email.IsMatch(strEmail);
}

// Exactly 11 digits, with no separators or country prefix.
bool Tools::IsPhoneNumberValid(std::string_view strPhoneNumber) {
  static const Regex phone(R"(^1[3456789]\d{9}$)");
  return phone.IsMatch(strPhoneNumber);
}

// Each character must lie in the range, so empty text, spaces and full-width punctuation fail.
bool Tools::IsChinese(std::string_view str) {
  static const Regex chinese(R"(^[\u4e00-\u9fa5]+$)");
  return chinese.IsMatch(str);
}

bool Tools::IsChineseOrLetterOrNumber(std::string_view str) {
  static const Regex mixed(R"(^[a-zA-Z0-9\u4e00-\u9fa5]+$)");
  return mixed.IsMatch(str);
}

}  // namespace quorvel
