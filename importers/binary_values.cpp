#include "importers/binary_values.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace epr::importers {

namespace {

// The unsigned number of `size` bytes at `bytes` in the given order.
std::uint64_t readUnsigned(const char* bytes, std::size_t size, ByteOrder order) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t index = order == ByteOrder::big ? k : size - 1 - k;
        word = (word << 8) | static_cast<unsigned char>(bytes[index]);
    }
    return word;
}

double decodeOne(const char* bytes, ValueType type, ByteOrder order) {
    switch (type) {
        case ValueType::float64:
            return std::bit_cast<double>(readUnsigned(bytes, 8, order));
        case ValueType::float32:
            return static_cast<double>(
                std::bit_cast<float>(static_cast<std::uint32_t>(readUnsigned(bytes, 4, order))));
        case ValueType::int32:
            return static_cast<double>(std::bit_cast<std::int32_t>(
                static_cast<std::uint32_t>(readUnsigned(bytes, 4, order))));
        case ValueType::int16:
            return static_cast<double>(std::bit_cast<std::int16_t>(
                static_cast<std::uint16_t>(readUnsigned(bytes, 2, order))));
    }
    return 0.0;
}

}  // namespace

std::uint64_t unsignedAt(std::string_view data, std::size_t offset, std::size_t size,
                         ByteOrder order) {
    return readUnsigned(data.data() + offset, size, order);
}

std::size_t valueSize(ValueType type) {
    switch (type) {
        case ValueType::float64:
            return 8;
        case ValueType::float32:
        case ValueType::int32:
            return 4;
        case ValueType::int16:
            return 2;
    }
    return 8;
}

double decodeValueAt(std::string_view data, std::size_t index, ValueType type, ByteOrder order) {
    return decodeOne(data.data() + index * valueSize(type), type, order);
}

std::optional<std::vector<double>> decodeValues(std::string_view data, std::size_t count,
                                                ValueType type, ByteOrder order) {
    const std::size_t size = valueSize(type);
    if (count > data.size() / size) {
        return std::nullopt;
    }
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = decodeOne(data.data() + i * size, type, order);
    }
    return values;
}

std::size_t firstNonFinite(const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            return i + 1;
        }
    }
    return 0;
}

}  // namespace epr::importers
