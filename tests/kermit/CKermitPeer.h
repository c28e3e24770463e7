// C-Kermit as the other side of a transfer: started on a device path of the simulated
// line in a directory of its own, with its console on nothing (so it reads no keys
// from the line) and its messages collected in a file.
#pragma once

#include <string>
#include <vector>

namespace yax::test {

class CKermitPeer {
public:
    CKermitPeer() = default;
    ~CKermitPeer();
    CKermitPeer(const CKermitPeer&) = delete;
    CKermitPeer& operator=(const CKermitPeer&) = delete;

    // kermit -Y -q -l device -b rate, then args. False when it could not start.
    bool Start(const std::string& device, long rate, const std::vector<std::string>& args, const std::string& dir);
    // The exit status; -1 when it had to be killed after timeoutMs.
    int Wait(int timeoutMs);
    std::string Messages() const;

private:
    int m_pid = -1;
    std::string m_log;
};

} // namespace yax::test
