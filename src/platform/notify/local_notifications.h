// LocalNotifications: notifications the app posts on the device itself. A notification is shown
// once its delay has passed on the owner's clock (ShowDue, called by the owner each frame); posting
// again with the same id replaces it, shown or waiting. Shown through the desktop's notification
// service (org.freedesktop.Notifications on the session bus) when one runs, else as a log line.
//
//   LocalNotification n;
//   n.id = 1; n.delayMs = 5000; n.title = "标题"; n.text = "内容"; n.channel = "default";
//   EngineServices::Notifications().Post(n);   // the engine's clock, checked each frame
//
// One thread (the engine's main thread).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorvel {

struct LocalNotification {
  int id{0};
  std::int64_t delayMs{0};
  std::string title;
  std::string text;
  std::string largeIcon;
  std::string sound{"default"};
  std::string channel{"default"};
  std::uint8_t red{255}, green{255}, blue{255}, alpha{255};
  bool soundOn{true}, vibrate{true}, lights{true};
};

class LocalNotifications {
 public:
  // `now` is the clock delays count in (seconds); `log` takes the line that stands in for a
  // notification when no desktop service runs.
  LocalNotifications(std::function<double()> now, std::function<void(const std::string&)> log);
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  void Post(const LocalNotification& notification);
  // Waiting notifications by id.
  const std::map<int, LocalNotification>& pending() const { return m_pending; }
  // Every notification shown so far, in order (what tests check).
  const std::vector<LocalNotification>& shown() const { return m_shown; }
  // Replaces how a due notification is shown (tests); the default tries the desktop service.
  void setPresenter(std::function<void(const LocalNotification&)> presenter) { m_presenter = std::move(presenter); }

  // Shows every notification whose time has come.
  void ShowDue();

 private:
  std::function<double()> m_now;
  std::function<void(const std::string&)> m_log;
  std::map<int, LocalNotification> m_pending;
  std::map<int, double> m_dueAt;
  std::map<int, std::uint32_t> m_desktopIds;  // our id -> the desktop service's, for replacing
  std::vector<LocalNotification> m_shown;
  std::function<void(const LocalNotification&)> m_presenter;
};

}  // namespace quorvel
