#include "cLink.h"

#include "cAddIn.h"
#include "cItem.h"
#include "cPage.h"
#include "cProject.h"
#include "mMain.h"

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

bool IsOpen(const cProject* project) {
    for (const auto& open : Projects)
        if (open.get() == project) return true;
    return false;
}

bool Holds(const cProject& project, const cItem* item) {
    for (const auto& page : project.Pages)
        for (const auto& held : page->Items)
            if (held.get() == item) return true;
    return false;
}

// The page a project shows: the current page for the current project.
cPage* ShownPage(cProject& project) {
    if (&project == CurrentProject && CurrentPage) return CurrentPage;
    return project.Page(project.PageIndex);
}

// Makes a new item on the page; its name comes from the numbering of the page's project.
cItem* AddItemTo(cProject* project, cPage& page, const std::string& type) {
    cProject* const current = CurrentProject;
    CurrentProject = project;
    cItem* item = page.AddItem(type);
    CurrentProject = current;
    return item;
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
        cProject* project = nullptr;
        cItem* item = nullptr;
        const EditOrigin* origin = addIns_ ? addIns_->LastEdit(SenderName) : nullptr;
        if (origin) {
            std::shared_ptr<cProject> opened = origin->Project.lock();
            if (opened && IsOpen(opened.get())) {
                project = opened.get();
                if (ItemName == origin->ItemName) {
                    // The very item, not a later one that took its name or its memory.
                    if (origin->Item && Holds(*project, origin->Item) && origin->Item->ItemName == ItemName)
                        item = origin->Item;
                } else if (!ItemName.empty()) {
                    item = project->GetItemByName(ItemName);
                }
            }
        } else if (CurrentProject) {
            project = CurrentProject;
            item = CurrentProject->GetItemByName(ItemName);
        }

        if (!item) {
            cPage* page = project ? ShownPage(*project) : nullptr;
            if (!page) {
                project = CurrentProject;
                page = CurrentPage;
            }
            if (!page) return;
            item = AddItemTo(project, *page, SenderName);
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
