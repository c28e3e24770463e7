// The received streams the terminal benchmarks run on, made the same every time
// from a fixed seed: plain text lines, and the output of an ANSI mailbox (a colour
// change every few characters, cursor positioning, code page 437 blocks and boxes,
// erase to end of line), text scrolling inside a scrolling region, and very short lines
// (one to three characters).
#pragma once

#include <cstddef>
#include <string>

namespace yax::bench {

std::string PlainStream(std::size_t bytes);
std::string AnsiBbsStream(std::size_t bytes);
std::string RegionStream(std::size_t bytes);
std::string ShortLineStream(std::size_t bytes);

// The stream of the given name ("plain", "ansi", "region" or "short"), or an empty one.
std::string NamedStream(const std::string& name, std::size_t bytes);

} // namespace yax::bench
