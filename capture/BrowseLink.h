// How the capture side reaches the browse window, which runs on a worker thread of its
// own. The capture posts requests to it and stops it before the contents are cleared;
// until a browse window installs a link, the requests go nowhere.
#pragma once

namespace yax {

// Requests the capture sends to the browse window.
constexpr int kBrowseStop = 16;       // close the window and end the thread
constexpr int kBrowseNewLine = 17;    // a new line arrived
constexpr int kBrowseReloaded = 18;   // the contents were reloaded
constexpr int kBrowseMoved = 20;      // the contents moved down by arg bytes (0: block replaced)

class BrowseLink {
public:
    virtual ~BrowseLink() = default;
    // Whether the browse window runs.
    virtual bool Running() = 0;
    // Posts a request. It must not wait and must not take the capture lock: the capture
    // posts some requests while it holds that lock.
    virtual void Request(int request, int arg) = 0;
    // Closes the browse window and returns when its thread has ended. Called without the
    // capture lock held.
    virtual void Stop() = 0;
};

// The installed link, or nullptr while there is none.
BrowseLink* TheBrowseLink();
void InstallBrowseLink(BrowseLink* link);

// Sends a request when a browse window runs; otherwise nothing.
void BrowseRequest(int request, int arg);
// Stops a running browse window.
void BrowseStop();

} // namespace yax
