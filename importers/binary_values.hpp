#pragma once

// Numbers stored one after another in a spectrometer's binary data file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace epr::importers {

enum class ByteOrder { big, little };

enum class ValueType {
    float64,
    float32,
    int32,
    int16,
};

std::size_t valueSize(ValueType type);

// The unsigned number of `size` (1 ... 8) bytes at byte `offset` of `data`, which must hold
// them.
std::uint64_t unsignedAt(std::string_view data, std::size_t offset, std::size_t size,
                         ByteOrder order);

// Value `index` (from 0) of `data`, which must hold it.
double decodeValueAt(std::string_view data, std::size_t index, ValueType type, ByteOrder order);

// The first `count` values of `data` as doubles, or nothing when `data` holds fewer.
std::optional<std::vector<double>> decodeValues(std::string_view data, std::size_t count,
                                                ValueType type, ByteOrder order);

// The 1-based position of the first value that is not finite, or 0 when all are.
std::size_t firstNonFinite(const std::vector<double>& values);

}  // namespace epr::importers
