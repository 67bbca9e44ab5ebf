/*
 * Exposes AddInLink's three strings and four methods as automation members of a served object and
 * hands each call on to the add-in's callbacks, any of which may be missing. Update reads
 * FileString and SenderName when it arrives, so the host must set them before calling it. An
 * Update on an object that CheckVersion never armed goes to UpdateIgnored and goes no further.
 */
#include "platform/addin/AddInLink.h"

namespace plat {

AddInLink::AddInLink(AddInLinkCalls Calls) : calls_(std::move(Calls)) {
    AddProperty("FileString", [this] { return Variant(FileString); },
                [this](Variant v) { FileString = TakeString(std::move(v)); });
    AddProperty("MetafileString", [this] { return Variant(MetafileString); },
                [this](Variant v) { MetafileString = TakeString(std::move(v)); });
    AddProperty("SenderName", [this] { return Variant(SenderName); },
                [this](Variant v) { SenderName = TakeString(std::move(v)); });
    AddMethod("CheckVersion", [this](const std::vector<Variant>& args) {
        ExpectCount(args, 1);
        return Variant(CheckVersion(ArgInt32(args, 0)));
    });
    AddMethod("SetScale", [this](const std::vector<Variant>& args) {
        ExpectCount(args, 2);
        SetScale(ArgDouble(args, 0), ArgDouble(args, 1));
        return Variant();
    });
    AddMethod("Update", [this](const std::vector<Variant>& args) {
        // Accepts one or two arguments: any count but two is checked against one, so zero or three
        // raise the count error, and a missing token becomes an empty string.
        if (args.size() != 2) ExpectCount(args, 1);
        Update(ArgBytes(args, 0), args.size() == 2 ? ArgBytes(args, 1) : std::string());
        return Variant();
    });
    AddMethod("ShutDown", [this](const std::vector<Variant>& args) {
        ExpectCount(args, 0);
        ShutDown();
        return Variant();
    });
    // Extra members are added after the standard ones.
    if (calls_.AddMembers) calls_.AddMembers(*this);
}

int32_t AddInLink::CheckVersion(int32_t Version) {
    // A wrong version leaves an already armed object armed, and the reply is the same either way.
    if (Version == kAddInLinkVersion) armed_ = true;
    return 0;
}

void AddInLink::SetScale(double HiMPerPixelX, double) {
    if (calls_.SetScale) calls_.SetScale(HiMPerPixelX);
}

void AddInLink::Update(const std::string& ItemName, const std::string& HandOut) {
    if (!armed_) {
        if (calls_.UpdateIgnored) calls_.UpdateIgnored();
        return;
    }
    if (calls_.Update) calls_.Update(FileString, SenderName, ItemName, HandOut);
}

void AddInLink::ShutDown() {
    if (calls_.ShutDown) calls_.ShutDown();
}

void ServeAddInLink(AutomationServer& Server, const std::string& ProgId, AddInLinkCalls Calls) {
    // The callbacks are copied into the factory, so each connection's object has its own copy and
    // its own armed flag.
    Server.RegisterClass(ProgId, [Calls] { return std::make_unique<AddInLink>(Calls); });
}

}  // namespace plat
