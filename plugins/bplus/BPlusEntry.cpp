#include "plugins/bplus/BPlusEntry.h"

#include <cstring>
#include <new>

namespace yax::bplus {

namespace {

// pipSend and pipReceive run the line for a long time and pump messages meanwhile;
// a trigger seen during that time must not start a second exchange.
bool g_inside = false;

void SetTriggers(PipDescriptor* self, bool enabled)
{
    std::memset(self->uploadTrigger, 0, sizeof self->uploadTrigger);
    std::memset(self->downloadTrigger, 0, sizeof self->downloadTrigger);
    if (!enabled)
        return;
    self->uploadTrigger[0] = static_cast<char>(kEnq);
    self->downloadTrigger[0] = static_cast<char>(kDle);
    self->downloadTrigger[1] = 'B';
}

void TakeOver(const BPlusSettings& s)
{
    TheEngine().Configure(s.Timeout, s.Attempts, !s.DisableEnqMessage);
}

struct Inside {
    Inside() { g_inside = true; }
    ~Inside() { g_inside = false; }
};

} // namespace

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

bool HostVersionOk(const PipHost* host)
{
    return host && (host->version & 0xF0) == PIP_VERSION_FAMILY;
}

BPlusSettings* SettingsOf(PipDescriptor* self)
{
    return self ? static_cast<BPlusSettings*>(self->settings) : nullptr;
}

int Intro(PipHost* host, PipDescriptor* self)
{
    if (!HostVersionOk(host) || !self)
        return 1;
    self->version = PIP_VERSION;
    self->flags = kFlags;
    self->one = 1;
    std::strncpy(self->name, kName, sizeof self->name - 1);
    self->name[sizeof self->name - 1] = '\0';
    std::strncpy(self->description, kDescription, sizeof self->description - 1);
    self->description[sizeof self->description - 1] = '\0';
    // With "Disable ENQ" saved, the host must not start us from the first moment on.
    SetTriggers(self, !LoadSettings(host).DisableEnq);
    self->settings = nullptr;
    std::memset(self->reserved, 0, sizeof self->reserved);
    std::memset(self->customLabel, 0, sizeof self->customLabel);
    return 0;
}

int Init(PipHost* host, PipDescriptor* self)
{
    if (!HostVersionOk(host) || !self)
        return 1;
    delete SettingsOf(self);
    auto* s = new (std::nothrow) BPlusSettings(LoadSettings(host));
    self->settings = s;
    if (!s)
        return 1;
    SetTriggers(self, !s->DisableEnq);
    TakeOver(*s);
    return 0;
}

bool ApplySettings(PipHost* host, PipDescriptor* self, const BPlusSettings& settings)
{
    BPlusSettings* s = SettingsOf(self);
    if (!s)
        return false;
    *s = settings;
    SetTriggers(self, !s->DisableEnq);
    TakeOver(*s);
    return SaveSettings(host, *s);
}

// Send and Receive differ only in what the engine does first: both run once, not inside
// another call, and not while ENQ is switched off.
int RunEngine(PipHost* host, PipDescriptor* self, void (Engine::*step)())
{
    if (g_inside || !HostVersionOk(host))
        return 0;
    const BPlusSettings* s = SettingsOf(self);
    if (s && s->DisableEnq)
        return 0;
    Inside inside;
    Engine& e = TheEngine();
    e.Attach(host);
    (e.*step)();
    return 0;
}

int Send(PipHost* host, PipDescriptor* self) { return RunEngine(host, self, &Engine::AnswerEnq); }

int Receive(PipHost* host, PipDescriptor* self) { return RunEngine(host, self, &Engine::ReceiveAfterLeadIn); }

int Cleanup(PipHost* host, PipDescriptor* self)
{
    if (!HostVersionOk(host))
        return 1;
    if (self) {
        delete SettingsOf(self);
        self->settings = nullptr;
    }
    return 0;
}

} // namespace yax::bplus
