#include "importers/json_document.hpp"

#include <charconv>
#include <cmath>

#include "shell/number_text.hpp"

namespace epr::importers {

class JsonParser {
  public:
    JsonParser(std::string_view text, JsonDocument& document) : text_(text), document_(document) {}

    bool parseDocument() {
        skipBlanks();
        if (!parseValue(0)) {
            return false;
        }
        skipBlanks();
        if (position_ != text_.size()) {
            return fail("text after the end of the JSON value");
        }
        return true;
    }

    std::string reason() const { return reason_; }

  private:
    bool fail(const std::string& why) {
        if (reason_.empty()) {
            reason_ = "not JSON (" + why + " at byte " + std::to_string(position_ + 1) + ")";
        }
        return false;
    }

    void skipBlanks() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                            text_[position_] == '\n' || text_[position_] == '\r')) {
            ++position_;
        }
    }

    // Adds a node and returns its index, or nothing when the document is full.
    std::optional<std::uint32_t> addNode(JsonKind kind) {
        if (document_.nodes_.size() >= kMaxJsonValues) {
            fail("more than " + std::to_string(kMaxJsonValues) + " values");
            return std::nullopt;
        }
        document_.nodes_.push_back(JsonNode{});
        document_.nodes_.back().kind = kind;
        return static_cast<std::uint32_t>(document_.nodes_.size() - 1);
    }

    // A string's characters after its opening quote; the position ends after the closing one.
    bool scanString(std::uint32_t& start, std::uint32_t& length) {
        const std::size_t first = position_;
        while (position_ < text_.size() && text_[position_] != '"') {
            if (static_cast<unsigned char>(text_[position_]) < 0x20) {
                return fail("a control character in a string");
            }
            position_ += text_[position_] == '\\' ? 2 : 1;
        }
        if (position_ >= text_.size()) {
            return fail("a string without its closing quote");
        }
        start = static_cast<std::uint32_t>(first);
        length = static_cast<std::uint32_t>(position_ - first);
        ++position_;
        return true;
    }

    bool parseLiteral(std::string_view word, JsonKind kind, bool truth) {
        if (text_.substr(position_, word.size()) != word) {
            return fail("an unknown word");
        }
        position_ += word.size();
        const auto index = addNode(kind);
        if (!index) {
            return false;
        }
        document_.nodes_[*index].truth = truth;
        return true;
    }

    bool parseNumber() {
        const char* begin = text_.data() + position_;
        const char* end = text_.data() + text_.size();
        if (*begin != '-' && (*begin < '0' || *begin > '9')) {
            return fail("no value");
        }
        double value = 0.0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || !std::isfinite(value)) {
            return fail("a number beyond double precision");
        }
        position_ += static_cast<std::size_t>(stop - begin);
        const auto index = addNode(JsonKind::number);
        if (!index) {
            return false;
        }
        document_.nodes_[*index].number = value;
        return true;
    }

    // Elements or members up to `close`; each member's name comes before its value.
    bool parseContainer(std::uint32_t container, char close, bool members, int depth) {
        ++position_;
        skipBlanks();
        std::uint32_t previous = 0;
        if (position_ < text_.size() && text_[position_] == close) {
            ++position_;
            return true;
        }
        while (true) {
            std::uint32_t keyStart = 0;
            std::uint32_t keyLength = 0;
            if (members) {
                if (position_ >= text_.size() || text_[position_] != '"') {
                    return fail("a member without a name");
                }
                ++position_;
                if (!scanString(keyStart, keyLength)) {
                    return false;
                }
                skipBlanks();
                if (position_ >= text_.size() || text_[position_] != ':') {
                    return fail("a member name without ':'");
                }
                ++position_;
                skipBlanks();
            }
            const auto child = static_cast<std::uint32_t>(document_.nodes_.size());
            if (!parseValue(depth + 1)) {
                return false;
            }
            JsonNode& node = document_.nodes_[child];
            node.keyStart = keyStart;
            node.keyLength = keyLength;
            if (previous == 0) {
                document_.nodes_[container].firstChild = child + 1;
            } else {
                document_.nodes_[previous - 1].nextSibling = child + 1;
            }
            previous = child + 1;
            ++document_.nodes_[container].childCount;
            skipBlanks();
            if (position_ < text_.size() && text_[position_] == ',') {
                ++position_;
                skipBlanks();
                continue;
            }
            if (position_ < text_.size() && text_[position_] == close) {
                ++position_;
                return true;
            }
            return fail(members ? "an object without its closing '}'"
                                : "an array without its closing ']'");
        }
    }

    bool parseValue(int depth) {
        if (depth > kMaxJsonDepth) {
            return fail("nesting deeper than " + std::to_string(kMaxJsonDepth));
        }
        if (position_ >= text_.size()) {
            return fail("the text ends where a value should be");
        }
        switch (text_[position_]) {
            case '{':
            case '[': {
                const bool members = text_[position_] == '{';
                const auto index = addNode(members ? JsonKind::object : JsonKind::array);
                return index && parseContainer(*index, members ? '}' : ']', members, depth);
            }
            case '"': {
                ++position_;
                std::uint32_t start = 0;
                std::uint32_t length = 0;
                if (!scanString(start, length)) {
                    return false;
                }
                const auto index = addNode(JsonKind::string);
                if (!index) {
                    return false;
                }
                document_.nodes_[*index].textStart = start;
                document_.nodes_[*index].textLength = length;
                return true;
            }
            case 't':
                return parseLiteral("true", JsonKind::boolean, true);
            case 'f':
                return parseLiteral("false", JsonKind::boolean, false);
            case 'n':
                return parseLiteral("null", JsonKind::null, false);
            default:
                return parseNumber();
        }
    }

    std::string_view text_;
    JsonDocument& document_;
    std::size_t position_ = 0;
    std::string reason_;
};

