#pragma once
// The engine's log: info, warning and error lines, written to every registered sink.
// Messages may hold rich-text colour tags (<color='red'>...</color>, <color=#RRGGBBAA>...);
// the console sink renders them as terminal colours or strips them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sumfire::engine {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// Writes to stderr. With colours on, known colour tags become ANSI colours; otherwise they
// are removed.
class ConsoleLogSink final : public ILogSink {
 public:
  explicit ConsoleLogSink(bool colours);
  void Write(const LogEntry& entry) override;

 private:
  bool _colours;
};

// Keeps every entry; tests assert on it.
class CaptureLogSink final : public ILogSink {
 public:
  void Write(const LogEntry& entry) override;
  const std::vector<LogEntry>& Entries() const { return _entries; }
  // True when some entry of that level (any level when none) contains the text.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { _entries.clear(); }

 private:
  std::vector<LogEntry> _entries;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  static void AddSink(std::shared_ptr<ILogSink> sink);
  static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
  // Console output on or off (on by default). Tests that expect many warnings may turn it off.
  static void SetConsoleEnabled(bool enabled);
  static bool ConsoleEnabled();
};

// Registers a capturing sink for its lifetime.
class ScopedLogCapture {
 public:
  explicit ScopedLogCapture(bool silenceConsole = false);
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureLogSink& Sink() { return *_sink; }
  const CaptureLogSink* operator->() const { return _sink.get(); }

 private:
  std::shared_ptr<CaptureLogSink> _sink;
  bool _consoleBefore;
};

// Removes <color...> and </color> tags.
std::string StripColorTags(std::string_view text);
// Replaces known colour tags with ANSI escape sequences.
std::string ColorTagsToAnsi(std::string_view text);

}  // namespace sumfire::engine
