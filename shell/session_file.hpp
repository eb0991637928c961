#pragma once

// A session: what a window holds, as one text file a person can read and the batch can run
// (extension .eprsession, MIME type application/x-eprsuite-session). The first line is
// "eprsuite-session 1" (the format's version), then one "NAME = VALUE" a line: "program =
// pellion", every described parameter in the batch's spelling of its value, each measured file
// as "file.TAG = PATH" (relative to the session's folder where it lies below it) with
// "file.TAG.checksum = fnv1a64:HEX", and the window's own entries ("shown = simulation").
// Blank lines and lines that start with '#' are passed over.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace epr {

inline constexpr int kSessionVersion = 1;
inline constexpr std::string_view kSessionHeading = "eprsuite-session";
inline constexpr std::string_view kSessionExtension = "eprsession";
inline constexpr std::string_view kSessionMimeType = "application/x-eprsuite-session";
// A session is a few kilobytes; a file beyond this is not one.
inline constexpr std::uintmax_t kLargestSessionBytes = 1 << 20;

struct SessionEntry {
    std::string name;
    std::string value;
    friend bool operator==(const SessionEntry&, const SessionEntry&) = default;
};

struct Session {
    int version = kSessionVersion;
    std::string program;                // the program list's name: "pellion"
    std::vector<SessionEntry> entries;  // in the file's order, "program" aside

    // The last value given for `name`, or nothing.
    std::optional<std::string> value(std::string_view name) const;
    void add(std::string name, std::string value);
};

// The file's text. A value with a line break cannot be written and is left out.
std::string sessionText(const Session& session);

struct SessionReading {
    std::optional<Session> session;
    std::string refusal;  // why there is none: "a session of brannock, not of pellion"
};

// Reads a session's text for `program`: refused when it is no session, of a newer version
// than this program reads, of another program, or has a line that is not NAME = VALUE.
SessionReading readSessionText(std::string_view text, std::string_view program);
// The same from a file (refused also when it cannot be read or is too large for a session).
SessionReading readSessionFile(const std::filesystem::path& path, std::string_view program);

// The measured file's name as the session keeps it: relative to the session's folder, else as
// an absolute path; and back.
std::string sessionPathOf(const std::filesystem::path& file, const std::filesystem::path& session);
std::filesystem::path resolvedSessionPath(std::string_view kept,
                                          const std::filesystem::path& session);

// "fnv1a64:" and the 64-bit FNV-1a hash of the file's bytes in hexadecimal; nothing when the
// file cannot be read.
std::optional<std::string> fileChecksum(const std::filesystem::path& path);

// What a measured file named in a session says when it is loaded: nothing when it is the one
// saved, else the warning ("missing", "changed since the session was saved").
std::optional<std::string> sessionFileWarning(const std::filesystem::path& path,
                                              const std::optional<std::string>& checksum);

// The shortest text of `value` that reads back as the same double.
std::string roundTripNumber(double value);

}  // namespace epr
