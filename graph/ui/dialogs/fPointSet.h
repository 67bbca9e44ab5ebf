// The point set dialog: the table of a set's points (X, Y), each point's appearance through the
// point dialog, and the set's line (none, through the points in order, or their regression
// line) with its pen. OK rebuilds the set's points from the rows that hold two numbers, in
// their order, each with the appearance its row carries; Cancel leaves the set's points and
// line as they were (a point already edited with Edit Point keeps what that dialog wrote).
#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QPushButton;

namespace plat {
class ColorSwatch;
}

namespace graph {

class PointTable;
class TabFrames;
class cPoint;
class cPointSet;

class fPointSet : public QDialog {
public:
    explicit fPointSet(QWidget* parent = nullptr);
    ~fPointSet() override;

    // Fills the table and the line settings from the set and shows the dialog modally.
    void Display(cPointSet& PointSetObject);

    void cmdEdit_Click();
    void cmdInsert_Click();
    void cmdDelete_Click();
    void cmdApplyStyle_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The appearance one point hands another: marker, size, pens, fill, label place and font;
    // not name, label, coordinates or visibility.
    static void CopyStyle(const cPoint& source, cPoint& target);

    TabFrames* Tabs = nullptr;
    QFrame* frmPoints = nullptr;
    PointTable* Grid = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdApplyStyle = nullptr;
    QFrame* frmLines = nullptr;
    QComboBox* cboLineType = nullptr;
    QComboBox* cboStyle = nullptr;
    QComboBox* cboWidth = nullptr;
    plat::ColorSwatch* lblColor = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The points the rows carry their appearance from (1-based in column 4).
    size_t WorkPointCount() const { return workPoints_.size(); }

private:
    // A set's own point, or one made by Edit Point for a typed row (owned here until OK).
    struct WorkPoint {
        cPoint* point = nullptr;
        std::unique_ptr<cPoint> owned;
    };

    void LoadRows();
    // False, after a message naming the row, when a row's coordinate lies beyond what the
    // graph can keep, or when the set would hold more points than its record can count.
    bool CheckRows();
    void SaveRows();
    void RowEntered(int row);
    // The work point a row's column 4 names (0-based), if it names one.
    std::optional<size_t> WorkIndexOf(int row) const;
    // A table that ends in a filled row gets its empty row back.
    void KeepEmptyLastRow();

    cPointSet* set_ = nullptr;
    std::vector<WorkPoint> workPoints_;
};

}  // namespace graph
