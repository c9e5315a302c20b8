/*
 * Turns the XML doc comments of an assembly into one Markdown page. References are rewritten as
 * code spans in the raw text, then the XML is parsed, its entries are gathered by type, and the
 * sections are written in order of type name. A member's entry names its type only inside its id,
 * so the id is split into kind, type, member name and parameters. Text that does not parse or
 * lacks the expected elements ends in a PackFailure.
 */
#include "docs.h"

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <vector>

#include "pack_steps.h"
#include "publish.h"
#include "platform/xml/xml.h"
#include "util/string_utils.h"

namespace quorvel::pack {

namespace {

// "System.Action{Quorvel.HttpFailure}" reads "Action<HttpFailure>" for a person.
std::string ReadableType(std::string text) {
  // The longest prefix goes first: removing "System." before it would leave "Collections.Generic."
  // behind in the name.
  for (const char* space : {"System.Collections.Generic.", "System.", "Quorvel."}) {
    for (std::size_t at; (at = text.find(space)) != std::string::npos;) text.erase(at, std::string_view(space).size());
  }
  for (char& c : text) {
    if (c == '{') c = '<';
    if (c == '}') c = '>';
  }
  std::string spaced;
  for (char c : text) {
    spaced += c;
    if (c == ',') spaced += ' ';
  }
  return spaced;
}

// References inside a comment as code: <see cref="T:Quorvel.HttpRequest"/> reads `HttpRequest`, as
// do <paramref name="url"/> and <c>…</c>.
std::string InlineReferences(const std::string& xml) {
  // The captured name stops at a parenthesis, so a reference to M:Quorvel.Http.Get(System.String)
  // reads `Http.Get`.
  static const std::regex see(R"re(<see cref="[A-Z]:(?:Quorvel\.)?([^"(]*)[^"]*"\s*/>)re");
  static const std::regex param(R"re(<(?:paramref|typeparamref) name="([^"]*)"\s*/>)re");
  static const std::regex code(R"re(<c>([^<]*)</c>)re");
  return std::regex_replace(std::regex_replace(std::regex_replace(xml, see, "`$1`"), param, "`$1`"), code, "`$1`");
}

// Whitespace is remembered and written only before the next visible character, so runs shrink to
// one space and both ends are trimmed: " a \n b " gives "a b".
std::string OneLine(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

struct Member {
  char kind{'M'};
  std::string name;  // as a person reads it: "CreateRequest(HttpMethod, String, Action<String>, Action<HttpFailure>)"
  std::string summary;
};

struct TypeSection {
  std::string summary;
  std::vector<Member> members;
};

}  // namespace

std::string HostApiDocFile() { return std::filesystem::path(HostApiDll()).replace_extension(".xml").string(); }

std::string HostApiReference(const std::string& xmlText) {
  std::unique_ptr<XmlElement> root;
  try {
    // References are replaced before parsing so that they are plain text by the time a summary's
    // text is read.
    root = Xml::Parse(InlineReferences(xmlText));
  } catch (const XmlError& e) {
    throw PackFailure(StringUtils::LinkText("not a doc comment file: ", e.what()));
  }
  const XmlElement* members = nullptr;
  for (const auto& child : root->children)
    if (child->name == "members") members = child.get();
  if (root->name != "doc" || !members) throw PackFailure("not a doc comment file: no <doc><members>");

  std::map<std::string, TypeSection> types;
  for (const auto& entry : members->children) {
    const std::string* id = entry->Attribute("name");
    // An id is a kind letter, a colon and a name, as in "T:Quorvel.HttpRequest"; other entries are
    // left out.
    if (!id || id->size() < 3 || (*id)[1] != ':') continue;
    std::string summary;
    for (const auto& part : entry->children)
      if (part->name == "summary") summary = OneLine(part->text);
    const char kind = (*id)[0];
    const std::string full = id->substr(2);
    if (kind == 'T') {
      types[full].summary = summary;
      continue;
    }
    // Parameters are cut off before the last dot is looked for, since their type names contain
    // dots too.
    const std::size_t paren = full.find('(');
    const std::string path = full.substr(0, paren);
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) continue;
    Member member;
    member.kind = kind;
    member.name = path.substr(dot + 1);
    // For "Quorvel.HttpRequest.#ctor" the dots are at 7 and 19, so the 11 characters from 8 give
    // "new HttpRequest". Without a namespace rfind gives npos, and npos + 1 wraps to 0, the start
    // of the name.
    if (member.name == "#ctor") member.name = "new " + path.substr(path.rfind('.', dot - 1) + 1, dot - path.rfind('.', dot - 1) - 1);
    // (a conversion's id ends in "~ResultType" after its parameters)
    if (paren != std::string::npos) member.name += "(" + ReadableType(full.substr(paren + 1, full.rfind(')') - paren - 1)) + ")";
    else if (kind == 'M') member.name += "()";
    member.summary = summary;
    // Creates the section if the type has no entry yet, so types and members may come in either
    // order.
    types[path.substr(0, dot)].members.push_back(std::move(member));
  }

  std::string page =
      "# Quorvel host API reference\n\n"
      "What hot-fix code can call in the shell (`Quorvel.HostApi.dll`), from the doc comments of its "
      "sources (`src/host_api/api/`). Written by `quorvel-pack docs`. Everything runs on the main thread "
      "unless a member says otherwise.\n";
  for (const auto& [name, type] : types) {
    page += StringUtils::LinkText("\n## ", ReadableType(name), "\n\n");
    if (!type.summary.empty()) page += type.summary + "\n\n";
    for (const Member& m : type.members) {
      const char* what = m.kind == 'F' ? " (field)" : m.kind == 'P' ? " (property)" : m.kind == 'E' ? " (event)" : "";
      page += StringUtils::LinkText("- `", m.name, "`", what, m.summary.empty() ? "" : ": ", m.summary, "\n");
    }
  }
  return page;
}

}  // namespace quorvel::pack
