// libFuzzer target: a text table, read as a field/intensity file and by its first column.

#include "fuzz/fuzz_checks.hpp"
#include "importers/text_table_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    epr::fuzz::checkReading(epr::importers::readTextTable(text));
    epr::importers::TextReadOptions firstColumn;
    firstColumn.column = 1;
    firstColumn.fieldUnit = epr::importers::FieldUnit::millitesla;
    epr::fuzz::checkReading(epr::importers::readTextTable(text, firstColumn));
    return 0;
}
