// The host's side of the editors. It reads addin.ini, builds the Insert entries, starts an
// editor for an item over the link and remembers every item it handed out, so that a picture
// sent back replaces an item only if this host handed exactly that item to that editor (see
// cLink). Each hand-out carries a token the editor sends back with the item: item names are
// only unique within a project, and an editor still holding one item's edit when it is handed
// another of the same name must not send that edit to the newer one. It can also tell which
// editors still serve their link, for the exit question.
#pragma once

#include "host/model/mMain.h"

#include "platform/automation/Automation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class cItem;
class cProject;

// The handshake value both sides of the link pass to CheckVersion.
inline constexpr int16_t kLinkVersion = 1097;
// The name the host sends as SenderName: its library name, so ProgID = name & ".cLink".
inline constexpr const char* kHostLinkName = "Orvanel";

// One line of addin.ini.
struct AddInEntry {
    std::string InternalName;  // equals ItemType of its items and the SenderName it sends back
    std::string LibraryName;   // the ProgID is LibraryName & ".cLink"
    std::string DisplayName;   // empty: offered nowhere for new items
    int32_t ImageIndex = 0;
};

// What the main window shows in its add-in combo: one item per offered add-in.
struct AddInCombo {
    struct Item {
        std::string Key;   // InternalName
        std::string Text;  // DisplayName
        int32_t Image = 0;
    };
    std::vector<Item> Items;
    int32_t SelectedIndex = -1;  // 0-based; -1: none
};

// The Insert submenu: element Index (1-based list position) per offered add-in; element 0 is
// the placeholder the window was designed with.
struct AddInMenu {
    struct Entry {
        int32_t Index = 0;
        std::string Caption;  // DisplayName with every "&" doubled, so it shows literally
        std::string Tag;      // InternalName
    };
    std::vector<Entry> Entries;
    bool PlaceholderVisible = true;
};

// An item handed to an add-in. The item pointer is never followed on its own: it is only
// compared with the items its project, while still open, holds (items get deleted and
// projects closed while the editor is open).
struct EditOrigin {
    std::string InternalName;  // the add-in it went to
    std::weak_ptr<cProject> Project;
    cItem* Item = nullptr;
    std::string ItemName;      // the name the add-in knows it by
    std::string HeldName;      // the item's own name (another when a send made it: see AdoptItem)
    std::string HandOut;       // the token sent with Update; empty for an editor that sent none
};

class cAddIn : public AddInOpener {
public:
    // Reads the list (LoadList) from ListPath; objects are made by Factory (not owned).
    cAddIn(std::string ListPath, plat::ObjectFactory& Factory);
    // The program's own: addin.ini in the program's folder, objects over the real link.
    cAddIn();
    ~cAddIn() override;

    // Reads the list again from the start; a failure shows "Unable to load add-in list" and
    // keeps the entries read before it.
    void LoadList();

    // Starts an edit of the item in its add-in; true when the add-in took it. FileString is the
    // item's data string (empty for a new item), ItemName empty for a new item.
    bool OpenAddIn(const std::string& InternalName, const std::string& ItemName, std::string& FileString);
    // The items' way in (result not needed there).
    void OpenAddIn(const std::string& type, const std::string& name, const std::string& data) override;

    void FillImageCombo(AddInCombo& Obj) const;
    void FillSubMenu(AddInMenu& Menu) const;
    // Asks every listed add-in to end; errors are ignored.
    void CloseAll();

    const std::vector<AddInEntry>& Entries() const { return entries_; }

    // The item this host handed to the add-in under that name, while its project is open and
    // still holds it under that name and of that add-in's kind; else null (Project too).
    cItem* HandedOutItem(const std::string& InternalName, const std::string& ItemName,
                         cProject** Project = nullptr) const;
    // Where a send of that name and hand-out token goes: with a token, only the item handed out
    // under it; without one (an editor that keeps none), HandedOutItem. Null: a new item.
    cItem* SentItem(const std::string& InternalName, const std::string& ItemName, const std::string& HandOut,
                    cProject** Project = nullptr) const;
    // A send of a named edit made the new item Item of the current project: the edit's later
    // sends (same token, or the same name without one) replace it rather than stacking copies.
    void AdoptItem(const std::string& InternalName, const std::string& ItemName, const std::string& HandOut,
                   cItem* Item);
    // The items handed out that could still be sent back to (the newest last).
    const std::vector<EditOrigin>& Origins() const { return origins_; }

    // The listed add-ins whose link is served now (an editor is open), by display name (the
    // internal name where the list gives none), in list order. Starts none of them.
    std::vector<std::string> OpenEditors() const;

private:
    std::string FindLibraryName(const std::string& InternalName) const;
    // The hand-out's token; empty when nothing can be sent back to (a new item).
    std::string RememberEdit(const std::string& InternalName, const std::string& ItemName);
    // Whether the origin's item is still there to be replaced; its project when it is.
    static cProject* LiveProject(const EditOrigin& origin);

    std::string listPath_;
    std::unique_ptr<plat::ObjectFactory> ownFactory_;
    plat::ObjectFactory* factory_;
    std::vector<AddInEntry> entries_;
    std::vector<EditOrigin> origins_;
    std::string runToken_;  // this host run's part of every token
    uint32_t handOuts_ = 0;
};

}  // namespace host
