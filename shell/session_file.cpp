#include "shell/session_file.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace epr {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> Session::value(std::string_view name) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->name == name) {
            return it->value;
        }
    }
    return std::nullopt;
}

void Session::add(std::string name, std::string value) {
    entries.push_back({std::move(name), std::move(value)});
}

std::string sessionText(const Session& session) {
    std::string text = std::string(kSessionHeading) + " " + std::to_string(session.version) + "\n";
    text += "program = " + session.program + "\n";
    for (const SessionEntry& entry : session.entries) {
        if (!hasLineBreak(entry.name) && !hasLineBreak(entry.value)) {
            text += entry.name + " = " + entry.value + "\n";
        }
    }
    return text;
}

SessionReading readSessionText(std::string_view text, std::string_view program) {
    const auto lineEnd = text.find('\n');
    const std::string_view heading = trimmed(text.substr(0, lineEnd));
    const std::string_view prefix = kSessionHeading;
    if (heading.substr(0, prefix.size()) != prefix || heading.size() <= prefix.size() ||
        heading[prefix.size()] != ' ') {
        return {std::nullopt, "not a session file (its first line is not \"" +
                                  std::string(kSessionHeading) + " " +
                                  std::to_string(kSessionVersion) + "\")"};
    }
    const std::string_view number = trimmed(heading.substr(prefix.size()));
    int version = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), version);
    if (error != std::errc() || end != number.data() + number.size() || version < 1) {
        return {std::nullopt, "not a session file (no version on its first line)"};
    }
    if (version > kSessionVersion) {
        return {std::nullopt, "a session of version " + std::to_string(version) +
                                  ", newer than this program reads (" +
                                  std::to_string(kSessionVersion) + ")"};
    }
    Session session;
    session.version = version;
    std::size_t at = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    int lineNumber = 1;
    while (at < text.size()) {
        const auto next = text.find('\n', at);
        const std::string_view line =
            trimmed(text.substr(at, next == std::string_view::npos ? text.npos : next - at));
        at = next == std::string_view::npos ? text.size() : next + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto equals = line.find('=');
        const std::string_view name =
            equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(0, equals));
        if (name.empty()) {
            return {std::nullopt, "line " + std::to_string(lineNumber) + " is not NAME = VALUE"};
        }
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (name == "program") {
            session.program = std::string(value);
        } else {
            session.add(std::string(name), std::string(value));
        }
    }
    if (session.program.empty()) {
        return {std::nullopt, "the session names no program"};
    }
    if (session.program != program) {
        return {std::nullopt,
                "a session of " + session.program + ", not of " + std::string(program)};
    }
    return {std::move(session), {}};
}

SessionReading readSessionFile(const std::filesystem::path& path, std::string_view program) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
        return {std::nullopt, "cannot read " + path.string()};
    }
    if (size > kLargestSessionBytes) {
        return {std::nullopt, path.filename().string() + " is too large for a session"};
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        return {std::nullopt, "cannot read " + path.string()};
    }
    return readSessionText(text, program);
}

std::string sessionPathOf(const std::filesystem::path& file, const std::filesystem::path& session) {
    std::error_code error;
    const auto absoluteFile = std::filesystem::absolute(file, error).lexically_normal();
    const auto folder = std::filesystem::absolute(session, error).lexically_normal().parent_path();
    const auto relative = absoluteFile.lexically_relative(folder);
    if (error || relative.empty() || *relative.begin() == "..") {
        return absoluteFile.string();
    }
    return relative.string();
}

std::filesystem::path resolvedSessionPath(std::string_view kept,
                                          const std::filesystem::path& session) {
    const std::filesystem::path path(kept);
    return path.is_absolute() ? path : session.parent_path() / path;
}

std::optional<std::string> fileChecksum(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 0x100000001b3ULL;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return "fnv1a64:" + std::string(text);
}

std::optional<std::string> sessionFileWarning(const std::filesystem::path& path,
                                              const std::optional<std::string>& checksum) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return "the measured file " + path.string() + " is missing: not loaded";
    }
    if (checksum && fileChecksum(path) != checksum) {
        return "the measured file " + path.filename().string() +
               " has changed since the session was saved";
    }
    return std::nullopt;
}

std::string roundTripNumber(double value) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

}  // namespace epr
