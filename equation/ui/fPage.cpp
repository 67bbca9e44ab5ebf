/*
 * The editor's main window: it holds the drawing canvas, the File, Edit and Help menus and three
 * rows of toolbar buttons, and hands every key, mouse action and command to the one
 * cEquationDocument it owns. ModelWindow is the model's way back into the window, for the table
 * and script dialogs, the caret's timer and repaints; it is installed with SetWindow while the
 * page lives and removed in the destructor. The page is also the document an AddInEditor exchanges
 * with its host, answering for its names, data, picture and loading. After most commands and
 * input, UpdateMenus derives the enabled and checked states again from the selection, the
 * clipboards and CurrentFormat.
 */
#include "equation/ui/fPage.h"

#include "equation/ui/EditorCanvas.h"
#include "equation/ui/KeyCodes.h"
#include "equation/ui/ToolbarImages.h"
#include "storage/fAbout.h"
#include "equation/ui/dialogs/fScript.h"
#include "equation/ui/dialogs/fSymbols.h"
#include "equation/ui/dialogs/fTable.h"

#include "platform/automation/Automation.h"
#include "platform/addin/HostSend.h"
#include "platform/Clipboard.h"
#include "platform/DialogService.h"
#include "equation/model/EquationWindow.h"
#include "platform/FontEngine.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"
#include "platform/qt/Shell.h"
#include "storage/cBinaryFile.h"
#include "equation/model/cLine.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

namespace equation {

namespace {

// The link's handshake and the name this add-in sends back as SenderName.
constexpr const char* kInternalName = "Sumbrel";
// The page ShowHelpPage opens for F1 and the Help menu.
constexpr const char* kHelpTopic = "equation/introduction.htm";
constexpr const char* kAboutTitle = "Sumbrel Equation Editor";

// One group of toolbar buttons: key and tooltip each.
struct ToolButton {
    const char* key;
    const char* tip;
};

// Each inner list is one group, set off from the next by a separator. A key is at once the
// action's text, its object name, what tbrMain_ButtonClick compares and the name MainButtonIcon
// draws from.
const std::vector<std::vector<ToolButton>> kMainGroups = {
    {{"Cut", "Cut"}, {"Copy", "Copy"}, {"Paste", "Paste"}},
    {{"Bold", "Bold"}, {"Italic", "Italic"}, {"Underline", "Underline"}},
    {{"Font", "Font"}},
    {{"Symbols", "Symbols"}},
};

// These keys go through StructureCodeFromName, both for their icons and for the structure a click
// inserts; a key giving code 0 makes its button do nothing.
const std::vector<std::vector<ToolButton>> kEquationGroups = {
    {{"Table", "Table"}},
    {{"Fraction", "Fraction"}, {"Radical", "Radical"}, {"RadicalN", "Radical with Index"},
     {"LongDiv", "Long Division"}},
    {{"Exponent", "Exponent"}, {"Subscript", "Subscript"}, {"Bothscript", "Exponent & Subscript"}},
    {{"Over", "Over Script"}, {"Below", "Below Script"}, {"OverBelow", "Over & Below Script"}},
    {{"Parenthesis", "Parenthesis"}, {"Brackets", "Brackets"}, {"PBracket", "Parenthesis & Bracket"},
     {"BracketP", "Bracket & Parenthesis"}, {"Absolute", "Absolute Value"},
     {"BracesLR", "Curly Braces"}, {"BracesL", "Left Curly Brace (centered)"}},
    {{"Segment", "Segment"}, {"Line", "Line"}, {"Ray", "Ray"}, {"Arc", "Arc"}},
};

// The symbol bar: Symbol-face codes and what each is.
const std::vector<std::pair<int32_t, const char*>> kSymbolButtons = {
    {43, "Plus"},          {45, "Minus"},           {177, "Plus-Minus"},
    {215, "Dot"},          {183, "Bullet"},         {180, "Times"},
    {184, "Divide"},       {60, "Less"},            {163, "Less or Equal"},
    {61, "Equal"},         {179, "Greater or Equal"}, {62, "Greater"},
    {185, "Not Equal"},    {187, "Approximately"},  {165, "Infinity"},
    {112, "Pi"},           {94, "Perpendicular"},   {208, "Angle"},
    {68, "Delta"},         {64, "Congruent"},       {176, "Degree"},
    {162, "Prime"},        {178, "Double Prime"},   {113, "Theta"},
};

// "S" and the code padded to three digits, so 43 becomes "S043"; tbrSymbol1_ButtonClick reads the
// last three characters back, which holds only for codes of at most three digits.
QString SymbolKey(int32_t code) { return QStringLiteral("S%1").arg(code, 3, 10, QLatin1Char('0')); }

// Every button other than left and right is passed on as Middle.
MouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    default: return MouseButton::Middle;
    }
}

}  // namespace

