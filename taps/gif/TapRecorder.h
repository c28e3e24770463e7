// Writing down a tap's events as the packets came off the socket, one after the other,
// so that `tap_gif --dump` (and the tests) can replay a transfer later.
#pragma once

#include "taps/gif/TapFeed.h"

#include <iosfwd>
#include <string>

namespace yax::gif {

// Copies every event of the source into the file at path until the source ends. The
// file is written under a temporary name beside it and renamed when complete. Returns
// 0, or 1 with the reason on err.
int RecordEvents(TapEventSource& events, const std::string& path, std::ostream& err);

} // namespace yax::gif
