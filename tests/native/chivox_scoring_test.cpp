// The final answer the speech helper gets for a record file: scores in the documented JSON, or an
// error answer that names the cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "native/android/chivox_scoring.h"
#include "platform/json/json.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// Scores record files and reads the JSON answers back. Both tests go through Answer, which parses
// what the scorer returns. A scored file has to give eof 1 with a result and no errId; a failure
// also has eof 1, but carries an errId and a cause and no result, so the two kinds can be told
// apart by the keys present.
constexpr const char* kReference = "I would like a cup of tea please";
const std::string kRight = std::string(QUORVEL_SPEECH_FIXTURE_DIR) + "/right.wav";

// Text that does not parse records a failure and yields a default JsonValue, so the caller's own
// checks still run instead of reading an empty optional.
JsonValue Answer(ChivoxScoring& scoring, const std::string& file, const std::string& text = kReference) {
  const std::optional<JsonValue> answer = JsonValue::Parse(scoring.Answer(file, text));
  EXPECT_TRUE(answer && answer->isObject());
  return answer ? *answer : JsonValue();
}

TEST(ChivoxScoringTest, ARecordFileGetsItsScoresWordByWord) {
  ChivoxScoring scoring;
  const JsonValue answer = Answer(scoring, kRight);
  EXPECT_EQ(answer.GetInt("eof"), 1);
  EXPECT_EQ(answer.GetString("refText"), kReference);
  EXPECT_EQ(answer.GetString("recordFile"), kRight);
  EXPECT_EQ(answer.Find("errId"), nullptr);
  const JsonValue* result = answer.Find("result");
  ASSERT_NE(result, nullptr);
  // The default of 0 makes a missing score fail the bound.
  EXPECT_GE(result->GetInt("overall").value_or(0), 70);
  EXPECT_EQ(result->GetBool("aligned"), true);
  EXPECT_GT(result->Find("duration")->AsDouble().value_or(0), 1.0);
  const JsonValue* details = result->Find("details");
  ASSERT_TRUE(details && details->isArray());
  // The reference has eight words, from "I" at index 0 to "please" at index 7. The size is
  // asserted because both ends are indexed next.
  ASSERT_EQ(details->size(), 8u);
  EXPECT_EQ(details->elements()[0].GetString("word"), "I");
  EXPECT_EQ(details->elements()[7].GetString("word"), "please");
  for (const JsonValue& word : details->elements()) {
    EXPECT_TRUE(word.GetInt("score").has_value());
    // The defaults are chosen to fail: with neither time readable as a number, the check becomes 0
    // > 1.
    EXPECT_GT(word.Find("end")->AsDouble().value_or(0), word.Find("start")->AsDouble().value_or(1));
  }
}

TEST(ChivoxScoringTest, WhatCannotBeScoredAnswersAnErrorWithTheCause) {
  TempFolder work;
  // The explicit length of 20 keeps the embedded zero bytes, which would otherwise end the string
  // after "RIFF". The format chunk claims 65535 bytes (ff ff 00 00, little-endian), though the
  // file stops right there.
  std::ofstream(work.Path("lying.wav"), std::ios::binary) << std::string("RIFF\0\0\0\0WAVEfmt \xff\xff\0\0", 20);
  // A sparse file over the bound: refused unread.
  std::ofstream(work.Path("huge.wav")).close();
  // One byte past the limit is the smallest size that has to be refused.
  std::filesystem::resize_file(work.Path("huge.wav"), ChivoxScoring::kMaxFileBytes + 1);
  struct Case {
    const char* what;
    std::string model, file, text;
    int errId;
    std::string reason;
  } cases[] = {
      {"no file", SpeechScorer::DefaultModelFolder(), work.Path("missing.wav"), kReference, 60002, "cannot read the record file"},
      {"a header that lies", SpeechScorer::DefaultModelFolder(), work.Path("lying.wav"), kReference, 60002, "format chunk past the end"},
      {"a huge file", SpeechScorer::DefaultModelFolder(), work.Path("huge.wav"), kReference, 60002, "larger than 64 MiB"},
      {"no English word", SpeechScorer::DefaultModelFolder(), kRight, "一杯茶", 60004, "in the model's dictionary"},
      {"no model", work.Path("no-model"), kRight, kReference, 60003, "no speech model in " + work.Path("no-model")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own scorer, since the model folder is given at construction.
    ChivoxScoring scoring(c.model);
    const JsonValue answer = Answer(scoring, c.file, c.text);
    EXPECT_EQ(answer.GetInt("eof"), 1);
    EXPECT_EQ(answer.GetInt("errId"), c.errId);
    EXPECT_NE(answer.GetString("error").value_or("").find(c.reason), std::string::npos) << answer.Dump();
    // The path is echoed even when no such file exists.
    EXPECT_EQ(answer.GetString("recordFile"), c.file);
    EXPECT_EQ(answer.Find("result"), nullptr);
  }
}

}  // namespace
}  // namespace quorvel