// Holds the page by reference and is owned by the page in modelWindow_, so it never outlives it.
class fPage::ModelWindow : public EquationWindow {
public:
    explicit ModelWindow(fPage& page) : page_(page) {}

    // Parented to the page, the dialog is modal over it; the answer is the dialog's OK or Cancel.
    bool TableDialog(cTable& table) override {
        fTable dialog(&page_);
        return dialog.Display(table);
    }
    int32_t ScriptPlacementDialog(int32_t side) override {
        fScript dialog(&page_);
        return dialog.Display(side);
    }
    // All timers share caretTimer_: stopping it and dropping every connection before connecting
    // the new callback keeps only the latest one firing, where without disconnect each call would
    // add one more call per tick.
    void StartWindowTimer(int32_t period, void (*callback)()) override {
        QTimer& timer = page_.caretTimer_;
        timer.stop();
        timer.disconnect();
        timer.setInterval(period);
        // The page is the connection's context, so the callback is not run once the page is gone.
        QObject::connect(&timer, &QTimer::timeout, &page_, [callback] { callback(); });
        timer.start();
    }
    void InvalidateArea(const plat::Rect& area) override {
        // QRect built from two corner points counts the right and bottom edges as inside the area.
        page_.canvas_->update(QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom)));
    }
    void InvalidateView() override { page_.canvas_->update(); }

private:
    fPage& page_;
};

// ---- Load ----------------------------------------------------------------------------------

