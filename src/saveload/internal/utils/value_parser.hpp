/*
 * Converts C++ values to a text with a type tag and back, choosing the code for each type at
 * compile time. ToSection takes both parts from ValueTraits; for a record that leads to JsonField,
 * which recurses through the fields. Lists and maps are first turned into containers of sections,
 * so each element carries its own text and tag, and those containers are values themselves.
 * Reading goes through JsonReader, and each FromText here writes its target only on success.
 */
#pragma once
// Text forms and type tags of stored values.
//
// Every value type that can be stored has ValueTraits<T>: a fixed type tag, the text form
// (ValueString) and the JSON form used when the value sits inside a record or a container.
// - booleans "True"/"False"; integers in decimal; floats in their shortest round-trip form;
//   texts as themselves;
// - records (RecordTraits<T>, below): compact JSON of their stored fields in declaration order;
// - lists (SaveableArray<T>) and maps (SaveableDict<K,V>) of values.
// Saveable objects are never values: they are stored by reference.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <vector>

#include "saveload/internal/saveable_value_section.hpp"
#include "saveload/internal/utils/insertion_ordered_map.hpp"
#include "saveload/internal/utils/json_reader.hpp"
#include "saveload/internal/utils/json_text.hpp"
#include "saveload/saveable.hpp"

