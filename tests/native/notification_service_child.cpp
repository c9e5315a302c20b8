// A desktop notification service for tests: owns org.freedesktop.Notifications on the session bus
// ($DBUS_SESSION_BUS_ADDRESS) and appends each Notify call to the file given as its argument, one
// line "app|replaces|summary|body|timeout", answering with ids from 1 up. The file is created
// (empty) once the name is owned. Runs until killed.
#include <dbus/dbus.h>

#include <cstdio>
#include <string>

// Setup runs in a fixed order: connect, claim the name, open the record file, then serve. Wrong
// usage exits with 2, a failed setup step with 1, and the loop ends with 0 once the connection is
// closed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: notification_service_child RECORD_FILE\n");
    return 2;
  }
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", error.message);
    return 1;
  }
  // With DO_NOT_QUEUE a name owned elsewhere gives an immediate refusal instead of a place in the
  // queue. That refusal is a normal reply and leaves the error unset, hence the null check on its
  // message below.
  if (dbus_bus_request_name(bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    std::fprintf(stderr, "the name is taken: %s\n", error.message ? error.message : "");
    return 1;
  }
  std::FILE* record = std::fopen(argv[1], "w");
  if (record == nullptr) return 1;
  std::fflush(record);
  dbus_uint32_t next = 1;
  // This blocks without a timeout and only moves messages into the incoming queue, so the inner
  // loop must empty that queue before blocking again.
  while (dbus_connection_read_write(bus, -1)) {
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
      if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
        // The strings read below point into the message's own memory, so they must be used before
        // it is unreferenced.
        const char *app = "", *icon = "", *summary = "", *body = "";
        dbus_uint32_t replaces = 0;
        DBusMessageIter args;
        dbus_int32_t timeout = 0;
        if (dbus_message_iter_init(message, &args)) {
          dbus_message_iter_get_basic(&args, &app);
          dbus_message_iter_next(&args);
          dbus_message_iter_get_basic(&args, &replaces);
          dbus_message_iter_next(&args);
          dbus_message_iter_get_basic(&args, &icon);
          dbus_message_iter_next(&args);
          dbus_message_iter_get_basic(&args, &summary);
          dbus_message_iter_next(&args);
          dbus_message_iter_get_basic(&args, &body);
          // One step passes a whole array, whatever its length.
          dbus_message_iter_next(&args);  // actions
          dbus_message_iter_next(&args);  // hints
          dbus_message_iter_next(&args);
          if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_INT32) dbus_message_iter_get_basic(&args, &timeout);
        }
        std::fprintf(record, "%s|%u|%s|%s|%d\n", app, replaces, summary, body, timeout);
        // Flushed per call, since a reader looks while this process runs and a kill would lose
        // buffered lines.
        std::fflush(record);
        DBusMessage* reply = dbus_message_new_method_return(message);
        // A replacement keeps its id and uses up no new one: replaces values 0, 0, 1 are answered
        // 1, 2, 1.
        const dbus_uint32_t id = replaces != 0 ? replaces : next++;
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);
      } else if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
        // Other calls get an error so that their callers need not wait for a timeout; signals are
        // just dropped.
        DBusMessage* reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not served here");
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);
      }
      dbus_message_unref(message);
    }
  }
  return 0;
}
