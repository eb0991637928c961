#pragma once

// A program's icon painted with Qt at any size, from the shapes of program_icon.hpp.

#include <QImage>
#include <string_view>

namespace epr::platform {

QImage programIconImage(std::string_view program, int size);

}  // namespace epr::platform
