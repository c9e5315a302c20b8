// JSONParseUserInfo: the typed form of the server's paged answer of order records and their
// approval state. Offered to hot-fix code; the shell itself does not read it.
//
//   auto info = JSONParseUserInfo::GetUserInfo(replyText);   // throws on malformed answers
//   for (const auto& row : info->data->rows.value_or({})) Show(row.orderCode, row.LockId);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class JSONParseUserInfo {
 public:
  // Fields are named like their JSON keys; texts the server sends as null stay empty optionals.
  class Data {
   public:
    class Row {
     public:
      // Stands for a lock id that the server sent as null.
      static constexpr std::int64_t NULL_LOCK_ID = 111111111111111;

      std::int32_t id{0};
      std::optional<std::string> orderCode;
      std::int32_t paymentType{0};
      std::int64_t LockId{0};
      std::optional<std::string> username;
      std::optional<std::string> mobile;
      std::optional<std::string> address;
      std::optional<std::string> houseNo;
      std::optional<std::string> productCode;
      std::optional<std::string> preparedBy;
      std::optional<std::string> createTime;
      std::int32_t status{0};
      std::optional<std::string> preparedByName;
      std::optional<std::string> approver;
      std::optional<std::string> approverName;
      std::optional<std::string> approvalTime;

      // The spelling of the JSON key, over the same value as LockId.
      std::int64_t lockId() const { return LockId; }
      void lockId(std::int64_t value) { LockId = value; }
    };

    std::int32_t total{0};
    std::int32_t pageSize{0};
    std::int32_t page{0};
    std::int32_t records{0};
    std::optional<std::vector<Row>> rows;
  };

  // A slot where callers keep a raw answer; GetUserInfo does not use it.
  static inline std::string json;

  std::int32_t resultCode{0};
  std::optional<std::string> errMessage;
  std::optional<Data> data;

  // Maps the answer onto the record by key (unknown keys are skipped), after writing a null
  // "lockId" as NULL_LOCK_ID. Nullopt for the text "null". Malformed JSON, a null or a value of the
  // wrong kind for a number, a record or a list is written to the engine's log and thrown as
  // std::runtime_error.
  [[nodiscard]] static std::optional<JSONParseUserInfo> GetUserInfo(std::string_view text);
};

}  // namespace quorvel
