/*
 * A dialog that picks a shape from the library folder and copies its outline into the caller's
 * path. Display must run first: it sets the target path, keeps the path's pen and fill, fills the
 * tree from ShapeList.txt, and runs the dialog modally. Choosing an entry, or a whole file through
 * a double click on the dialog, calls Preview. Preview reads the file or section into a scratch
 * path, copies the outline to the target and draws a preview. Insert accepts only once something
 * is chosen and read. ShowShapeLibrary is the entry point, and it uses the default folder.
 */
#include "figure/editor/library/fLoadPath.h"

#include "platform/DialogService.h"
#include "platform/PainterDC.h"
#include "figure/shapes/ShapeLibrary.h"
#include "figure/shapes/cPath.h"
#include "figure/shapes/mGlobals.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace figure::library {

namespace {

constexpr const char* kFilter = "Pictures (*.txt;*.pth)|*.txt;*.pth|All Files (*.*)|*.*";

// The tree's two pictures, drawn at 16 pixels and at twice that for high-density screens.
QPixmap DrawImage(bool folder, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn in 16-unit coordinates, so the 32-pixel copy is the same drawing at
    // scale 2.
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(QColor(60, 60, 60), 1.0));
    if (folder) {
        // A folder: a tab on the left of a wide body.
        QPainterPath body;
        body.moveTo(1.5, 3.5);
        body.lineTo(6.0, 3.5);
        body.lineTo(7.5, 5.0);
        body.lineTo(14.5, 5.0);
        body.lineTo(14.5, 13.5);
        body.lineTo(1.5, 13.5);
        body.closeSubpath();
        p.setBrush(QColor(240, 196, 80));
        p.drawPath(body);
        p.setBrush(QColor(250, 220, 120));
        p.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
    } else {
        // An entry: a shaded triangle over a circle outline, as a figure would hold.
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(30, 70, 160), 1.2));
        p.drawEllipse(QRectF(5.5, 1.5, 9.0, 9.0));
        QPolygonF triangle;
        triangle << QPointF(1.5, 14.5) << QPointF(6.5, 4.5) << QPointF(11.5, 14.5);
        p.setBrush(QColor(120, 170, 235));
        p.drawPolygon(triangle);
    }
    return pixmap;
}

QIcon TreeImage(bool folder) {
    QIcon icon;
    icon.addPixmap(DrawImage(folder, 16));
    QPixmap large = DrawImage(folder, 32);
    // A ratio of 2 makes the 32-pixel copy count as 16 logical pixels, so Qt picks it on
    // high-density screens.
    large.setDevicePixelRatio(2);
    icon.addPixmap(large);
    return icon;
}

}  // namespace

