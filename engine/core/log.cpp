/*
 * Sends log lines to one replaceable sink and drops them while that sink is empty.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

namespace {
Debug::Sink& CurrentSink() {
  // Built on first use, so logging during another file's static initialisation already finds a
  // sink.
  static Debug::Sink sink = &Debug::ConsoleSink;
  return sink;
}
}  // namespace

void Debug::Log(const std::string& line) {
  if (CurrentSink()) CurrentSink()(LogType::Log, line);
}

void Debug::LogWarning(const std::string& line) {
  if (CurrentSink()) CurrentSink()(LogType::Warning, line);
}

void Debug::LogError(const std::string& line) {
  if (CurrentSink()) CurrentSink()(LogType::Error, line);
}

Debug::Sink Debug::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

void Debug::ConsoleSink(LogType type, const std::string& line) {
  FILE* out = type == LogType::Log ? stdout : stderr;
  std::fputs(line.c_str(), out);
  std::fputc('\n', out);
  // Flushed per line, so a crash does not lose lines still buffered.
  std::fflush(out);
}

}  // namespace engine
