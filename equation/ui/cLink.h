// The add-in's side of the link, served as "OvSumbrel1.cLink": the host sets FileString and
// SenderName, passes its scale and calls Update with the item's name; the editor window then
// shows that equation. Update is taken only from an object armed by CheckVersion 1097. One
// object per connection; the editor is the program's one window.
#pragma once

#include "Automation.h"

#include <functional>
#include <string>

namespace equation {

class fPage;

inline constexpr const char* kSumbrelProgId = "OvSumbrel1.cLink";
inline constexpr int32_t kSumbrelLinkVersion = 1097;

class cLink : public plat::ServedObject {
public:
    // Editor gives the editor window (made on first use); ShutDown ends the program.
    cLink(std::function<fPage&()> Editor, std::function<void()> ShutDown);

    std::string FileString;
    std::string MetafileString;
    std::string SenderName;

    int32_t CheckVersion(int32_t Version);
    void SetScale(double HiMPerPixelX, double HiMPerPixelY);
    void Update(const std::string& ObjName);
    bool IsArmed() const { return armed_; }

private:
    std::function<fPage&()> editor_;
    std::function<void()> shutDown_;
    bool armed_ = false;
};

// Serves the class on the server. Throws plat::AutomationError (AlreadyServed when another
// copy of the add-in serves it).
void ServeLink(plat::AutomationServer& Server, std::function<fPage&()> Editor,
               std::function<void()> ShutDown);

}  // namespace equation
