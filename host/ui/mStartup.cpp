#include "host/ui/mStartup.h"

#include "platform/automation/Automation.h"
#include "platform/Clipboard.h"
#include "platform/DialogService.h"
#include "platform/qt/QtClipboard.h"
#include "platform/Runtime.h"
#include "platform/qt/SlowCallWindow.h"
#include "host/model/cAddIn.h"
#include "host/model/cLink.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fMDI.h"
#include "host/ui/fPage.h"
#include "host/ui/fSplash.h"
#include "host/model/mMain.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace host {

namespace {

QPointer<fMDI> mainForm;
QPointer<fPage> pageForm;
// The forms StartUp made itself (ShutDown deletes them).
bool ownForms = false;
std::unique_ptr<cAddIn> addInList;
std::unique_ptr<plat::AutomationServer> linkServer;

void AlreadyOpenMessage() {
    plat::MsgBox("Orvanel is already open.", plat::kMbExclamation, "Orvanel");
}

// Drops projects left without pages (a file that failed to load), keeping the current one valid.
void DropEmptyProjects() {
    std::erase_if(Projects, [](const std::shared_ptr<cProject>& p) { return !p || p->PageCount() == 0; });
    auto current = std::find_if(Projects.begin(), Projects.end(),
                                [](const auto& p) { return p.get() == CurrentProject; });
    if (current == Projects.end()) {
        CurrentProject = nullptr;
        CurrentPage = nullptr;
        CurrentProjectIndex = 0;
    } else {
        CurrentProjectIndex = static_cast<int32_t>(current - Projects.begin()) + 1;
    }
}

}  // namespace

std::string DocumentPath(const std::string& commandLine) {
    std::string path = commandLine;
    std::erase(path, '"');
    return path;
}

fMDI* MainForm() { return mainForm.data(); }
fPage* PageForm() { return pageForm.data(); }

void InstallForms(fMDI* mainWindow, fPage* pageWindow) {
    mainForm = mainWindow;
    pageForm = pageWindow;
    ownForms = false;
}

StartResult StartUp(const std::string& commandLine, const StartOptions& options) {
    const std::string path = DocumentPath(commandLine);
    // A host started by the link would serve add-ins without a user: it ends at once.
    if (plat::StartedByAutomation()) return StartResult::StartedByAutomation;
    // An add-in that keeps a call waiting gets a busy cursor, then a window to stop waiting,
    // titled as the host's other windows and messages.
    plat::InstallSlowCallWindow(QStringLiteral("Orvanel"));
    // Without its private folder the link cannot run: no add-in can send back and a second host
    // goes unnoticed. Opening, printing and saving still work, so the host says why and goes on.
    const std::string linkProblem = plat::RuntimeDirectoryProblem();
    if (!linkProblem.empty()) {
        plat::MsgBox(QString::fromStdString(linkProblem), plat::kMbExclamation, "Orvanel");
    } else if (plat::IsServerListening(kHostProgId)) {
        AlreadyOpenMessage();
        return StartResult::AlreadyRunning;
    }

    ClipboardFormat = plat::RegisterClipboardFormat(kClipboardFormatName);
    if (options.InstallClipboard) plat::InstallQtClipboard();

    if (options.AddInListPath.empty()) {
        addInList = std::make_unique<cAddIn>();
    } else {
        static plat::LinkObjectFactory linkFactory;
        addInList = std::make_unique<cAddIn>(options.AddInListPath, linkFactory);
    }
    AddIns = addInList.get();

    if (options.ServeLink) {
        linkServer = std::make_unique<plat::AutomationServer>();
        try {
            ServeLink(*linkServer, addInList.get());
        } catch (const plat::AutomationError& error) {
            linkServer.reset();
            if (error.Code() == plat::LinkErrc::AlreadyServed) {
                // Another host started in the meantime.
                AddIns = nullptr;
                addInList.reset();
                AlreadyOpenMessage();
                return StartResult::AlreadyRunning;
            }
            // Said already when the folder was missing; any other failure to listen is said here.
            if (linkProblem.empty())
                plat::MsgBox(QString::fromStdString(plat::NoRuntimeDirectoryMessage(error.what())),
                             plat::kMbExclamation, "Orvanel");
        }
    }

    Projects.clear();
    CreateGdiObjects();

    mainForm = new fMDI();
    pageForm = new fPage();
    ownForms = true;
    mainForm->SetPageWindow(pageForm);

    if (options.SplashMilliseconds > 0) {
        fSplash splash;
        // The splash window's time is idle: the page window makes its image for a new project's
        // page then, instead of after it while the person waits for the main window.
        splash.Display(options.SplashMilliseconds, [] {
            if (pageForm)
                pageForm->PrepareSurface(cProject::PagePixels(cProject::kLetterWidthHiM),
                                         cProject::PagePixels(cProject::kLetterHeightHiM));
        });
    }

    if (options.ShowWindows) mainForm->show();
    pageForm->Display();

    // A loaded document is current and drawn already.
    if (path.empty() || !mainForm->Load(path)) {
        // Whatever a failed load left behind, the user gets a project with a page to work on.
        DropEmptyProjects();
        if (Projects.empty()) NewUntitledProject();
        SwitchToProject(static_cast<int32_t>(Projects.size()));
    }
    // The first window shows the whole page where the screen is large enough.
    mainForm->SizeToShowPage();
    return StartResult::Running;
}

