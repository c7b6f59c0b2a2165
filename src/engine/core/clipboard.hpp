#pragma once
// The system clipboard as an application service. The window backend connects the real one;
// without it (headless runs, tests) the text is kept in memory.

#include <functional>
#include <string>

#include "engine/core/application.hpp"

namespace sumfire::engine {

class Clipboard {
 public:
  static Clipboard& Of(Application& app) { return app.EnsureService<Clipboard>(); }

  // False when the system refused the text (it is then not kept either).
  bool SetText(const std::string& text);
  std::string GetText() const;

  // The system's clipboard (the window backend).
  void Connect(std::function<bool(const std::string&)> set, std::function<std::string()> get) {
    _set = std::move(set);
    _get = std::move(get);
  }

 private:
  std::function<bool(const std::string&)> _set;
  std::function<std::string()> _get;
  std::string _text;
};

}  // namespace sumfire::engine
