#include "shell/dialog_fields.hpp"

namespace epr {

namespace {

// The largest magnitudes a float converts to a 32-bit integer exactly.
constexpr float kIntLimit = 2147483520.0f;

}  // namespace

std::optional<float> readRealField(const platform::DialogHost& host, int id) {
    return readRealFieldText(host.text(id));
}

void readRealFieldInto(const platform::DialogHost& host, int id, float& value) {
    if (const auto read = readRealField(host, id)) {
        value = *read;
    }
}

std::optional<int> readCountField(const platform::DialogHost& host, int id) {
    if (const auto read = readRealField(host, id);
        read && *read >= -kIntLimit && *read <= kIntLimit) {
        return static_cast<int>(*read);
    }
    return std::nullopt;
}

void readIntFieldInto(const platform::DialogHost& host, int id, int& value) {
    if (const auto read = readCountField(host, id)) {
        value = *read;
    }
}

void showFieldReason(platform::DialogHost& host, int id, std::string_view reason) {
    const std::string before = host.fieldMark(id);
    host.markField(id, reason);
    if (!reason.empty()) {
        host.setStatusText(reason);
    } else if (!before.empty() && host.statusText() == before) {
        host.setStatusText("");
    }
}

void writeRealField(platform::DialogHost& host, int id, float value, FieldFormatCode code,
                    std::span<const FieldFormatCode> offered) {
    host.setText(id, realFieldText(value, code, offered));
}

void writeIntField(platform::DialogHost& host, int id, int value, int width,
                   std::span<const int> offered) {
    host.setText(id, intFieldText(value, width, offered));
}

}  // namespace epr
