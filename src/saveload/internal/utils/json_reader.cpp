/*
 * Parses JSON text into a tree of JsonNode by recursive descent. One cursor moves forward through
 * the text: Value looks at the next character and hands over to the method for that kind, and
 * Object and Array call Value again for their contents. Each method returns false at the first
 * error, which ends the whole parse. Strings are unescaped and checked as UTF-8 on the way, while
 * numbers are checked for form and kept as text.
 */
#include "saveload/internal/utils/json_reader.hpp"

#include <cstdint>
#include <cstring>

namespace Orlo::SaveLoadSystem::Internal::Utils {

namespace detail {
// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
inline bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra = 0;
    std::uint32_t code = 0;
    // The lead byte's high bits give the number of continuation bytes, and its low bits start the
    // code. For C3 A9 the code starts as 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // The character needs extra + 1 bytes, so a three-byte lead with only two bytes left is
    // refused before anything past the end is read.
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // Each length has a smallest code it may carry. C0 80 decodes to 0, which fits in one byte, so
    // it is refused as overlong.
    if ((extra == 1 && code < 0x80) || (extra == 2 && code < 0x800) ||
        (extra == 3 && code < 0x10000) || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    p += extra + 1;
  }
  return true;
}
}  // namespace detail

namespace {

// Holds pointers into the caller's text, which must outlive the parser. After a failure the cursor
// and the output node are left partly advanced, so neither can be used to resume.
class Parser {
 public:
  explicit Parser(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

  bool Document(JsonNode& out) {
    if (_end - _p >= 3 && std::memcmp(_p, "\xEF\xBB\xBF", 3) == 0) _p += 3;  // a byte order mark
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    // The whole text must be used up, so a second value or stray characters after the first one
    // fail.
    return _p == _end;
  }

 private:
  void SkipSpace() {
    while (_p < _end && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r')) ++_p;
  }

  // Matches only the word itself. In "truex" it succeeds and the caller then fails on the x.
  bool Literal(const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(_end - _p) < n || std::memcmp(_p, word, n) != 0) return false;
    _p += n;
    return true;
  }

  // The depth is the number of containers around this value, and only an object or array adds to
  // it. The kind is set before the content is checked, so it means nothing when the result is
  // false.
  bool Value(JsonNode& out, int depth) {
    if (_p >= _end) return false;
    switch (*_p) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"':
        out.kind = JsonNode::Kind::String;
        return String(out.text);
      case 't':
        out.kind = JsonNode::Kind::Bool;
        out.boolean = true;
        return Literal("true");
      case 'f':
        out.kind = JsonNode::Kind::Bool;
        out.boolean = false;
        return Literal("false");
      case 'n':
        out.kind = JsonNode::Kind::Null;
        return Literal("null");
      // Every other character lands here, including a stray ']' or letter, and Number refuses it.
      default:
        out.kind = JsonNode::Kind::Number;
        return Number(out.text);
    }
  }

  bool Object(JsonNode& out, int depth) {
    // Bounds the recursion and so the stack use: 512 nested containers are accepted and the next
    // level is refused.
    if (depth > JsonReader::kMaxDepth) return false;
    out.kind = JsonNode::Kind::Object;
    ++_p;  // '{'
    SkipSpace();
    if (_p < _end && *_p == '}') {
      ++_p;
      return true;
    }
    while (true) {
      SkipSpace();
      // A key is required after each comma too, so a trailing comma as in {"a":1,} fails here.
      if (_p >= _end || *_p != '"') return false;
      std::string key;
      if (!String(key)) return false;
      SkipSpace();
      if (_p >= _end || *_p != ':') return false;
      ++_p;
      SkipSpace();
      // The member is added first and its value parsed in place, which avoids moving a finished
      // subtree. Repeated names are all kept, and Find picks among them.
      out.members.push_back(JsonMember{std::move(key), JsonNode{}});
      if (!Value(out.members.back().second, depth)) return false;
      SkipSpace();
      if (_p >= _end) return false;
      if (*_p == ',') {
        ++_p;
        continue;
      }
      if (*_p == '}') {
        ++_p;
        return true;
      }
      return false;
    }
  }

