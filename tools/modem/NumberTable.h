// Where a dialled number leads: a small text file, one number a line, then its target
// and options:
//
//     # number     target            options
//     555-0100     demo              delay=2
//     555-0199     bbs.example.org:23
//     555-0111     busy
//     555-0122     no-answer         delay=5
//     555-0133     demo              drop=2000 rate=2400
//
// Targets: "demo" (the built-in demo mailbox), "busy", "no-answer", or host:port (a
// telnet connection; the option "raw" makes it a plain TCP one). Options: delay=N
// seconds before the outcome (default 1), drop=N bytes after which the carrier drops,
// rate=N for the CONNECT message. Numbers compare by their digits and letters only, so
// "555-0100" and "5550100" are one number. A dial string holding ":" is a host:port.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace yax::modem {

enum class TargetKind { Demo, Busy, NoAnswer, Tcp };

struct Target {
    TargetKind Kind = TargetKind::Demo;
    std::string Host;
    std::string Port;
    bool Telnet = true;
    int DelaySeconds = 1;
    long DropAfter = 0;   // 0 = never
    long Rate = 0;        // 0 = the line's own rate
};

struct NumberEntry {
    std::string Number;   // normalised
    Target Where;
};

// Digits, letters, "*" and "#" of a dial string, with the leading tone or pulse letter
// and the dial modifiers (",", "W", "@", "!", ";") removed.
std::string NormalNumber(const std::string& dial);

// Parses the file's text; bad lines are reported into errors ("line 3: ...").
std::vector<NumberEntry> ParseNumberTable(const std::string& text, std::vector<std::string>& errors);

// A target text ("demo", "host:port", ...) with its options; nothing when it is not one.
std::optional<Target> ParseTarget(const std::vector<std::string>& words, std::string& error);

// The target of a dial string: host:port directly, else the table's entry.
std::optional<Target> Lookup(const std::vector<NumberEntry>& table, const std::string& dial);

} // namespace yax::modem
