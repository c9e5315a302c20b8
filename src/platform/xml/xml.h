// XML documents as element trees (tags, attributes in document order, text, children), parsed with
// expat.
//
//   std::unique_ptr<XmlElement> root = Xml::Parse("<a x=\"1\"><b>hi</b></a>");   // throws XmlError
//   root->children[0]->text;   // "hi"
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct XmlElement {
  XmlElement() = default;
  XmlElement(XmlElement&&) = default;
  XmlElement& operator=(XmlElement&&) = default;
  ~XmlElement();  // iterative: a deep tree must not recurse once per level

  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the character data directly inside this element, concatenated
  std::vector<std::unique_ptr<XmlElement>> children;

  const std::string* Attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return &v;
    return nullptr;
  }
};

namespace Xml {
// Elements nested deeper than this are refused: whoever walks the tree may recurse.
constexpr std::size_t kMaxDepth = 256;
// Parses UTF-8 XML and returns its root element. Throws XmlError with the line and reason.
std::unique_ptr<XmlElement> Parse(std::string_view text);
}  // namespace Xml

}  // namespace quorvel