fPage::fPage(QWidget* parent) : QMainWindow(parent), document_(std::make_unique<cEquationDocument>()) {
    setObjectName(QStringLiteral("fPage"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFocusPolicy(Qt::StrongFocus);

    // The canvas reaches back into the page for its input, so it is given *this.
    canvas_ = new EditorCanvas(*this);
    setCentralWidget(canvas_);
    // Menus and buttons must exist before SetButtonIcons and UpdateMenus look them up by name.
    BuildMenus();
    BuildMainAndEquationToolbars();
    BuildSymbolToolbar();
    // The pictures at twice the size only where a screen shows them (Resized makes them when the
    // window comes to such a screen).
    SetButtonIcons(qApp->devicePixelRatio() > 1 ? IconSizes::SmallAndLarge : IconSizes::Small);

    // The model's way to this window: its dialogs, the caret's timer and repaints.
    modelWindow_ = std::make_unique<ModelWindow>(*this);
    // Installed for the whole model; the destructor takes it away again.
    SetWindow(modelWindow_.get());

    // A scale the editor cannot work with (not finite, out of range) leaves the one it has.
    editor_ = std::make_unique<plat::AddInEditor>(*this, *this, [](double scale) { ApplyHostScale(scale); });
    editor_->SetUpdateCommand(mnuUpdate);
    // The editor's own end handler is kept in EndProgram and the editor given a forwarder, which
    // runs whatever EndProgram holds when it is called and nothing when it is empty.
    EndProgram = editor_->EndProgram;
    editor_->EndProgram = [this] {
        if (EndProgram) EndProgram();
    };
    resize(640, 420);
    // Any change in what the clipboard offers refreshes Paste Text; the returned handle is what
    // the destructor removes.
    clipboardListener_ = plat::AddClipboardOfferListener([this] { UpdateMenus(); });
}

// The listener goes first, so no clipboard change reaches UpdateMenus while the page is being torn
// down; the model window is cleared only when it is still the installed one; the document is
// destroyed before the page's other members.
fPage::~fPage() {
    plat::RemoveClipboardOfferListener(clipboardListener_);
    if (InstalledWindow() == modelWindow_.get()) SetWindow(nullptr);
    document_.reset();
}

void fPage::BuildMenus() {
    // Creates one menu command: caption, object name, a shortcut only when key is not empty, and
    // triggered calling the given member.
    auto add = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& key,
                      void (fPage::*slot)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return action;
    };
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // An empty key sequence gives the command no shortcut.
    mnuUpdate = add(mnuFile, "mnuUpdate", "Update", {}, &fPage::mnuUpdate_Click);
    mnuClose = add(mnuFile, "mnuClose", "Close", {}, &fPage::mnuClose_Click);

    mnuTitleEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuTitleEdit->setObjectName(QStringLiteral("mnuTitleEdit"));
    mnuCut = add(mnuTitleEdit, "mnuCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), &fPage::mnuCut_Click);
    mnuCopy = add(mnuTitleEdit, "mnuCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &fPage::mnuCopy_Click);
    mnuPaste = add(mnuTitleEdit, "mnuPaste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &fPage::mnuPaste_Click);
    mnuPasteText = add(mnuTitleEdit, "mnuPasteText", "Paste Text", {}, &fPage::mnuPasteText_Click);
    mnuSelectAll =
        add(mnuTitleEdit, "mnuSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), &fPage::mnuSelectAll_Click);
    mnuTitleEdit->addSeparator();
    mnuAlignment = mnuTitleEdit->addMenu(QStringLiteral("Alignment"));
    mnuAlignment->setObjectName(QStringLiteral("mnuAlignment"));
    const char* alignCaptions[] = {"Left", "Center", "Right"};
    // Index 0, 1 and 2 are Left, Center and Right; mnuAlign_Click receives the index and
    // UpdateMenus checks the one equal to the document's Alignment.
    for (int32_t i = 0; i < 3; ++i) {
        QAction* align = mnuAlignment->addAction(QString::fromLatin1(alignCaptions[i]));
        align->setObjectName(QStringLiteral("mnuAlign%1").arg(i));
        align->setCheckable(true);
        connect(align, &QAction::triggered, this, [this, i] { mnuAlign_Click(i); });
        mnuAlign[static_cast<size_t>(i)] = align;
    }
    mnuEquationMode = add(mnuTitleEdit, "mnuEquationMode", "Equation Mode", {}, &fPage::mnuEquationMode_Click);
    mnuEquationMode->setCheckable(true);
    // The enabled states follow the selection and the clipboard whenever the menu opens.
    connect(mnuTitleEdit, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });

    mnuTitleHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuTitleHelp->setObjectName(QStringLiteral("mnuTitleHelp"));
    // F1 as in the other programs of the suite, where a person reaches for it first.
    mnuHelp = add(mnuTitleHelp, "mnuHelp", "Equation Help...", QKeySequence(Qt::Key_F1), &fPage::mnuHelp_Click);
    mnuAbout = add(mnuTitleHelp, "mnuAbout", "About Equation...", {}, &fPage::mnuAbout_Click);
}

void fPage::BuildMainAndEquationToolbars() {
    // Bars are fixed in place, never floating, take no focus so keys stay with the page, and show
    // no context menu.
    auto makeBar = [this](const char* name) {
        auto* bar = new QToolBar(QString::fromLatin1(name), this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(kButtonSide, kButtonSide));
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    // Separators go between groups, never before the first; each button shows its key as text
    // until SetButtonIcons gives it a picture.
    auto addGroups = [](QToolBar* bar, const std::vector<std::vector<ToolButton>>& groups, auto clicked) {
        for (size_t g = 0; g < groups.size(); ++g) {
            if (g > 0) bar->addSeparator();
            for (const ToolButton& tool : groups[g]) {
                const QString key = QString::fromLatin1(tool.key);
                QAction* button = bar->addAction(key);
                button->setObjectName(key);
                button->setToolTip(QString::fromLatin1(tool.tip));
                QObject::connect(button, &QAction::triggered, bar, [clicked, key] { clicked(key); });
            }
        }
    };

    tbrMain = makeBar("tbrMain");
    addGroups(tbrMain, kMainGroups, [this](const QString& key) { tbrMain_ButtonClick(key); });
    // Button finds these by name, so this has to follow addGroups.
    for (const char* key : {"Bold", "Italic", "Underline"}) Button(key)->setCheckable(true);

    // The break puts the equation bar on a row of its own.
    addToolBarBreak(Qt::TopToolBarArea);
    tbrEquation = makeBar("tbrEquation");
    addGroups(tbrEquation, kEquationGroups, [this](const QString& key) { tbrEquation_ButtonClick(key); });
}

// The symbol bar takes a third row with the same settings makeBar gives the other two.
void fPage::BuildSymbolToolbar() {
    addToolBarBreak(Qt::TopToolBarArea);
    tbrSymbol1 = new QToolBar(QStringLiteral("tbrSymbol1"), this);
    tbrSymbol1->setObjectName(QStringLiteral("tbrSymbol1"));
    tbrSymbol1->setMovable(false);
    tbrSymbol1->setFloatable(false);
    tbrSymbol1->setIconSize(QSize(kButtonSide, kButtonSide));
    tbrSymbol1->setFocusPolicy(Qt::NoFocus);
    tbrSymbol1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tbrSymbol1);
    for (const auto& [code, name] : kSymbolButtons) {
        const QString key = SymbolKey(code);
        QAction* button = tbrSymbol1->addAction(key);
        button->setObjectName(key);
        button->setToolTip(QString::fromLatin1(name));
        connect(button, &QAction::triggered, this, [this, key] { tbrSymbol1_ButtonClick(key); });
    }
}

// The sizes are remembered so that Resized knows whether the large pictures exist yet. Symbol
// buttons are drawn from their codes, main buttons from their keys, and every other key as a
// structure.
void fPage::SetButtonIcons(IconSizes sizes) {
    buttonIconSizes_ = sizes;
    const auto isMainKey = [](const QString& key) {
        for (const auto& group : kMainGroups)
            for (const ToolButton& tool : group)
                if (key == QLatin1String(tool.key)) return true;
        return false;
    };
    for (const auto& [code, name] : kSymbolButtons)
        if (QAction* button = Button(SymbolKey(code))) button->setIcon(SymbolButtonIcon(code, sizes));
    for (QToolBar* bar : {tbrMain, tbrEquation}) {
        for (QAction* button : bar->actions()) {
            // Separators have no key and no picture.
            if (button->isSeparator()) continue;
            const QString key = button->objectName();
            button->setIcon(isMainKey(key) ? MainButtonIcon(key, sizes)
                                           : StructureButtonIcon(StructureCodeFromName(key.toStdString()), sizes));
        }
    }
}

// Looks through the bars in order and answers the first action with that object name; a bar not
// yet built is skipped, and nullptr comes back when no action matches.
QAction* fPage::Button(const QString& key) const {
    for (QToolBar* bar : {tbrMain, tbrEquation, tbrSymbol1}) {
        if (!bar) continue;
        for (QAction* action : bar->actions())
            if (action->objectName() == key) return action;
    }
    return nullptr;
}

// ---- Public procedures ---------------------------------------------------------------------

void fPage::Display() {
    show();
    setFocus();
    // The document is displayed only after the window is shown and focused.
    document_->Display();
}

void fPage::NewPage() {
    document_->NewPage();
    UpdateMenus();
    // A new document holds no unsent changes.
    if (editor_) editor_->TakeBaseline();
}

LoadResult fPage::Load(storage::cBinaryFile& Binfile, std::string* Why, int32_t* NewerVersion) {
    const LoadResult result = document_->Load(Binfile, Why, NewerVersion);
    // The menus follow whatever the load left, even when it was refused.
    UpdateMenus();
    return result;
}

// ---- The document, as the add-in's editor sees it -------------------------------------------

plat::AddInNames fPage::DocumentNames() const {
    // The internal name, the link version as a 16-bit value, the short name and the caption, in
    // the order the editor reads them.
    return {kInternalName, plat::Variant(int16_t(plat::kAddInLinkVersion)), QStringLiteral("equation"),
            QString::fromLatin1(kCaption)};
}

// An empty equation is never sent.
bool fPage::DocumentIsEmpty() const { return document_->IsEmpty(); }

std::string fPage::DocumentData() { return document_->Data(); }

std::string fPage::DocumentDataCompared() { return document_->DataCompared(); }

std::string fPage::DocumentPicture() { return document_->Picture(); }

plat::AddInLoadResult fPage::LoadDocument(const std::string& Data) {
    // The host's bytes are read through the same cBinaryFile loader as a saved file; a default
    // result means it was loaded.
    storage::cBinaryFile data;
    data.LoadFromString(Data);
    std::string why;
    int32_t newer = 0;
    // Refused, the model has left an empty equation; the editor says why.
    if (Load(data, &why, &newer) != LoadResult::Loaded) return plat::AddInLoadResult::Refused(why, newer);
    return {};
}

void fPage::ShowEditor() {
    // Only the minimized bit is cleared, keeping the other window states, before showing and
    // bringing the window to the front.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    Display();
    raise();
    activateWindow();
}

void fPage::AddSymbol(int32_t Code) { document_->AddSymbol(Code); }

void fPage::AddTextCharacter(uint8_t Char) { document_->AddTextCharacter(Char); }

// ---- The view --------------------------------------------------------------------------------

void fPage::Resized() {
    const double ratio = plat::SurfacePixelRatio(canvas_->devicePixelRatioF());
    // The large pictures are made once, when the canvas first reaches a ratio above 1, and are
    // kept after that.
    if (buttonIconSizes_ == IconSizes::Small && canvas_->devicePixelRatioF() > 1)
        SetButtonIcons(IconSizes::SmallAndLarge);
    // Width and height are at least 1, so an empty canvas never gives the document a zero size.
    document_->Resize(std::max(canvas_->width(), 1), std::max(canvas_->height(), 1), ratio);
}

void fPage::ApplyFormatToSelection() { document_->ApplyFormatToSelection(); }

// Cut and Copy need a selection; Paste needs the internal clipboard to hold something and no
// selection; Paste Text and Equation Mode also need no selection.
void fPage::UpdateMenus() {
    const bool selected = document_->HasSelection();
    mnuCut->setEnabled(selected);
    Button("Cut")->setEnabled(selected);
    mnuCopy->setEnabled(selected);
    Button("Copy")->setEnabled(selected);
    const bool canPaste = !document_->InternalClipboard.empty() && !selected;
    mnuPaste->setEnabled(canPaste);
    Button("Paste")->setEnabled(canPaste);
    // The offer as last learnt: a stopped program holding the clipboard holds up nothing here.
    mnuPasteText->setEnabled(!selected && plat::Clipboard().IsFormatOffered(plat::kCfText));
    const int32_t align = document_->Alignment();
    for (int32_t i = 0; i < 3; ++i) mnuAlign[static_cast<size_t>(i)]->setChecked(align == i);
    mnuEquationMode->setEnabled(!selected);
    mnuEquationMode->setChecked(document_->EquationMode);
    // Bold shows checked only for weight 700; Italic and Underline only for the value 1.
    Button("Bold")->setChecked(CurrentFormat.Weight == 700);
    Button("Italic")->setChecked(CurrentFormat.Italic == 1);
    Button("Underline")->setChecked(CurrentFormat.Underline == 1);
}

// ---- Keys and mouse --------------------------------------------------------------------------

void fPage::keyPressEvent(QKeyEvent* event) {
    // Ctrl is set from every key press but cleared only when Control itself is released.
    document_->CtrlDown = event->modifiers().testFlag(Qt::ControlModifier);
    // Alt combinations type nothing: they belong to the menus.
    const std::optional<uint8_t> typed =
        event->modifiers().testFlag(Qt::AltModifier) ? std::nullopt : TypedCharacter(event->text());
    // The key is passed on as a key code together with the typed character, or with no character
    // at all.
    document_->Key(VirtualKeyCode(event->key(), event->modifiers()), typed);
    UpdateMenus();
}

void fPage::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control) document_->CtrlDown = false;
}

void fPage::MouseDown(Qt::MouseButton button, int32_t x, int32_t y, const QPoint& globalPos) {
    // Mouse presses are ignored while there is no Root.
    if (!Root()) return;
    document_->MouseDown(ButtonOf(button), x, y);
    // Any button but the left is given to the document first, then the Edit menu pops up at the
    // pointer with states refreshed for what the press selected.
    if (button != Qt::LeftButton) {
        UpdateMenus();
        mnuTitleEdit->popup(globalPos);
    }
}

void fPage::MouseMove(int32_t x, int32_t y) {
    // DoEvents can deliver another move while this one is handled; the guard makes such a nested
    // move return at once.
    plat::ReentryGuard guard(moving_);
    if (!guard) return;
    document_->MouseMove(x, y);
    plat::DoEvents();
}

void fPage::MouseUp(Qt::MouseButton button) {
    document_->MouseUp(ButtonOf(button));
    UpdateMenus();
}

void fPage::DoubleClick(bool ctrlHeld) {
    if (!Root()) return;
    document_->DoubleClick(ctrlHeld);
    UpdateMenus();
}

// ---- Commands --------------------------------------------------------------------------------

void fPage::mnuUpdate_Click() { UpdateSender(); }

void fPage::mnuClose_Click() { editor_->CloseByMenu(); }

// The editor decides whether the window may close.
void fPage::closeEvent(QCloseEvent* event) { editor_->CloseEvent(event); }

void fPage::mnuCut_Click() {
    document_->Cut();
    UpdateMenus();
}

void fPage::mnuCopy_Click() {
    document_->Copy();
    UpdateMenus();
}

void fPage::mnuPaste_Click() {
    document_->Paste();
    UpdateMenus();
}

void fPage::mnuPasteText_Click() {
    // Nothing is pasted without a line to paste into.
    if (!ActiveLine) return;
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    // An owner that does not answer is reported before the clipboard is opened.
    if (!clipboard.OwnerAnswers()) {
        plat::MsgBox(QString::fromLatin1(plat::kClipboardOwnerSilent), plat::kMbExclamation, QStringLiteral("Paste Text"));
        return;
    }
    if (!clipboard.Open()) return;
    // The text as the desktop holds it, so that what Windows-1252 cannot hold is known by name
    // and not read as the '?' the 8-bit form puts in its place.
    std::optional<std::string> text;
    QString missing;
    if (clipboard.IsFormatAvailable(plat::kCfUnicodeText)) {
        if (const std::optional<std::string> utf8 = clipboard.GetData(plat::kCfUnicodeText)) {
            const QString unicode = QString::fromUtf8(*utf8);
            QString kept;
            for (const char32_t c : unicode.toUcs4()) {
                const QString one = QString::fromUcs4(&c, 1);
                // A character whose conversion yields "?" cannot be written and is noted once in
                // missing; a real '?' is not taken for such a loss and is kept.
                if (c != U'?' && plat::UnicodeToAnsi(one) == "?") {
                    if (!missing.contains(one)) missing += one;
                } else {
                    kept += one;
                }
            }
            text = plat::UnicodeToAnsi(kept);
        }
    } else if (clipboard.IsFormatAvailable(plat::kCfText)) {
        text = clipboard.GetData(plat::kCfText);
    }
    // The clipboard is closed on every path after a successful Open, before any message appears.
    clipboard.Close();
    if (!text) return;
    // The limit is checked on the converted text, and when it is exceeded nothing at all is
    // pasted.
    if (text->size() > cEquationDocument::kMaxPastedText) {
        plat::MsgBox(QStringLiteral("The text on the clipboard is too long to paste into an equation "
                                    "(more than %1 characters).")
                         .arg(cEquationDocument::kMaxPastedText),
                     plat::kMbExclamation, QStringLiteral("Paste Text"));
        return;
    }
    document_->AddPastedText(*text);
    UpdateMenus();
    // The characters left out are reported after the rest has been pasted, separated by spaces.
    if (!missing.isEmpty()) {
        QStringList named;
        for (const char32_t c : missing.toUcs4()) named << QString::fromUcs4(&c, 1);
        plat::MsgBox(QStringLiteral("These characters cannot be written in an equation and were not pasted: %1")
                         .arg(named.join(QLatin1Char(' '))),
                     plat::kMbExclamation, QStringLiteral("Paste Text"));
    }
}

void fPage::mnuSelectAll_Click() {
    if (!ActiveLine) return;
    document_->SelectAll();
    UpdateMenus();
}

void fPage::mnuAlign_Click(int32_t Index) {
    document_->Align(Index);
    UpdateMenus();
}

// The check mark is set here directly, not through UpdateMenus.
void fPage::mnuEquationMode_Click() {
    document_->EquationMode = !document_->EquationMode;
    mnuEquationMode->setChecked(document_->EquationMode);
}

void fPage::mnuHelp_Click() {
    plat::ShowHelpPage(QString::fromLatin1(kHelpTopic), QStringLiteral("Equation Help"));
}

void fPage::mnuAbout_Click() {
    storage::fAbout about(QString::fromLatin1(kAboutTitle), this);
    about.Display();
}

void fPage::tbrMain_ButtonClick(const QString& key) {
    if (key == "Cut") {
        mnuCut_Click();
    } else if (key == "Copy") {
        mnuCopy_Click();
    } else if (key == "Paste") {
        mnuPaste_Click();
    } else if (key == "Bold") {
        // A checkable button has already toggled when triggered fires, so isChecked gives the new
        // state.
        CurrentFormat.Weight = WeightFromBold(Button(key)->isChecked() ? 1 : 0);
        ApplyFormatToSelection();
    } else if (key == "Italic") {
        CurrentFormat.Italic = Button(key)->isChecked() ? 1 : 0;
        ApplyFormatToSelection();
    } else if (key == "Underline") {
        CurrentFormat.Underline = Button(key)->isChecked() ? 1 : 0;
        ApplyFormatToSelection();
    } else if (key == "Font") {
        // Cancel changes nothing, the selection's formats included.
        if (FontDialog()) ApplyFormatToSelection();
    } else if (key == "Symbols") {
        ShowSymbols();
    }
    // Run after every button, which brings the check marks back in line with CurrentFormat.
    UpdateMenus();
}

void fPage::ShowSymbols() {
    // Each insertion from the palette goes through AddSymbol or AddTextCharacter, and the document
    // lays out again after each; Display returns once the palette is closed.
    fSymbols palette([this](int32_t code) { AddSymbol(code); },
                     [this](uint8_t c) { AddTextCharacter(c); }, this, [this] { document_->RefreshLayout(); });
    palette.Display();
}

void fPage::tbrEquation_ButtonClick(const QString& key) {
    const int32_t code = StructureCodeFromName(key.toStdString());
    // An unknown key, or no line to put it in, inserts nothing.
    if (code == 0 || !ActiveLine) return;
    document_->AddStructure(code);
    UpdateMenus();
}

void fPage::tbrSymbol1_ButtonClick(const QString& key) {
    // The last three characters of the key are the code: "S043" inserts 43.
    AddSymbol(key.mid(key.size() - 3).toInt());
    UpdateMenus();
}

bool fPage::FontDialog() {
    plat::FontChoice initial;
    initial.face = plat::AnsiToUnicode(FontName(CurrentFormat.FontIndex));
    // The dialog starts from CurrentFormat, with the size turned from pixels into points.
    initial.size = PixelsToPoints(CurrentFormat.Size);
    initial.bold = IsBold(CurrentFormat.Weight) != 0;
    initial.italic = CurrentFormat.Italic != 0;
    initial.underline = CurrentFormat.Underline != 0;
    initial.strikethrough = CurrentFormat.Strikeout != 0;
    initial.color = ColorOf(CurrentFormat.ColorIndex);
    const std::optional<plat::FontChoice> chosen = plat::Dialogs().ChooseFont(initial);
    // Cancel returns before CurrentFormat is touched.
    if (!chosen) return false;
    CurrentFormat.FontIndex = FontIndexOf(plat::UnicodeToAnsi(chosen->face));
    CurrentFormat.Size = PointsToPixels(static_cast<float>(chosen->size));
    // An item keeps its size in a byte (and its record at this scale in two), so a larger
    // choice is cut down to what fits; the person is told instead of finding it smaller.
    const int32_t largest = PixelsToPoints(MaxCharSize());
    // The warning comes only when the size was cut to MaxCharSize and the choice was larger than
    // that maximum in points.
    if (CurrentFormat.Size == MaxCharSize() && chosen->size > largest) {
        plat::MsgBox(QStringLiteral("The size %1 is larger than an equation can hold; the text takes the "
                                    "largest size it can, %2 points.")
                         .arg(chosen->size)
                         .arg(largest),
                     plat::kMbExclamation, QStringLiteral("Font"));
    }
    // A colour the equation has no room for is refused (the model says so); the last stays.
    const int32_t color = ColorIndexOf(chosen->color);
    if (color > 0) CurrentFormat.ColorIndex = color;
    CurrentFormat.Italic = chosen->italic ? 1 : 0;
    CurrentFormat.Underline = chosen->underline ? 1 : 0;
    CurrentFormat.Strikeout = chosen->strikethrough ? 1 : 0;
    CurrentFormat.Weight = WeightFromBold(chosen->bold ? 1 : 0);
    // Refreshed here, the Bold, Italic and Underline buttons show the choice before the caller
    // applies it to the selection.
    UpdateMenus();
    return true;
}

}  // namespace equation
