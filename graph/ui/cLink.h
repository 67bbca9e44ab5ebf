// The add-in's side of the link, served as "OvCurvane1.cLink": the host sets FileString and
// SenderName, passes its scale and calls Update with the item's name; the editor window then
// shows that graph. Update is taken only from an object armed by CheckVersion 1097. One object
// per connection; every object works on the program's one window and graph.
#pragma once

#include "Automation.h"

#include <functional>
#include <string>

namespace graph {

class fPage;

inline constexpr const char* kCurvaneProgId = "OvCurvane1.cLink";
inline constexpr int32_t kCurvaneLinkVersion = 1097;

class cLink : public plat::ServedObject {
public:
    // Editor gives the editor window (made on first use); ShutDown ends the program.
    cLink(std::function<fPage&()> Editor, std::function<void()> ShutDown);

    std::string FileString;
    std::string MetafileString;
    std::string SenderName;

    int32_t CheckVersion(int32_t Version);
    // Only HiMPerPixelX is used.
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

}  // namespace graph
