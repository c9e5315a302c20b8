#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/json_list_reader.h"

namespace quorvel {
namespace {

using Kind = JsonValue::Kind;

// Texts already in the writer's form must come back byte for byte: key order, number kinds,
// escapes and UTF-8 all survive a parse.
TEST(JsonValueTest, CanonicalTextsRoundTrip) {
  const char* texts[] = {
      R"({"z":1,"a":{"y":[1,2,{"b":null}],"x":"s"},"m":true})",
      R"([0,-1,9223372036854775807,-9223372036854775808,18446744073709551615])",
      R"([1.5,-0.25,1e+300,5e-324,0.1,1.0,-0.0,123456789.123])",
      R"({"name":"中文 ü 😀","esc":"\"\\\n\r\t\b\f\u0001\u001f"})",
      R"({"":[],"o":{}})",
      R"("text")",
      "null",
  };
  for (const char* text : texts) {
    std::string error;
    const auto doc = JsonValue::Parse(text, &error);
    ASSERT_TRUE(doc) << text << ": " << error;
    EXPECT_EQ(doc->Dump(), text);
  }
}

TEST(JsonValueTest, NumbersKeepTheirKinds) {
  const auto doc = JsonValue::Parse("[1,-1,18446744073709551615,1.0,1e2,-0]");
  ASSERT_TRUE(doc);
  const Kind expected[] = {Kind::Int, Kind::Int, Kind::UInt, Kind::Double, Kind::Double, Kind::Int};
  ASSERT_EQ(doc->size(), std::size(expected));
  for (std::size_t i = 0; i < doc->size(); ++i) EXPECT_EQ(doc->elements()[i].kind(), expected[i]) << i;
}

// Doubles are written in the shortest form that still reads back as the same bits.
TEST(JsonValueTest, DoublesReadBackExactly) {
  const double values[] = {0.1 + 0.2, 1.0 / 3, 1e-7, 2.5e15, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), -1234.5678, 9007199254740993.0};
  for (double value : values) {
    const auto back = JsonValue::Parse(JsonValue(value).Dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind(), Kind::Double) << JsonValue(value).Dump();
    EXPECT_EQ(*back->AsDouble(), value) << JsonValue(value).Dump();
  }
  EXPECT_EQ(JsonValue(std::nan("")).Dump(), "null");
  EXPECT_EQ(JsonValue(-HUGE_VAL).Dump(), "null");
}

TEST(JsonValueTest, EscapesInInputAreDecoded) {
  const auto doc = JsonValue::Parse(R"(["\u00e9\/","\ud83d\ude00","\u4e2d"])");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Dump(), R"(["é/","😀","中"])");
}

