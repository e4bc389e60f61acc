#pragma once
// The debug log: plain, warning and error lines, as the system writes them.
// One process-wide sink; the console sink writes plain lines to standard
// output, warning and error lines to standard error.
#include <functional>
#include <string>

namespace engine {

enum class LogType { Log, Warning, Error };

class Debug {
 public:
  using Sink = std::function<void(LogType, const std::string&)>;
  static void Log(const std::string& line);
  static void LogWarning(const std::string& line);
  static void LogError(const std::string& line);
  // Replaces the sink; returns the previous one.
  static Sink SetSink(Sink sink);
  static void ConsoleSink(LogType type, const std::string& line);
};

}  // namespace engine
