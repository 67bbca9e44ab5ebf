/*
 * Works out what the Format menu offers for the page's current object. It builds a fresh
 * FormatMenuState: a base set of items is shown first, then items are added or removed by the
 * current type name and by the properties of the one selected object. The two separators are
 * decided last, from what ended up shown. The grid disables the menu and reports its visibility. A
 * selection of none or of more than one also disables it, but the items shown so far stay in
 * Shown.
 */
#include "figure/editor/FormatMenu.h"

#include "figure/shapes/ShapeMath.h"
#include "figure/shapes/cAngle.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cPoint.h"

namespace figure {

// Names one entry of a control array the way Checked holds it, with the index written as given.
std::string ArrayItem(const char* name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }

FormatMenuState FitFormatMenu(const cFigureDocument& Page) {
    FormatMenuState menu;
    // Shown is a set, so showing an item twice is harmless (mnuDetach can be shown twice below)
    // and hiding an absent one does nothing.
    auto show = [&menu](const char* name) { menu.Shown.insert(name); };
    auto hide = [&menu](const char* name) { menu.Shown.erase(name); };
    show("mnuBringToFront");
    show("mnuSendToBack");
    // Delete is hidden only for a point that others are built on, below.
    show("mnuDelete");

    // The type is compared as a literal class-name string, so a type not named here gets only the
    // base and common items.
    const std::string& type = Page.CurrentType();
    if (type == "cGrid") {
        // GridVisible is set only on this branch, so for any other object it stays empty and the
        // grid check is left as it is.
        menu.GridVisible = Page.CurrentGrid()->IsVisible;
        menu.Enabled = false;
    } else {
        menu.Enabled = true;
        if (type == "cPath" || type == "cLabel") show("mnuEditObject");
        if (type != "cLabel") show("mnuPenColor");
        const std::shared_ptr<FigureShape> current = Page.CurrentItem();
        // The base items and any of mnuEditObject or mnuPenColor shown above still stay in Shown
        // here.
        if (Page.SelectedItems().size() != 1 || !current) {
            menu.Enabled = false;
        } else {
            if (type == "cPoint") {
                const std::shared_ptr<cPoint> point = AsPoint(current);
                show("mnuRadiusSize");
                // A Style above 0 marks an arrow point, and the style array counts from 0. For
                // example, Style 2 checks "mnuArrowStyle(1)". A point with a tangent object is
                // offered Reverse; one without is offered Rotate.
                if (point && point->Style > 0) {
                    show(point->TangentObject.expired() ? "mnuRotateArrow" : "mnuReverseArrow");
                    show("mnuArrowStyleTitle");
                    menu.Checked.insert(ArrayItem("mnuArrowStyle", point->Style - 1));
                }
                // Alignment is offered only for a free point, one whose constraint object is gone
                // or was never set.
                if (point && point->ConstraintObject.expired()) {
                    show("mnuAligned");
                    if (point->IsAligned) menu.Checked.insert("mnuAligned");
                }
                if (point && !point->ConstraintObject.expired()) show("mnuDetach");
                // Detach also shows for a free point that more than one object updates from.
                if (point && point->UpdateObjects.Count() > 1) show("mnuDetach");
                // Points never take part in front-to-back ordering, so both order items go.
                hide("mnuBringToFront");
                hide("mnuSendToBack");
            }
            if (type == "cAngle") {
                show("mnuAngleStyleTitle");
                show("mnuAngleNumberTitle");
                show("mnuRadiusSize");
                // Angle styles index from 0 as stored, but AngleNumber counts from 1: an
                // AngleNumber of 3 checks "mnuAngleNumber(2)".
                menu.Checked.insert(ArrayItem("mnuAngleStyle", current->Style));
                if (const auto angle = std::dynamic_pointer_cast<cAngle>(current))
                    menu.Checked.insert(ArrayItem("mnuAngleNumber", angle->AngleNumber - 1));
            }
            if (type != "cLabel" && type != "cPoint") {
                show("mnuPenStyleTitle");
                menu.Checked.insert(ArrayItem("mnuPenStyle", current->PenStyle));
                show("mnuPenWidth");
            }
            if (type == "cArc" || type == "cPath" || type == "cPolygon" || type == "cCircle") {
                show("mnuFillStyleTitle");
                menu.Checked.insert(ArrayItem("mnuFillStyle", current->FillStyle));
                // Fill colour is offered only when there is a fill; FillStyle 0 hides it.
                if (current->FillStyle != 0) show("mnuFillColor");
            }
            if (type == "cBracket") show("mnuRadiusSize");
            if (current->IsVisible) menu.Checked.insert("mnuVisible");
            // AsPoint gives null for other types. A point that any object is built on cannot be
            // deleted.
            if (const std::shared_ptr<cPoint> point = AsPoint(current); point && !point->UpdateObjects.Empty())
                hide("mnuDelete");
        }
    }
    // Bar2 shows only while the order items do, so never for a point. Bar3 shows when Delete or
    // Detach does; a free point with one dependent has neither, so it has no Bar3.
    if (menu.Shows("mnuBringToFront")) show("mnuFormatBar2");
    if (menu.Shows("mnuDelete") || menu.Shows("mnuDetach")) show("mnuFormatBar3");
    return menu;
}

}  // namespace figure
