// For tests of an add-in's link in process: a host link that records what the add-in creates,
// puts and calls on its send-back, or fails as a host that has gone; and HostOpens, the host's
// calls on the add-in's link object when it opens an item, in the host's order.
#pragma once

#include "platform/automation/Automation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::test {

class AddInRecordingHost : public ObjectFactory {
public:
    std::vector<std::string> journal;  // "Create Orvanel.cLink", "Call CheckVersion i16:1097", ...
    std::map<std::string, std::string> values;  // the last value put per member
    bool unreachable = false;  // creating the object fails, as with a host that has gone

    std::unique_ptr<Dispatch> CreateObject(const std::string& progId) override {
        journal.push_back("Create " + progId);
        if (unreachable) throw AutomationError(LinkErrc::NotRegistered, "no host");
        return std::make_unique<Object>(*this);
    }

    // How many times the add-in called Update on the host: how many send-backs arrived.
    int Updates() const {
        int n = 0;
        for (const std::string& line : journal) n += line.rfind("Call Update", 0) == 0 ? 1 : 0;
        return n;
    }

private:
    class Object : public Dispatch {
    public:
        explicit Object(AddInRecordingHost& host) : host_(host) {}
        Variant Get(std::string_view) override { return {}; }
        void Put(std::string_view member, const Variant& value) override {
            const std::string name(member);
            host_.values[name] = value.ToBytes().value_or("");
            host_.journal.push_back("Put " + name + (name == "SenderName" ? " " + value.Describe() : ""));
        }
        Variant Call(std::string_view member, const std::vector<Variant>& args) override {
            std::string line = "Call " + std::string(member);
            for (const auto& a : args) line += " " + a.Describe();
            host_.journal.push_back(line);
            return {};
        }

    private:
        AddInRecordingHost& host_;
    };
};

// The host opens an item: CheckVersion 1097, its name, the item's data, its scale, Update
// (with the hand-out's token after the name when one is given).
inline void HostOpens(ServedObject& link, const std::string& data, const std::string& itemName, double scale = 26,
                      const std::string& handOut = {}) {
    link.Call("CheckVersion", {int16_t(1097)});
    link.Put("SenderName", "Orvanel");
    link.Put("FileString", data);
    link.Call("SetScale", {float(scale), float(scale)});
    if (handOut.empty())
        link.Call("Update", {itemName});
    else
        link.Call("Update", {itemName, handOut});
}

}  // namespace plat::test
