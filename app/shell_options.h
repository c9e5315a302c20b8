// ShellOptions: the shell's command line. Parse never exits; it tells what was asked and, for a
// command line that does not fit, why (the caller exits with 2).
//
//   ShellOptions options = ShellOptions::Parse({argv + 1, argv + argc});
//   if (!options.error.empty()) { std::cerr << options.error; return 2; }
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "platform/http/http.h"
#include "shell_front_end.h"

namespace quorvel {

struct ShellOptions {
  EngineSettings engine;
  ShellFrontEndOptions ui;
  std::string caFile;  // --ca-file; empty: none given
  int settleFrames{0};  // --settle-frames; 0: the recovery record's default
  double watchdogSeconds{0};  // --watchdog; 0: the recovery record's default
  double httpTimeoutSeconds{0};  // --http-timeout; 0: the client's default
  std::optional<HttpVersion> httpVersion;  // --http-version; unset: the client's default
  bool window{false};   // --window: the screens drawn in a window too
  int windowWidth{1280};   // --window-size WxH
  int windowHeight{720};
  std::string screenshot;  // --screenshot; empty: none written
  bool console{false};  // --console: the log console's panel open from the start
  std::string buildStatus;  // --build-status; empty: none watched
  std::string liveFolder;  // --live; empty: no reload in place
  bool help{false};
  std::string error;   // not empty: bad usage

  static constexpr std::string_view kUsage =
      "usage: quorvel [options]\n"
      "  --data DIR          packaged-files folder (holds Quorvel/Config/game.json)\n"
      "  --storage DIR       private storage folder (content, records, partial downloads, logs)\n"
      "  --yes               answer every prompt with its first button\n"
      "  --answers LIST      answer prompts in turn with these button numbers, e.g. 1,2,1\n"
      "  --retries N         with --yes: retry a failed update N times (default 5), waiting 1, 2, 4 ...\n"
      "                      (at most 30) seconds between, then give up (exit 1)\n"
      "  --trace FILE        write what the panels show as JSON lines to FILE\n"
      "  --exit-after S      leave S seconds after the hand-over (default: on the key q)\n"
      "  --ca-file FILE      also trust the CA certificates in FILE (PEM), besides the system store;\n"
      "                      else CURL_CA_BUNDLE or SSL_CERT_FILE when set\n"
      "  --window            also draw the screens in a 1280x720 window (needs a display; without\n"
      "                      one the terminal only)\n"
      "  --window-size WxH   with --window: the window's size in pixels (landscape, e.g. 2340x1080)\n"
      "  --screenshot FILE   with --window: write the last frame shown as a PNG when leaving\n"
      "  --console           with --window and the log switch on: open the log console's panel\n"
      "  --dev               development build (hot-fix information logs kept, symbols read; with\n"
      "                      --window an uncaught hot-fix exception shows as a banner)\n"
      "  --build-status FILE with --dev and --window: show a banner while FILE (written by\n"
      "                      quorvel-pack publish --watch) says the last save did not compile\n"
      "  --live DIR          with --dev: load each new build that quorvel-pack publish --watch puts in\n"
      "                      DIR into the running shell in place (no restart, no download)\n"
      "  --http-timeout S    give up on any HTTP exchange after S seconds (default 60)\n"
      "  --http-version V    2 (default): HTTP/2 over TLS where the server offers it, many files over\n"
      "                      one connection; 1.1: HTTP/1.1 with parallel connections; 2-prior-knowledge:\n"
      "                      HTTP/2 over plain http too, for servers known to speak it\n"
      "  --settle-frames N   frames a new hot-fix application must run without a failure before its\n"
      "                      start counts as good (default 180); two bad starts roll its content back\n"
      "  --watchdog S        a new hot-fix application that keeps the frame loop waiting S seconds\n"
      "                      while it starts has failed its start and is ended (default 20)\n"
      "  --no-color          no terminal colours\n"
      "  --quiet-log         do not print engine log lines\n"
      "Options take their value as the next argument or after '='.\n"
      "Prompts: number keys answer, q leaves (in every mode, whenever standard input is a terminal;\n"
      "in the window too, and Esc there as q).\n"
      "Without answers left, the end of standard input answers a prompt with its last button\n"
      "(cancel).\n"
      "Exit codes: 0 the application ran and was left normally; 1 it did not start (bad data folder,\n"
      "update given up or declined, hot-fix application not loaded); 2 bad usage; 130 interrupted.\n";

  static ShellOptions Parse(const std::vector<std::string>& args);
};

}  // namespace quorvel
