/*
 * Sends each message to stderr, if the console is enabled, and then to the registered sinks in the
 * order they were added. The console, the sink list and the switch live in one state shared by the
 * static Log calls. Entries keep their colour tags; the console converts or strips them in its own
 * copy of the text. A scoped capture adds a sink for its lifetime and puts the console switch back
 * when it ends.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace sumfire::engine {
namespace {

struct LogState {
  std::vector<std::shared_ptr<ILogSink>> sinks;
  ConsoleLogSink console{true};
  bool consoleEnabled = true;
};

LogState& State() {
  // Built on first use, so logging also works from the initialisers of other static objects.
  static LogState state;
  return state;
}

std::string ColourName(std::string_view tag) {
  // tag is what stands between "<color" and ">": "='red'", "=navy", "=#FF0000FF".
  std::string name;
  for (char c : tag) {
    // Punctuation is dropped and letters are lowered, so "='Red'" and "=red" both give "red".
    if (c == '=' || c == '\'' || c == '"' || c == ' ') continue;
    name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return name;
}

const char* AnsiFor(const std::string& name) {
  static const std::map<std::string, const char*> table = {
      {"red", "\x1b[31m"},    {"green", "\x1b[32m"}, {"olive", "\x1b[33m"}, {"yellow", "\x1b[93m"},
      {"navy", "\x1b[34m"},   {"blue", "\x1b[94m"},  {"teal", "\x1b[36m"},  {"cyan", "\x1b[96m"},
      {"orange", "\x1b[33m"}, {"white", "\x1b[97m"}, {"grey", "\x1b[90m"},  {"gray", "\x1b[90m"}};
  auto it = table.find(name);
  // Names not in the table, hex values such as "#ff0000ff" included, give the terminal's default
  // text colour.
  return it == table.end() ? "\x1b[39m" : it->second;
}

// Copies the text in one pass, asking the callbacks for what replaces each tag. For
// "<color=red>Hi</color>", '>' is at 10, onOpen gets "=red" and copying resumes at 11. Tags match
// in lower case only.
template <typename OnOpen, typename OnClose>
std::string ReplaceTags(std::string_view text, OnOpen onOpen, OnClose onClose) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 6, "<color") == 0) {
      auto end = text.find('>', i);
      // Without a closing '>' the tag falls through and is copied as ordinary text.
      if (end != std::string_view::npos) {
        out += onOpen(text.substr(i + 6, end - i - 6));
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      out += onClose();
      i += 8;
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

}  // namespace

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enumerators.
  return "info";
}

std::string StripColorTags(std::string_view text) {
  return ReplaceTags(
      text, [](std::string_view) { return std::string(); }, [] { return std::string(); });
}

std::string ColorTagsToAnsi(std::string_view text) {
  // A closing tag gives the default colour code; no stack of enclosing colours is kept.
  return ReplaceTags(
      text, [](std::string_view tag) { return std::string(AnsiFor(ColourName(tag))); },
      [] { return std::string("\x1b[39m"); });
}

ConsoleLogSink::ConsoleLogSink(bool colours) : _colours(colours) {}

void ConsoleLogSink::Write(const LogEntry& entry) {
  const char* prefix = entry.level == LogLevel::Error     ? "[error] "
                       : entry.level == LogLevel::Warning ? "[warning] "
                                                          : "[info] ";
  std::string body = _colours ? ColorTagsToAnsi(entry.message) : StripColorTags(entry.message);
  std::fprintf(stderr, "%s%s\n", prefix, body.c_str());
}

void CaptureLogSink::Write(const LogEntry& entry) {
  _entries.push_back(entry);
}

bool CaptureLogSink::Contains(std::string_view text) const {
  return std::any_of(_entries.begin(), _entries.end(),
                     [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
    return e.level == level && e.message.find(text) != std::string::npos;
  });
}

std::size_t CaptureLogSink::Count(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(
      _entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  LogEntry entry{level, std::string(message)};
  if (state.consoleEnabled) state.console.Write(entry);
  // A sink may remove itself while writing: iterate over a copy.
  auto sinks = state.sinks;
  // A sink removed during this loop still gets the current entry, kept alive by the copied
  // pointer; one added now starts with the next message.
  for (auto& sink : sinks) sink->Write(entry);
}

void Log::AddSink(std::shared_ptr<ILogSink> sink) {
  State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
  auto& sinks = State().sinks;
  // Drops every registration of the sink, and does nothing if it was not registered.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) {
  State().consoleEnabled = enabled;
}
bool Log::ConsoleEnabled() {
  return State().consoleEnabled;
}

// The console switch is read in the initialiser list, before the body can turn it off.
ScopedLogCapture::ScopedLogCapture(bool silenceConsole)
    : _sink(std::make_shared<CaptureLogSink>()), _consoleBefore(Log::ConsoleEnabled()) {
  if (silenceConsole) Log::SetConsoleEnabled(false);
  Log::AddSink(_sink);
}

ScopedLogCapture::~ScopedLogCapture() {
  Log::RemoveSink(_sink);
  // Restores the saved value even when this capture did not silence the console, so nested
  // captures should end in reverse order.
  Log::SetConsoleEnabled(_consoleBefore);
}

}  // namespace sumfire::engine
