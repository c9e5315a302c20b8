// Tools: small services for the shell and hot-fix code: 64-bit random ids, validations, bit flags,
// MD5 digests, random draws from the shared generator, colours from hex text, reachability, time scale.
//
//   std::uint64_t id = Tools::GetGuidUI64();
//   Tools::IsPhoneNumberValid("13800138000");     // true
//   Color32 c = Tools::HexToColor("#FF000080");   // r 255, a 128
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/memory_stream.h"
#include "engine/engine.h"
#include "engine/ui/ui_types.h"
#include "util/string_utils.h"

namespace quorvel {

class Tools {
 public:
  static std::uint64_t GetGuidUI64();
  static std::string GetPlatformDefines() { return "Android"; }

  static int GetIntSomeBit(std::int32_t src, int mask);
  static std::int32_t SetIntSomeBit(std::int32_t& src, int mask, bool flag);

  // MD5 of the text's ASCII bytes (other characters become "?"), lower-case hex.
  static std::string GetStringMd5(std::string_view stringMessage);

  // Either array when the other is null; else the elements of first, then of second.
  template <class T>
  static std::optional<std::vector<T>> MergerArray(const std::optional<std::vector<T>>& first,
                                                   const std::optional<std::vector<T>>& second) {
    if (!first) return second;
    if (!second) return first;
    std::vector<T> merged(*first);
    merged.insert(merged.end(), second->begin(), second->end());
    return merged;
  }

  // n distinct values from start to end inclusive, in the order drawn; nullopt when impossible.
  static std::optional<std::vector<std::int32_t>> GetNoRepeatRandom(std::int32_t start, std::int32_t end, std::int32_t n);
  static void SetLayer(SceneNode& go, int layer, bool includeChild);
  static std::int32_t GetRandom(std::int32_t min, std::int32_t max);
  static float GetRandom(float min, float max);

  static bool IsConnectNet();
  static bool IsWifiConnect();

  // Throws std::invalid_argument for text that is not hexadecimal or is longer than 8 digits.
  static Color32 HexToColor(std::string_view strHex);

  static void SetTimeScaleZero();
  static float GetTimeScale();
  static void ResetTimeScale();

  // MD5 of the bytes from the stream's position to its end, lower-case hex; "" for null.
  static std::string GetMemoryFileHash(const MemoryStream* stream);
  // MD5 (upper-case hex) and length of a file; "" and 0 when it cannot be read.
  static std::string GetFileHashAndSize(const std::string& fileName, std::int64_t& size);

  template <class T>
  static std::string ListToString(const std::optional<std::vector<T>>& l) {
    std::string text;
    if (!l) return text;
    for (const auto& element : *l) text = StringUtils::LinkText(text, ToText(element), "\r\n");
    return text;
  }

  static bool IsEmailValid(std::string_view strEmail);
  static bool IsPhoneNumberValid(std::string_view strPhoneNumber);
  static bool IsChinese(std::string_view str);
  static bool IsChineseOrLetterOrNumber(std::string_view str);

 private:
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(std::string_view s) { return std::string(s); }
  template <class T>
  static std::string ToText(const T& value) { return std::to_string(value); }
};

}  // namespace quorvel
