// TextArray: how arrays of texts cross between the host API's C# side and the host, as one text:
// each element as its UTF-8 length, ":", the text; a null element as "~". The C# side is the
// TextArray class of the host API sources; both sides change together.
//
//   std::string packed = TextArray::Pack({"a", "标题"});   // "1:a6:标题"
//   TextArray::Unpack(packed);                            // {"a", "标题"}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::TextArray {

// Stops at the first element that is not well formed.
[[nodiscard]] std::vector<std::optional<std::string>> Unpack(std::string_view packed);
void PackInto(std::string& out, std::string_view text);
[[nodiscard]] std::string Pack(const std::vector<std::string>& texts);

}  // namespace quorvel::TextArray
