/*
 * Keeps two lists: frames_ holds every frame placed in the page area, and tabFrames_ holds, by tab
 * index, the frame each tab shows. Every change to the strip ends in ShowSelected, which shows the
 * current tab's frame and hides all others. When no tab maps to a frame, ShowSelected hides them
 * all. A frame must pass through AddFrame before AddTab names it, or ShowSelected leaves it
 * untouched.
 */
#include "graph/ui/dialogs/TabFrames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace graph {

TabFrames::TabFrames(QWidget* parent) : QWidget(parent) {
    TabStrip = new QTabBar(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->setExpanding(false);
    auto* area = new QWidget(this);
    pages_ = new QGridLayout(area);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TabStrip);
    layout->addWidget(area, 1);
    // A click on the strip changes the current index, which shows the matching frame.
    connect(TabStrip, &QTabBar::currentChanged, this, [this] { ShowSelected(); });
}

void TabFrames::AddFrame(QWidget* frame) {
    // Every frame lies in the same cell, which keeps the room of the largest, so the dialog
    // keeps its size from tab to tab.
    QSizePolicy policy = frame->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    frame->setSizePolicy(policy);
    pages_->addWidget(frame, 0, 0);
    frame->hide();
    frames_.push_back(frame);
}

void TabFrames::AddTab(const QString& caption, QWidget* frame) {
    tabFrames_.push_back(frame);
    TabStrip->addTab(caption);
    // The caption is stored as the tab's data and serves as its key.
    TabStrip->setTabData(TabStrip->count() - 1, caption);
    ShowSelected();
}

void TabFrames::ClearTabs() {
    // The strip reports its changes while it empties; nothing is shown until it is rebuilt.
    tabFrames_.clear();
    while (TabStrip->count() > 0) TabStrip->removeTab(TabStrip->count() - 1);
    // With no tabs the current index is -1, so every frame ends up hidden.
    ShowSelected();
}

void TabFrames::Select(int index) {
    // ShowSelected is also called directly, which covers the case where the index does not change.
    TabStrip->setCurrentIndex(index);
    ShowSelected();
}

QWidget* TabFrames::CurrentFrame() const {
    const int index = TabStrip->currentIndex();
    if (index < 0 || index >= static_cast<int>(tabFrames_.size())) return nullptr;
    return tabFrames_[static_cast<size_t>(index)];
}

void TabFrames::ShowFrame(QWidget* frame) {
    // Frames are compared by pointer, so a frame that belongs to no tab changes nothing.
    for (size_t i = 0; i < tabFrames_.size(); ++i)
        if (tabFrames_[i] == frame) Select(static_cast<int>(i));
}

void TabFrames::ShowSelected() {
    QWidget* shown = CurrentFrame();
    for (QWidget* frame : frames_) frame->setVisible(frame == shown);
}

void TabFrames::PlaceIn(QWidget* dialog, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons) row->addWidget(button);
    auto* layout = new QVBoxLayout(dialog);
    // The tabs take all the extra height, leaving the button row at its natural size underneath.
    layout->addWidget(this, 1);
    layout->addLayout(row);
}

}  // namespace graph
