// The entry points of the figure editor's dialogs: each makes its dialog on the parent, shows
// it modally and lets it go when it closes.
#include "figure/editor/dialogs/FigureDialogs.h"

#include "figure/editor/dialogs/DialogText.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/editor/dialogs/fGraph.h"
#include "figure/editor/dialogs/fGrid.h"
#include "figure/editor/dialogs/fHelp.h"
#include "figure/editor/dialogs/fLabel.h"
#include "figure/editor/dialogs/fShape.h"
#include "figure/editor/dialogs/fSizeInput.h"
#include "figure/editor/dialogs/fTransforms.h"

#include <QString>

namespace figure::dialogs {

namespace {

// Converts model bytes (Windows-1252) into the text the help box shows.
QString Text(std::string_view bytes) { return ModelToText(bytes); }

}  // namespace

int32_t ShowValueInput(QWidget* parent, int32_t Value, int32_t MinValue, int32_t MaxValue, const QString& Title) {
    // The dialog lives on the stack: it is built on the parent, runs modally inside ShowInput and
    // is destroyed when this function returns.
    fSizeInput dialog(parent);
    return dialog.ShowInput(Value, MinValue, MaxValue, Title);
}

void ShowTransforms(QWidget* parent, cFigureDocument& Page) {
    // Page is held by reference inside the dialog, so it must outlive Display. Display returns
    // only when the dialog closes.
    fTransforms dialog(Page, parent);
    dialog.Display();
}

void ShowGrid(QWidget* parent, cGrid& Grid, cFigureDocument& Page) {
    fGrid dialog(Page, parent);
    dialog.Display(Grid);
}
bool ShowLabel(QWidget* parent, cLabel& Label, cFigureDocument& Page) {
    fLabel dialog(Page, parent);
    // Passes on Display's result: true when the label dialog was closed by OK.
    return dialog.Display(Label);
}
void ShowGraphs(QWidget* parent, cFigureDocument& Page) {
    fGraph dialog(Page, parent);
    // Hands over the page's own graph vector, so Add and Delete in the dialog change the page's
    // list directly. New graphs are placed on the page's current grid.
    dialog.Display(Page.GraphItems, Page.CurrentGrid());
}
bool ShowShape(QWidget* parent, cPath& Path, cFigureDocument& Page) {
    fShape dialog(Page, parent);
    // Passes on Display's result: true when the shape dialog was closed by OK.
    return dialog.Display(Path);
}

void ShowHelp(QWidget* parent, std::string_view Title, std::string_view Message, std::string_view TitleBar,
              std::string_view Topic) {
    fHelp dialog(parent);
    // Each of the four strings is converted from model bytes before the help box shows it.
    dialog.Display(Text(Title), Text(Message), Text(TitleBar), Text(Topic));
}

}  // namespace figure::dialogs
