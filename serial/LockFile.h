// The UUCP lock file that tells other serial programs a device is in use: a file
// "LCK..<device>" in the lock directory holding the owner's process id as ten digits
// and a newline. A lock left by a process that no longer runs is stale and removed.
#pragma once

#include <string>

namespace yax {

// $YAX_LOCKDIR when set, else /var/lock.
std::string LockDirectory();

// "LCK..ttyUSB0" for /dev/ttyUSB0; a device below a /dev sub-directory joins the parts
// with "_" ("LCK..pts_3"). Symbolic links are followed first.
std::string LockFileName(const std::string& devicePath);

enum class LockOutcome {
    Locked,     // the lock file is ours
    NoLockDir,  // the directory cannot take a lock file: go on without one
    Held,       // a running process holds the device
};

class LockFile {
public:
    LockFile() = default;
    ~LockFile() { Release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;

    // Takes the lock for the device. With Held, holder is the owner's process id.
    LockOutcome Acquire(const std::string& devicePath, int& holder);
    // Removes the lock file if it is ours.
    void Release();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;  // empty while no lock is held
};

} // namespace yax
