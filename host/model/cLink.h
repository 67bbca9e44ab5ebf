// The host's link object, served to the add-ins as "Orvanel.cLink": an add-in sets SenderName
// (its internal name), FileString (its data) and MetafileString (its picture) and calls
// Update(ItemName) to send an edited or new item back. One object per send-back.
//
// Where the item goes: the add-in manager remembers, per add-in, the project and item of its
// last OpenAddIn. The send-back updates that item while its project is open and the item
// exists; otherwise it becomes a new item of that project (on the page the project shows), or,
// when the project was closed, of the current page. So it never overwrites a same-named item
// of another project after the user switched projects. Only an add-in this host never opened
// is looked up by name in the current project.
#pragma once

#include "Automation.h"

#include <functional>
#include <string>

namespace host {

class cAddIn;

// The ProgID the host serves.
inline constexpr const char* kHostProgId = "Orvanel.cLink";

class cLink : public plat::ServedObject {
public:
    // AddIns gives the edit origins (null: every send-back goes by name to the current project).
    // ShutDown runs the given action, by default quitting the application's event loop.
    explicit cLink(const cAddIn* AddIns = nullptr, std::function<void()> ShutDown = {});

    std::string FileString;
    std::string MetafileString;
    std::string SenderName;

    // Receives the item; never fails towards the add-in.
    void Update(const std::string& ItemName);

private:
    std::function<void()> shutDown_;
    const cAddIn* addIns_;
};

// Serves "Orvanel.cLink" with objects bound to the add-in manager. Throws plat::AutomationError
// (AlreadyServed when another host is running).
void ServeLink(plat::AutomationServer& Server, const cAddIn* AddIns, std::function<void()> ShutDown = {});

}  // namespace host
