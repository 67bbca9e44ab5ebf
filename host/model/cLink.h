// The host's link object, served to the add-ins as "Orvanel.cLink": an add-in sets SenderName
// (its internal name), FileString (its data) and MetafileString (its picture) and calls
// Update(ItemName) to send an edited or new item back. One object per send-back.
//
// Where the item goes: it replaces an item only when this host handed that very item to the
// sending add-in (the add-in manager keeps every item it handed out) and the item is still in
// an open project, under its name and of the sender's kind. An add-in that sends the hand-out's
// token as Update's second argument reaches that hand-out's item only; one that sends the name
// alone reaches the newest item handed to it under that name. Everything else, a new item's
// send-back, a deleted item's, one from an editor that an earlier host opened, becomes a new
// item of the sender's kind on the current page; no item is ever looked up by name alone. A
// named edit that became a new item is then linked to it: its later sends replace that item.
#pragma once

#include "platform/automation/Automation.h"

#include <functional>
#include <string>

namespace host {

class cAddIn;

// The ProgID the host serves.
inline constexpr const char* kHostProgId = "Orvanel.cLink";

class cLink : public plat::ServedObject {
public:
    // AddIns gives the items handed out (null: none, every send-back is a new item).
    // ShutDown runs the given action, by default quitting the application's event loop.
    explicit cLink(cAddIn* AddIns = nullptr, std::function<void()> ShutDown = {});

    std::string FileString;
    std::string MetafileString;
    std::string SenderName;

    // Receives the item; never fails towards the add-in. HandOut: the token the item was handed
    // out with, empty when the add-in sent none.
    void Update(const std::string& ItemName, const std::string& HandOut = {});

private:
    std::function<void()> shutDown_;
    cAddIn* addIns_;
};

// Serves "Orvanel.cLink" with objects bound to the add-in manager. Throws plat::AutomationError
// (AlreadyServed when another host is running).
void ServeLink(plat::AutomationServer& Server, cAddIn* AddIns, std::function<void()> ShutDown = {});

}  // namespace host
