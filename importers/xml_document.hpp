#pragma once

// XML text as spectrometer software writes it (Magnettech's files): elements with their
// attributes and the first run of text inside each, in one table of elements that point into
// the text. Declarations, comments, processing instructions and a document type are passed
// over; CDATA is text. The number of elements and the nesting are bounded, so that no file can
// exhaust the memory.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace epr::importers {

inline constexpr std::size_t kMaxXmlElements = 1u << 16;
inline constexpr std::size_t kMaxXmlDepth = 256;

struct XmlAttribute {
    std::string_view name;
    std::string_view value;  // as written, entities not decoded
};

struct XmlElement {
    std::string_view name;
    std::vector<XmlAttribute> attributes;
    std::string_view text;  // the first run of text directly inside, as written
    std::vector<std::uint32_t> children;
};

class XmlDocument {
  public:
    // Parses `text`, which must outlive the document; nothing and the reason when it is no
    // well-formed XML.
    static std::optional<XmlDocument> parse(std::string_view text, std::string* reason);

    const XmlElement& root() const { return elements_.front(); }
    // The first child of `parent` named `name`, or nullptr.
    const XmlElement* child(const XmlElement& parent, std::string_view name) const;
    // Every child of `parent` named `name`, in their order.
    std::vector<const XmlElement*> children(const XmlElement& parent, std::string_view name) const;

  private:
    std::vector<XmlElement> elements_;
};

// The value of the attribute `name`, entities decoded, or nothing.
std::optional<std::string> xmlAttribute(const XmlElement& element, std::string_view name);

// `raw` with the five named entities and character references decoded.
std::string decodeXmlText(std::string_view raw);

}  // namespace epr::importers
