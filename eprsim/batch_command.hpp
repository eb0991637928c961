#pragma once

namespace epr::batch {

// The whole of `eprsim PROGRAM [NAME=VALUE ...] [options]`: runs the named program of the suite
// without a window and returns the exit status.
int runBatchCommand(int argc, char** argv);

}  // namespace epr::batch
