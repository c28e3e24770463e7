// Packets as the remote side would send them, and the packets our side wrote, read
// back, for the memory-line tests.
#pragma once

#include "plugins/kermit/KermitPacket.h"
#include "plugins/kermit/KermitReader.h"

#include <string>
#include <vector>

namespace yax::test {

struct SeenPacket {
    char Type;
    int Seq;
    std::string Data;
    int Len;   // the LEN character's value (0 for a long packet)
};

// One packet in the basic format (type-1 check, CR).
std::string RemotePacket(char type, int seq, const std::string& data, int checkType = 1, bool longOk = false);
// A basic Send-Init (the six fields) with MAXL maxl, or with the extensions offered
// (long packets, CRC, and a sliding window when window > 1).
std::string RemoteInitData(int maxl = 94, bool extensions = false, int window = 1);
// Every packet in the bytes our side wrote; packets after our Send-Init or its ACK are
// read with laterCheck.
std::vector<SeenPacket> ReadBack(const std::string& bytes, int laterCheck = 1);

} // namespace yax::test
