/*
 * Turns the argument list into settings in one left-to-right pass. An option's name is first split
 * from an inline value, then matched in a chain of comparisons whose branches fetch a value or
 * confirm a bare flag through small lambdas sharing the loop's state. Numbers are range-checked as
 * they are read. The first problem ends the pass and comes back as text in the error field. Rules
 * that tie one option to another run after the loop, so the order on the command line does not
 * matter to them.
 */
#include "shell_options.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "util/string_utils.h"

namespace quorvel {

ShellOptions ShellOptions::Parse(const std::vector<std::string>& args) {
  ShellOptions o;
  o.engine.echoLogToStderr = false;  // the front end prints log lines around its own
  // Returns a copy of the options with the error set. Whatever was parsed before the bad argument
  // is still filled in, so a caller has to look at error before using the rest.
  auto fail = [&o](std::string problem) {
    o.error = std::move(problem);
    return o;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so "--trace=a=b.json" gives the value "a=b.json". Names with a
    // single dash are left whole.
    if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      inlineValue = arg.substr(equals + 1);
      arg.resize(equals);
    }
    // A value is never the next option: "--trace --yes" is a missing value, not a file named --yes.
    std::string problem;
    // An inline value is taken as it stands, even when empty or starting with "--". Otherwise the
    // next argument is used and i moves past it, so the loop does not read it again as an option.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
        problem = arg + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    auto flag = [&]() {
      if (inlineValue) problem = arg + " takes no value";
      return !inlineValue;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    } else if (arg == "--data") {
      if (auto v = value()) o.engine.streamingAssetsPath = *v;
    } else if (arg == "--storage") {
      if (auto v = value()) o.engine.persistentDataPath = *v;
    } else if (arg == "--yes") {
      if (flag()) o.ui.yesToAll = true;
    } else if (arg == "--answers") {
      if (auto v = value()) {
        for (const std::string& piece : StringUtils::StringSplit(*v, ",")) {
          char* end = nullptr;
          const long n = std::strtol(piece.c_str(), &end, 10);
          // Scripted answers are appended, so a second --answers continues the first list.
          if (piece.empty() || *end != '\0' || n < 1 || n > 9) return fail("--answers takes button numbers 1 to 9");
          o.ui.answers.push_back(static_cast<int>(n));
        }
      }
    } else if (arg == "--trace") {
      if (auto v = value()) o.ui.tracePath = *v;
    } else if (arg == "--exit-after") {
      if (auto v = value()) {
        char* end = nullptr;
        o.ui.exitAfterHandOver = std::strtod(v->c_str(), &end);
        // strtod also reads "nan" and "inf". The negated comparison refuses NaN, for which every
        // ordering test is false, and the upper limit refuses infinity.
        if (v->empty() || *end != '\0' || !(o.ui.exitAfterHandOver >= 0) || o.ui.exitAfterHandOver > 1e9)
          return fail("--exit-after takes seconds");
      }
    } else if (arg == "--retries") {
      if (auto v = value()) {
        char* end = nullptr;
        const long n = std::strtol(v->c_str(), &end, 10);
        // The empty test matters here: for "--retries=" strtol gives 0 with end on the terminator,
        // which would pass as a valid 0.
        if (v->empty() || *end != '\0' || n < 0 || n > 100) return fail("--retries takes a number from 0 to 100");
        o.ui.retryRounds = static_cast<int>(n);
      }
    } else if (arg == "--settle-frames") {
      if (auto v = value()) {
        char* end = nullptr;
        const long frames = std::strtol(v->c_str(), &end, 10);
        if (v->empty() || *end != '\0' || frames < 1 || frames > 1000000) return fail("--settle-frames takes a number of frames");
        o.settleFrames = static_cast<int>(frames);
      }
    } else if (arg == "--watchdog") {
      if (auto v = value()) {
        char* end = nullptr;
        o.watchdogSeconds = std::strtod(v->c_str(), &end);
        if (v->empty() || *end != '\0' || !(o.watchdogSeconds >= 0.1) || o.watchdogSeconds > 86400)
          return fail("--watchdog takes seconds (0.1 to 86400)");
      }
    } else if (arg == "--http-timeout") {
      if (auto v = value()) {
        char* end = nullptr;
        o.httpTimeoutSeconds = std::strtod(v->c_str(), &end);
        if (v->empty() || *end != '\0' || !(o.httpTimeoutSeconds > 0) || o.httpTimeoutSeconds > 86400)
          return fail("--http-timeout takes seconds");
      }
    } else if (arg == "--http-version") {
      if (auto v = value()) {
        o.httpVersion = HttpVersionNamed(*v);
        if (!o.httpVersion) return fail("--http-version takes 1.1, 2 or 2-prior-knowledge");
      }
    } else if (arg == "--ca-file") {
      if (auto v = value()) o.caFile = *v;
    } else if (arg == "--window") {
      if (flag()) o.window = true;
    } else if (arg == "--window-size") {
      if (auto v = value()) {
        int w = 0, h = 0;
        // rest catches trailing text: "1280x720" fills three fields, while "1280x720p" fills four
        // and is refused.
        char x = 0, rest = 0;
        // Sizes a window can have on a desktop; a portrait size is not a landscape app's.
        if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 320 || h < 240 ||
            w > 8192 || h > 8192 || w < h)
          return fail("--window-size takes a landscape WIDTHxHEIGHT, e.g. 1280x720");
        o.windowWidth = w;
        o.windowHeight = h;
      }
    } else if (arg == "--screenshot") {
      if (auto v = value()) o.screenshot = *v;
    } else if (arg == "--build-status") {
      if (auto v = value()) o.buildStatus = *v;
    } else if (arg == "--live") {
      if (auto v = value()) o.liveFolder = *v;
    } else if (arg == "--console") {
      if (flag()) o.console = true;
    } else if (arg == "--dev") {
      if (flag()) o.engine.developmentBuild = true;
    } else if (arg == "--no-color") {
      if (flag()) o.ui.color = false;
    } else if (arg == "--quiet-log") {
      if (flag()) o.ui.showLog = false;
    } else {
      return fail("unknown option " + arg);
    }
    // The lambdas can only record a problem, not leave Parse, so it is turned into the returned
    // error here, once the branch is done.
    if (!problem.empty()) return fail(problem);
  }
  // A screenshot is of the window: without one there is nothing to write.
  if (!o.screenshot.empty() && !o.window) return fail("--screenshot needs --window");
  // Code replaced in place is for an author's desk, never a student's device.
  if (!o.liveFolder.empty() && !o.engine.developmentBuild) return fail("--live needs --dev");
  return o;
}

}  // namespace quorvel
