// The OK and Cancel buttons an editing dialog closes with: named cmdOK and cmdCancel, as the
// tests and the stand-in users find them, OK the default button, each calling its handler.
#pragma once

#include <QPushButton>
#include <QString>

#include <functional>

namespace plat {

inline void MakeOkCancel(QWidget* form, QPushButton*& ok, QPushButton*& cancel, const std::function<void()>& onOk,
                         const std::function<void()>& onCancel) {
    ok = new QPushButton(QStringLiteral("OK"), form);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), form);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(ok, &QPushButton::clicked, form, onOk);
    QObject::connect(cancel, &QPushButton::clicked, form, onCancel);
}

}  // namespace plat
