// A fake of the link for tests of the add-in manager: objects that write every call into one
// journal ("Create OvSumbrel1.cLink", "Call CheckVersion i16:1097", "Put SenderName
// bytes:\"Orvanel\"", ...) and fail on request at a chosen step.
#pragma once

#include "platform/automation/Automation.h"

#include <memory>
#include <string>
#include <vector>

namespace host::test {

class FakeLinkFactory : public plat::ObjectFactory {
public:
    std::vector<std::string> journal;
    // The journal line at which the link fails: the step is written, then AutomationError.
    std::string failAt;
    plat::LinkErrc failWith = plat::LinkErrc::ConnectionLost;

    std::unique_ptr<plat::Dispatch> CreateObject(const std::string& progId) override {
        Step("Create " + progId);
        return std::make_unique<Object>(*this);
    }

private:
    class Object : public plat::Dispatch {
    public:
        explicit Object(FakeLinkFactory& owner) : owner_(owner) {}
        plat::Variant Get(std::string_view member) override {
            owner_.Step("Get " + std::string(member));
            return {};
        }
        void Put(std::string_view member, const plat::Variant& value) override {
            owner_.Step("Put " + std::string(member) + " " + value.Describe());
        }
        plat::Variant Call(std::string_view member, const std::vector<plat::Variant>& args) override {
            std::string line = "Call " + std::string(member);
            for (const auto& a : args) line += " " + a.Describe();
            owner_.Step(line);
            return {};
        }

    private:
        FakeLinkFactory& owner_;
    };

    void Step(const std::string& line) {
        journal.push_back(line);
        if (!failAt.empty() && line == failAt)
            throw plat::AutomationError(failWith, "failed at " + line);
    }
};

}  // namespace host::test
