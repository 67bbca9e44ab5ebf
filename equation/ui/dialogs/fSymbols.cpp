/*
 * Fills the symbol palette from a fixed table of sets, each holding a kind and a list of byte
 * codes, and paints each glyph with the equation's own font through a delegate. Choosing a row in
 * the set list calls ShowSet, which sets the delegate's face and refills the grid. Insert reads
 * the selected item's stored code, scales CurrentFormat.Size for the single call into the editor,
 * then restores it. currentSet_ and currentKind_ carry the shown set from ShowSet to
 * cmdInsert_Click.
 */
#include "equation/ui/dialogs/fSymbols.h"

#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "equation/ui/ToolbarImages.h"
#include "equation/model/mFont.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace equation {

namespace {

// The kind picks both the face the delegate draws with and which editor callback inserts the code.
struct SymbolSet {
    const char* name;
    int32_t kind;  // 2 Symbol face, 1 text
    std::vector<int32_t> codes;
};

// Both ends are included: Range(97, 122) gives 26 codes, and first greater than last gives none.
std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> codes;
    for (int32_t c = first; c <= last; ++c) codes.push_back(c);
    return codes;
}

// Concatenates in the order given, keeping any duplicates.
std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> codes;
    for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
    return codes;
}

// Built once, on first call. The order here is the row order of lstSets, and ShowSet selects a row
// by position in this vector, so the two must stay in step; the Times Roman set holds 223 codes.
const std::vector<SymbolSet>& Sets() {
    static const std::vector<SymbolSet> sets = {
        {"Greek", 2, Join({Range(97, 122), Range(65, 90)})},
        {"Math", 2, {43,  45,  177, 42,  183, 180, 47,  184, 60,  163, 61,  179,
                     62,  185, 64,  187, 186, 188, 92,  34,  36,  39,  165, 181,
                     166, 182, 209, 229, 213, 242, 94,  208, 176, 162, 178}},
        {"Set", 2, Range(192, 207)},
        {"Arrow", 2, Join({{190}, Range(171, 175), Range(217, 225), {241}})},
        {"Other", 2, {161, 191, 167, 168, 169, 170}},
        {"Times Roman", 1, Range(33, 255)},
    };
    return sets;
}

// The byte code is kept apart from the item's Unicode text, which is only for display and
// accessibility.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kGlyphPixels = 20;
constexpr int kGridSide = 34;

// Draws each item's code with the font engine's glyphs, as the equation will: a Qt font of the
// Symbol face finds none of its characters, and any other face shows a different design. The
// item keeps its Unicode text for accessibility; only the painting is replaced.
class GlyphDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetFace(const plat::LogFont& face) { face_ = face; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option is copied because it arrives const and its text must be cleared.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // No text for the style to draw, so the selection is shown over the whole item.
        opt.text.clear();
        opt.showDecorationSelected = true;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The glyph's pen follows the selection, so it stays readable on the highlight.
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        PaintModelGlyph(*painter, opt.rect, face_,
                        static_cast<uint8_t>(index.data(kCodeRole).toInt()));
        painter->restore();
    }

    // Each item is 30 pixels square in a 34-pixel grid cell, leaving 4 pixels between glyphs.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(kGridSide - 4, kGridSide - 4);
    }

private:
    plat::LogFont face_;
};

}  // namespace

