#include "platform/notify/local_notifications.h"

#include <dbus/dbus.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>


namespace quorvel {
namespace {

void AppendStringHint(DBusMessageIter& dict, const char* key, const std::string& value) {
  DBusMessageIter entry, variant;
  const char* text = value.c_str();
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
}

// Shows through org.freedesktop.Notifications; false when no session bus or no service answers.
// The call waits at most a quarter second for the service's id.
bool ShowOnDesktop(const LocalNotification& n, std::uint32_t replaces, std::uint32_t& shownId) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return false;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (bus == nullptr) {
    dbus_error_free(&error);
    return false;
  }
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  bool ok = false;
  if (dbus_bus_name_has_owner(bus, "org.freedesktop.Notifications", &error)) {
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
    if (call != nullptr) {
      const char* app = "quorvel";
      const char* icon = n.largeIcon.c_str();
      const char* summary = n.title.c_str();
      const char* body = n.text.c_str();
      const dbus_int32_t timeout = -1;
      DBusMessageIter args, actions, hints;
      dbus_message_iter_init_append(call, &args);
      dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
      dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
      dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
      dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
      dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
      dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
      dbus_message_iter_close_container(&args, &actions);
      dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
      AppendStringHint(hints, "x-quorvel-channel", n.channel);
      if (n.soundOn) AppendStringHint(hints, "sound-name", n.sound == "default" ? "message-new-instant" : n.sound);
      char colour[16];
      std::snprintf(colour, sizeof colour, "#%02x%02x%02x%02x", n.red, n.green, n.blue, n.alpha);
      AppendStringHint(hints, "x-quorvel-colour", colour);
      dbus_message_iter_close_container(&args, &hints);
      dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
      DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 250, &error);
      if (reply != nullptr) {
        dbus_uint32_t id = 0;
        if (dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
          shownId = id;
          ok = true;
        }
        dbus_message_unref(reply);
      }
      dbus_message_unref(call);
    }
  }
  dbus_error_free(&error);
  dbus_connection_unref(bus);
  return ok;
}

}  // namespace

LocalNotifications::LocalNotifications(std::function<double()> now, std::function<void(const std::string&)> log)
    : m_now(std::move(now)), m_log(std::move(log)) {}

void LocalNotifications::Post(const LocalNotification& notification) {
  const double delay = notification.delayMs > 0 ? static_cast<double>(notification.delayMs) / 1000.0 : 0.0;
  m_pending[notification.id] = notification;
  m_dueAt[notification.id] = m_now() + delay;
}

void LocalNotifications::ShowDue() {
  const double now = m_now();
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (m_dueAt[it->first] > now) {
      ++it;
      continue;
    }
    LocalNotification n = std::move(it->second);
    m_dueAt.erase(it->first);
    it = m_pending.erase(it);
    m_shown.push_back(n);
    if (m_presenter) {
      m_presenter(n);
      continue;
    }
    std::uint32_t shownId = 0;
    auto known = m_desktopIds.find(n.id);
    if (ShowOnDesktop(n, known == m_desktopIds.end() ? 0 : known->second, shownId)) {
      m_desktopIds[n.id] = shownId;
    } else {
      m_log("[Notification] id=" + std::to_string(n.id) + " channel=" + n.channel + " icon=" + n.largeIcon +
                                     " title=" + n.title + " text=" + n.text);
    }
  }
}

}  // namespace quorvel
