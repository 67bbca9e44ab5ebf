#include "host/model/cAddIn.h"

#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"

#include <QRandomGenerator>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace host {

namespace {

QString Ansi(std::string_view text) { return plat::AnsiToUnicode(text); }

void Critical(const QString& text) { plat::MsgBox(text, plat::kMbCritical, QString()); }

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The lines of a text file: LF or CRLF ends, and a final line end does not start another line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    lines = SplitAt(text, '\n');
    if (text.back() == '\n') lines.pop_back();
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

}  // namespace

namespace {

// Random, so that an editor outliving this host never meets its tokens in the next one.
std::string NewRunToken() {
    return QString::number(QRandomGenerator::system()->generate64(), 16).toStdString();
}

}  // namespace

cAddIn::cAddIn(std::string ListPath, plat::ObjectFactory& Factory)
    : listPath_(std::move(ListPath)), factory_(&Factory), runToken_(NewRunToken()) {
    LoadList();
}

cAddIn::cAddIn()
    : listPath_(plat::ProgramFolder() + "/addin.ini"),
      ownFactory_(std::make_unique<plat::LinkObjectFactory>()),
      factory_(ownFactory_.get()),
      runToken_(NewRunToken()) {
    LoadList();
}

cAddIn::~cAddIn() = default;

void cAddIn::LoadList() {
    entries_.clear();
    std::error_code ec;
    std::ifstream in(listPath_, std::ios::binary);
    std::string text;
    if (in.is_open() && std::filesystem::is_regular_file(listPath_, ec))
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || !std::filesystem::is_regular_file(listPath_, ec) || in.bad()) {
        Critical("Unable to load add-in list");
        return;
    }
    for (const std::string& line : LinesOf(text)) {
        const std::vector<std::string> fields = SplitAt(line, ',');
        if (fields.size() < 4) {
            Critical("Unable to load add-in list");
            return;
        }
        AddInEntry entry{fields[0], fields[1], fields[2], 0};
        // The entry is taken before its image index is read: a bad index leaves it with 0.
        std::optional<int32_t> index;
        if (plat::IsNumeric(fields[3])) index = plat::RoundHalfEven(plat::Val(fields[3]));
        entries_.push_back(entry);
        if (!index) {
            Critical("Unable to load add-in list");
            return;
        }
        entries_.back().ImageIndex = *index;
    }
}

std::string cAddIn::FindLibraryName(const std::string& InternalName) const {
    for (const AddInEntry& entry : entries_)
        if (entry.InternalName == InternalName) return entry.LibraryName;
    return {};
}

bool cAddIn::OpenAddIn(const std::string& InternalName, const std::string& ItemName, std::string& FileString) {
    const std::string library = FindLibraryName(InternalName);
    if (library.empty()) {
        Critical("Unable to find add on: " + Ansi(InternalName));
        return false;
    }
    try {
        std::unique_ptr<plat::Dispatch> link = factory_->CreateObject(library + ".cLink");
        if (!link) throw plat::AutomationError(plat::LinkErrc::LaunchFailed, "no object");
        link->Call("CheckVersion", {kLinkVersion});
        link->Put("SenderName", kHostLinkName);
        link->Put("FileString", FileString);
        link->Call("SetScale", {Scale, Scale});
        // Before Update: the add-in may send the item back while it is still inside the call.
        const std::string handOut = RememberEdit(InternalName, ItemName);
        if (handOut.empty()) {
            link->Call("Update", {ItemName});
        } else {
            try {
                link->Call("Update", {ItemName, handOut});
            } catch (const plat::AutomationError& error) {
                // An add-in that takes the name alone; its sends go by today's name rule.
                if (error.Code() != plat::LinkErrc::BadArguments) throw;
                link->Call("Update", {ItemName});
            }
        }
    } catch (const plat::AutomationError&) {
        Critical("Unable to open add-in: " + Ansi(InternalName));
        return false;
    }
    return true;
}

void cAddIn::OpenAddIn(const std::string& type, const std::string& name, const std::string& data) {
    std::string fileString = data;
    OpenAddIn(type, name, fileString);
}

void cAddIn::FillImageCombo(AddInCombo& Obj) const {
    for (const AddInEntry& entry : entries_)
        if (!entry.DisplayName.empty()) Obj.Items.push_back({entry.InternalName, entry.DisplayName, entry.ImageIndex});
    if (!Obj.Items.empty()) Obj.SelectedIndex = 0;
}

void cAddIn::FillSubMenu(AddInMenu& Menu) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const AddInEntry& entry = entries_[i];
        if (entry.DisplayName.empty()) continue;
        std::string caption;
        for (char c : entry.DisplayName) {
            caption += c;
            if (c == '&') caption += '&';
        }
        Menu.Entries.push_back({static_cast<int32_t>(i + 1), caption, entry.InternalName});
    }
    Menu.PlaceholderVisible = false;
}

