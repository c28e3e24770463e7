// An engine host over memory: the line's input is a script of bytes (then silence or
// a default byte), output collects in a string, the file to send is a string, received
// data collects in a string. The reverse channel looks silent between reads unless
// asked otherwise, so a scripted answer is read only where the engine waits for one.
// A script may also fall quiet at given places until the engine sends something (a
// peer that asked and waits); the time the engine spends waiting there is counted.
#pragma once

#include "transfer/engines/EngineHost.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace yax::test {

class MemoryHost : public EngineHost {
public:
    std::string Input;
    std::size_t InputPos = 0;
    int Default = kLineTimeout;  // what ReadLine returns once the script is used up
    int Timeouts = 0;            // ReadLine results of kLineTimeout, to stop loops
    bool ReportWaiting = false;  // InCount tells about scripted input
    // Script positions where the peer is silent until the engine's next output, and the
    // time the engine waited on such silence (timed-out reads and pauses).
    std::vector<std::size_t> QuietAt;
    long long WaitedMs = 0;
    int Drains = 0;  // DrainOutput calls: the sender's looks at the queue ahead of the line
    std::string Output;
    std::vector<std::string> Messages;

    std::string SendFile;        // the one file to send, under any name
    long SendPos = 0;
    long long BytesRead = 0;
    bool SendOpen = false;

    std::string Received;
    bool ReceivedOpenFlag = false;
    long Expected = 2000000000L;
    bool Refuse = false;

    void SendLine(uint8_t byte) override { Output += static_cast<char>(byte); }
    void FlushMo() override {}
    void PurgeLine() override {}
    int ReadLine(int tenths) override
    {
        if (Quiet()) {
            WaitedMs += tenths * 100LL;
            return kLineTimeout;
        }
        if (InputPos < Input.size())
            return static_cast<uint8_t>(Input[InputPos++]);
        if (Default == kLineTimeout && ++Timeouts > 200)
            throw std::runtime_error("engine keeps reading a silent line");
        return Default;
    }
    // The scripted input is "already received": the engines may take it in runs, as
    // over a real line, unless a test wants every byte read singly.
    bool BlockReads = true;
    int PeekInput(const uint8_t*& data) override
    {
        if (!BlockReads || InputPos >= Input.size() || Quiet())
            return 0;
        data = reinterpret_cast<const uint8_t*>(Input.data()) + InputPos;
        return static_cast<int>(std::min(Input.size(), NextQuiet()) - InputPos);
    }
    void TakeInput(int n) override { InputPos = std::min(Input.size(), InputPos + static_cast<std::size_t>(n)); }
    int InCount() override
    {
        if (Quiet())
            return 0;
        // Up to the next quiet place the script has arrived already.
        if (ReportWaiting || !QuietAt.empty())
            return static_cast<int>(std::min(Input.size(), NextQuiet()) - InputPos);
        return 0;
    }
    void SendBreak() override {}
    void Unget(const uint8_t* bytes, int n) override
    {
        Input.insert(InputPos, reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
    }
    void Pause(int ms) override
    {
        if (Quiet())
            WaitedMs += ms;
    }
    void DrainOutput(int) override { ++Drains; }
    void Message(const char* text) override { Messages.emplace_back(text); }
    void Progress(EngineProgress, long, const char*) override {}
    long SendFileSize(const std::string&) override { return static_cast<long>(SendFile.size()); }
    long OpenSend(const std::string&) override
    {
        SendOpen = true;
        SendPos = 0;
        return static_cast<long>(SendFile.size());
    }
    int ReadSend(uint8_t* buf, int n) override
    {
        const long left = static_cast<long>(SendFile.size()) - SendPos;
        const int take = static_cast<int>(std::max<long>(0, std::min<long>(n, left)));
        std::copy_n(SendFile.data() + SendPos, take, buf);
        SendPos += take;
        BytesRead += take;
        return take;
    }
    int SeekSend(long position) override
    {
        SendPos = position;
        return 0;
    }
    void CloseSend() override { SendOpen = false; }
    int OpenReceived(const uint8_t*, int, const ReceivedFileContext&) override
    {
        if (Refuse)
            return -1;
        ReceivedOpenFlag = true;
        return 0;
    }
    int OpenReceivedXmodem(const std::string&) override
    {
        ReceivedOpenFlag = true;
        return 0;
    }
    long ResumePosition() override { return 0; }
    long ExpectedSize() override { return Expected; }
    int WriteReceived(const uint8_t* data, int n) override
    {
        Received.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        return 0;
    }
    bool ReceivedIsOpen() override { return ReceivedOpenFlag; }
    int CloseReceived() override
    {
        ReceivedOpenFlag = false;
        return 0;
    }

    // Whether the peer is silent now: at a quiet place, with nothing sent since.
    bool Quiet()
    {
        if (std::find(QuietAt.begin(), QuietAt.end(), InputPos) == QuietAt.end())
            return false;
        if (m_quietPos != InputPos) {
            m_quietPos = InputPos;
            m_outputAtQuiet = Output.size();
        }
        return Output.size() == m_outputAtQuiet;
    }
    std::size_t NextQuiet() const
    {
        std::size_t next = std::string::npos;
        for (std::size_t q : QuietAt)
            if (q > InputPos)
                next = std::min(next, q);
        return next;
    }

    bool SawMessage(const std::string& part) const
    {
        for (const auto& m : Messages)
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    std::size_t m_quietPos = std::string::npos;
    std::size_t m_outputAtQuiet = 0;
};

} // namespace yax::test
