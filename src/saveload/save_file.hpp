#pragma once
// The three layers of a save file: the content text (SaveData as compact JSON), the wrapper
// (integrity value and content text, compact JSON) and the encoding (Base64 or none).
//
// The integrity value is the MD5 digest of the encoded content text followed by the content
// text, as 32 uppercase hexadecimal digits, encoded once more. It carries no secret: it detects
// damage and hand edits, not deliberate forgery.

#include <optional>
#include <string>
#include <string_view>

#include "saveload/internal/save_data.hpp"

namespace Orlo::SaveLoadSystem {

enum class EncodingType { None = 0, Base64 = 1 };

namespace SaveFileFormat {

std::string Base64Encode(std::string_view bytes);
// None when the text is not strict, padded Base64 (trailing ASCII white space is ignored).
std::optional<std::string> Base64Decode(std::string_view text);
std::string Md5UpperHex(std::string_view first, std::string_view second);

// Unsupported encodings log and pass the text unchanged.
std::string Encode(std::string_view text, EncodingType encoding);
// None when the text is not valid in that encoding.
std::optional<std::string> Decode(std::string_view text, EncodingType encoding);
std::string GetEncryptionPassword(std::string_view fileText, EncodingType encoding);

// The whole file for a capsule's save data; its integrity value into `password` when given.
std::string BuildFileText(const Internal::SaveData& data, EncodingType encoding,
                          std::string* password = nullptr);

struct ReadResult {
  bool Ok = false;
  // "not Base64", "not JSON" or "integrity mismatch" when not Ok.
  std::string Reason;
  Internal::SaveData Data;
  std::string ContentText;
  std::string Password;
};
ReadResult ReadFileText(std::string_view fileText, EncodingType encoding);

// How many bytes at the start of a file hold its integrity value in either encoding.
inline constexpr std::size_t PASSWORD_PREFIX_BYTES = 128;
// The integrity value written at the start of a file, read from its first bytes alone (the
// wrapper's first field); none when they do not have that shape.
std::optional<std::string> ReadPasswordFromStart(std::string_view start, EncodingType encoding);

}  // namespace SaveFileFormat
}  // namespace Orlo::SaveLoadSystem