void cAddIn::CloseAll() {
    for (const AddInEntry& entry : entries_) {
        try {
            if (auto link = factory_->CreateObject(entry.LibraryName + ".cLink")) link->Call("ShutDown");
        } catch (const plat::AutomationError&) {
        }
    }
}

cProject* cAddIn::LiveProject(const EditOrigin& origin) {
    const std::shared_ptr<cProject> project = origin.Project.lock();
    if (!project || std::none_of(Projects.begin(), Projects.end(), [&](const auto& open) { return open == project; }))
        return nullptr;
    // The very item, not a later one that took its memory: the name and kind must still match.
    for (const auto& page : project->Pages)
        for (const auto& held : page->Items)
            if (held.get() == origin.Item)
                return held->ItemName == origin.HeldName && held->ItemType == origin.InternalName ? project.get()
                                                                                                : nullptr;
    return nullptr;
}

cItem* cAddIn::HandedOutItem(const std::string& InternalName, const std::string& ItemName, cProject** Project) const {
    if (Project) *Project = nullptr;
    if (ItemName.empty()) return nullptr;
    // The newest first: when two projects' items of one name went to the add-in, it holds the
    // later one (an add-in keeps one document at a time).
    for (auto origin = origins_.rbegin(); origin != origins_.rend(); ++origin) {
        if (origin->InternalName != InternalName || origin->ItemName != ItemName) continue;
        if (cProject* project = LiveProject(*origin)) {
            if (Project) *Project = project;
            return origin->Item;
        }
    }
    return nullptr;
}

cItem* cAddIn::SentItem(const std::string& InternalName, const std::string& ItemName, const std::string& HandOut,
                        cProject** Project) const {
    if (HandOut.empty()) return HandedOutItem(InternalName, ItemName, Project);
    if (Project) *Project = nullptr;
    // The token names one hand-out: its item or none, never a namesake handed out since.
    for (const EditOrigin& origin : origins_) {
        if (origin.HandOut != HandOut || origin.InternalName != InternalName) continue;
        if (cProject* project = LiveProject(origin)) {
            if (Project) *Project = project;
            return origin.Item;
        }
        return nullptr;
    }
    return nullptr;
}

void cAddIn::AdoptItem(const std::string& InternalName, const std::string& ItemName, const std::string& HandOut,
                       cItem* Item) {
    if (ItemName.empty() || !Item || !CurrentProject) return;
    EditOrigin origin;
    origin.InternalName = InternalName;
    origin.ItemName = ItemName;
    origin.HeldName = Item->ItemName;
    origin.HandOut = HandOut;
    origin.Item = Item;
    for (const auto& project : Projects)
        if (project.get() == CurrentProject) origin.Project = project;
    // The edit has one home: an origin of the same token (or of that name, for an editor that
    // sends no token) gives way to the new item.
    std::erase_if(origins_, [&](const EditOrigin& kept) {
        return kept.InternalName == InternalName &&
               (HandOut.empty() ? kept.HandOut.empty() && kept.ItemName == ItemName : kept.HandOut == HandOut);
    });
    origins_.push_back(std::move(origin));
}

std::vector<std::string> cAddIn::OpenEditors() const {
    std::vector<std::string> open;
    for (const AddInEntry& entry : entries_) {
        const std::string& name = entry.DisplayName.empty() ? entry.InternalName : entry.DisplayName;
        if (std::find(open.begin(), open.end(), name) != open.end()) continue;
        if (plat::IsServerListening(entry.LibraryName + ".cLink")) open.push_back(name);
    }
    return open;
}

std::string cAddIn::RememberEdit(const std::string& InternalName, const std::string& ItemName) {
    // Origins whose item is gone can never be sent back to again.
    std::erase_if(origins_, [](const EditOrigin& origin) { return !LiveProject(origin); });
    // A new item (no name) is never replaced: its send-backs are new items.
    if (ItemName.empty() || !CurrentProject) return {};
    cItem* item = CurrentProject->GetItemByName(ItemName);
    if (!item || item->ItemType != InternalName) return {};
    EditOrigin origin;
    origin.InternalName = InternalName;
    origin.ItemName = ItemName;
    origin.HeldName = ItemName;
    origin.Item = item;
    for (const auto& project : Projects)
        if (project.get() == CurrentProject) origin.Project = project;
    // The same item handed to the same add-in again keeps its token: the editor may keep its
    // unsent changes to it and send them later.
    std::erase_if(origins_, [&](const EditOrigin& kept) {
        const bool same =
            kept.InternalName == InternalName && kept.Item == item && kept.Project.lock() == origin.Project.lock();
        if (same && kept.ItemName == ItemName && !kept.HandOut.empty()) origin.HandOut = kept.HandOut;
        return same;
    });
    if (origin.HandOut.empty()) origin.HandOut = runToken_ + "-" + std::to_string(++handOuts_);
    const std::string handOut = origin.HandOut;
    origins_.push_back(std::move(origin));
    return handOut;
}

}  // namespace host
