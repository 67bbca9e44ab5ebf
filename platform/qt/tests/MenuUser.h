// Menus and tool bars as a test reads and uses them.
#pragma once

#include <QAction>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace plat::test {

// The actions of a menu or tool bar in order, each as `describe` gives it (its caption, name or
// tip), a separator as "|".
template <typename Describe>
QStringList ActionList(const QList<QAction*>& actions, Describe describe) {
    QStringList out;
    for (QAction* action : actions) out << (action->isSeparator() ? QStringLiteral("|") : std::invoke(describe, action));
    return out;
}

// Triggers the action of `menu` captioned `caption` (as the action holds it, "&&" for a shown
// "&"), as a person choosing it would; false when the menu has none.
inline bool TriggerByCaption(const QWidget* menu, const QString& caption) {
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) {
            action->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace plat::test
