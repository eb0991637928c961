#pragma once

// A program's icon painted with Qt at any size, from the shapes of program_icon.hpp.

#include <QImage>

#include "platform/program_icon.hpp"

namespace epr::platform {

QImage programIconImage(const ProgramIconShape& shape, int size);

}  // namespace epr::platform
