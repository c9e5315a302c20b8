// JSONParseUserInfo: mapping of the paged answer, the null lock id patch, and what fails.
#include "util/json_parse_user_info.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using Row = JSONParseUserInfo::Data::Row;

class JSONParseUserInfoTest : public ::testing::Test {
 protected:
  // Declared before the engine, which takes its path: the folder is created first and destroyed
  // last.
  TempFolder tmp;
  Engine engine{QuietEngineSettings(tmp.path())};
};

// Unknown keys ("extra" beside the data, "unknown" inside a row) hold nested values on purpose:
// they must be skipped whole without upsetting the fields around them.
TEST_F(JSONParseUserInfoTest, MapsAFullAnswer) {
  const auto info = JSONParseUserInfo::GetUserInfo(R"({"resultCode":0,"errMessage":null,"extra":[1,{"x":2}],
    "data":{"total":12,"pageSize":10,"page":2,"records":2,"rows":[
      {"id":7,"orderCode":"A-7","paymentType":2,"lockId":900000000001,"username":"张三","mobile":"13800138000",
       "address":"路 1 号","houseNo":"3-201","productCode":"P9","preparedBy":"u1","createTime":"2024-05-01 10:00:00",
       "status":1,"preparedByName":"李四","approver":"u2","approverName":"王五","approvalTime":"2024-05-02 09:30:00",
       "unknown":{"deep":[true]}},
      {"id":8,"lockId":null,"orderCode":null}]}})");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->resultCode, 0);
  EXPECT_FALSE(info->errMessage);
  ASSERT_TRUE(info->data);
  EXPECT_EQ(info->data->total, 12);
  EXPECT_EQ(info->data->pageSize, 10);
  EXPECT_EQ(info->data->page, 2);
  EXPECT_EQ(info->data->records, 2);
  ASSERT_TRUE(info->data->rows);
  // An assertion rather than an expectation, because the code below indexes rows 0 and 1 and must
  // not run on a shorter list.
  ASSERT_EQ(info->data->rows->size(), 2u);

  const Row& first = (*info->data->rows)[0];
  EXPECT_EQ(first.id, 7);
  EXPECT_EQ(first.orderCode, "A-7");
  EXPECT_EQ(first.paymentType, 2);
  // This value does not fit in 32 bits, so the lock id needs a wider type than the row's id, which
  // is refused from 4294967296 on.
  EXPECT_EQ(first.LockId, 900000000001);
  EXPECT_EQ(first.lockId(), 900000000001);
  EXPECT_EQ(first.username, "张三");
  EXPECT_EQ(first.mobile, "13800138000");
  EXPECT_EQ(first.address, "路 1 号");
  EXPECT_EQ(first.houseNo, "3-201");
  EXPECT_EQ(first.productCode, "P9");
  EXPECT_EQ(first.preparedBy, "u1");
  EXPECT_EQ(first.createTime, "2024-05-01 10:00:00");
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.preparedByName, "李四");
  EXPECT_EQ(first.approver, "u2");
  EXPECT_EQ(first.approverName, "王五");
  EXPECT_EQ(first.approvalTime, "2024-05-02 09:30:00");

  const Row& second = (*info->data->rows)[1];
  // A null lock id becomes the marker number instead of a failure, provided the text reads
  // "lockId":null with no space. The literal below pins the number itself, so changing the
  // constant alone breaks the test.
  EXPECT_EQ(second.LockId, Row::NULL_LOCK_ID);
  EXPECT_EQ(second.LockId, 111111111111111);
  EXPECT_FALSE(second.orderCode);
}

TEST_F(JSONParseUserInfoTest, AnswerWithoutDataHasNoData) {
  const auto info = JSONParseUserInfo::GetUserInfo(R"({"resultCode":401,"errMessage":"登录已过期"})");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->resultCode, 401);
  EXPECT_EQ(info->errMessage, "登录已过期");
  EXPECT_FALSE(info->data);
  // The text null is valid JSON and gives an empty result without raising, whereas a list at the
  // top level raises.
  EXPECT_FALSE(JSONParseUserInfo::GetUserInfo("null"));
}

TEST_F(JSONParseUserInfoTest, FailuresAreLoggedAndRaised) {
  // One fault per case, so a failure points at a single rule. 4294967296 is 2 to the power 32, one
  // more than 32 bits can hold, and 1.5 must be refused rather than cut to 1.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"malformed", R"({"resultCode":)"},
      {"null lock id with a space is not patched", R"({"data":{"rows":[{"lockId": null}]}})"},
      {"null number", R"({"resultCode":null})"},
      {"text for a number", R"({"data":{"total":"12"}})"},
      {"number past 32 bits", R"({"data":{"rows":[{"id":4294967296}]}})"},
      {"fraction for an integer", R"({"data":{"page":1.5}})"},
      {"number for a text", R"({"errMessage":5})"},
      {"list for the page", R"({"data":[]})"},
      {"record for the rows", R"({"data":{"rows":{}}})"},
      {"not a record", R"([1,2])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the single expected entry belongs to this text and not to an
    // earlier one.
    LogCapture log(engine);
    EXPECT_THROW((void)JSONParseUserInfo::GetUserInfo(c.text), std::runtime_error);
    EXPECT_EQ(log.entries().size(), 1u);
  }
}

}  // namespace
}  // namespace quorvel
