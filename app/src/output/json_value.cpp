/*
 * Parses JSON text into a tree of JsonValue and quotes strings for output. Parser is a recursive
 * descent over one view of the text: Document asks Value for the single top-level value, Value
 * picks the reader by the first character, and Array and Object call Value again for what they
 * hold. The readers share the position at_, which only moves forward, and stop at the first
 * failure, whose reason and byte offset Document reports.
 */
#include "app/output/json_value.h"

#include <cstdio>

namespace kova_app {

// A linear search in the order of the text. Object keeps duplicate names, so the first of them is
// the one found.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::optional<JsonValue> Document(std::string* error) {
    JsonValue v;
    if (Value(v, 0)) {
      Space();
      if (at_ == s_.size()) return v;
      Fail("text after the value");
    }
    if (error != nullptr) *error = "at byte " + std::to_string(failedAt_) + ": " + why_;
    return std::nullopt;
  }

 private:
  // Bounds the recursion, so that deeply nested text gives an error instead of exhausting the
  // stack. The top-level value has depth 0; a value at depth 64 is still read, one at 65 is
  // refused.
  static constexpr int kMaxDepth = 64;

  // Keeps the first reason and its position. It returns false so that a reader can fail in one
  // expression, as in `Eat(']') || Fail(...)`.
  bool Fail(const char* why) {
    if (why_.empty()) {
      why_ = why;
      failedAt_ = at_;
    }
    return false;
  }
  void Space() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t'))
      ++at_;
  }
  // Skips white space even when it then returns false, so a failure after it is reported at the
  // next real character.
  bool Eat(char c) {
    Space();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // substr shortens itself at the end of the text, so "tru" compares unequal without reading past
  // it. In "truex" the word matches and the x is left for the caller to refuse.
  bool Word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return Fail("not a JSON value");
    at_ += w.size();
    return true;
  }

  bool Value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    Space();
    if (at_ >= s_.size()) return Fail("the text ends where a value should be");
    const char c = s_[at_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::kString;
      return String(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = JsonValue::Kind::kBool;
      v.boolean = c == 't';
      return Word(v.boolean ? "true" : "false");
    }
    // Sets no kind: v is freshly constructed at each call of Value, and null leaves it that way.
    if (c == 'n') return Word("null");
    return Number(v);
  }

  bool Number(JsonValue& v) {
    const size_t start = at_;
    auto digits = [&] {
      const size_t from = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    if (!digits()) return Fail("not a JSON value");
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      if (!digits()) return Fail("a number without digits after its point");
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!digits()) return Fail("a number without digits in its exponent");
    }
    v.kind = JsonValue::Kind::kNumber;
    // The number stays as it was spelled, so no precision is lost here: "1.50e3" is kept as those
    // six characters, and converting it is up to the reader of the value.
    v.text = std::string(s_.substr(start, at_ - start));
    return true;
  }

  // Appends the code point in one to four bytes. U+20AC takes the third branch: 0xE0 | 2, 0x80 | 2
  // and 0x80 | 0x2C give E2 82 AC.
  static void Utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Hex4(unsigned& code) {
    // Checked once for all four digits, so the loop may index the text without a test of its own.
    if (at_ + 4 > s_.size()) return Fail("a short \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[at_++];
      code <<= 4;
      if (h >= '0' && h <= '9')
        code |= unsigned(h - '0');
      else if (h >= 'a' && h <= 'f')
        code |= unsigned(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        code |= unsigned(h - 'A' + 10);
      else
        return Fail("a bad \\u escape");
    }
    return true;
  }

  bool String(std::string& out) {
    // The caller has seen the quote at at_ and skipped any space before it; String checks neither.
    ++at_;  // the opening quote
    while (true) {
      if (at_ >= s_.size()) return Fail("a string without its closing quote");
      const char c = s_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return Fail("a string without its closing quote");
      const char e = s_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00 && s_.substr(at_, 2) == "\\u") {
            at_ += 2;
            unsigned low = 0;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low >= 0xE000) return Fail("a bad surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          Utf8(out, code);
          break;
        }
        default:
          return Fail("a bad escape in a string");
      }
    }
  }

  bool Array(JsonValue& v, int depth) {
    ++at_;
    v.kind = JsonValue::Kind::kArray;
    if (Eat(']')) return true;
    // After a comma a value must follow: in "[1,]" Value meets the bracket and fails. Nested calls
    // grow only the element's own lists, so the reference to back() stays valid while it is
    // filled.
    do {
      v.items.emplace_back();
      if (!Value(v.items.back(), depth + 1)) return false;
    } while (Eat(','));
    return Eat(']') || Fail("expected ',' or ']'");
  }

  bool Object(JsonValue& v, int depth) {
    ++at_;
    v.kind = JsonValue::Kind::kObject;
    if (Eat('}')) return true;
    do {
      Space();
      if (at_ >= s_.size() || s_[at_] != '"') return Fail("expected a member name");
      std::string name;
      if (!String(name)) return false;
      if (!Eat(':')) return Fail("expected ':'");
      // The member is added before its value is read, so that the value is built in place.
      v.members.emplace_back(std::move(name), JsonValue{});
      if (!Value(v.members.back().second, depth + 1)) return false;
    } while (Eat(','));
    return Eat('}') || Fail("expected ',' or '}'");
  }

  // A view, so the text has to outlive the parser; the values get copies of their strings.
  std::string_view s_;
  size_t at_ = 0;
  std::string why_;
  size_t failedAt_ = 0;
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
  return Parser(text).Document(error);
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace kova_app
