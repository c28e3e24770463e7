// What a transfer tells the user while it runs: the progress window of the plug-in
// implements this; without a display nothing is shown. Cancelled() is the user's
// Cancel, asked after every received byte.
#pragma once

#include <cstdint>
#include <string>

namespace yax::kermit {

class KermitProgress {
public:
    virtual ~KermitProgress() = default;
    // A new file: every field back to empty.
    virtual void Reset() {}
    virtual void ShowFile(const std::string& /*path*/) {}
    // -1 = not known (a received file).
    virtual void ShowSize(int64_t /*size*/) {}
    virtual void ShowCount(int64_t /*bytes*/, int64_t /*size*/) {}
    virtual void ShowMode(const std::string& /*mode*/) {}
    // Called only when the text changed.
    virtual void ShowInfo(const std::string& /*info*/) {}
    virtual bool Cancelled() { return false; }
};

} // namespace yax::kermit