  bool Array(JsonNode& out, int depth) {
    if (depth > JsonReader::kMaxDepth) return false;
    out.kind = JsonNode::Kind::Array;
    ++_p;  // '['
    SkipSpace();
    if (_p < _end && *_p == ']') {
      ++_p;
      return true;
    }
    while (true) {
      SkipSpace();
      // After a trailing comma, as in [1,], this adds an element and Value then fails on the ']'.
      out.elements.emplace_back();
      if (!Value(out.elements.back(), depth)) return false;
      SkipSpace();
      if (_p >= _end) return false;
      if (*_p == ',') {
        ++_p;
        continue;
      }
      if (*_p == ']') {
        ++_p;
        return true;
      }
      return false;
    }
  }

  // Keeping the text leaves the choice of type to whoever reads the node, so a large 64-bit
  // integer does not lose digits by passing through a double.
  bool Number(std::string& out) {
    const char* start = _p;
    if (_p < _end && *_p == '-') ++_p;
    if (_p >= _end) return false;
    // A leading zero stands alone. For "01" only the 0 is taken, and the caller fails on the 1.
    if (*_p == '0') {
      ++_p;
    } else if (*_p >= '1' && *_p <= '9') {
      while (_p < _end && *_p >= '0' && *_p <= '9') ++_p;
    } else {
      return false;
    }
    if (_p < _end && *_p == '.') {
      ++_p;
      if (_p >= _end || *_p < '0' || *_p > '9') return false;
      while (_p < _end && *_p >= '0' && *_p <= '9') ++_p;
    }
    if (_p < _end && (*_p == 'e' || *_p == 'E')) {
      ++_p;
      if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
      if (_p >= _end || *_p < '0' || *_p > '9') return false;
      while (_p < _end && *_p >= '0' && *_p <= '9') ++_p;
    }
    out.assign(start, _p);
    return true;
  }

  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Hex4(std::uint32_t& code) {
    if (_end - _p < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      int v = HexValue(_p[i]);
      if (v < 0) return false;
      // Each digit shifts the earlier ones up by four bits, so "00e9" gives 0xE9.
      code = (code << 4) | static_cast<std::uint32_t>(v);
    }
    _p += 4;
    return true;
  }

  // Expects a code up to 0x10FFFF that is not a surrogate, which String ensures. For example,
  // 0x20AC takes the three-byte branch and becomes E2 82 AC.
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  bool String(std::string& out) {
    ++_p;  // opening quote
    out.clear();
    while (true) {
      // A run is the longest stretch that needs no unescaping. It is checked and appended in one
      // go.
      const char* run = _p;
      while (_p < _end) {
        const unsigned char c = static_cast<unsigned char>(*_p);
        // The byte is unsigned here so that values from 0x80 up are not negative and mistaken for
        // control characters.
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++_p;
      }
      if (_p >= _end) return false;
      const std::string_view chunk(run, static_cast<std::size_t>(_p - run));
      if (!detail::IsValidUtf8(chunk)) return false;
      out.append(chunk);
      const unsigned char c = static_cast<unsigned char>(*_p);
      if (c == '"') {
        ++_p;
        return true;
      }
      if (c < 0x20) return false;
      ++_p;  // backslash
      if (_p >= _end) return false;
      switch (*_p++) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          std::uint32_t code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
            _p += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            // A low half with no high half before it stands for no character.
            return false;
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
  }

  // A run split at a multi-byte character would fail the UTF-8 check; runs end only at ASCII
  // quotes, backslashes and control bytes, which never occur inside a multi-byte character.
  const char* _p;
  const char* _end;
};

}  // namespace

bool JsonReader::Parse(std::string_view text, JsonNode& out) {
  // Clears results of an earlier parse, since the parser only appends to members and elements.
  // When the result is false the node may hold part of a tree.
  out = JsonNode{};
  Parser parser(text);
  return parser.Document(out);
}

}  // namespace Orlo::SaveLoadSystem::Internal::Utils
