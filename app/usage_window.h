// The layout of the usage window Form1 (class TForm1): what the program does and its options.
#pragma once

#include "platform/user_interface.h"

namespace ferrolin {

WindowLayout UsageWindowLayout();

}  // namespace ferrolin