namespace Orlo::SaveLoadSystem::Internal::Utils {

using Json = nlohmann::ordered_json;

// ---- number texts -----------------------------------------------------------------------

template <typename F>
std::string FloatToText(F value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

template <typename F>
bool TextToFloat(std::string_view text, F& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  // std::from_chars does not accept a leading plus sign, so it is stepped over first.
  if (*first == '+') ++first;
  F value{};
  auto result = std::from_chars(first, text.data() + text.size(), value);
  // The parse must reach the end of the text: "1.5x" stops at the x and is refused. Leading spaces
  // fail as well.
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
  out = value;
  return true;
}

template <typename I>
bool TextToInteger(std::string_view text, I& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  if (*first == '+') ++first;
  I value{};
  // The range is that of the target type: "300" fails for an 8-bit unsigned integer, and "-1"
  // fails for every unsigned type.
  auto result = std::from_chars(first, text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
  out = value;
  return true;
}

// ---- records ----------------------------------------------------------------------------

// One stored field of a record: its JSON name and member pointer.
template <typename Owner, typename Member>
struct RecordField {
  // Only the pointer is kept, so the name must live as long as the field table; a string literal
  // does.
  const char* name;
  Member Owner::*pointer;
};

// Lets the compiler deduce the owner and member types, so a Fields tuple can mix members of
// different types.
template <typename Owner, typename Member>
constexpr RecordField<Owner, Member> Field(const char* name, Member Owner::*pointer) {
  return {name, pointer};
}

// Specialise for each record type:
//   template <> struct RecordTraits<X> {
//     static constexpr const char* Tag = "X";
//     static constexpr auto Fields = std::make_tuple(Field("A", &X::A), ...);
//   };
// Records with private stored fields befriend their RecordTraits specialisation.
template <typename T>
struct RecordTraits;

// A type counts as a record only when its RecordTraits has both Tag and Fields. The specialisation
// must be declared before the first use of the type here, or the answer is already fixed as false.
template <typename T, typename = void>
struct IsRecord : std::false_type {};
template <typename T>
struct IsRecord<T, std::void_t<decltype(RecordTraits<T>::Tag), decltype(RecordTraits<T>::Fields)>>
    : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// JSON form of a field value. Read returns false (and leaves the target alone) when the JSON
// does not hold a value of that type. Floats are written in their shortest round-trip form.
template <typename T>
struct JsonField {
  // Appends the compact JSON of the value.
  static void Append(std::string& out, const T& value) {
    // The branch order matters: bool is an arithmetic type too, and without this earlier test it
    // would reach the number branch.
    if constexpr (std::is_same_v<T, bool>) {
      out += value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
      AppendJsonNumber(out, value);
    } else if constexpr (std::is_enum_v<T>) {
      AppendJsonNumber(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
      AppendJsonString(out, value);
    } else if constexpr (IsOptional<T>::value) {
      // An empty optional is written as null, which Read turns back into an empty one.
      if (!value) {
        out += "null";
      } else {
        JsonField<typename T::value_type>::Append(out, *value);
      }
    } else if constexpr (IsVector<T>::value) {
      out.push_back('[');
      bool first = true;
      for (const auto& element : value) {
        if (!first) out.push_back(',');
        first = false;
        JsonField<typename T::value_type>::Append(out, element);
      }
      out.push_back(']');
    } else if constexpr (IsRecord<T>::value) {
      out.push_back('{');
      bool first = true;
      // Unpacks the field tuple and runs the lambda once per field, left to right, which fixes the
      // member order. Fields A = 1 and B = "x" give {"A":1,"B":"x"}.
      std::apply(
          [&](const auto&... fields) {
            (
                [&] {
                  if (!first) out.push_back(',');
                  first = false;
                  AppendJsonString(out, fields.name);
                  out.push_back(':');
                  JsonField<std::remove_cvref_t<decltype(value.*(fields.pointer))>>::Append(
                      out, value.*(fields.pointer));
                }(),
                ...);
          },
          RecordTraits<T>::Fields);
      out.push_back('}');
    } else {
      // The condition depends on T, so it fails only when this branch is instantiated, that is,
      // for an unsupported type.
      static_assert(sizeof(T) == 0, "type has no stored JSON form");
    }
  }

  static bool Read(const JsonNode& json, T& out) {
    using Kind = JsonNode::Kind;
    if constexpr (std::is_same_v<T, bool>) {
      // There is no conversion between kinds: the number 1 and the string "true" are both refused.
      if (json.kind != Kind::Bool) return false;
      out = json.boolean;
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (json.kind != Kind::Number) return false;
      // JsonReader has already checked the number's form, so what remains to fail here is a value
      // outside the range of double.
      double value = 0;
      auto result = std::from_chars(json.text.data(), json.text.data() + json.text.size(), value);
      if (result.ec != std::errc{}) return false;
      out = static_cast<T>(value);
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      // Only whole-number texts; a number with a fraction or exponent is not an integer.
      if (json.kind != Kind::Number || json.text.find_first_of(".eE") != std::string::npos)
        return false;
      T value{};
      auto result = std::from_chars(json.text.data(), json.text.data() + json.text.size(), value);
      // A value too large for T, or a negative one for an unsigned T, is refused and not wrapped.
      if (result.ec != std::errc{} || result.ptr != json.text.data() + json.text.size())
        return false;
      out = value;
      return true;
    } else if constexpr (std::is_enum_v<T>) {
      // Goes through the integer branch, so the number must fit the underlying type. It is not
      // compared with the named enumerators.
      std::underlying_type_t<T> raw{};
      if (!JsonField<std::underlying_type_t<T>>::Read(json, raw)) return false;
      out = static_cast<T>(raw);
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (json.kind != Kind::String) return false;
      out = json.text;
      return true;
    } else if constexpr (IsOptional<T>::value) {
      // Null means empty and counts as success. A value of the wrong kind is a failure and leaves
      // the optional as it was.
      if (json.kind == Kind::Null) {
        out.reset();
        return true;
      }
      typename T::value_type inner{};
      if (!JsonField<typename T::value_type>::Read(json, inner)) return false;
      out = std::move(inner);
      return true;
    } else if constexpr (IsVector<T>::value) {
      if (json.kind != Kind::Array) return false;
      T result;
      result.reserve(json.elements.size());
      for (const auto& element : json.elements) {
        typename T::value_type item{};
        // The result is ignored so that a bad element keeps its place with a default value:
        // [1,"x",3] read as integers gives 1, 0, 3. Later elements therefore keep their positions.
        JsonField<typename T::value_type>::Read(element, item);
        result.push_back(std::move(item));
      }
      out = std::move(result);
      return true;
    } else if constexpr (IsRecord<T>::value) {
      if (json.kind != Kind::Object) return false;
      // Missing or mistyped fields keep their defaults: older files stay readable.
      std::apply(
          [&](const auto&... fields) {
            (
                [&] {
                  // The lookup goes by name, so the order of members in the JSON does not matter
                  // and unknown members are skipped. A nested record is read in place, one field
                  // at a time.
                  if (const JsonNode* field = json.Find(fields.name))
                    JsonField<std::remove_cvref_t<decltype(out.*(fields.pointer))>>::Read(
                        *field, out.*(fields.pointer));
                }(),
                ...);
          },
          RecordTraits<T>::Fields);
      return true;
    } else {
      static_assert(sizeof(T) == 0, "type has no stored JSON form");
    }
  }
};

// ---- value traits -----------------------------------------------------------------------

template <typename T, typename = void>
struct ValueTraits {
  static constexpr bool kDefined = false;
};

template <>
struct ValueTraits<bool> {
  static constexpr bool kDefined = true;
  static std::string Tag() { return "bool"; }
  static std::string ToText(bool v) { return v ? "True" : "False"; }
  static bool FromText(std::string_view text, bool& out) {
    // Only the input is lowered, so the word passed in must be lower case. "TRUE" matches, but
    // "true " does not because the lengths differ.
    auto equalsIgnoreCase = [&](std::string_view word) {
      if (text.size() != word.size()) return false;
      for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
      }
      return true;
    };
    if (equalsIgnoreCase("true")) {
      out = true;
      return true;
    }
    if (equalsIgnoreCase("false")) {
      out = false;
      return true;
    }
    return false;
  }
};

// The tags name the width and signedness, not the C++ type, so they stay the same where the basic
// types differ in size. long long is listed separately because the 64-bit typedef may be long
// instead.
template <typename T>
constexpr const char* IntegerTag() {
  if constexpr (std::is_same_v<T, std::int8_t>) return "int8";
  if constexpr (std::is_same_v<T, std::uint8_t>) return "uint8";
  if constexpr (std::is_same_v<T, std::int16_t>) return "int16";
  if constexpr (std::is_same_v<T, std::uint16_t>) return "uint16";
  if constexpr (std::is_same_v<T, std::int32_t>) return "int32";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "uint32";
  if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, long long>) return "int64";
  if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned long long>)
    return "uint64";
  // Reached for an integer type with no entry above, such as wchar_t. The static_assert in
  // ValueTraits turns this into a compile error.
  return nullptr;
}

// bool has its own specialisation and would be ambiguous here. Plain char is left out and so is
// not a value type.
template <typename T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                       !std::is_same_v<T, char>>> {
  static constexpr bool kDefined = true;
  static_assert(IntegerTag<T>() != nullptr, "integer type without a tag");
  static std::string Tag() { return IntegerTag<T>(); }
  // Small integers are promoted to int first, so an int8_t of 65 gives "65" and not a letter.
  static std::string ToText(T v) { return std::to_string(v); }
  static bool FromText(std::string_view text, T& out) { return TextToInteger(text, out); }
};

template <>
struct ValueTraits<float> {
  static constexpr bool kDefined = true;
  static std::string Tag() { return "float32"; }
  static std::string ToText(float v) { return FloatToText(v); }
  static bool FromText(std::string_view text, float& out) { return TextToFloat(text, out); }
};

template <>
struct ValueTraits<double> {
  static constexpr bool kDefined = true;
  static std::string Tag() { return "float64"; }
  static std::string ToText(double v) { return FloatToText(v); }
  static bool FromText(std::string_view text, double& out) { return TextToFloat(text, out); }
};

template <>
struct ValueTraits<std::string> {
  static constexpr bool kDefined = true;
  static std::string Tag() { return "string"; }
  static std::string ToText(const std::string& v) { return v; }
  // Any text is valid, the empty one included, so this cannot report failure.
  static bool FromText(std::string_view text, std::string& out) {
    out = std::string(text);
    return true;
  }
};

template <typename T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr bool kDefined = true;
  using Underlying = std::underlying_type_t<T>;
  // The tag names only the underlying type: an enum over int32 gives "enum:int32". Two enums with
  // the same underlying type share a tag, and changing that type changes the tag.
  static std::string Tag() { return std::string("enum:") + ValueTraits<Underlying>::Tag(); }
  static std::string ToText(T v) { return std::to_string(static_cast<Underlying>(v)); }
  // Accepts every number that fits the underlying type, including one with no enumerator.
  static bool FromText(std::string_view text, T& out) {
    Underlying raw{};
    if (!TextToInteger(text, raw)) return false;
    out = static_cast<T>(raw);
    return true;
  }
};

