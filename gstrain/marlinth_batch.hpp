#pragma once

#include "batch/batch.hpp"

namespace epr::gstrain {

const batch::Program& marlinthBatch();

}  // namespace epr::gstrain
