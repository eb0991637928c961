#include "importers/xml_document.hpp"

#include <charconv>

namespace epr::importers {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameEnd(char c) {
    return isBlank(c) || c == '=' || c == '/' || c == '>' || c == '<' || c == '"' || c == '\'';
}

class XmlParser {
  public:
    explicit XmlParser(std::string_view text) : text_(text) {}

    bool parse(std::vector<XmlElement>& elements) {
        if (text_.starts_with("\xEF\xBB\xBF")) {
            position_ = 3;
        }
        while (position_ < text_.size()) {
            if (text_[position_] != '<') {
                const std::size_t end = text_.find('<', position_);
                const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
                addText(elements, text_.substr(position_, stop - position_));
                position_ = stop;
                continue;
            }
            if (!parseMarkup(elements)) {
                return false;
            }
        }
        if (elements.empty()) {
            return fail("no element");
        }
        if (!open_.empty()) {
            return fail("<" + std::string(elements[open_.back()].name) + "> is not closed");
        }
        return true;
    }

    std::string reason() const { return reason_; }

  private:
    bool fail(const std::string& why) {
        if (reason_.empty()) {
            reason_ = "not well-formed XML (" + why + ")";
        }
        return false;
    }

    void addText(std::vector<XmlElement>& elements, std::string_view run) {
        if (open_.empty()) {
            return;
        }
        XmlElement& element = elements[open_.back()];
        if (element.text.empty() && run.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            element.text = run;
        }
    }

    // Skips to just after `end`; false when the text has none.
    bool skipPast(std::string_view end, const char* what) {
        const std::size_t found = text_.find(end, position_);
        if (found == std::string_view::npos) {
            return fail(std::string(what) + " without its end");
        }
        position_ = found + end.size();
        return true;
    }

    bool parseMarkup(std::vector<XmlElement>& elements) {
        const std::string_view rest = text_.substr(position_);
        if (rest.starts_with("<?")) {
            return skipPast("?>", "a processing instruction");
        }
        if (rest.starts_with("<!--")) {
            return skipPast("-->", "a comment");
        }
        if (rest.starts_with("<![CDATA[")) {
            position_ += 9;
            const std::size_t start = position_;
            if (!skipPast("]]>", "a CDATA section")) {
                return false;
            }
            addText(elements, text_.substr(start, position_ - 3 - start));
            return true;
        }
        if (rest.starts_with("<!")) {
            const std::size_t bracket = rest.find('[');
            const std::size_t close = rest.find('>');
            return bracket < close ? skipPast("]>", "a document type")
                                   : skipPast(">", "a declaration");
        }
        if (rest.starts_with("</")) {
            position_ += 2;
            const std::string_view name = readName();
            skipBlanks();
            if (position_ >= text_.size() || text_[position_] != '>') {
                return fail("a closing tag without '>'");
            }
            ++position_;
            if (open_.empty() || elements[open_.back()].name != name) {
                return fail("</" + std::string(name) + "> closes no open element");
            }
            open_.pop_back();
            return true;
        }
        return parseStartTag(elements);
    }

    std::string_view readName() {
        const std::size_t start = position_;
        while (position_ < text_.size() && !isNameEnd(text_[position_])) {
            ++position_;
        }
        return text_.substr(start, position_ - start);
    }

    void skipBlanks() {
        while (position_ < text_.size() && isBlank(text_[position_])) {
            ++position_;
        }
    }

    bool parseStartTag(std::vector<XmlElement>& elements) {
        if (open_.empty() && !elements.empty()) {
            return fail("a second root element");
        }
        if (elements.size() >= kMaxXmlElements) {
            return fail("more than " + std::to_string(kMaxXmlElements) + " elements");
        }
        if (open_.size() >= kMaxXmlDepth) {
            return fail("nesting deeper than " + std::to_string(kMaxXmlDepth));
        }
        ++position_;
        XmlElement element;
        element.name = readName();
        if (element.name.empty()) {
            return fail("a tag without a name");
        }
        while (true) {
            skipBlanks();
            if (position_ >= text_.size()) {
                return fail("<" + std::string(element.name) + " without its '>'");
            }
            const char c = text_[position_];
            if (c == '>' ||
                (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '>')) {
                position_ += c == '>' ? 1 : 2;
                const auto index = static_cast<std::uint32_t>(elements.size());
                if (!open_.empty()) {
                    elements[open_.back()].children.push_back(index);
                }
                elements.push_back(std::move(element));
                if (c == '>') {
                    open_.push_back(index);
                }
                return true;
            }
            XmlAttribute attribute;
            attribute.name = readName();
            skipBlanks();
            if (attribute.name.empty() || position_ >= text_.size() || text_[position_] != '=') {
                return fail("an attribute of <" + std::string(element.name) + "> without a value");
            }
            ++position_;
            skipBlanks();
            if (position_ >= text_.size() ||
                (text_[position_] != '"' && text_[position_] != '\'')) {
                return fail("an attribute value without quotes");
            }
            const char quote = text_[position_++];
            const std::size_t end = text_.find(quote, position_);
            if (end == std::string_view::npos) {
                return fail("an attribute value without its closing quote");
            }
            attribute.value = text_.substr(position_, end - position_);
            position_ = end + 1;
            element.attributes.push_back(attribute);
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::vector<std::uint32_t> open_;
    std::string reason_;
};

}  // namespace

std::optional<XmlDocument> XmlDocument::parse(std::string_view text, std::string* reason) {
    XmlDocument document;
    XmlParser parser(text);
    if (!parser.parse(document.elements_)) {
        if (reason != nullptr) {
            *reason = parser.reason();
        }
        return std::nullopt;
    }
    return document;
}

const XmlElement* XmlDocument::child(const XmlElement& parent, std::string_view name) const {
    for (const std::uint32_t index : parent.children) {
        if (elements_[index].name == name) {
            return &elements_[index];
        }
    }
    return nullptr;
}

std::vector<const XmlElement*> XmlDocument::children(const XmlElement& parent,
                                                     std::string_view name) const {
    std::vector<const XmlElement*> found;
    for (const std::uint32_t index : parent.children) {
        if (elements_[index].name == name) {
            found.push_back(&elements_[index]);
        }
    }
    return found;
}

std::optional<std::string> xmlAttribute(const XmlElement& element, std::string_view name) {
    for (const XmlAttribute& attribute : element.attributes) {
        if (attribute.name == name) {
            return decodeXmlText(attribute.value);
        }
    }
    return std::nullopt;
}

std::string decodeXmlText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const std::size_t semicolon = raw[k] == '&' ? raw.find(';', k) : std::string_view::npos;
        if (semicolon == std::string_view::npos || semicolon - k > 10) {
            out += raw[k];
            continue;
        }
        const std::string_view entity = raw.substr(k + 1, semicolon - k - 1);
        std::optional<char> named;
        if (entity == "lt") {
            named = '<';
        } else if (entity == "gt") {
            named = '>';
        } else if (entity == "amp") {
            named = '&';
        } else if (entity == "quot") {
            named = '"';
        } else if (entity == "apos") {
            named = '\'';
        }
        if (named) {
            out += *named;
            k = semicolon;
            continue;
        }
        if (entity.size() >= 2 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            unsigned code = 0;
            const auto [stop, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (error == std::errc() && stop == digits.data() + digits.size() && code < 0x80) {
                out += static_cast<char>(code);
                k = semicolon;
                continue;
            }
        }
        out += raw[k];
    }
    return out;
}

}  // namespace epr::importers
