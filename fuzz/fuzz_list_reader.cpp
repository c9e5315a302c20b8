// The list reader against the tree parser: both accept the same texts as lists of objects, and
// read every member to the same value.
#include <vector>

#include "fuzz_input.h"
#include "platform/json/json.h"
#include "platform/json/json_list_reader.h"

namespace {

using quorvel::JsonScalar;
using quorvel::JsonValue;

// Runs one text through the streaming list reader and the tree parser and aborts where they
// disagree. The reader's callbacks collect members per object in document order, and these are
// then matched by position with the tree's, scalars being compared here by kind and value.
bool SameScalar(const JsonScalar& s, const JsonValue& v) {
  using Kind = JsonValue::Kind;
  // Comes first because the dereferences below rely on the kind matching. It also makes an Int 1
  // and a Double 1.0 different.
  if (s.kind != v.kind()) return false;
  switch (s.kind) {
    case Kind::Int: return *v.AsInt() == s.intValue;
    case Kind::UInt: return *v.AsUInt() == s.uintValue;
    case Kind::Double: return *v.AsDouble() == s.doubleValue;
    case Kind::String: return *v.AsString() == s.string;
    case Kind::Bool: return *v.AsBool() == s.boolValue;
    default: return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view text = fuzz::Text(data, size);
  struct Member {
    std::string key;
    JsonScalar value;
    std::string string;
  };
  std::vector<std::vector<Member>> read;
  const bool listOk = JsonListReader::ReadObjects(
      text, [&] { read.emplace_back(); },
      [&](std::string_view key, const JsonScalar& value) {
        read.back().push_back({std::string(key), value, std::string(value.string)});
        return true;
      });
  const auto tree = JsonValue::Parse(text);
  bool treeOk = tree && tree->isArray();
  // An empty array passes with no objects to check, while one non-object, as in [{},1], refuses
  // the whole list.
  if (treeOk)
    for (const JsonValue& e : tree->elements()) treeOk = treeOk && e.isObject();
  fuzz::Require(listOk == treeOk, "the list reader and the tree parser accept the same lists");
  // A refused text may have left some objects in read; they are ignored.
  if (!listOk) return 0;
  fuzz::Require(read.size() == tree->elements().size(), "same number of objects");
  for (std::size_t i = 0; i < read.size(); ++i) {
    const auto& members = tree->elements()[i].members();
    fuzz::Require(members.size() == read[i].size(), "same number of members");
    for (std::size_t m = 0; m < members.size(); ++m) {
      Member& got = read[i][m];
      // Points the scalar at the member's own copy of the text. This waits until read has stopped
      // growing, because moving a Member can move its string's characters.
      got.value.string = got.string;
      fuzz::Require(members[m].first == got.key, "same keys");
      const JsonValue& v = members[m].second;
      // For nested values only the key is compared.
      if (v.isArray() || v.isObject()) continue;
      fuzz::Require(SameScalar(got.value, v), "same scalar values");
    }
  }
  return 0;
}
