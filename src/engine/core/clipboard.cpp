/*
 * Routes text through the connected callbacks; a connected getter takes precedence over the stored
 * copy.
 */
#include "engine/core/clipboard.hpp"

namespace sumfire::engine {

bool Clipboard::SetText(const std::string& text) {
  // A refusal returns early, so the previously stored text stays.
  if (_set && !_set(text)) return false;
  _text = text;
  return true;
}

std::string Clipboard::GetText() const {
  return _get ? _get() : _text;
}

}  // namespace sumfire::engine
