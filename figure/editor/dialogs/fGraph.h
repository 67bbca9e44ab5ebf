// The function-graph dialog: the page's graphs y = f(x) as a list with check boxes (a cleared
// box hides its curve at once), and the function text, pen width, style and colour of the one
// chosen. The fields reach the graph as they are left; Add appends a graph on the page's grid,
// Delete removes the chosen one. Apply and Close resample every graph (a wrong function says
// so, once per graph) and redraw the page; the close box leaves without resampling.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace plat {
class ColorSwatch;
}

namespace figure {
class cGraph;
class cGrid;
class cFigureDocument;
}  // namespace figure

namespace figure::dialogs {

class fGraph : public QDialog {
public:
    fGraph(cFigureDocument& Page, QWidget* parent = nullptr);

    // Lists the graphs ("Graph 1", "Graph 2", ...) with none chosen and shows the dialog modally.
    void Display(std::vector<std::shared_ptr<cGraph>>& GraphsRef, const std::shared_ptr<cGrid>& GridRef);

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdApply_Click();
    void cmdOK_Click();

    QTreeWidget* Tree = nullptr;
    QFrame* frmGraph = nullptr;
    QLineEdit* txtEQ = nullptr;
    QComboBox* cboPenWidth = nullptr;
    QComboBox* cboPenStyle = nullptr;
    plat::ColorSwatch* lblColor = nullptr;
    QLabel* lblNoGraph = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    QTreeWidgetItem* AddNode(const QString& Text, const std::shared_ptr<cGraph>& Graph);
    cGraph* GraphOf(const QTreeWidgetItem* Node) const;
    void NodeChosen(QTreeWidgetItem* Node);
    void ShowFields();
    void StoreFields();
    void UpdateAll();
    void HideFrame();

    cFigureDocument& page_;
    std::vector<std::shared_ptr<cGraph>>* graphs_ = nullptr;
    std::shared_ptr<cGrid> grid_;
    QTreeWidgetItem* selected_ = nullptr;
    bool filling_ = false;
};

}  // namespace figure::dialogs
