/*
 * Exposes the host link as named properties and methods on a served object. The host sets the
 * strings, arms the object with CheckVersion, and then calls Update, which hands FileString,
 * SenderName and the item name to the editor. ServeLink registers a factory that makes a fresh
 * cLink for each request, all sharing the same editor and shut-down callbacks. In test mode the
 * scripted-user members are added as well.
 */
#include "cLink.h"

#include "AutomatedUser.h"
#include "fPage.h"

namespace graph {

namespace {

// Throws before anything is assigned, so setting a property to a value that is not a string leaves
// it unchanged.
std::string TakeString(plat::Variant value) {
    std::optional<std::string> bytes = std::move(value).ToBytes();
    if (!bytes) throw plat::AutomationError(plat::LinkErrc::BadArguments, "a string is expected");
    return std::move(*bytes);
}

}  // namespace

cLink::cLink(std::function<fPage&()> Editor, std::function<void()> ShutDown)
    : editor_(std::move(Editor)), shutDown_(std::move(ShutDown)) {
    AddProperty("FileString", [this] { return plat::Variant(FileString); },
                [this](plat::Variant v) { FileString = TakeString(std::move(v)); });
    AddProperty("MetafileString", [this] { return plat::Variant(MetafileString); },
                [this](plat::Variant v) { MetafileString = TakeString(std::move(v)); });
    AddProperty("SenderName", [this] { return plat::Variant(SenderName); },
                [this](plat::Variant v) { SenderName = TakeString(std::move(v)); });
    AddMethod("CheckVersion", [this](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 1);
        return plat::Variant(CheckVersion(ArgInt32(args, 0)));
    });
    AddMethod("SetScale", [this](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 2);
        SetScale(ArgDouble(args, 0), ArgDouble(args, 1));
        return plat::Variant();
    });
    AddMethod("Update", [this](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 1);
        Update(ArgBytes(args, 0));
        return plat::Variant();
    });
    AddMethod("ShutDown", [this](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 0);
        // The shut-down callback may be empty, in which case the call does nothing.
        if (shutDown_) shutDown_();
        return plat::Variant();
    });
    if (AutomatedUser::Active()) AutomatedUser::AddMembers(*this, editor_);
}

int32_t cLink::CheckVersion(int32_t Version) {
    // Only the exact version arms the object. Any other version still returns 0 and never disarms
    // an object that is already armed.
    if (Version == kCurvaneLinkVersion) armed_ = true;
    return 0;
}

void cLink::SetScale(double HiMPerPixelX, double) {
    // A scale that would round to 0 (or is out of range) leaves the one the editor has.
    editor_().LinkSetScale(HiMPerPixelX);
}

void cLink::Update(const std::string& ObjName) {
    // An unarmed object drops the update; the log line appears only in test mode.
    if (!armed_) {
        AutomatedUser::Log("Update ignored");
        return;
    }
    editor_().LinkUpdate(FileString, SenderName, ObjName);
}

void ServeLink(plat::AutomationServer& Server, std::function<fPage&()> Editor,
               std::function<void()> ShutDown) {
    Server.RegisterClass(kCurvaneProgId, [Editor, ShutDown] {
        return std::make_unique<cLink>(Editor, ShutDown);
    });
}

}  // namespace graph
