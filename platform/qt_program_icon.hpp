#pragma once

// The program icon painted with Qt at any size, from the shapes of program_icon.hpp.

#include <QImage>

namespace epr::platform {

QImage programIconImage(int size);

}  // namespace epr::platform
