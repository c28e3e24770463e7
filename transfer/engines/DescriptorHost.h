// An engine host over a bare descriptor (a serial device or a pseudo-terminal) with
// plain files: the line layer with buffered reads, an output pace that keeps only a
// little queued ahead of the line, received files confined to one directory. The
// command-line transfers, the tests and the benchmarks run the engines on it.
#pragma once

#include "transfer/engines/EngineHost.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace yax {

class DescriptorHost : public EngineHost {
public:
    // What happens to a received file whose name exists already.
    enum class Existing { Overwrite, Resume, Skip, NewName };

    // `baud` is the line's bit rate, used to pace the output when the device cannot
    // tell its own queue (a pseudo-terminal); 0 = do not pace.
    DescriptorHost(int fd, long baud, std::string downloadDir);
    ~DescriptorHost() override;

    // Where the message lines go (status, errors, debug with their prefix).
    std::function<void(const std::string&)> OnMessage;
    Existing IfExists = Existing::Overwrite;
    // Called with every position report; it may throw to abandon the transfer.
    std::function<void(long)> OnProgress;
    // Bytes put in front of the input (the "**" that starts a ZMODEM send at once).
    void Unget(const std::string& bytes);
    void Unget(const uint8_t* bytes, int n) override { Unget(std::string(reinterpret_cast<const char*>(bytes), n)); }

    const std::vector<std::string>& Messages() const { return m_messages; }
    long LastPosition() const { return m_lastPosition; }
    // Files received completely (the names as placed).
    const std::vector<std::string>& Received() const { return m_received; }
    long long BytesSent() const { return m_bytesOut; }
    // The first file system failure, "name: reason".
    const std::string& FileError() const { return m_fileError; }

    void SendLine(uint8_t byte) override;
    void SendBytes(const uint8_t* bytes, int n) override;
    void FlushMo() override;
    void PurgeLine() override;
    int ReadLine(int tenths) override;
    int PeekInput(const uint8_t*& data) override;
    void TakeInput(int n) override;
    int InCount() override;
    void SendBreak() override;
    void Pause(int ms) override;
    void DrainOutput(int bytes) override;
    void Message(const char* text) override;
    void Progress(EngineProgress kind, long value, const char* name) override;
    long SendFileSize(const std::string& name) override;
    long OpenSend(const std::string& name) override;
    int ReadSend(uint8_t* buf, int n) override;
    int SeekSend(long position) override;
    void CloseSend() override;
    int OpenReceived(const uint8_t* block, int length, const ReceivedFileContext& context) override;
    int OpenReceivedXmodem(const std::string& name) override;
    long ResumePosition() override { return m_resumePosition; }
    long ExpectedSize() override { return m_expected; }
    int WriteReceived(const uint8_t* data, int n) override;
    bool ReceivedIsOpen() override { return m_outFd >= 0; }
    int CloseReceived() override;

private:
    bool Fill(int timeoutMs);
    int ReadLine2(int tenths);
    void NoteFileError(const std::string& name, int err);
    int OpenOutput(const std::string& path, bool append);

    int m_fd;
    long m_baud;
    std::string m_dir;
    std::vector<uint8_t> m_out;
    std::vector<uint8_t> m_in;
    std::size_t m_inPos = 0;
    // When the line will have sent everything written so far, by the bit rate.
    std::chrono::steady_clock::time_point m_lineFreeAt{};
    long long m_bytesOut = 0;
    bool m_trustOutQueue = true;
    int m_lastOutQueue = 0;
    int m_outQueueStuck = 0;

    std::vector<std::string> m_messages;
    long m_lastPosition = 0;
    std::string m_fileError;

    int m_inFd = -1;
    int m_outFd = -1;
    std::string m_outName;
    long m_resumePosition = 0;
    long m_expected = 2000000000L;
    std::vector<std::string> m_received;
};

} // namespace yax
