// The tab strip of a graph dialog and the frames it switches: each tab shows one frame and
// hides the others. Frames are made once with the dialog; the tabs can be rebuilt (the curve
// dialog's first tab is "Equation" or "Inequality" by the curve it shows). A tab's key is its
// caption.
#pragma once

#include <QWidget>

#include <initializer_list>
#include <vector>

class QGridLayout;
class QPushButton;
class QTabBar;

namespace graph {

class TabFrames : public QWidget {
public:
    explicit TabFrames(QWidget* parent = nullptr);

    // Takes a frame into the page area, hidden until a tab shows it.
    void AddFrame(QWidget* frame);
    // Adds a tab at the end that shows the frame (added before).
    void AddTab(const QString& caption, QWidget* frame);
    void ClearTabs();
    // Selects the tab and shows its frame; an index out of range shows no frame.
    void Select(int index);
    QWidget* CurrentFrame() const;
    // Selects the tab showing that frame, if there is one.
    void ShowFrame(QWidget* frame);
    // Lays out the dialog as every tabbed graph dialog is: these tabs filling it, above a row of
    // its buttons at the right, in the order given.
    void PlaceIn(QWidget* dialog, std::initializer_list<QPushButton*> buttons);

    QTabBar* TabStrip = nullptr;

private:
    void ShowSelected();

    QGridLayout* pages_ = nullptr;
    std::vector<QWidget*> frames_;
    std::vector<QWidget*> tabFrames_;
};

}  // namespace graph
