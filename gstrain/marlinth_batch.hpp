#pragma once

#include "eprsim/batch.hpp"

namespace epr::gstrain {

const batch::Program& marlinthBatch();

}  // namespace epr::gstrain
