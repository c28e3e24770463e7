// The table of protocol engines.
#include "transfer/TransferEngine.h"

#include <algorithm>
#include <list>

namespace yax {

namespace {

// A list: entries found stay where they are while others come and go.
std::list<TransferEngine>& Table()
{
    static std::list<TransferEngine> table;
    return table;
}

void EnsureBuiltins()
{
    static bool done = false;
    if (!done) {
        done = true;
        RegisterBuiltinEngines();
    }
}

} // namespace

void RegisterTransferEngine(const TransferEngine& engine)
{
    EnsureBuiltins();
    auto& table = Table();
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const TransferEngine& e) { return std::string(e.Name) == engine.Name; });
    if (it != table.end())
        *it = engine;
    else
        table.push_back(engine);
}

void UnregisterTransferEngine(const std::string& name)
{
    EnsureBuiltins();
    auto& table = Table();
    table.remove_if([&](const TransferEngine& e) { return name == e.Name; });
}

const TransferEngine* FindEngineByName(const std::string& name)
{
    EnsureBuiltins();
    for (const TransferEngine& e : Table())
        if (name == e.Name)
            return &e;
    return nullptr;
}

const TransferEngine* FindEngineByInvocation(const std::string& invocation)
{
    EnsureBuiltins();
    const TransferEngine* found = nullptr;
    for (const TransferEngine& e : Table()) {
        if (invocation != e.SendInvocation && invocation != e.ReceiveInvocation)
            continue;
        if (e.Protocol != 0)
            return &e;
        if (!found)
            found = &e;
    }
    return found;
}

const TransferEngine* FindEngineForProtocol(int protocol)
{
    EnsureBuiltins();
    if (protocol < 1 || protocol > 3)
        return nullptr;
    for (const TransferEngine& e : Table())
        if (e.Protocol == protocol && e.Send && e.Receive)
            return &e;
    return nullptr;
}

std::vector<const TransferEngine*> TransferEngines()
{
    EnsureBuiltins();
    std::vector<const TransferEngine*> all;
    for (const TransferEngine& e : Table())
        all.push_back(&e);
    return all;
}

} // namespace yax