template <typename T>
struct ValueTraits<T, std::enable_if_t<IsRecord<T>::value>> {
  static constexpr bool kDefined = true;
  static std::string Tag() { return RecordTraits<T>::Tag; }
  // The text is a whole JSON object, so it is escaped once more when the section holding it is
  // written as JSON.
  static std::string ToText(const T& v) {
    std::string text;
    JsonField<T>::Append(text, v);
    return text;
  }
  static bool FromText(std::string_view text, T& out) {
    JsonNode json;
    if (!JsonReader::Parse(text, json) || !json.IsObject()) return false;
    // Starts from a default record, so fields absent from the text get their defaults and not
    // whatever the caller's object held.
    T value{};
    if (!JsonField<T>::Read(json, value)) return false;
    out = std::move(value);
    return true;
  }
};

// Whether T is a saveable object or a handle to one (never a value).
template <typename T>
struct IsSaveableHandle : std::false_type {};
template <typename T>
struct IsSaveableHandle<std::shared_ptr<T>> : std::is_base_of<ISaveable, T> {};
template <typename T>
struct IsSaveableHandle<std::weak_ptr<T>> : std::is_base_of<ISaveable, T> {};
template <typename T>
struct IsSaveableHandle<T*> : std::is_base_of<ISaveable, T> {};

