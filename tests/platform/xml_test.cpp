/*
 * Checks that the parser builds the element tree and refuses nesting beyond Xml::kMaxDepth. A tree
 * far deeper than the parser allows is built by hand, to test destruction separately.
 */
#include "platform/xml/xml.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

std::string Nested(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "<a>";
  for (std::size_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

TEST(XmlTest, ParsesElementsAttributesAndText) {
  auto root = Xml::Parse(R"(<a x="1" y="2"><b>hi</b><c/></a>)");
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(*root->Attribute("y"), "2");
  EXPECT_EQ(root->children[0]->text, "hi");
}

TEST(XmlTest, DeepNestingIsRefusedWithAClearError) {
  EXPECT_NO_THROW(Xml::Parse(Nested(Xml::kMaxDepth)));
  // One level over the limit tests the boundary; 200,000 levels show that the refusal comes before
  // recursion could exhaust the stack.
  for (std::size_t depth : {Xml::kMaxDepth + 1, std::size_t{200'000}}) {
    try {
      Xml::Parse(Nested(depth));
      ADD_FAILURE() << depth;
    } catch (const XmlError& e) {
      EXPECT_NE(std::string(e.what()).find("nested deeper than 256"), std::string::npos) << e.what();
    }
  }
}

TEST(XmlTest, ADeepTreeBuiltInCodeIsDestroyedWithoutRecursion) {
  auto root = std::make_unique<XmlElement>();
  XmlElement* tip = root.get();
  for (int i = 0; i < 1'000'000; ++i) {
    tip->children.push_back(std::make_unique<XmlElement>());
    // The pointer stays valid because each element is owned on the heap by its parent's list.
    tip = tip->children.back().get();
  }
  root.reset();  // one frame per level would overflow the stack here
  SUCCEED();
}

}  // namespace
}  // namespace quorvel
