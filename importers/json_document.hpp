#pragma once

// JSON text as spectrometer software exports it (Adani's and CIQTEK's files), parsed into one
// flat table of values that point into the text: objects, arrays, numbers, strings, true,
// false and null. The nesting depth and the number of values are bounded, so that no file can
// exhaust the stack or the memory.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace epr::importers {

enum class JsonKind : std::uint8_t { null, boolean, number, string, array, object };

// The deepest nesting and the most values a document may hold.
inline constexpr int kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonValues = std::size_t{1} << 21;

struct JsonNode {
    JsonKind kind = JsonKind::null;
    bool truth = false;  // of a boolean
    double number = 0.0;
    std::uint32_t keyStart = 0;  // the member's name in the text, escapes as written
    std::uint32_t keyLength = 0;
    std::uint32_t textStart = 0;  // a string's characters in the text, escapes as written
    std::uint32_t textLength = 0;
    std::uint32_t firstChild = 0;   // 1 + the index of the first element or member; 0: none
    std::uint32_t nextSibling = 0;  // 1 + the index of the next one; 0: none
    std::uint32_t childCount = 0;
};

class JsonDocument;

// A value of a document, or none (a member or element that is not there): every accessor of
// none gives none.
class JsonValue {
  public:
    JsonValue() = default;
    JsonValue(const JsonDocument* document, std::uint32_t index)
        : document_(document), index_(index) {}

    bool present() const { return document_ != nullptr; }
    std::optional<JsonKind> kind() const;
    // A number, or a string that holds one number and nothing else ("9.801978").
    std::optional<double> number() const;
    // A string with its escapes decoded.
    std::optional<std::string> text() const;
    // The member named `key` of an object (the first of that name).
    JsonValue member(std::string_view key) const;
    // The elements of an array, or the members of an object, in their order.
    std::vector<JsonValue> elements() const;
    std::size_t size() const;

  private:
    const JsonNode* node() const;
    const JsonDocument* document_ = nullptr;
    std::uint32_t index_ = 0;
};

class JsonDocument {
  public:
    // Parses `text`, which must outlive the document; nothing and the reason when it is no
    // JSON text.
    static std::optional<JsonDocument> parse(std::string_view text, std::string* reason);

    JsonValue root() const { return JsonValue(this, 0); }
    std::string_view text() const { return text_; }
    const std::vector<JsonNode>& nodes() const { return nodes_; }

  private:
    std::string_view text_;
    std::vector<JsonNode> nodes_;
    friend class JsonParser;
};

// The characters of a JSON string as written (between its quotes), escapes decoded; invalid
// escapes are kept as written.
std::string decodeJsonString(std::string_view raw);

}  // namespace epr::importers
