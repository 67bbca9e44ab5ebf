// The Qt dialogs of the programs: message boxes and the common dialogs, modal to the active
// window. The service interface, the process-wide accessor and the scripted test double are in
// DialogService.h (no Qt Widgets); linking platform_qt makes these dialogs the default service.
#pragma once

#include "platform/DialogService.h"

class QWidget;

namespace plat {

// Qt dialogs, modal to the application's active window. The font dialog is Qt's, with a colour
// choice added to its effects ("cboColor": the sixteen standard colours, the initial colour as
// "Custom" when it is none of them, and "Other..." for the colour dialog).
class QtDialogs : public DialogService {
public:
    MsgResult Message(const MessageRequest& request) override;
    QString OpenFile(const FileRequest& request) override;
    QString SaveFile(const FileRequest& request) override;
    std::optional<ColorRef> ChooseColor(ColorRef initial) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
};

}  // namespace plat
