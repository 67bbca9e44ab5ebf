/*
 * Builds the graph dialog and keeps its fields in step with the page's graph list. Each tree node
 * carries the address of its cGraph. GraphOf maps a node back to a graph only while that graph is
 * still in the list, so after a delete every store and show simply stops. filling_ is raised while
 * the code itself changes the tree or the fields, so the signals this causes neither store nor
 * choose. Fields are written to the chosen graph when another node is chosen, on Add, on Apply and
 * Close, and on each field's own edit signal.
 */
#include "figure/editor/dialogs/fGraph.h"

#include "platform/qt/ColorSwatch.h"
#include "figure/editor/dialogs/DialogText.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cGraph.h"
#include "figure/shapes/cGrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace figure::dialogs {

namespace {

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Function texts are saved with a 2-byte length.
constexpr int kMaxEquation = 0xFFFF;

}  // namespace

fGraph::fGraph(cFigureDocument& Page, QWidget* parent) : QDialog(parent), page_(Page) {
    setObjectName(QStringLiteral("fGraph"));
    setWindowTitle(QStringLiteral("Graph"));
    setModal(true);

    Tree = Named(new QTreeWidget(this), "Tree");
    Tree->setHeaderHidden(true);
    Tree->setRootIsDecorated(false);
    Tree->setMinimumHeight(120);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // Skipped while filling, so the setCurrentItem calls in HideFrame and ShowFields do not
        // re-enter NodeChosen.
        if (!filling_) NodeChosen(current);
    });
    connect(Tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (filling_) return;
        // A check box change reaches the graph's visibility at once, without Apply.
        if (cGraph* graph = GraphOf(node)) graph->IsVisible = node->checkState(0) == Qt::Checked;
    });

    frmGraph = Named(new QFrame(this), "frmGraph");
    txtEQ = Named(new QLineEdit(frmGraph), "txtEQ");
    txtEQ->setMaxLength(kMaxEquation);
    cboPenWidth = Named(new QComboBox(frmGraph), "cboPenWidth");
    cboPenWidth->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    cboPenStyle = Named(new QComboBox(frmGraph), "cboPenStyle");
    // Entry i stands for PenStyle i*2: Solid is 0 and Dots is 2.
    cboPenStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dots")});
    lblColor = Named(new plat::ColorSwatch(frmGraph), "lblColor");
    connect(txtEQ, &QLineEdit::editingFinished, this, [this] { StoreFields(); });
    connect(cboPenWidth, &QComboBox::activated, this, [this] { StoreFields(); });
    connect(cboPenStyle, &QComboBox::activated, this, [this] { StoreFields(); });
    lblColor->SetOnChosen([this] { StoreFields(); });
    auto* fields = new QFormLayout(frmGraph);
    fields->addRow(QStringLiteral("f(x)="), txtEQ);
    auto* pen = new QHBoxLayout;
    pen->addWidget(new QLabel(QStringLiteral("Width:"), frmGraph));
    pen->addWidget(cboPenWidth);
    pen->addWidget(new QLabel(QStringLiteral("Style:"), frmGraph));
    pen->addWidget(cboPenStyle);
    pen->addWidget(new QLabel(QStringLiteral("Color:"), frmGraph));
    pen->addWidget(lblColor);
    fields->addRow(pen);

    lblNoGraph = Named(new QLabel(QStringLiteral("There is no graph selected.  Select a graph from the list above or "
                                                 "add a graph by clicking the Add Graph button."),
                                  this),
                       "lblNoGraph");
    lblNoGraph->setWordWrap(true);
    auto* behind = new QWidget(this);
    auto* stack = new QStackedLayout(behind);
    // StackAll leaves both children able to show. HideFrame and ShowFields switch their visibility
    // directly, so one shows at a time.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(frmGraph);
    stack->addWidget(lblNoGraph);

    cmdAdd = Named(new QPushButton(QStringLiteral("Add Graph"), this), "cmdAdd");
    cmdDelete = Named(new QPushButton(QStringLiteral("Delete Graph"), this), "cmdDelete");
    cmdApply = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    cmdOK = Named(new QPushButton(QStringLiteral("Close"), this), "cmdOK");
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    auto* list = new QHBoxLayout;
    list->addWidget(Tree, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(cmdAdd);
    listButtons->addWidget(cmdDelete);
    listButtons->addStretch(1);
    list->addLayout(listButtons);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(list);
    layout->addWidget(behind);
    layout->addLayout(buttons);

    cboPenWidth->setCurrentIndex(0);
    cboPenStyle->setCurrentIndex(0);
    lblColor->SetColor(0);
}

// graphs_ keeps pointing at the caller's vector, so that vector must outlive every use of the
// dialog. With three graphs the list reads "Graph 1" to "Graph 3".
void fGraph::Display(std::vector<std::shared_ptr<cGraph>>& GraphsRef, const std::shared_ptr<cGrid>& GridRef) {
    graphs_ = &GraphsRef;
    grid_ = GridRef;
    filling_ = true;
    Tree->clear();
    for (size_t i = 0; i < GraphsRef.size(); ++i) AddNode(QStringLiteral("Graph %1").arg(i + 1), GraphsRef[i]);
    filling_ = false;
    HideFrame();
    exec();
}

