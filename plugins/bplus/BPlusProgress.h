// What the progress window shows, computed without any window: the five texts of a
// transfer, with the time estimate. The window itself (a Qt dialog in the plug-in
// library) only displays them; without a display there is no window.
#pragma once

#include <cstdint>
#include <string>

namespace yax::bplus {

struct ProgressTexts {
    std::string FileName;
    std::string FileSize;
    std::string Progress;
    std::string Mode;
    std::string Info;
};

// The display of the texts; the engine creates one at the first progress report of an
// exchange through the factory it was given.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void Show(const ProgressTexts& texts) = 0;
};

class ProgressState {
public:
    // A new window: texts, error count and size cleared, the start time noted.
    void Start(int64_t nowSeconds);
    void SetFileName(const std::string& name) { m_texts.FileName = name; }
    void SetSize(int64_t size)
    {
        m_size = size;
        m_sizeKnown = true;
    }
    void SetMode(bool sending, bool ascii, bool crc);
    void SetInfo(const std::string& info) { m_texts.Info = info; }
    // Bytes sent or received so far.
    void SetBytes(int64_t bytes) { m_bytes = bytes; }
    int CountError() { return ++m_errors; }
    int Errors() const { return m_errors; }

    // The texts as of `nowSeconds`.
    const ProgressTexts& Texts(int64_t nowSeconds);

private:
    ProgressTexts m_texts;
    bool m_sending = false;
    bool m_sizeKnown = false;
    int64_t m_size = 0;
    int64_t m_bytes = 0;
    int64_t m_start = 0;
    int m_errors = 0;
};

// "%d:%02d" of a number of seconds.
std::string MinutesSeconds(int64_t seconds);

} // namespace yax::bplus