// References and const are stripped first, so the answer is the same for T, const T& and T&&. A
// class derived from ISaveable counts as well as a handle to one.
template <typename T>
constexpr bool IsSaveableType = std::is_base_of_v<ISaveable, std::remove_cvref_t<T>> ||
                                IsSaveableHandle<std::remove_cvref_t<T>>::value;

template <typename T>
constexpr bool IsValueType = ValueTraits<T>::kDefined;

// ---- sections -----------------------------------------------------------------------------

inline void AppendSection(std::string& out, const SaveableValueSection& section) {
  out += "{\"ValueString\":";
  AppendJsonString(out, section.ValueString);
  out += ",\"ValueType\":";
  AppendJsonString(out, section.ValueType);
  out.push_back('}');
}

// Accepts null so that callers can pass the result of Find without testing it. Both members must
// be strings, and the target is untouched otherwise. The strings are copied because the node is
// const.
inline bool SectionFromNode(const JsonNode* node, SaveableValueSection& out) {
  if (!node || !node->IsObject()) return false;
  const JsonNode* text = node->Find("ValueString");
  const JsonNode* type = node->Find("ValueType");
  if (!text || !type || !text->IsString() || !type->IsString()) return false;
  out.ValueString = text->text;
  out.ValueType = type->text;
  return true;
}

// The common entry point for single values. The type is chosen by the template argument alone.
class PrimitiveToValueParserUtility {
 public:
  template <typename T>
  static SaveableValueSection ToSection(const T& value) {
    // The stored tag comes from the static type T, so the explicit argument in calls such as
    // ToSection<K> decides it.
    return SaveableValueSection{ToJSON(value), ValueTraits<T>::Tag()};
  }
  template <typename T>
  static std::string ToJSON(const T& value) {
    return ValueTraits<T>::ToText(value);
  }
  // False when the text does not parse as a T.
  template <typename T>
  static bool FromJSON(std::string_view valueString, T& out) {
    return ValueTraits<T>::FromText(valueString, out);
  }
};

// ---- containers ---------------------------------------------------------------------------

template <typename T>
struct SaveableArray {
  std::vector<SaveableValueSection> Items;

  static SaveableArray From(const std::vector<T>& values) {
    SaveableArray array;
    array.Items.reserve(values.size());
    for (const auto& value : values)
      array.Items.push_back(PrimitiveToValueParserUtility::ToSection(value));
    return array;
  }
  // An element whose text does not parse as a T becomes T's default.
  static std::vector<T> To(const SaveableArray& array) {
    std::vector<T> values;
    values.reserve(array.Items.size());
    for (const auto& section : array.Items) {
      // A fresh default each time, which a failed FromJSON leaves unchanged. The list keeps its
      // length: "1", "x", "3" as integers give 1, 0, 3.
      T value{};
      PrimitiveToValueParserUtility::FromJSON(section.ValueString, value);
      values.push_back(std::move(value));
    }
    return values;
  }
};

// Key and value each carry a tag, so keys need not be strings.
struct DictItem {
  SaveableValueSection KeySection;
  SaveableValueSection ValueSection;
};

template <typename K, typename V>
struct SaveableDict {
  std::vector<DictItem> Items;

