// The local date and time of the posix backend; the text form is "dd.mm.yyyy hh:mm:ss".
#pragma once

#include "platform/clock.h"

namespace ferrolin::posix {

class PosixClock final : public Clock {
public:
    DateTime Now() override;
    std::string DateTimeText(DateTime when) override;
};

}  // namespace ferrolin::posix
