// MessageParams: the up to three button handlers of one dialog, in button order.
//
//   auto params = MessageParams::Params().AddParam(onRate).AddParam(onRemind);
#pragma once

#include <functional>

namespace quorvel {

class MessageParams {
 public:
  using Handler = std::function<void()>;

  MessageParams() = default;
  explicit MessageParams(Handler p0) : Param0(std::move(p0)) {}
  MessageParams(Handler p0, Handler p1) : Param0(std::move(p0)), Param1(std::move(p1)) {}
  MessageParams(Handler p0, Handler p1, Handler p2) : Param0(std::move(p0)), Param1(std::move(p1)), Param2(std::move(p2)) {}

  static MessageParams Params() { return MessageParams(); }

  void Clear() { Param0 = Param1 = Param2 = nullptr; }
  // Fills the first empty slot; with all three set the handler is ignored.
  MessageParams& AddParam(Handler handler) {
    if (!Param0) Param0 = std::move(handler);
    else if (!Param1) Param1 = std::move(handler);
    else if (!Param2) Param2 = std::move(handler);
    return *this;
  }

  const Handler& GetParam0() const { return Param0; }
  const Handler& GetParam1() const { return Param1; }
  const Handler& GetParam2() const { return Param2; }
  void SetParam0(Handler h) { Param0 = std::move(h); }
  void SetParam1(Handler h) { Param1 = std::move(h); }
  void SetParam2(Handler h) { Param2 = std::move(h); }

  Handler Param0;
  Handler Param1;
  Handler Param2;
};

}  // namespace quorvel
