/*
 * Turns the argument list into a CliOptions, read left to right: each switch sets its field, an
 * option that takes a value consumes the next argument, and anything not starting with "--" is a
 * file name. The first usage error stops the parse and returns nullopt with `error` set to a
 * message for the user. After the loop, checks that look at several options together reject
 * combinations that cannot run. splitFileList separately cuts a --files-from text into names at
 * zero bytes.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/Paths.h"

namespace sonavue {
namespace {

// Only the exact texts "0" and "1" pass; "01", "true" or an empty string give nullopt, which the
// caller turns into "takes 0 or 1".
std::optional<std::int16_t> parseSwitch(const std::string& value) {
  if (value == "0") return std::int16_t{0};
  if (value == "1") return std::int16_t{1};
  return std::nullopt;
}

}  // namespace

std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances `i` past the value it returns, so the loop's own increment skips it: for
    // {"--format", "csv"} it returns "csv" at i = 0 and the loop goes on at 2. At the last
    // argument it returns nullopt and leaves `i` alone.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--json") {
      options.format = ReportFormat::Json;
    } else if (a == "--format") {
      const auto v = value();
      if (v == "text") {
        options.format = ReportFormat::Text;
      } else if (v == "json") {
        options.format = ReportFormat::Json;
      } else if (v == "csv") {
        options.format = ReportFormat::Csv;
      } else {
        // The comma expression sets `error`, then returns nullopt. A missing value is nullopt,
        // which equals none of the three names, so it also ends here.
        return error = "--format takes text, json or csv", std::nullopt;
      }
    } else if (a == "--help" || a == "-h") {
      options.help = true;
      // Returns before the checks after the loop, so --help alone needs no FILE.
      return options;
    } else if (a == "--serve") {
      options.serve = true;
    } else if (a == "--events") {
      options.events = true;
    } else if (a == "--verdict") {
      options.verdict = true;
    } else if (a == "--verify") {
      options.verify = true;
    } else if (a == "--quick") {
      options.quick = true;
      options.verdict = true;
    } else if (a == "--db" || a.starts_with("--db=")) {
      // substr(5) drops "--db="; "--db=" with nothing after gives an empty path, rejected just
      // below.
      options.store = a == "--db" ? resultsStorePath() : std::filesystem::path(a.substr(5));
      if (options.store->empty()) return error = "--db= needs a path", std::nullopt;
    } else if (a == "--rescan") {
      options.rescan = true;
    } else if (a == "--fail-on") {
      const auto v = value();
      const auto kind = v ? verdictClassNamed(*v) : std::nullopt;
      if (!kind) return error = "--fail-on takes lossless, lossy, upsampled or inconclusive", std::nullopt;
      options.failOn = kind;
      options.verdict = true;
    } else if (a == "-j" || a == "--jobs" || (a.starts_with("-j") && a.size() > 2)) {
      // "-j4" takes its number from the same argument; "-j" and "--jobs" take the next one. atoi
      // gives 0 for text with no leading digits, so such text fails the 1 to 256 range check.
      const auto v = a.size() > 2 && a != "--jobs" ? std::optional(a.substr(2)) : value();
      const int n = v ? std::atoi(v->c_str()) : 0;
      if (n < 1 || n > 256) return error = "-j takes a number of files at once, 1 to 256", std::nullopt;
      options.jobs = n;
    } else if (a == "--bmp" || a == "--png") {
      const auto v = value();
      if (!v || v->empty()) return error = a + " needs a path", std::nullopt;
      (a == "--bmp" ? options.bmp : options.png) = *v;
    } else if (a == "--threading" || a == "--magdepth") {
      const auto v = value();
      const auto n = v ? parseSwitch(*v) : std::nullopt;
      if (!n) return error = a + " takes 0 or 1", std::nullopt;
      (a == "--threading" ? options.threading : options.magdepth) = n;
    } else if (a == "--files-from") {
      options.filesFrom = value();
      if (!options.filesFrom) return error = "--files-from needs a file, or - for standard input", std::nullopt;
    } else if (a == "--") {
      // Everything after "--" is a file, even a name starting with "-".
      options.files.insert(options.files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (a.starts_with("--")) {
      return error = "unknown option " + a, std::nullopt;
    } else {
      // Single-dash arguments other than -h and -j, such as "-", land here as file names.
      options.files.push_back(a);
    }
  }
  // --serve reads its names from standard input and --files-from supplies them from a list, so
  // only without both must a FILE be on the line.
  if (options.files.empty() && !options.serve && !options.filesFrom) return error = "no FILE given", std::nullopt;
  if (options.serve && options.filesFrom) return error = "--files-from goes without --serve", std::nullopt;
  if (options.rescan && !options.store) return error = "--rescan goes with --db", std::nullopt;
  if (options.quick && (options.bmp || options.png)) return error = "--quick draws no picture: it goes without --bmp and --png", std::nullopt;
  return options;
}

std::vector<std::string> splitFileList(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    // find gives npos past the last zero byte, and min clamps it to the size, so a final name with
    // no zero after it is still taken. For "a\0\0b": "a", then an empty name skipped, then "b".
    const std::size_t end = std::min(list.find('\0', at), list.size());
    if (end > at) names.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

}  // namespace sonavue