void ShutDown() {
    if (ownForms) {
        // The main window owns the page window once it holds it.
        delete mainForm.data();
        delete pageForm.data();
    }
    mainForm = nullptr;
    pageForm = nullptr;
    ownForms = false;
    if (linkServer) linkServer->Close();
    linkServer.reset();
    Projects.clear();
    CurrentProject = nullptr;
    CurrentPage = nullptr;
    CurrentProjectIndex = 0;
    UntitledCount = 0;
    AddIns = nullptr;
    addInList.reset();
    if (WhiteBrush) DeleteGdiObjects();
    DrawDC = nullptr;
    SetWindow(nullptr);
    Scale = kDefaultScale;
}

int Main(int argc, char** argv, const std::function<void()>& BeforeStartUp) {
    QApplication app(argc, argv);
    if (BeforeStartUp) BeforeStartUp();
    const StartResult started = StartUp(plat::CommandLine());
    if (started != StartResult::Running) return 0;
    const int code = app.exec();
    ShutDown();
    return code;
}

void NewUntitledProject() {
    ++UntitledCount;
    cProject* project = CreateProject("Untitled" + std::to_string(UntitledCount));
    project->FilePath = project->Name + ".ovd";
    CurrentPage = project->AddPage();
}

cProject* CreateProject(const std::string& Name) {
    Scale = kDefaultScale;
    auto project = std::make_shared<cProject>();
    Projects.push_back(project);
    CurrentProject = project.get();
    CurrentProjectIndex = static_cast<int32_t>(Projects.size());
    project->Name = Name;
    project->PaperSize = 1;
    project->Orientation = 1;
    project->SetPageSize(cProject::kLetterWidthHiM, cProject::kLetterHeightHiM);
    Window().ClearWindow();
    RefreshProjectBar();
    return project.get();
}

cProject* SwitchToProject(int32_t Index) {
    if (Index < 1 || Index > static_cast<int32_t>(Projects.size())) return nullptr;
    cProject* project = Projects[static_cast<size_t>(Index - 1)].get();
    CurrentProjectIndex = Index;
    CurrentProject = project;
    CurrentPage = project->Page(project->PageIndex);
    // Clearing and mouse clamping follow the page shown.
    PageRect = plat::Rect{0, 0, project->WidthPixels, project->HeightPixels};
    Window().UpdatePageSize(project->WidthPixels, project->HeightPixels);
    Window().ClearWindow();
    if (CurrentPage) CurrentPage->Redraw();
    RefreshProjectBar();
    Window().UpdateMenu();
    return project;
}

bool CloseProjectAt(int32_t Index) {
    const int32_t count = static_cast<int32_t>(Projects.size());
    if (count < 2 || Index < 1 || Index > count) {
        RefreshProjectBar();
        return false;
    }
    // Kept alive until another page is current: CurrentPage may still point into it.
    std::shared_ptr<cProject> closing = Projects[static_cast<size_t>(Index - 1)];
    if (!AskCloseProject(*closing)) return false;
    Projects.erase(Projects.begin() + (Index - 1));
    if (CurrentProjectIndex < 2)
        SwitchToProject(1);
    else
        SwitchToProject(std::min(CurrentProjectIndex - 1, static_cast<int32_t>(Projects.size())));
    RefreshProjectBar();
    return true;
}

bool CloseAllProjects() {
    const std::vector<std::shared_ptr<cProject>> open = Projects;
    for (const auto& project : open)
        if (!AskCloseProject(*project)) return false;
    return true;
}

void RefreshProjectBar() {
    if (!mainForm) return;
    std::vector<std::string> names;
    names.reserve(Projects.size());
    for (const auto& project : Projects) names.push_back(project->Name);
    mainForm->ShowProjects(names, CurrentProjectIndex);
}

}  // namespace host
