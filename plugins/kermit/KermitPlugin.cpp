// The plug-in's entry points without their windows.
#include "plugins/kermit/KermitPlugin.h"

#include "plugins/kermit/KermitSession.h"

#include <cstring>
#include <new>
#include <string>

namespace yax::kermit {

namespace {

void CopyText(char* target, std::size_t size, const char* text)
{
    std::strncpy(target, text, size - 1);
    target[size - 1] = 0;
}

// In 8-bit mode a 7E1 line is switched to 8N1 for the transfer and back after it.
class LineFrame {
public:
    LineFrame(PipHost& host, bool eightBit) : m_host(host)
    {
        char params[32] = {};
        if (!eightBit || !host.getLineParams || !host.setLineParams || host.getLineParams(params) != 0)
            return;
        params[sizeof params - 1] = 0;
        m_saved = params;
        if (m_saved.size() >= 3 && m_saved.compare(m_saved.size() - 3, 3, "7E1") == 0) {
            host.setLineParams("0-8N1");
            m_switched = true;
        }
    }
    ~LineFrame()
    {
        if (m_switched)
            m_host.setLineParams(m_saved.c_str());
    }
    LineFrame(const LineFrame&) = delete;
    LineFrame& operator=(const LineFrame&) = delete;

private:
    PipHost& m_host;
    std::string m_saved;
    bool m_switched = false;
};

void Report(PipHost& host, const KermitSession& session, bool ok)
{
    // The progress window says failed; the terminal keeps the reason.
    if (ok || session.Error().empty() || !host.showText)
        return;
    const std::string line = "\r\nKermit: " + session.Error() + "\r\n";
    host.showText(line.c_str(), static_cast<int>(line.size()));
}

} // namespace

bool HostVersionOk(const PipHost* host)
{
    return host && (host->version & 0xF0) == PIP_VERSION_FAMILY;
}

int KermitIntro(PipHost* host, PipDescriptor* self)
{
    if (!HostVersionOk(host) || !self)
        return 1;
    self->version = PIP_VERSION;
    self->flags = kKermitFlags;
    self->one = 1;
    CopyText(self->name, sizeof self->name, "Kermit");
    CopyText(self->description, sizeof self->description, "Kermit Transfer Protocol");
    self->uploadTrigger[0] = 0;
    CopyText(self->downloadTrigger, sizeof self->downloadTrigger, kDownloadTrigger);
    CopyText(self->customLabel, sizeof self->customLabel, "Server...");
    return 0;
}

KermitSettings* SettingsOf(PipDescriptor* self)
{
    return self ? static_cast<KermitSettings*>(self->settings) : nullptr;
}

int KermitInit(PipHost* host, PipDescriptor* self)
{
    if (!HostVersionOk(host) || !self)
        return 1;
    delete SettingsOf(self);
    self->settings = nullptr;
    auto* settings = new (std::nothrow) KermitSettings(DefaultSettings());
    if (!settings)
        return 1;
    KermitSettings stored{};
    if (host->profileRead && host->profileRead(kProfileApp, kProfileKey, &stored, sizeof stored) == sizeof stored) {
        // A damaged or hand-edited item must not break the packets: bad fields take
        // their defaults.
        ClampSettings(stored);
        *settings = stored;
    }
    self->settings = settings;
    if (settings->AutoDownload)
        CopyText(self->downloadTrigger, sizeof self->downloadTrigger, kDownloadTrigger);
    else
        self->downloadTrigger[0] = 0;
    return 0;
}

int KermitCleanup(PipHost*, PipDescriptor* self)
{
    if (!self)
        return 1;
    delete SettingsOf(self);
    self->settings = nullptr;
    return 0;
}

int KermitStoreSettings(PipHost* host, PipDescriptor* self, const KermitSettings& entered)
{
    KermitSettings* settings = SettingsOf(self);
    if (!settings)
        return 1;
    *settings = entered;
    ClampSettings(*settings);
    if (settings->AutoDownload)
        CopyText(self->downloadTrigger, sizeof self->downloadTrigger, kDownloadTrigger);
    else
        self->downloadTrigger[0] = 0;
    if (!host->profileWrite || host->profileWrite(kProfileApp, kProfileKey, settings, sizeof *settings) < 0)
        return 1;
    return 0;
}

int KermitSendFiles(PipHost* host, PipDescriptor* self, PipFileList list, KermitProgress* progress)
{
    const KermitSettings* settings = SettingsOf(self);
    if (!HostVersionOk(host) || !settings)
        return 1;
    if (host->pumpMessages)
        host->pumpMessages();
    KermitSession session(*host, *settings, progress);
    bool ok = false;
    {
        LineFrame frame(*host, settings->EightBit != 0);
        ok = session.Send(list);
    }
    Report(*host, session, ok);
    return ok ? 0 : 1;
}

int KermitReceiveFiles(PipHost* host, PipDescriptor* self, const char* name, KermitProgress* progress)
{
    const KermitSettings* settings = SettingsOf(self);
    if (!HostVersionOk(host) || !settings)
        return 1;
    if (host->pumpMessages)
        host->pumpMessages();
    KermitSession session(*host, *settings, progress);
    bool ok = false;
    {
        LineFrame frame(*host, settings->EightBit != 0);
        ok = session.Receive(name && *name ? name : nullptr);
    }
    Report(*host, session, ok);
    return ok ? 0 : 1;
}

int KermitServerCommand(PipHost* host, PipDescriptor* self, char command)
{
    const KermitSettings* settings = SettingsOf(self);
    if (!HostVersionOk(host) || !settings)
        return 1;
    KermitSession session(*host, *settings, nullptr);
    const bool ok = session.Generic(command);
    Report(*host, session, ok);
    return ok ? 0 : 1;
}

} // namespace yax::kermit