QTreeWidgetItem* fGraph::AddNode(const QString& Text, const std::shared_ptr<cGraph>& Graph) {
    auto* node = new QTreeWidgetItem(Tree, QStringList{Text});
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    // The node stores the graph's address only as a number to look up; it does not own or keep the
    // graph alive.
    node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Graph.get())));
    node->setCheckState(0, Graph->IsVisible ? Qt::Checked : Qt::Unchecked);
    return node;
}

cGraph* fGraph::GraphOf(const QTreeWidgetItem* Node) const {
    if (!Node || !graphs_) return nullptr;
    // The stored address is matched against the current list, so a node whose graph was erased
    // gives null.
    const auto tag = Node->data(0, Qt::UserRole).value<quintptr>();
    // Only a graph still in the collection.
    for (const std::shared_ptr<cGraph>& graph : *graphs_)
        if (reinterpret_cast<quintptr>(graph.get()) == tag) return graph.get();
    return nullptr;
}

void fGraph::NodeChosen(QTreeWidgetItem* Node) {
    // The fields of the node left go to its graph, as leaving them would.
    StoreFields();
    // This is set only after the previous node's fields were stored into its own graph.
    selected_ = Node;
    if (selected_) ShowFields();
    else HideFrame();
}

void fGraph::HideFrame() {
    // filling_ keeps the clearing of the current item from reaching NodeChosen.
    filling_ = true;
    selected_ = nullptr;
    Tree->setCurrentItem(nullptr);
    Tree->clearSelection();
    filling_ = false;
    frmGraph->setVisible(false);
    lblNoGraph->setVisible(true);
    cmdDelete->setEnabled(false);
}

void fGraph::ShowFields() {
    const cGraph* graph = GraphOf(selected_);
    if (!graph) return;
    filling_ = true;
    txtEQ->setText(ModelToText(graph->EquationString));
    selected_->setCheckState(0, graph->IsVisible ? Qt::Checked : Qt::Unchecked);
    // PenWidth 1 to 4 selects entries 0 to 3; any other width empties the box, and StoreFields
    // then leaves that width unchanged.
    cboPenWidth->setCurrentIndex(graph->PenWidth >= 1 && graph->PenWidth <= cboPenWidth->count() ? graph->PenWidth - 1
                                                                                                : -1);
    // PenStyle 2 gives entry 1 (Dots). A negative style or one past the list empties the box.
    const int32_t style = graph->PenStyle / 2;
    cboPenStyle->setCurrentIndex(graph->PenStyle >= 0 && style < cboPenStyle->count() ? style : -1);
    lblColor->SetColor(graph->PenColor);
    // The node is made current in the tree too; this is needed after Add, whose node is new.
    Tree->setCurrentItem(selected_);
    filling_ = false;
    lblNoGraph->setVisible(false);
    frmGraph->setVisible(true);
    cmdDelete->setEnabled(true);
}

void fGraph::StoreFields() {
    cGraph* graph = GraphOf(selected_);
    if (!graph) return;
    // Characters that Windows-1252 cannot hold are stored as '?'.
    graph->EquationString = TextToModel(txtEQ->text());
    // A pen the lists do not offer (read from a file) stays as it is.
    if (cboPenWidth->currentIndex() >= 0) graph->PenWidth = cboPenWidth->currentIndex() + 1;
    if (cboPenStyle->currentIndex() >= 0) graph->PenStyle = cboPenStyle->currentIndex() * 2;
    graph->PenColor = lblColor->Color();
}

void fGraph::UpdateAll() {
    if (!graphs_) return;
    // Loops over a copy of the shared pointers, so each graph stays alive and the iteration is
    // unaffected if an Update changes the collection.
    for (const std::shared_ptr<cGraph>& graph : std::vector(*graphs_)) graph->Update();
}

void fGraph::cmdAdd_Click() {
    if (!graphs_) return;
    StoreFields();
    auto graph = std::make_shared<cGraph>();
    // A new graph draws on the grid given to Display.
    graph->CurrentGrid = grid_;
    graphs_->push_back(graph);
    filling_ = true;
    // Named by the new count, so the third graph is "Graph3".
    selected_ = AddNode(QStringLiteral("Graph%1").arg(graphs_->size()), graph);
    filling_ = false;
    ShowFields();
    txtEQ->setFocus();
}

void fGraph::cmdDelete_Click() {
    if (!graphs_ || !selected_) return;
    // Tree order matches vector order, because nodes are appended with their graphs and deleted
    // together at the same index.
    const int index = Tree->indexOfTopLevelItem(selected_);
    if (index >= 0 && static_cast<size_t>(index) < graphs_->size()) graphs_->erase(graphs_->begin() + index);
    QTreeWidgetItem* node = selected_;
    // selected_ is cleared before the node is freed, so no stale pointer is stored into or shown.
    HideFrame();
    filling_ = true;
    // Freeing the item can move the tree's current item; filling_ keeps that from choosing a node.
    delete node;
    filling_ = false;
    // Whatever the list made current after the removal, nothing is chosen.
    HideFrame();
}

void fGraph::cmdApply_Click() {
    // Stores, resamples every graph and redraws, and leaves the dialog open.
    StoreFields();
    UpdateAll();
    page_.Redraw();
}

void fGraph::cmdOK_Click() {
    StoreFields();
    UpdateAll();
    page_.Redraw();
    // Closes the dialog, which ends the exec call made in Display.
    accept();
}

}  // namespace figure::dialogs