// An empty folder means the library's default folder, library::Folder().
fLoadPath::fLoadPath(QWidget* parent, std::string Folder)
    : QDialog(parent), folder_(Folder.empty() ? library::Folder() : std::move(Folder)),
      read_(std::make_shared<cPath>()) {
    setWindowTitle(QStringLiteral("Shapes"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setMinimumSize(240, 340);
    lblPreview = new QLabel(QStringLiteral("Preview:"), this);
    picPreview = new QLabel(this);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setFixedSize(kPreviewSize, kPreviewSize);
    picPreview->setFrameShape(QFrame::Panel);
    picPreview->setFrameShadow(QFrame::Sunken);
    picPreview->setLineWidth(1);
    picPreview->setAlignment(Qt::AlignCenter);
    picPreview->setStyleSheet(QStringLiteral("background: white"));
    cmdInsert = new QPushButton(QStringLiteral("Insert"), this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdInsert->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(lblPreview);
    side->addWidget(picPreview);
    side->addStretch(1);
    side->addWidget(cmdInsert);
    side->addWidget(cmdClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Tree, 1);
    layout->addLayout(side);

    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { Tree_NodeClick(node); });
    // Both signals lead here, and the previewed_ check in Tree_NodeClick keeps the same node from
    // being read twice.
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { Tree_NodeClick(node); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        // Only entries carry a reference, so double-clicking a folder inserts nothing.
        if (!node->data(0, kReferenceRole).toString().isEmpty()) cmdInsert_Click();
    });
    connect(cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

fLoadPath::~fLoadPath() = default;

bool fLoadPath::Display(cPath& NewPath) {
    target_ = &NewPath;
    // The pen and fill are kept so that each Preview can reset the scratch path to them.
    penStyle_ = NewPath.PenStyle;
    penWidth_ = NewPath.PenWidth;
    penColor_ = NewPath.PenColor;
    fillStyle_ = NewPath.FillStyle;
    fillColor_ = NewPath.FillColor;
    result_ = false;
    chosen_ = false;
    file_.clear();
    section_.clear();
    // Clearing previewed_ and the other state means nothing from an earlier showing carries over.
    previewed_ = nullptr;
    preview_ = QImage();
    picPreview->clear();
    FillTree();
    exec();
    // With target_ null, late tree signals and OpenShapeFile return at once.
    target_ = nullptr;
    // This is result_ as the last Preview left it; exec's return value is not used.
    return result_;
}

void fLoadPath::FillTree() {
    // Filling moves the current node: nothing is chosen by it.
    const QSignalBlocker quiet(Tree);
    Tree->clear();
    // The folder is joined by plain concatenation, so it must end with a path separator.
    const ShapeList list = ReadShapeList(folder_ + "ShapeList.txt");
    std::vector<QTreeWidgetItem*> items;
    for (const ShapeListNode& node : list.nodes) {
        QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(Tree)
                                                : new QTreeWidgetItem(items[static_cast<size_t>(node.parent)]);
        item->setText(0, QString::fromUtf8(node.text));
        item->setIcon(0, TreeImage(node.folder));
        if (!node.folder) item->setData(0, kReferenceRole, QString::fromUtf8(node.reference));
        items.push_back(item);
    }
    // The first node is the root, and it is expanded.
    items.front()->setExpanded(true);
}

void fLoadPath::Tree_NodeClick(QTreeWidgetItem* Node) {
    if (!Node || !target_) return;
    // The click that follows the change of the current node chooses nothing new.
    if (Node == previewed_) return;
    previewed_ = Node;
    const std::string reference = Node->data(0, kReferenceRole).toString().toStdString();
    if (reference.empty()) {
        // Choosing a folder clears chosen_, so Insert does nothing, but the last preview stays
        // shown.
        chosen_ = false;
        return;
    }
    const size_t hash = reference.find('#');
    file_ = folder_ + reference.substr(0, hash);
    // A reference like "a.txt#Arrow" gives folder_ + "a.txt" and the section "Arrow". Without a
    // '#', substr(0, npos) gives the whole reference and the section is empty.
    section_ = hash == std::string::npos ? std::string() : reference.substr(hash + 1);
    name_ = Node->text(0).toStdString();
    chosen_ = true;
    Preview();
}

void fLoadPath::cmdInsert_Click() {
    if (!chosen_) return;
    // The preview already holds the chosen shape; otherwise it is read now, and a read that
    // fails has said why and leaves the dialog open.
    if (!result_ && !Preview()) return;
    accept();
}

void fLoadPath::cmdClose_Click() { reject(); }

void fLoadPath::OpenShapeFile() {
    // Preview writes into the target, so without one there is nothing to do.
    if (!target_) return;
    plat::FileRequest request;
    request.title = QStringLiteral("Open Shape Path");
    request.filter = QString::fromLatin1(kFilter);
    request.folder = QFile::decodeName(QByteArray::fromStdString(folder_));
    const QString path = plat::Dialogs().OpenFile(request);
    if (path.isEmpty()) return;
    // A whole file: a "#" in its name is part of the name.
    file_ = QFile::encodeName(path).toStdString();
    section_.clear();
    name_ = QFileInfo(path).completeBaseName().toStdString();
    chosen_ = true;
    // Clearing previewed_ lets a click on the last tree node read that node again.
    previewed_ = nullptr;
    Preview();
}

void fLoadPath::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double click that reaches the dialog itself opens the file picker.
    if (event->button() == Qt::LeftButton) OpenShapeFile();
    QDialog::mouseDoubleClickEvent(event);
}

bool fLoadPath::Preview() {
    // Each read starts from the pen and fill the shape came with.
    read_->PenStyle = penStyle_;
    read_->PenWidth = penWidth_;
    read_->PenColor = penColor_;
    read_->FillStyle = fillStyle_;
    read_->FillColor = fillColor_;
    // On a failed read, LoadFile has already told the user why, as the comment at cmdInsert_Click
    // says.
    if (!LoadFile(file_, section_, *read_).ok) {
        // Nothing shows, so nothing is inserted.
        result_ = false;
        preview_ = QImage();
        picPreview->clear();
        return false;
    }
    read_->ShapeName = name_;
    // The target gets the outline as soon as the read succeeds, before Insert is pressed.
    CopyOutline(*read_, *target_);
    result_ = true;

    // Centred, its farthest point at 90 % of half the box's height, drawn without its move
    // handle through the drawing context every shape draws into.
    plat::RasterDC dc(kPreviewSize, kPreviewSize);
    plat::DeviceContext* const previous = DrawingDC;
    // Shapes draw into the global DrawingDC, so it points at the raster while the preview is
    // drawn. It is then put back so that other drawing keeps its own context.
    DrawingDC = &dc;
    const int32_t half = kPreviewSize / 2;
    // For a 120-pixel box, the shape is centred at (60, 60) with radius lround(54) = 54.
    read_->Create(half, half, static_cast<int32_t>(std::lround(kPreviewSize / 2.0 * 0.9)), "", false);
    read_->Redraw();
    DrawingDC = previous;
    // copy() makes the image independent of dc, which is destroyed when Preview returns.
    preview_ = dc.Image().copy();
    picPreview->setPixmap(QPixmap::fromImage(preview_));
    return true;
}

bool ShowShapeLibrary(QWidget* parent, cPath& NewPath) {
    // The dialog lives on the stack for the one call, and each call reads the shape list again.
    fLoadPath dialog(parent);
    return dialog.Display(NewPath);
}

}  // namespace figure::library
