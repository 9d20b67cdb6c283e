#pragma once

#include "platform/fs/text_file.h"

#include <cstdint>
#include <string>

namespace pingtool {

// The program-wide state of a ping run, set to its initial values before the main window
// exists and kept until the program ends.
struct RunState {
    int32_t RepeatCount = 1; // echo rounds per address in one run
    int32_t ClimbCount = 1;  // successive addresses one run walks through; 1: no climbing
    std::string CurrentHost; // host of the run's current round
    bool LogEnabled = false; // LogFile is open and result lines go to it
    std::string LogFileName; // the log file last chosen, offered again
    plat::fs::TextFile LogFile;
};

} // namespace pingtool
