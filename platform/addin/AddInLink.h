// The add-ins' side of the link: the class every add-in serves as "<library>.cLink", with the
// members FileString, MetafileString, SenderName, CheckVersion, SetScale, Update and ShutDown.
// The host sets the two strings, arms the object with CheckVersion 1097, passes its scale and
// calls Update with the item's name (and, optionally, a token for this hand-out that the add-in
// sends back with the item); what the add-in does with each call is its own, given as
// callbacks. Update is taken only from an object that CheckVersion armed (each object is one
// connection, so every new object needs its own handshake). Nothing here raises an error back
// to the host but a call with arguments of the wrong kind.
#pragma once

#include "platform/automation/Automation.h"
#include "platform/addin/HostSend.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// What an add-in does on the host's calls.
struct AddInLinkCalls {
    // The host's HIMETRIC per pixel (its X value; the Y value is not used).
    std::function<void(double HiMPerPixel)> SetScale;
    // An armed Update: the data string (empty for a new item), the host's name, the item's, and
    // the token of the host's hand-out (empty when the host sent none), which goes back with
    // every send of the item.
    std::function<void(std::string FileString, std::string SenderName, std::string ItemName, std::string HandOut)>
        Update;
    // The host's ShutDown: ends the program.
    std::function<void()> ShutDown;
    // Told when an Update arrives on an object that is not armed.
    std::function<void()> UpdateIgnored;
    // Adds members to each new object (the test hooks of an automated user), or nothing.
    std::function<void(ServedObject&)> AddMembers;
};

class AddInLink : public ServedObject {
public:
    explicit AddInLink(AddInLinkCalls Calls);

    std::string FileString;
    std::string MetafileString;
    std::string SenderName;

    // Arms the object when Version is 1097 (it stays armed); 0 in every case.
    int32_t CheckVersion(int32_t Version);
    void SetScale(double HiMPerPixelX, double HiMPerPixelY);
    void Update(const std::string& ItemName, const std::string& HandOut = {});
    void ShutDown();
    bool IsArmed() const { return armed_; }

private:
    AddInLinkCalls calls_;
    bool armed_ = false;
};

// Serves the class under ProgId on the server, one AddInLink per connection. Throws
// AutomationError (AlreadyServed when another copy of the add-in serves it).
void ServeAddInLink(AutomationServer& Server, const std::string& ProgId, AddInLinkCalls Calls);

}  // namespace plat