fSymbols::fSymbols(AddSymbolFn addSymbol, AddTextFn addText, QWidget* parent, InsertedFn inserted)
    : QDialog(parent),
      addSymbol_(std::move(addSymbol)),
      addText_(std::move(addText)),
      inserted_(std::move(inserted)) {
    setObjectName(QStringLiteral("fSymbols"));
    setWindowTitle(QStringLiteral("Symbols"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Label1 = new QLabel(QStringLiteral("Symbol Sets:"), this);
    lstSets = new QListWidget(this);
    lstSets->setObjectName(QStringLiteral("lstSets"));
    for (const SymbolSet& set : Sets()) lstSets->addItem(QString::fromLatin1(set.name));
    lstSets->setFixedWidth(110);
    // The set follows the list's current row however it moves (a click, the arrow keys), so
    // the one highlighted is the one shown and inserted from.
    connect(lstSets, &QListWidget::currentRowChanged, this, [this](int row) {
        QListWidgetItem* item = lstSets->item(row);
        // ShowSet itself moves the current row, which signals again; the name check stops that
        // from refilling the grid a second time.
        if (item && item->text() != currentSet_) ShowSet(item->text());
    });

    ListView = new QListWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setViewMode(QListView::IconMode);
    ListView->setMovement(QListView::Static);
    ListView->setResizeMode(QListView::Adjust);
    ListView->setUniformItemSizes(true);
    ListView->setGridSize(QSize(kGridSide, kGridSide));
    // Room for nine by six grid cells, plus 24 pixels across.
    ListView->setMinimumSize(QSize(kGridSide * 9 + 24, kGridSide * 6));
    // ShowSet casts the view's delegate back to GlyphDelegate, so it must stay this delegate.
    ListView->setItemDelegate(new GlyphDelegate(ListView));
    // A double-click inserts just as Insert does; the dialog stays open.
    connect(ListView, &QListWidget::itemDoubleClicked, this, [this] { cmdInsert_Click(); });

    Label2 = new QLabel(QStringLiteral("Scale:"), this);
    cboScale = new QComboBox(this);
    cboScale->setObjectName(QStringLiteral("cboScale"));
    cboScale->addItems({QStringLiteral("0.5"), QStringLiteral("1.0"), QStringLiteral("1.5"),
                        QStringLiteral("2.0")});
    // Index 1 is "1.0", so the palette starts at the current size.
    cboScale->setCurrentIndex(1);

    cmdInsert = new QPushButton(QStringLiteral("Insert"), this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdInsert->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(lstSets, 1, 0);
    layout->addWidget(ListView, 0, 1, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label2);
    bottom->addWidget(cboScale);
    bottom->addStretch();
    bottom->addWidget(cmdInsert);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom, 2, 0, 1, 2);

    // The grid holds the Greek set before the dialog is first shown.
    ShowSet(currentSet_);
}

void fSymbols::Display() {
    // The grid is rebuilt before each opening, so no selection is carried over from the last one.
    ShowSet(currentSet_);
    exec();
}

void fSymbols::ShowSet(const QString& name) {
    const auto& sets = Sets();
    const auto set = std::find_if(sets.begin(), sets.end(),
                                  [&](const SymbolSet& s) { return name == QLatin1String(s.name); });
    // An unknown name returns before any state or control changes.
    if (set == sets.end()) return;
    currentSet_ = name;
    currentKind_ = set->kind;
    // Each glyph shows as the character it inserts, drawn as the equation draws it: the
    // Symbol face's codes through its own encoding, the text set's as Windows-1252.
    const bool symbolFace = set->kind == 2;
    plat::LogFont face = SymbolFont(kGlyphPixels);
    if (!symbolFace) {
        // The text set keeps the Symbol font's em size and changes only its character set and
        // face.
        face.charSet = plat::kAnsiCharset;
        face.faceName = "Times New Roman";
    }
    static_cast<GlyphDelegate*>(ListView->itemDelegate())->SetFace(face);
    ListView->clear();
    for (const int32_t code : set->codes) {
        const auto byte = static_cast<uint8_t>(code);
        const QString glyph =
            symbolFace ? QString(QChar(plat::SymbolToUnicode(byte)))
                       : plat::AnsiToUnicode(std::string_view(reinterpret_cast<const char*>(&byte), 1));
        auto* item = new QListWidgetItem(glyph, ListView);
        item->setData(kCodeRole, code);
    }
    // Keeps the set list in step when ShowSet is called directly, as from the constructor or
    // Display.
    lstSets->setCurrentRow(static_cast<int>(set - sets.begin()));
}

void fSymbols::cmdInsert_Click() {
    QListWidgetItem* item = ListView->currentItem();
    // The current item can exist while deselected, for instance after a Ctrl+click, so both are
    // checked.
    if (!item || !item->isSelected()) return;
    const int32_t code = item->data(kCodeRole).toInt();
    // A scale that is not a number inserts at the current size.
    const std::string scaleText = cboScale->currentText().toStdString();
    const double scale = plat::IsNumeric(scaleText) ? plat::Val(scaleText) : 1.0;
    const int32_t keptSize = CurrentFormat.Size;
    // At size 12, a scale of 1.5 gives 18. At size 1, a scale of 0.5 gives 0.5, which rounds half
    // to even to 0 and is clamped up to 1. A failed rounding keeps the size.
    CurrentFormat.Size = std::clamp(plat::RoundHalfEven(scale * keptSize).value_or(keptSize), 1,
                                    kMaxCharSize);
    if (currentKind_ == 2) {
        if (addSymbol_) addSymbol_(code);
    } else {
        const int32_t keptFont = CurrentFormat.FontIndex;
        // Font index 1 holds only for this one call; the font index in use before it is restored
        // straight after.
        CurrentFormat.FontIndex = 1;
        if (addText_) addText_(static_cast<uint8_t>(code));
        CurrentFormat.FontIndex = keptFont;
    }
    // Both restores run before inserted_, whichever branch inserted.
    CurrentFormat.Size = keptSize;
    if (inserted_) inserted_();
}

// Close accepts; Display ignores the dialog's result.
void fSymbols::cmdClose_Click() { accept(); }

}  // namespace equation
