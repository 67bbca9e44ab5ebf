#include "host/model/cLink.h"

#include "host/model/cAddIn.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace host {

namespace {

// Takes the value's bytes without copying them: a data string may be tens of megabytes.
std::string TakeString(plat::Variant value) {
    std::optional<std::string> bytes = std::move(value).ToBytes();
    if (!bytes) throw plat::AutomationError(plat::LinkErrc::BadArguments, "a string is expected");
    return std::move(*bytes);
}

}  // namespace

cLink::cLink(const cAddIn* AddIns, std::function<void()> ShutDown)
    : shutDown_(std::move(ShutDown)), addIns_(AddIns) {
    AddProperty("FileString", [this] { return plat::Variant(FileString); },
                [this](plat::Variant v) { FileString = TakeString(std::move(v)); });
    AddProperty("MetafileString", [this] { return plat::Variant(MetafileString); },
                [this](plat::Variant v) { MetafileString = TakeString(std::move(v)); });
    AddProperty("SenderName", [this] { return plat::Variant(SenderName); },
                [this](plat::Variant v) { SenderName = TakeString(std::move(v)); });
    // The host checks no version and ignores the scale.
    AddMethod("CheckVersion", [](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 1);
        ArgInt32(args, 0);
        return plat::Variant();
    });
    AddMethod("SetScale", [](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 2);
        ArgDouble(args, 0);
        ArgDouble(args, 1);
        return plat::Variant();
    });
    AddMethod("Update", [this](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 1);
        Update(ArgBytes(args, 0));
        return plat::Variant();
    });
    AddMethod("ShutDown", [this](const std::vector<plat::Variant>& args) {
        ExpectCount(args, 0);
        if (shutDown_) {
            shutDown_();
        } else if (QCoreApplication* app = QCoreApplication::instance()) {
            // Queued, so the caller still gets its reply.
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return plat::Variant();
    });
}

void cLink::Update(const std::string& ItemName) {
    try {
        // Only the item this host handed to the sender is replaced. A name alone proves
        // nothing: the sender may have been opened by a host that is gone, from another project.
        cProject* project = nullptr;
        cItem* item = addIns_ ? addIns_->HandedOutItem(SenderName, ItemName, &project) : nullptr;
        if (!item) {
            if (!CurrentPage) return;
            project = CurrentProject;
            item = CurrentPage->AddItem(SenderName);
        }
        item->UpdateItem(FileString, MetafileString);
        if (project) project->IsUpdated = true;

        Window().DisplayPage();
        if (CurrentPage) CurrentPage->Redraw();
        Window().UpdateMenu();
    } catch (const std::exception&) {
        // Nothing goes back to the add-in: a send-back that cannot be stored is dropped.
    }
}

void ServeLink(plat::AutomationServer& Server, const cAddIn* AddIns, std::function<void()> ShutDown) {
    Server.RegisterClass(kHostProgId, [AddIns, ShutDown] { return std::make_unique<cLink>(AddIns, ShutDown); });
}

}  // namespace host
