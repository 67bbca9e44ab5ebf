// The sample projects window: lists the projects in the samples folder beside the program and
// opens the chosen one as a new project.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace host {

class fSamples : public QDialog {
public:
    // Opens a project file as a new project (the main window's Load).
    using Loader = std::function<void(const std::string& filePath)>;

    // The folder defaults to SamplesFolder() (tests give their own).
    explicit fSamples(Loader load, QWidget* parent = nullptr, std::string folder = SamplesFolder());

    // Fills the list and shows the dialog modally.
    void Display();
    // Fills the list from the folder (Display does this first).
    void Fill();

    // The samples folder: <program folder>/samples/ (with the trailing separator).
    static std::string SamplesFolder();
    // The sample files' extension, with the dot.
    static constexpr const char* kExtension = ".tqe";

    QLabel* Label1;
    QListWidget* lstFiles;
    QPushButton* cmdOpen;
    QPushButton* cmdCancel;

private:
    // Opens the selected entry; redraws the page afterwards when asked.
    void OpenSelected(bool redraw);

    Loader load_;
    std::string folder_;
};

}  // namespace host
