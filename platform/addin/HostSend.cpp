/*
 * Reaches the host's link object through the given factory, else through one that never starts a
 * host, and sends the handshake, sender name, both strings and Update in that order; each failure
 * reaches the caller as AutomationError.
 */
#include "platform/addin/HostSend.h"

#include <utility>

namespace plat {

void SendItemToHost(ObjectFactory* Factory, const std::string& HostName, const Variant& Version,
                    const std::string& AddInName, std::string FileString, std::string MetafileString,
                    const std::string& ItemName, const std::string& HandOut) {
    // Made even when Factory is given; launch false leaves a host that is not running unstarted.
    LinkObjectFactory runningHostOnly(CreateOptions{.launch = false});
    ObjectFactory& factory = Factory ? *Factory : runningHostOnly;
    const std::unique_ptr<Dispatch> host = factory.CreateObject(HostName + ".cLink");
    // A factory returning null becomes the same error type as a failed link call, so callers catch
    // one kind.
    if (!host) throw AutomationError(LinkErrc::CallFailed, "no object");
    host->Call("CheckVersion", {Version});
    host->Put("SenderName", AddInName);
    host->Put("FileString", std::move(FileString));
    host->Put("MetafileString", std::move(MetafileString));
    if (HandOut.empty())
        host->Call("Update", {ItemName});
    else
        host->Call("Update", {ItemName, HandOut});
}

}  // namespace plat