TEST(JsonValueTest, MalformedTextGivesNulloptAndAMessage) {
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  const std::string texts[] = {
      "", "{", "[1,]", R"({"a":})", R"({"a" 1})", "01", "1 2", "{} x", "nan", "'a'",
      "\"\xff\"",            // invalid UTF-8
      "\"\xc3\"",            // truncated UTF-8 sequence
      "\"\xed\xa0\x80\"",    // an encoded surrogate
      R"("\ud800")",         // unpaired surrogate escape
      "\"a\nb\"",            // raw control character
      deep,
      std::string("{}\0garbage", 10),  // the parser would stop at the NUL
      std::string("[1\0]", 4),
  };
  for (const std::string& text : texts) {
    std::string error;
    EXPECT_FALSE(JsonValue::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_TRUE(JsonValue::Parse(std::string(500, '[') + std::string(500, ']')));
}

// Readers skip keys they do not know; of duplicate keys the first counts, and all are kept.
TEST(JsonValueTest, ObjectsReadByKey) {
  const auto doc = JsonValue::Parse(R"({"version":"2.2.0","n":7,"n":8,"flag":true,"extra":{"x":1}})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetString("version"), "2.2.0");
  EXPECT_EQ(doc->GetInt("n"), 7);
  EXPECT_EQ(doc->GetBool("flag"), true);
  EXPECT_EQ(doc->size(), 5u);
  EXPECT_EQ(doc->Dump(), R"({"version":"2.2.0","n":7,"n":8,"flag":true,"extra":{"x":1}})");
  EXPECT_EQ(doc->GetString("missing"), std::nullopt);
  EXPECT_EQ(doc->GetString("n"), std::nullopt);
  EXPECT_EQ(doc->GetInt("version"), std::nullopt);
  EXPECT_EQ(doc->GetBool("n"), std::nullopt);
  EXPECT_EQ(doc->Find("missing"), nullptr);
  EXPECT_TRUE(JsonValue(5).members().empty());
  EXPECT_TRUE(JsonValue("a").elements().empty());
}

TEST(JsonValueTest, TypedReadsAreStrictAboutKinds) {
  const JsonValue big(std::uint64_t{18446744073709551615u});
  const JsonValue minusOne(-1);
  const JsonValue whole(1.0);
  EXPECT_EQ(big.AsInt(), std::nullopt);
  EXPECT_EQ(big.AsUInt(), 18446744073709551615u);
  EXPECT_EQ(JsonValue(std::uint64_t{5}).AsInt(), 5);
  EXPECT_EQ(minusOne.AsUInt(), std::nullopt);
  EXPECT_EQ(JsonValue(7).AsUInt(), 7u);
  EXPECT_EQ(whole.AsInt(), std::nullopt);
  EXPECT_EQ(whole.AsUInt(), std::nullopt);
  EXPECT_EQ(minusOne.AsDouble(), -1.0);
  EXPECT_EQ(big.AsDouble(), 18446744073709551615.0);
  EXPECT_EQ(JsonValue(1).AsBool(), std::nullopt);
  EXPECT_EQ(JsonValue(true).AsInt(), std::nullopt);
  EXPECT_EQ(JsonValue(1).AsString(), nullptr);
  EXPECT_EQ(JsonValue().AsDouble(), std::nullopt);
}

TEST(JsonValueTest, BuildingKeepsFieldOrder) {
  JsonValue out;
  out.Set("name", "a.png");
  out.Set("size", 12);
  out.Set("tags", JsonValue());
  out.Set("name", "b.png");  // replaced where it stands
  JsonValue tags;
  tags.Append("x");
  tags.Append(JsonValue::Object());
  out.Set("tags", tags);
  EXPECT_EQ(out.Dump(), R"({"name":"b.png","size":12,"tags":["x",{}]})");
  EXPECT_EQ(JsonValue::Parse(out.Dump()), out);

  JsonValue number(3);
  EXPECT_THROW(number.Set("a", 1), std::logic_error);
  EXPECT_THROW(out.Append(1), std::logic_error);
}

// Invalid UTF-8 handed to the writer must not make invalid JSON.
TEST(JsonValueTest, WriterReplacesMalformedUtf8) {
  const std::string dumped = JsonValue(std::string("a\xff" "b\xe4\xb8")).Dump();
  EXPECT_EQ(dumped, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\"");
  EXPECT_TRUE(JsonValue::Parse(dumped));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Found by fuzzing: the list reader read numbers of more than 19 significant digits as 0, the tree
// parser correctly rounded. Both must read every number the same.
TEST(JsonListReaderTest, NumbersReadAsTheTreeReadsThem) {
  for (const char* number : {"1.00000000000000000000001", "123456789012345678901.5", "0.30000000000000000000000000001",
                             "12345678901234567890123", "18446744073709551615", "-9223372036854775809", "1e-400",
                             "2.5E+3", "-0.0", "7"}) {
    const std::string text = std::string(R"([{"a":)") + number + "}]";
    JsonScalar read;
    ASSERT_TRUE(JsonListReader::ReadObjects(text, {}, [&](std::string_view, const JsonScalar& s) {
      read = s;
      return true;
    })) << number;
    const JsonValue tree = JsonValue::Parse(text)->elements()[0].members()[0].second;
    ASSERT_EQ(read.kind, tree.kind()) << number;
    if (tree.kind() == JsonValue::Kind::Double) {
      EXPECT_EQ(read.doubleValue, *tree.AsDouble()) << number;
    }
    if (tree.kind() == JsonValue::Kind::Int) {
      EXPECT_EQ(read.intValue, *tree.AsInt()) << number;
    }
  }
  // Found by fuzzing: the tree parser skips a byte-order mark, the list reader refused the list.
  EXPECT_TRUE(JsonListReader::ReadObjects("\xEF\xBB\xBF[{\"a\":1}]", {}, {}));
  EXPECT_TRUE(JsonValue::Parse("\xEF\xBB\xBF[{\"a\":1}]"));
  for (const char* bad : {"01", "1.", "-", "1e", ".5", "1e+", "1e400"}) {
    EXPECT_FALSE(JsonListReader::ReadObjects(std::string(R"([{"a":)") + bad + "}]", {}, {})) << bad;
    EXPECT_FALSE(JsonValue::Parse(std::string(R"([{"a":)") + bad + "}]")) << bad;
  }
}

// Containers come with their text, so a member the list reader does not walk itself (a list of
// patches) can be read by the tree parser; the text is exactly the value's, last member or not.
TEST(JsonListReaderTest, ContainersComeWithTheirTextAsItStands) {
  const std::string text = R"([{"p":[{"a":1},{"b":[2,3]}] ,"q":{"x":"]}"},"z":{ } }])";
  std::vector<std::pair<std::string, std::string>> raws;
  ASSERT_TRUE(JsonListReader::ReadObjects(text, {}, [&](std::string_view key, const JsonScalar& s) {
    raws.emplace_back(key, s.raw);
    return true;
  }));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"p", R"([{"a":1},{"b":[2,3]}])"}, {"q", R"({"x":"]}"})"}, {"z", "{ }"}};
  EXPECT_EQ(raws, expected);
}

}  // namespace
}  // namespace quorvel