  // Works for any map with size() and pair iteration, and Items follows its iteration order: key
  // order for std::map, first-added order for InsertionOrderedMap.
  template <typename Map>
  static SaveableDict From(const Map& map) {
    SaveableDict dict;
    dict.Items.reserve(map.size());
    for (const auto& [key, value] : map)
      dict.Items.push_back(DictItem{PrimitiveToValueParserUtility::ToSection<K>(key),
                                    PrimitiveToValueParserUtility::ToSection<V>(value)});
    return dict;
  }
  // Entries whose key does not parse are dropped; a value that does not parse is V's default.
  static InsertionOrderedMap<K, V> To(const SaveableDict& dict) {
    InsertionOrderedMap<K, V> map;
    map.reserve(dict.Items.size());
    for (const auto& item : dict.Items) {
      K key{};
      // A default key in place of a bad one could overwrite a real entry, so the pair is skipped.
      if (!PrimitiveToValueParserUtility::FromJSON(item.KeySection.ValueString, key)) continue;
      V value{};
      PrimitiveToValueParserUtility::FromJSON(item.ValueSection.ValueString, value);
      // If a key occurs twice, the later value wins but stays at the position of the first.
      map.Set(key, std::move(value));
    }
    return map;
  }
};

// Makes the container a value type itself, so containers can nest. The tag nests with them, as in
// SaveableArray<SaveableArray<int32>>.
template <typename T>
struct ValueTraits<SaveableArray<T>> {
  static constexpr bool kDefined = true;
  static std::string Tag() { return "SaveableArray<" + ValueTraits<T>::Tag() + ">"; }
  // Concatenates the sections in order, and an empty array gives {"Items":[]}.
  static std::string ToText(const SaveableArray<T>& array) {
    std::string text = "{\"Items\":[";
    for (std::size_t i = 0; i < array.Items.size(); ++i) {
      if (i > 0) text.push_back(',');
      AppendSection(text, array.Items[i]);
    }
    text += "]}";
    return text;
  }
  static bool FromText(std::string_view text, SaveableArray<T>& out) {
    JsonNode json;
    if (!JsonReader::Parse(text, json) || !json.IsObject()) return false;
    const JsonNode* items = json.Find("Items");
    if (!items || !items->IsArray()) return false;
    SaveableArray<T> result;
    result.Items.reserve(items->elements.size());
    for (const auto& element : items->elements) {
      SaveableValueSection section;
      // One malformed section fails the whole array. This is stricter than To, which tolerates an
      // element whose text does not parse as T but still needs a proper section around it.
      if (!SectionFromNode(&element, section)) return false;
      result.Items.push_back(std::move(section));
    }
    out = std::move(result);
    return true;
  }
};

template <typename K, typename V>
struct ValueTraits<SaveableDict<K, V>> {
  static constexpr bool kDefined = true;
  // Both element tags take part, so a dictionary from string to int32 has the tag
  // SaveableDict<string,int32>.
  static std::string Tag() {
    return "SaveableDict<" + ValueTraits<K>::Tag() + "," + ValueTraits<V>::Tag() + ">";
  }
  static std::string ToText(const SaveableDict<K, V>& dict) {
    std::string text = "{\"Items\":[";
    for (std::size_t i = 0; i < dict.Items.size(); ++i) {
      if (i > 0) text.push_back(',');
      // The punctuation is written by hand, so the member names must match those that FromText
      // looks up below.
      text += "{\"KeySection\":";
      AppendSection(text, dict.Items[i].KeySection);
      text += ",\"ValueSection\":";
      AppendSection(text, dict.Items[i].ValueSection);
      text.push_back('}');
    }
    text += "]}";
    return text;
  }
  // Checks structure only: each item must be an object with two well-formed sections. Repeated and
  // unparsable keys pass here and are dealt with in To.
  static bool FromText(std::string_view text, SaveableDict<K, V>& out) {
    JsonNode json;
    if (!JsonReader::Parse(text, json) || !json.IsObject()) return false;
    const JsonNode* items = json.Find("Items");
    if (!items || !items->IsArray()) return false;
    SaveableDict<K, V> result;
    result.Items.reserve(items->elements.size());
    for (const auto& element : items->elements) {
      DictItem item;
      if (!element.IsObject() || !SectionFromNode(element.Find("KeySection"), item.KeySection) ||
          !SectionFromNode(element.Find("ValueSection"), item.ValueSection))
        return false;
      result.Items.push_back(std::move(item));
    }
    // Reached only when every item was read, so a failure leaves the caller's dictionary
    // unchanged.
    out = std::move(result);
    return true;
  }
};

}  // namespace Orlo::SaveLoadSystem::Internal::Utils
