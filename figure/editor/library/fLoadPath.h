// The shape library dialog ("Shapes"): the library's tree read from ShapePaths/ShapeList.txt, a
// preview of the chosen entry, and Insert, double click or Close to take it into the figure.
//
// Every entry is read on the side first; only a shape read completely becomes the one to
// insert, so a damaged file shows its message and previews nothing, and Close after it still
// inserts the last shape that did preview (or nothing).
#pragma once

#include <QDialog>
#include <QImage>

#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace figure {

class cPath;

namespace library {

class fLoadPath : public QDialog {
public:
    // Folder: the library folder, with a trailing separator.
    explicit fLoadPath(QWidget* parent = nullptr, std::string Folder = {});
    ~fLoadPath() override;

    // Shows the library modally. Returns true if any entry was fully loaded into NewPath while
    // it was open (Insert, double-click or preview), and NewPath keeps the last one loaded.
    bool Display(cPath& NewPath);

    // A node chosen in the tree: an entry is previewed, a folder chooses nothing.
    void Tree_NodeClick(QTreeWidgetItem* Node);
    // Insert and a double click on an entry: the chosen entry is read and the dialog closes;
    // when the read fails it says why and stays open.
    void cmdInsert_Click();
    void cmdClose_Click();
    // A double click on the dialog's background: any shape file, read whole.
    void OpenShapeFile();

    // The preview as last drawn (null when nothing previews).
    const QImage& PreviewImage() const { return preview_; }
    // The chosen reference: a full path, with the section after "#" for a library entry.
    const std::string& ChosenFile() const { return file_; }

    QTreeWidget* Tree = nullptr;
    QLabel* lblPreview = nullptr;
    QLabel* picPreview = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdClose = nullptr;

    static constexpr int kPreviewSize = 160;
    // The node's reference, kept on the tree item.
    static constexpr int kReferenceRole = Qt::UserRole + 1;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FillTree();
    // Reads the chosen file into the side shape; on success it becomes NewPath's and is drawn,
    // else the box is emptied and nothing is left to insert.
    bool Preview();

    std::string folder_;
    cPath* target_ = nullptr;
    std::shared_ptr<cPath> read_;  // the shape each read fills
    // The target's pen and fill on opening: every read starts from them, not from the last file's.
    int32_t penStyle_ = 0, penWidth_ = 1, fillStyle_ = 0;
    uint32_t penColor_ = 0, fillColor_ = 0;
    std::string file_, section_, name_;
    bool chosen_ = false;
    bool result_ = false;
    QTreeWidgetItem* previewed_ = nullptr;  // the node the preview shows
    QImage preview_;
};

// The library dialog over parent, modal. True with the shape to insert in NewPath; false when
// the person inserts nothing.
bool ShowShapeLibrary(QWidget* parent, cPath& NewPath);

}  // namespace library
}  // namespace figure
