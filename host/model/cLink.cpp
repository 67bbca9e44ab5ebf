#include "host/model/cLink.h"

#include "host/model/cAddIn.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace host {

cLink::cLink(cAddIn* AddIns, std::function<void()> ShutDown)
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
    // The hand-out's token is optional: an add-in that keeps none sends the name alone.
    AddMethod("Update", [this](const std::vector<plat::Variant>& args) {
        if (args.size() != 2) ExpectCount(args, 1);
        Update(ArgBytes(args, 0), args.size() == 2 ? ArgBytes(args, 1) : std::string());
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

void cLink::Update(const std::string& ItemName, const std::string& HandOut) {
    try {
        // Only the item this host handed to the sender is replaced. A name alone proves
        // nothing: the sender may have been opened by a host that is gone, from another project.
        cProject* project = nullptr;
        cItem* item = addIns_ ? addIns_->SentItem(SenderName, ItemName, HandOut, &project) : nullptr;
        const bool added = !item;
        if (added) {
            if (!CurrentPage) return;
            project = CurrentProject;
            item = CurrentPage->AddItem(SenderName);
        }
        item->UpdateItem(FileString, MetafileString);
        // The edit's next sends replace this item instead of stacking hidden copies under it.
        if (added && addIns_) addIns_->AdoptItem(SenderName, ItemName, HandOut, item);
        if (project) project->IsUpdated = true;

        Window().DisplayPage();
        if (CurrentPage) CurrentPage->Redraw();
        Window().UpdateMenu();
    } catch (const std::exception&) {
        // Nothing goes back to the add-in: a send-back that cannot be stored is dropped.
    }
}

void ServeLink(plat::AutomationServer& Server, cAddIn* AddIns, std::function<void()> ShutDown) {
    Server.RegisterClass(kHostProgId, [AddIns, ShutDown] { return std::make_unique<cLink>(AddIns, ShutDown); });
}

}  // namespace host
