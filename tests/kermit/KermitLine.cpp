#include "tests/kermit/KermitLine.h"

#include "serial/Port.h"

namespace yax::test {

LineFaults Line115200(long flipEvery, long dropEvery)
{
    LineFaults f;
    f.Baud = 115200;
    f.FlipEvery = flipEvery;
    f.DropEvery = dropEvery;
    return f;
}

KermitLine::KermitLine(const LineFaults& toPeer, const LineFaults& fromPeer, unsigned seed)
    : Line(toPeer, fromPeer, seed)
{
    if (!Rig.Opened() || !Line.Ok()) {
        m_why = "no line: " + Line.Error();
        return;
    }
    // The port driver moves from the rig's own pseudo-terminal to the simulated line.
    if (PortSwitch(Line.PathA()) != 0) {
        m_why = "cannot switch to " + Line.PathA();
        return;
    }
    Rig.Refill();
    if (kermit::KermitIntro(&Rig.Host, &Self) != 0 || kermit::KermitInit(&Rig.Host, &Self) != 0) {
        m_why = "the plug-in refused the host";
        return;
    }
    Settings().Timeout = 2;
    m_ready = true;
}

KermitLine::~KermitLine()
{
    kermit::KermitCleanup(&Rig.Host, &Self);
}

bool KermitLine::StartPeer(const std::vector<std::string>& args)
{
    return Peer.Start(Line.PathB(), 115200, args, PeerDir.Path());
}

int KermitLine::Send(const std::vector<std::string>& paths)
{
    std::vector<char*> list;
    for (const auto& p : paths)
        list.push_back(const_cast<char*>(p.c_str()));
    list.push_back(nullptr);
    return kermit::KermitSendFiles(&Rig.Host, &Self, list.data(), nullptr);
}

int KermitLine::Receive(const char* getName)
{
    return kermit::KermitReceiveFiles(&Rig.Host, &Self, getName, nullptr);
}

int KermitLine::ServerCommand(char command)
{
    return kermit::KermitServerCommand(&Rig.Host, &Self, command);
}

} // namespace yax::test
