#pragma once

// RapidJSON 1.1.0's stack adds an offset to its null pointer before its
// first allocation (Tencent/rapidjson#1724, fixed after that release), which
// clang's UndefinedBehaviorSanitizer stops on; its functions alone go
// without that check.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "buffered_output.h"
#include "common/number_text.h"

// A JSON object written as it is made, into the tool's buffered output.
// Strings come out byte for byte as nlohmann's dump (with
// error_handler_t::replace) writes them; numbers in the number text's JSON
// style, the shortest digits that read back, laid out as that dump lays
// them out.
namespace orvellan {

// The string quoted and escaped: ", \ and the controls below 0x20 (\b \t \n
// \f \r, else \u00xx); a byte sequence that is no UTF-8 becomes U+FFFD, one
// for each longest piece that could have begun a character.
void AppendJsonString(std::string& out, std::string_view utf8);

// The same for a text of the exchange file's code page (Windows-1252), whose
// bytes always make a character each.
void AppendJsonWindows1252(std::string& out, std::string_view bytes);
// The same without the quotes, for a string written in pieces.
void AppendJsonWindows1252Characters(std::string& out, std::string_view bytes);
// Where those characters are the bytes themselves (printable ASCII without
// " and \): copies the bytes to out and returns true; else false, out
// holding nothing of use.
bool CopyPlainJsonText(char* out, std::string_view bytes);


// The stream RapidJSON's Writer writes into.
class OutputStream {
 public:
  using Ch = char;
  explicit OutputStream(BufferedOutput& out) : out_(out) {}
  void Put(char c) { out_.Put(c); }
  void Flush() {}  // the buffer is flushed by its owner, not per object
  BufferedOutput& Output() { return out_; }

 private:
  BufferedOutput& out_;
};

class JsonWriter {
 public:
  explicit JsonWriter(BufferedOutput& out) : stream_(out), writer_(stream_) {}

  void StartObject() { writer_.StartObject(); }
  void EndObject() { writer_.EndObject(); }
  void StartArray() { writer_.StartArray(); }
  void EndArray() { writer_.EndArray(); }

  void Key(std::string_view utf8) { String(utf8); }
  void Null() { writer_.Null(); }
  void Bool(bool value) { writer_.Bool(value); }
  void Integer(long long value) { writer_.Int64(value); }
  // A number as it is; a computed one rounded to four decimals, since the
  // file's singles carry no more. A value that is no finite number is null.
  void Number(double value) { Number(value, number_style::kJson); }
  void Rounded(double value) { Number(value, number_style::kJsonRounded); }
  void String(std::string_view utf8) {
    scratch_.clear();
    AppendJsonString(scratch_, utf8);
    Raw(rapidjson::kStringType);
  }
  void Text(std::string_view windows1252) {
    scratch_.clear();
    AppendJsonWindows1252(scratch_, windows1252);
    Raw(rapidjson::kStringType);
  }
  // A reason as JSON gives it: {"kind": ..., "reason": ...}.
  void Reason(std::string_view kind, std::string_view words) {
    StartObject();
    Key("kind");
    String(kind);
    Key("reason");
    String(words);
    EndObject();
  }
  // A single as the shortest decimal that reads back to it.
  void Single(float value);
  enum Rounding { kExact, kRounded };
  void Optional(const std::optional<double>& value, Rounding rounding = kExact) {
    if (!value) {
      Null();
    } else if (rounding == kRounded) {
      Rounded(*value);
    } else {
      Number(*value);
    }
  }
  template <typename T>
  void Optional(const std::optional<T>& value) {
    if (!value) {
      Null();
    } else if constexpr (std::is_same_v<T, float>) {
      Single(*value);
    } else {
      Integer(*value);
    }
  }

  // Where an array's entries are written straight, between StartArray and
  // EndArray: a million copies of one entry cost a copy each, not the
  // Writer's character-by-character Put. The writer must hear of none of it.
  BufferedOutput& Output() { return stream_.Output(); }

 private:
  void Number(double value, const NumberStyle& style) {
    scratch_.clear();
    AppendNumberText(scratch_, value, style);
    // null is no number to the writer, whose state must still count a value.
    Raw(scratch_ == "null" ? rapidjson::kNullType : rapidjson::kNumberType);
  }
  // A key or value already in its JSON form; in an object the Writer's
  // state tells the one from the other.
  void Raw(rapidjson::Type type) { writer_.RawValue(scratch_.data(), scratch_.size(), type); }

  OutputStream stream_;
  rapidjson::Writer<OutputStream> writer_;
  std::string scratch_;
};

}  // namespace orvellan