std::optional<JsonDocument> JsonDocument::parse(std::string_view text, std::string* reason) {
    if (text.size() >= 0xffffffffu) {
        if (reason != nullptr) {
            *reason = "not JSON (too large)";
        }
        return std::nullopt;
    }
    JsonDocument document;
    document.text_ = text;
    JsonParser parser(text, document);
    if (!parser.parseDocument()) {
        if (reason != nullptr) {
            *reason = parser.reason();
        }
        return std::nullopt;
    }
    return document;
}

const JsonNode* JsonValue::node() const {
    return document_ == nullptr ? nullptr : &document_->nodes()[index_];
}

std::optional<JsonKind> JsonValue::kind() const {
    const JsonNode* n = node();
    return n == nullptr ? std::nullopt : std::optional<JsonKind>(n->kind);
}

std::optional<double> JsonValue::number() const {
    const JsonNode* n = node();
    if (n == nullptr) {
        return std::nullopt;
    }
    if (n->kind == JsonKind::number) {
        return n->number;
    }
    if (n->kind == JsonKind::string) {
        std::string_view digits = document_->text().substr(n->textStart, n->textLength);
        while (!digits.empty() && digits.front() == ' ') {
            digits.remove_prefix(1);
        }
        while (!digits.empty() && digits.back() == ' ') {
            digits.remove_suffix(1);
        }
        return parseWholeNumber(digits);
    }
    return std::nullopt;
}

std::optional<std::string> JsonValue::text() const {
    const JsonNode* n = node();
    if (n == nullptr || n->kind != JsonKind::string) {
        return std::nullopt;
    }
    return decodeJsonString(document_->text().substr(n->textStart, n->textLength));
}

JsonValue JsonValue::member(std::string_view key) const {
    const JsonNode* n = node();
    if (n == nullptr || n->kind != JsonKind::object) {
        return {};
    }
    for (std::uint32_t child = n->firstChild; child != 0;
         child = document_->nodes()[child - 1].nextSibling) {
        const JsonNode& member = document_->nodes()[child - 1];
        if (document_->text().substr(member.keyStart, member.keyLength) == key) {
            return JsonValue(document_, child - 1);
        }
    }
    return {};
}

std::vector<JsonValue> JsonValue::elements() const {
    std::vector<JsonValue> values;
    const JsonNode* n = node();
    if (n == nullptr || (n->kind != JsonKind::array && n->kind != JsonKind::object)) {
        return values;
    }
    values.reserve(n->childCount);
    for (std::uint32_t child = n->firstChild; child != 0;
         child = document_->nodes()[child - 1].nextSibling) {
        values.emplace_back(document_, child - 1);
    }
    return values;
}

std::size_t JsonValue::size() const {
    const JsonNode* n = node();
    return n == nullptr ? 0 : n->childCount;
}

namespace {

void appendUtf8(std::string& out, std::uint32_t code) {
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

std::optional<std::uint32_t> hexCode(std::string_view digits) {
    std::uint32_t code = 0;
    const auto [stop, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, 16);
    if (error != std::errc() || stop != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return code;
}

}  // namespace

std::string decodeJsonString(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] != '\\' || k + 1 >= raw.size()) {
            out += raw[k];
            continue;
        }
        const char escaped = raw[++k];
        switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                const auto code = k + 4 < raw.size() ? hexCode(raw.substr(k + 1, 4)) : std::nullopt;
                if (!code) {
                    out += "\\u";
                    break;
                }
                appendUtf8(out, *code);
                k += 4;
                break;
            }
            default:
                out += escaped;
                break;
        }
    }
    return out;
}

}  // namespace epr::importers
