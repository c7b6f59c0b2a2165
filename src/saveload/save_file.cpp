/*
 * Turns save data into the text of a save file and back, checking on the way in that the content
 * still matches its integrity value. BuildFileText derives that value from the content text, puts
 * both into the wrapper and encodes the wrapper; ReadFileText undoes these steps in reverse and
 * derives the value again. Both use GetEncryptionPassword, so changing its result makes existing
 * files fail the check. ReadPasswordFromStart extracts the stored value without checking it.
 */
#include "saveload/save_file.hpp"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace Orlo::SaveLoadSystem::SaveFileFormat {
namespace {

bool IsBase64Char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

bool IsAsciiSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  // Each 3 bytes, or part of 3, become 4 characters, and EVP_EncodeBlock adds a closing NUL, hence
  // the extra byte: 4 bytes need 4 * 2 + 1 = 9, which the resize below cuts to 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  // EVP_EncodeBlock takes an int length; save files stay far below that.
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  // An editor or a copy tool may add a final newline or spaces; they carry no data.
  while (!text.empty() && IsAsciiSpace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  if (text.empty()) return std::string();
  if (text.size() % 4 != 0) return std::nullopt;
  // Only the last two characters may be padding, and the check below skips just those: "QQ=="
  // passes, while "Q=Q=" fails at its second character.
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  for (std::size_t i = 0; i < text.size() - padding; ++i)
    if (!IsBase64Char(static_cast<unsigned char>(text[i]))) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (written < 0 || static_cast<std::size_t>(written) < padding) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes: for "QQ==" it returns 3, and 3 - 2
  // leaves the single byte "A".
  out.resize(static_cast<std::size_t>(written) - padding);
  return out;
}

std::string Md5UpperHex(std::string_view first, std::string_view second) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // Feeding both parts to one digest equals hashing them joined, without building that string. If
  // a step fails the result is empty, and the pointer still frees the context.
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), first.data(), first.size()) != 1 ||
      EVP_DigestUpdate(context.get(), second.data(), second.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
    return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half goes first, so 0xAF gives "AF".
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

std::string Encode(std::string_view text, EncodingType encoding) {
  switch (encoding) {
    case EncodingType::None:
      return std::string(text);
    case EncodingType::Base64:
      return Base64Encode(text);
  }
  sumfire::engine::Log::Error(
      sumfire::engine::Format("Encryption type {0} not supported!", static_cast<int>(encoding)));
  return std::string(text);
}

std::optional<std::string> Decode(std::string_view text, EncodingType encoding) {
  switch (encoding) {
    case EncodingType::None:
      return std::string(text);
    case EncodingType::Base64:
      return Base64Decode(text);
  }
  // Passing the text through mirrors Encode, so text written under an unsupported value still
  // reads back.
  sumfire::engine::Log::Error(
      sumfire::engine::Format("Decryption type {0} not supported!", static_cast<int>(encoding)));
  return std::string(text);
}

// The digest covers exact bytes, so pass the content text as stored, not JSON built again from the
// data. With Base64 the 32 digits become 4 * 11 = 44 characters; with None they stay 32.
std::string GetEncryptionPassword(std::string_view fileText, EncodingType encoding) {
  std::string encoded = Encode(fileText, encoding);
  return Encode(Md5UpperHex(encoded, fileText), encoding);
}

std::string BuildFileText(const Internal::SaveData& data, EncodingType encoding,
                          std::string* password) {
  Internal::SaveFileWrapper wrapper;
  wrapper.SafeFileText = Internal::SaveDataToJson(data);
  wrapper.SaveFilePassword = GetEncryptionPassword(wrapper.SafeFileText, encoding);
  if (password) *password = wrapper.SaveFilePassword;
  return Encode(Internal::SaveFileWrapperToJson(wrapper), encoding);
}

std::optional<std::string> ReadPasswordFromStart(std::string_view start, EncodingType encoding) {
  std::string decoded;
  if (encoding == EncodingType::Base64) {
    // Whole groups of four decode on their own; a shorter file is decoded as a whole.
    auto text = Base64Decode(start.substr(0, start.size() / 4 * 4));
    if (!text) return std::nullopt;
    decoded = std::move(*text);
  } else {
    decoded = std::string(start);
  }
  // This must match the wrapper's JSON byte for byte: the field comes first, with no spaces.
  static constexpr std::string_view kOpening = R"({"SaveFilePassword":")";
  if (decoded.rfind(kOpening, 0) != 0) return std::nullopt;
  // Hexadecimal digits and Base64 characters include no quote, so the next quote ends the value.
  // With Base64 that is decoded byte 21 + 44 + 1 = 66, within the 96 that PASSWORD_PREFIX_BYTES
  // yields (128 / 4 * 3).
  const std::size_t end = decoded.find('"', kOpening.size());
  if (end == std::string::npos) return std::nullopt;
  return decoded.substr(kOpening.size(), end - kOpening.size());
}

ReadResult ReadFileText(std::string_view fileText, EncodingType encoding) {
  ReadResult result;
  std::optional<std::string> decoded = Decode(fileText, encoding);
  if (!decoded) {
    result.Reason = "not Base64";
    return result;
  }
  Internal::SaveFileWrapper wrapper;
  if (!Internal::SaveFileWrapperFromJson(*decoded, wrapper, result.Reason)) return result;
  // This comes before the content is parsed, so SaveDataFromJson gets only text that matches its
  // integrity value.
  if (wrapper.SaveFilePassword != GetEncryptionPassword(wrapper.SafeFileText, encoding)) {
    result.Reason = "integrity mismatch";
    return result;
  }
  if (!Internal::SaveDataFromJson(wrapper.SafeFileText, result.Data, result.Reason)) return result;
  result.ContentText = std::move(wrapper.SafeFileText);
  result.Password = std::move(wrapper.SaveFilePassword);
  result.Ok = true;
  return result;
}

}  // namespace Orlo::SaveLoadSystem::SaveFileFormat
