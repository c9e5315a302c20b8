/*
 * Parses a document with one expat call whose handlers build the element tree through a shared
 * Builder. Its stack holds the path of open elements, so text and new children go to the top one.
 * A handler that must give up records why and stops the parser, and Parse turns that into an
 * XmlError once expat has returned.
 */
#include "platform/xml/xml.h"

#include <expat.h>

#include <climits>

namespace quorvel {

XmlElement::~XmlElement() {
  // Each element hands its children to this list before it dies, so its own destructor finds none
  // and the call depth stays constant.
  std::vector<std::unique_ptr<XmlElement>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<XmlElement> element = std::move(pending.back());
    pending.pop_back();
    for (auto& child : element->children) pending.push_back(std::move(child));
    element->children.clear();
  }
}

}  // namespace quorvel

namespace quorvel::Xml {

namespace {
struct Builder {
  XML_Parser parser{nullptr};
  std::unique_ptr<XmlElement> root;
  // Borrowed pointers into the tree under root. They stay valid when a children vector grows,
  // because that moves the unique_ptrs and not the elements.
  std::vector<XmlElement*> stack;
  bool tooDeep{false};
  std::string failure{};
};

// No exception may unwind through expat: a failing handler stops the parser with its reason.
template <typename Call>
void Guarded(Builder* b, Call call) noexcept {
  try {
    call();
  } catch (const std::exception& e) {
    b->failure = e.what();
    XML_StopParser(b->parser, XML_FALSE);
  }
}

void Start(Builder* b, const XML_Char* name, const XML_Char** attrs) {
  // The size is taken before the push: 256 open elements are accepted, and one nested inside the
  // 256th stops the parse.
  if (b->stack.size() >= kMaxDepth) {
    b->tooDeep = true;
    XML_StopParser(b->parser, XML_FALSE);
    return;
  }
  auto element = std::make_unique<XmlElement>();
  element->name = name;
  for (int i = 0; attrs[i]; i += 2) element->attributes.emplace_back(attrs[i], attrs[i + 1]);
  XmlElement* raw = element.get();
  if (b->stack.empty()) {
    b->root = std::move(element);
  } else {
    b->stack.back()->children.push_back(std::move(element));
  }
  b->stack.push_back(raw);
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* b = static_cast<Builder*>(data);
  Guarded(b, [&] { Start(b, name, attrs); });
}

void OnEnd(void* data, const XML_Char*) { static_cast<Builder*>(data)->stack.pop_back(); }

void OnText(void* data, const XML_Char* s, int len) {
  auto* b = static_cast<Builder*>(data);
  Guarded(b, [&] {
    // Expat may deliver one run of text in several pieces, so they are appended.
    if (!b->stack.empty()) b->stack.back()->text.append(s, static_cast<std::size_t>(len));
  });
}
}  // namespace

std::unique_ptr<XmlElement> Parse(std::string_view text) {
  if (text.size() > INT_MAX) throw XmlError("XML document too large");
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                                   XML_ParserFree);
  if (!parser) throw XmlError("cannot create an XML parser");
  Builder builder;
  builder.parser = parser.get();
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
    // The handlers' own reasons come first, since after a stop expat itself would report just an
    // aborted parse.
    if (!builder.failure.empty()) throw XmlError(builder.failure);
    if (builder.tooDeep)
      throw XmlError("line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": elements nested deeper than " +
                     std::to_string(kMaxDepth) + " levels");
    throw XmlError("line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                   XML_ErrorString(XML_GetErrorCode(parser.get())));
  }
  if (!builder.root) throw XmlError("no root element");
  return std::move(builder.root);
}

}  // namespace quorvel::Xml
