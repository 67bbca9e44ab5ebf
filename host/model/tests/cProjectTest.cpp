/*
 * Checks a project's life cycle: new projects and their golden file bytes, load and save round
 * trips, scale and grid conversion from a file's fields, refusal of newer, malformed, truncated,
 * damaged and non-regular files, save and export failures injected into storage, close prompts,
 * page navigation, the viewer export layout, printing to PDF and FileTitle. ProjectTest builds a
 * filled three-page project, and Open makes an empty project pointing at a path for a later
 * LoadProject call. Dialogs are scripted: answers are queued in order and each shown message is
 * recorded, so tests check both the text and how many messages appeared. Several tests patch
 * fields of the golden new-untitled file at fixed offsets and reload it.
 */
#include "host/model/tests/ModelFixture.h"

#include "storage/DiskFile.h"
#include "storage/tests/SaveFailure.h"
#include "storage/cBinaryFile.h"

#include "platform/qt/DialogsTesting.h"
#include "platform/EnhMetaFile.h"
#include "platform/tests/FifoWatchdog.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace host::test {
namespace {

// The exact text every invalid-format refusal must show.
const QString kInvalid = "Unable to open file. Invalid file format.";
// The test data folder, given by the build.
const std::string kTestData = ORV_TESTDATA;

class ProjectTest : public ModelTest {
protected:
    // A project with three pages and a few items of both kinds.
    cProject& MakeFilledProject() {
        cProject& project = MakeProject("Filled");
        // The Equation data holds a NUL byte, kept by the length-7 constructor, so a round trip
        // must keep binary data intact.
        AddBox(*CurrentPage, 10, 20, 100, 50, plat::Rgb(255, 0, 0), "Equation", std::string("eq\0data", 7));
        cItem* aligned = AddBox(*CurrentPage, 200, 30, 40, 40);
        // The aligned, opaque box checks that both flags survive a save.
        aligned->IsAligned = true;
        aligned->IsOpaque = true;
        cPage* second = project.AddPage();
        AddBox(*second, 5, 5, 300, 200, plat::Rgb(0, 128, 0), "Graph", "g");
        // A third, empty page, so pages with no items are saved too; the grid values differ from
        // the defaults so a load that dropped them would show.
        project.AddPage();
        project.GridXPixels = 12;
        project.GridYPixels = 30;
        return project;
    }

    // A fresh project loading `path`, as the main window's Load does.
    cProject& Open(const std::string& path) {
        // Only the path is set; the test calls LoadProject itself.
        cProject& project = MakeProject("Opened", false);
        project.FilePath = path;
        return project;
    }

    static int PdfPages(const std::string& path) {
        // Read as Latin-1 so each byte becomes one character.
        const QString pdf = QString::fromLatin1(QByteArray::fromStdString(ReadFile(path)));
        // Counts each page object; the lookahead keeps the "/Type /Pages" tree node from being
        // counted as a sheet.
        return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page(?!s)")));
    }
};

TEST_F(ProjectTest, NewUntitledProjectSavesAsTheKnown180Bytes) {
    cProject& project = MakeProject();
    EXPECT_EQ(project.WidthPixels, 830);
    EXPECT_EQ(project.HeightPixels, 1075);
    EXPECT_EQ(project.GridXPixels, 24);
    // The program's page rectangle follows the new project's width.
    EXPECT_EQ(PageRect.right, 830);
    project.IsUpdated = true;
    ASSERT_FALSE(std::filesystem::exists(project.FilePath));
    plat::ScopedDialogScript dialogs;  // no file yet: written without asking
    ASSERT_TRUE(project.SaveProject(false));
    EXPECT_FALSE(project.IsUpdated);
    // A new untitled project must save to exactly the golden file.
    EXPECT_EQ(ReadFile(project.FilePath), ReadFile(kTestData + "/project/new-untitled.ovd"));
    // The pointer shows the hourglass for the save and goes back to default after it.
    EXPECT_EQ(window.mainPointers, (std::vector<MousePointer>{MousePointer::Hourglass, MousePointer::Default}));
}

TEST_F(ProjectTest, LoadThenSaveIsByteIdentical) {
    cProject& original = MakeFilledProject();
    ASSERT_TRUE(original.SaveProject(true));
    const std::string bytes = ReadFile(original.FilePath);

    cProject& loaded = Open(original.FilePath);
    ASSERT_TRUE(loaded.LoadProject());
    EXPECT_FALSE(loaded.IsUpdated);
    ASSERT_EQ(loaded.PageCount(), 3);
    EXPECT_EQ(loaded.PageIndex, 3);  // the last page read, as adding pages leaves it
    EXPECT_EQ(loaded.GridXPixels, 12);
    EXPECT_EQ(loaded.GridYPixels, 30);
    // On page 1, Items[1] is the Equation box, added first and so lower in the stack, and Items[0]
    // is the aligned box.
    ASSERT_EQ(loaded.Page(1)->Items.size(), 2u);
    EXPECT_EQ(loaded.Page(1)->Items[1]->ItemData, std::string("eq\0data", 7));
    EXPECT_TRUE(loaded.Page(1)->Items[0]->IsAligned);
    EXPECT_EQ(loaded.Page(2)->Items[0]->Width, 300);
    EXPECT_NE(loaded.GetItemByName("S1"), nullptr);
    EXPECT_EQ(loaded.GetItemByName("S4"), nullptr);  // three items loaded: S1..S3

    loaded.FilePath = Path("again.ovd");
    ASSERT_TRUE(loaded.SaveProject(true));
    // Saved again under another name, the loaded project writes the same bytes, so every field
    // read is written back unchanged.
    EXPECT_EQ(ReadFile(loaded.FilePath), bytes);
}

TEST_F(ProjectTest, LoadingManyPagesDrawsNothingPerPage) {
    cProject& original = MakeProject("many");
    AddBox(*original.Page(1), 10, 10, 30, 30);
    while (original.PageCount() < 2000) original.AddPage();
    ASSERT_TRUE(original.SaveProject(true));

    cProject& loaded = Open(original.FilePath);
    // The counters are reset after Open so only drawing done by LoadProject is counted.
    window.clears = window.invalidates = 0;
    ASSERT_TRUE(loaded.LoadProject());
    EXPECT_EQ(loaded.PageCount(), 2000);
    // The caller shows and draws the page it chooses, once; loading itself draws nothing.
    EXPECT_EQ(window.clears, 0);
    EXPECT_EQ(window.invalidates, 0);
    EXPECT_EQ(loaded.Page(1)->Items.size(), 1u);
}

TEST_F(ProjectTest, FileScaleConvertsSizesAndBecomesTheProgramScale) {
    std::string bytes = ReadFile(kTestData + "/project/new-untitled.ovd");
    storage::cBinaryFile field;
    field.PutFloat(25.0f);
    // Only the first four bytes, the float itself, are spliced in.
    const std::string scale = field.SaveToString().substr(0, 4);
    // The four bytes at offset 9 hold the file's scale.
    bytes.replace(9, 4, scale);
    WriteFile(Path("scale25.ovd"), bytes);
    cProject& project = Open(Path("scale25.ovd"));
    ASSERT_TRUE(project.LoadProject());
    // The file's scale becomes the program's Scale, and sizes in file units are divided by it:
    // 27940 / 25 = 1117.6 rounds to 1118 pixels high and 624 / 25 = 24.96 to a grid of 25.
    EXPECT_EQ(Scale, 25.0f);
    EXPECT_EQ(project.WidthPixels, 864);  // round(21590 / 25)
    EXPECT_EQ(project.HeightPixels, 1118);
    EXPECT_EQ(project.GridXPixels, 25);  // round(624 / 25)
    EXPECT_EQ(project.PageCount(), 1);
}

TEST_F(ProjectTest, GridFromFileIsClampedToThePage) {
    struct Case {
        int32_t gridX, gridY;
        int32_t pixelsX, pixelsY;
    };
    // Each case writes the grid's two 4-byte file values at offset 27 and expects pixels at the
    // golden file's scale of 26: 624 / 26 = 24, -2600 / 26 = -100 rises to 1, and 1000000 / 26 =
    // 38461 is held to the 830-pixel width.
    const Case cases[] = {
        {624, 624, 24, 24},
        {0, 5, 1, 1},                // rounds to 0 at scale 26: one pixel at least
        {-2600, 26, 1, 1},
        {1000000, 100000000, 830, 1075},  // never beyond the page
    };
    const std::string golden = ReadFile(kTestData + "/project/new-untitled.ovd");
    for (const Case& c : cases) {
        storage::cBinaryFile field;
        field.PutInt(c.gridX, 4);
        field.PutInt(c.gridY, 4);
        std::string bytes = golden;
        bytes.replace(27, 8, field.SaveToString().substr(0, 8));
        WriteFile(Path("grid.ovd"), bytes);
        cProject& project = Open(Path("grid.ovd"));
        ASSERT_TRUE(project.LoadProject()) << c.gridX;
        EXPECT_EQ(project.GridXPixels, c.pixelsX) << c.gridX;
        EXPECT_EQ(project.GridYPixels, c.pixelsY) << c.gridY;
    }
}

TEST_F(ProjectTest, NewerVersionIsRefusedWithItsNumber) {
    std::string bytes = ReadFile(kTestData + "/project/new-untitled.ovd");
    // The version is the byte at offset 2; the same bytes are reused, so each round changes only
    // that byte.
    for (uint8_t version : {100, 101}) {
        bytes[2] = static_cast<char>(version);
        WriteFile(Path("version.ovd"), bytes);
        cProject& project = Open(Path("version.ovd"));
        plat::ScopedDialogScript dialogs;
        if (version == 101) dialogs.AnswerMessage(plat::MsgResult::OK);
        // Version 100 loads without a message, 101 is refused with its number; only the refusal
        // has an answer queued.
        EXPECT_EQ(project.LoadProject(), version == 100);
        if (version == 101) {
            ASSERT_EQ(dialogs.Calls().size(), 1u);
            EXPECT_EQ(dialogs.Calls()[0].message.text,
                      "Unable to open file. File was saved in a newer version (101).");
            EXPECT_EQ(dialogs.Calls()[0].message.title, "Open");
            EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
        }
    }
}

// Every damaged file is refused with the invalid-format message, the program's scale and page
// rectangle stay as they were, and the project is left without pages.
void ExpectRefused(cProject& project, const std::string& what) {
    // Values no load would set, so a refused load that touched Scale or PageRect would show.
    Scale = 27.5f;
    PageRect = plat::Rect{0, 0, 11, 22};
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_FALSE(project.LoadProject()) << what;
    ASSERT_EQ(dialogs.Calls().size(), 1u) << what;
    EXPECT_EQ(dialogs.Calls()[0].message.text, kInvalid) << what;
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Open") << what;
    EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical) << what;
    EXPECT_EQ(Scale, 27.5f) << what;
    EXPECT_EQ(PageRect.right, 11) << what;
    EXPECT_EQ(project.PageCount(), 0) << what;
}

TEST_F(ProjectTest, MalformedFilesAreRefused) {
    int files = 0;
    // Every file in the malformed folder is loaded by its own fresh project.
    QDirIterator it(QString::fromStdString(kTestData + "/project/malformed"), QDir::Files);
    while (it.hasNext()) {
        const std::string path = it.next().toStdString();
        ExpectRefused(Open(path), path);
        ++files;
    }
    // At least ten files, so a missing or empty folder cannot pass unnoticed.
    EXPECT_GE(files, 10);
}

TEST_F(ProjectTest, AMissingFileIsSaidToBeMissing) {
    const std::string empty = Path("empty.ovd");
    // An empty file that does exist.
    WriteFile(empty, "");
    struct Case {
        std::string path;
        QString text;
    };
    const Case cases[] = {
        {Path("missing.ovd"), "Unable to open file. File not found (" + QString::fromStdString(Path("missing.ovd")) + ")."},
        {Path("no/such/folder.ovd"),
         "Unable to open file. File not found (" + QString::fromStdString(Path("no/such/folder.ovd")) + ")."},
        {empty, kInvalid},  // a file that is there but empty is still of invalid format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        cProject& project = Open(c.path);
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::OK);
        EXPECT_FALSE(project.LoadProject());
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].message.text, c.text);
        // The same title and icon as the invalid-format message.
        EXPECT_EQ(dialogs.Calls()[0].message.title, "Open");
        EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
        EXPECT_EQ(project.PageCount(), 0);
    }
}

TEST_F(ProjectTest, TruncatedProjectFilesAreRefused) {
    cProject& original = MakeFilledProject();
    ASSERT_TRUE(original.SaveProject(true));
    const std::string bytes = ReadFile(original.FilePath);
    // Cut anywhere before the last data byte (the final byte is the spare one).
    for (size_t cut = 0; cut + 1 < bytes.size(); cut += (cut < 400 ? 7 : 211)) {
        // Cuts run 0, 7, and so on to 399, then 406 and every 211 bytes after; each is written
        // over the same file.
        WriteFile(Path("cut.ovd"), bytes.substr(0, cut));
        ExpectRefused(Open(Path("cut.ovd")), "cut at " + std::to_string(cut));
    }
}

TEST_F(ProjectTest, FilesWithFlippedBytesLoadSoundlyOrNotAtAll) {
    cProject& original = MakeFilledProject();
    ASSERT_TRUE(original.SaveProject(true));
    const std::string bytes = ReadFile(original.FilePath);
    // A fixed seed makes each round's two flips the same on every run.
    std::mt19937 rng(815);
    // Scripted dialogs with a callback that does nothing, installed for the whole loop.
    plat::ScriptedDialogs dialogs([](const QString&) {});
    // The previous service is kept so it can be put back after the loop.
    plat::DialogService* previous = plat::SetDialogs(&dialogs);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = bytes;
        // Mostly the header and the first page, where the sizes and counts are.
        for (int flips = 0; flips < 2; ++flips)
            damaged[rng() % std::min<size_t>(damaged.size(), 400)] = static_cast<char>(rng() & 0xFF);
        WriteFile(Path("flipped.ovd"), damaged);
        // Scale is reset each round so a refused load can be checked to leave it at the default.
        Scale = kDefaultScale;
        cProject& project = Open(Path("flipped.ovd"));
        const size_t calls = dialogs.Calls().size();
        // One OK answer is queued each round for the refusal message a failed load may show.
        dialogs.AnswerMessage(plat::MsgResult::OK);
        if (project.LoadProject()) {
            EXPECT_GE(Scale, 1.0f) << round;
            EXPECT_GE(project.PageCount(), 1) << round;
            // A load that succeeds must give sizes inside these limits: at least one pixel, and a
            // grid no larger than the page.
            EXPECT_TRUE(project.WidthPixels >= 1 && project.WidthPixels <= 20000) << round;
            EXPECT_TRUE(project.GridXPixels >= 1 && project.GridXPixels <= project.WidthPixels) << round;
            EXPECT_TRUE(project.GridYPixels >= 1 && project.GridYPixels <= project.HeightPixels) << round;
            // Every page is drawn, so items loaded from damaged bytes must also draw.
            for (const auto& page : project.Pages) page->Redraw();
            EXPECT_EQ(dialogs.Calls().size(), calls);
            dialogs.Message({});  // use up the unused answer
        } else {
            EXPECT_EQ(Scale, kDefaultScale) << round;
            ASSERT_EQ(dialogs.Calls().size(), calls + 1) << round;
            EXPECT_TRUE(dialogs.Calls().back().message.text.startsWith("Unable to open file.")) << round;
        }
        // The opened project is dropped and CurrentProject cleared, so 300 rounds do not pile up
        // projects.
        Projects.pop_back();
        CurrentProject = nullptr;
    }
    plat::SetDialogs(previous);
}

TEST_F(ProjectTest, PageSizeLimitsAreInclusive) {
    const std::string golden = ReadFile(kTestData + "/project/new-untitled.ovd");
    storage::cBinaryFile field;
    field.PutInt(20000 * 26, 4);  // exactly 20,000 pixels
    field.PutInt(26, 4);          // exactly 1 pixel
    std::string bytes = golden;
    // The eight bytes at offset 17 hold the page width and height in file units; at the golden
    // scale of 26 they give 20000 and 1 pixels, the inclusive ends of the accepted range.
    bytes.replace(17, 8, field.SaveToString().substr(0, 8));
    WriteFile(Path("limits.ovd"), bytes);
    cProject& project = Open(Path("limits.ovd"));
    ASSERT_TRUE(project.LoadProject());
    EXPECT_EQ(project.WidthPixels, 20000);
    EXPECT_EQ(project.HeightPixels, 1);
}

TEST_F(ProjectTest, SaveAsksBeforeReplacingAndReportsFailures) {
    cProject& project = MakeProject("Report");
    // The file already exists, so saving must ask before replacing it.
    WriteFile(project.FilePath, "old");
    project.IsUpdated = true;
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::No);
        // Answering No cancels the save and keeps the old content.
        EXPECT_FALSE(project.SaveProject(false));
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].message.text, "Report already exists. Do you want to replace it?");
        EXPECT_EQ(dialogs.Calls()[0].message.title, "Save Project As");
        EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Exclamation);
        EXPECT_EQ(ReadFile(project.FilePath), "old");
    }
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::Yes);
        EXPECT_TRUE(project.SaveProject(false));
        // Yes replaces it with the 180-byte new-project file.
        EXPECT_EQ(ReadFile(project.FilePath).size(), 180u);
    }
    project.IsUpdated = true;
    // A path in a folder that does not exist: the save fails with one critical message naming the
    // path, IsUpdated stays set and the pointer ends at default.
    project.FilePath = Path("no-such-folder/Report.ovd");
    window.mainPointers.clear();
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_FALSE(project.SaveProject(true));
    EXPECT_TRUE(project.IsUpdated);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.contains("no-such-folder/Report.ovd"));
    EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
    EXPECT_EQ(window.mainPointers.back(), MousePointer::Default);
}

// A save that cannot be made leaves the old file as it was and the message says why.
struct FailedSaveCase {
    // The storage step made to fail, the errno it fails with, and the reason the message must end
    // with.
    storage::testing::SaveStep step;
    int error;
    const char* reason;
};
// EACCES at the temp or rename step reads as a read-only folder, ENOSPC as a full disk and EFBIG
// as a file too large.
const FailedSaveCase kFailedSaves[] = {
    {storage::testing::SaveStep::MakeTemp, EACCES, "The folder is read-only."},  // read-only folder
    {storage::testing::SaveStep::MakeTemp, ENOSPC, "The disk is full."},         // no free inode
    {storage::testing::SaveStep::Write, ENOSPC, "The disk is full."},
    {storage::testing::SaveStep::Write, EFBIG, "The file is too large."},
    {storage::testing::SaveStep::Rename, EACCES, "The folder is read-only."},
};

// Makes every save of its scope fail at one step.
class ScopedSaveFailure {
public:
    // Injects the failure for every save until the destructor clears it, so it cannot reach later
    // checks or tests; copying is deleted so it is cleared only once.
    ScopedSaveFailure(storage::testing::SaveStep step, int error) {
        storage::testing::InjectSaveFailure(step, error);
    }
    ~ScopedSaveFailure() { storage::testing::ClearSaveFailure(); }
    ScopedSaveFailure(const ScopedSaveFailure&) = delete;
    ScopedSaveFailure& operator=(const ScopedSaveFailure&) = delete;
};

TEST_F(ProjectTest, FailedSavesAndExportsKeepTheOldFileAndSayWhy) {
    cProject& project = MakeFilledProject();
    ASSERT_TRUE(project.SaveProject(true));
    ASSERT_TRUE(project.ExportProject(Path("viewer.vrd")));
    const std::string oldProject = ReadFile(project.FilePath);
    const std::string oldViewer = ReadFile(Path("viewer.vrd"));
    // A new page makes the next save's bytes differ, so an unchanged file shows nothing was
    // written.
    project.AddPage();
    for (const FailedSaveCase& c : kFailedSaves) {
        project.IsUpdated = true;
        plat::ScopedDialogScript dialogs;
        // One OK for the save's message and one for the export's.
        dialogs.AnswerMessage(plat::MsgResult::OK);
        dialogs.AnswerMessage(plat::MsgResult::OK);
        {
            // The scope ends before the files are read back, so the checks themselves are not
            // failed.
            ScopedSaveFailure failure(c.step, c.error);
            EXPECT_FALSE(project.SaveProject(true)) << c.reason;
            EXPECT_FALSE(project.ExportProject(Path("viewer.vrd"))) << c.reason;
        }
        EXPECT_TRUE(project.IsUpdated);
        EXPECT_TRUE(ReadFile(project.FilePath) == oldProject) << c.reason << ": the project file changed";
        EXPECT_TRUE(ReadFile(Path("viewer.vrd")) == oldViewer) << c.reason << ": the viewer file changed";
        ASSERT_EQ(dialogs.Calls().size(), 2u) << c.reason;
        EXPECT_EQ(dialogs.Calls()[0].message.text,
                  QString::fromStdString("Unable to save file " + project.FilePath + ". " + c.reason));
        EXPECT_EQ(dialogs.Calls()[0].message.title, "Save Project");
        EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
        EXPECT_EQ(dialogs.Calls()[1].message.text,
                  QString::fromStdString("Unable to export file " + Path("viewer.vrd") + ". " + c.reason));
        EXPECT_EQ(dialogs.Calls()[1].message.title, "Export");
        EXPECT_EQ(dialogs.Calls()[1].message.icon, plat::MsgIcon::Critical);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left beside them
}

// A real read-only file (mode 0444) in a writable folder: saving and exporting over it refuse
// as a read-only folder does, also for root, and the file stays as it was.
TEST_F(ProjectTest, AReadOnlyFileIsNotReplaced) {
    cProject& project = MakeFilledProject();
    ASSERT_TRUE(project.SaveProject(true));
    ASSERT_TRUE(project.ExportProject(Path("viewer.vrd")));
    const std::string oldProject = ReadFile(project.FilePath);
    const std::string oldViewer = ReadFile(Path("viewer.vrd"));
    // Only the files are made read-only; the folder stays writable.
    ASSERT_EQ(::chmod(project.FilePath.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(Path("viewer.vrd").c_str(), 0444), 0);
    project.AddPage();
    project.IsUpdated = true;
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_FALSE(project.SaveProject(true));
    EXPECT_FALSE(project.ExportProject(Path("viewer.vrd")));
    EXPECT_TRUE(project.IsUpdated);
    EXPECT_TRUE(ReadFile(project.FilePath) == oldProject) << "the project file changed";
    EXPECT_TRUE(ReadFile(Path("viewer.vrd")) == oldViewer) << "the viewer file changed";
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].message.text,
              QString::fromStdString("Unable to save file " + project.FilePath + ". The file is read-only."));
    EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
    EXPECT_EQ(dialogs.Calls()[1].message.text,
              QString::fromStdString("Unable to export file " + Path("viewer.vrd") + ". The file is read-only."));
    struct stat st {};
    ASSERT_EQ(::stat(project.FilePath.c_str(), &st), 0);
    // The file's mode is still 0444.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// The storage's reason names the file as the project named it: a relative name keeps its letters.
TEST_F(ProjectTest, AReasonNamingARelativePathShowsItAsGiven) {
    // A FIFO in the test folder; the working directory moves there so the project opens it by the
    // relative name "fifo.ovd".
    ASSERT_EQ(::mkfifo(Path("fifo.ovd").c_str(), 0666), 0);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Path("."));
    cProject& project = Open("fifo.ovd");
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    // Watches the FIFO while loading; a true result from Stop means the open blocked.
    plat::test::FifoWatchdog watchdog("fifo.ovd");
    EXPECT_FALSE(project.LoadProject());
    EXPECT_FALSE(watchdog.Stop()) << "opening blocked";
    // The directory is restored before any ASSERT can return early from the test.
    std::filesystem::current_path(previous);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "Unable to open file. fifo.ovd is not a regular file.");
}

TEST_F(ProjectTest, OnlyRegularFilesAreOpenedOrReplaced) {
    struct Case {
        const char* what;
        // Makes a non-regular entry at path and reports whether that worked.
        bool (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0777) == 0; }},
        {"dangling link", [](const std::string& p) { return ::symlink("/nonexistent/a.ovd", p.c_str()) == 0; }},
    };
    for (const Case& c : cases) {
        const std::string path = Path(std::string(c.what) + ".ovd");
        ASSERT_TRUE(c.make(path)) << c.what;
        const QString notRegular = QString::fromStdString(path + " is not a regular file.");
        {
            cProject& project = Open(path);
            plat::ScopedDialogScript dialogs;
            dialogs.AnswerMessage(plat::MsgResult::OK);
            plat::test::FifoWatchdog watchdog(path);
            EXPECT_FALSE(project.LoadProject()) << c.what;
            EXPECT_FALSE(watchdog.Stop()) << c.what << ": opening blocked";
            ASSERT_EQ(dialogs.Calls().size(), 1u) << c.what;
            EXPECT_EQ(dialogs.Calls()[0].message.text, "Unable to open file. " + notRegular);
            EXPECT_EQ(dialogs.Calls()[0].message.title, "Open");
            EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
        }
        cProject& project = MakeProject("Special");
        project.FilePath = path;
        // lstat looks at the entry itself, so a dangling link is compared as a link and its inode
        // shows whether the entry was replaced.
        struct stat before {};
        ::lstat(path.c_str(), &before);
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::OK);
        EXPECT_FALSE(project.SaveProject(true)) << c.what;
        ASSERT_EQ(dialogs.Calls().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Calls()[0].message.text,
                  QString::fromStdString("Unable to save file " + path + ". ") + notRegular);
        struct stat after {};
        ::lstat(path.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what << ": replaced";
    }
}

TEST_F(ProjectTest, CloseProjectFollowsTheAnswer) {
    struct Case {
        plat::MsgResult answer;
        bool savable;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {plat::MsgResult::Yes, true, true, true},
        {plat::MsgResult::No, true, true, false},
        {plat::MsgResult::Cancel, true, false, false},
        {plat::MsgResult::Yes, false, false, false},  // the save failed: stays open
    };
    for (const Case& c : cases) {
        cProject& project = MakeProject("Changed");
        // The unsavable path lies in a folder that does not exist, so a Yes answer leads to a
        // failed save.
        project.FilePath = c.savable ? Path("changed.ovd") : Path("missing/changed.ovd");
        // The file is removed each round so its presence shows a save of this round.
        std::filesystem::remove(Path("changed.ovd"));
        project.IsUpdated = true;
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(c.answer);
        // The failed save shows a message, which needs its own answer.
        if (!c.savable) dialogs.AnswerMessage(plat::MsgResult::OK);
        EXPECT_EQ(project.CloseProject(), c.closes);
        EXPECT_EQ(dialogs.Calls()[0].message.text, "Do you want to save the changes to Changed?");
        EXPECT_EQ(dialogs.Calls()[0].message.title, "Orvanel");
        EXPECT_EQ(std::filesystem::exists(Path("changed.ovd")), c.saved);
    }
    cProject& clean = MakeProject("Clean");
    plat::ScopedDialogScript none;
    // An unchanged project closes with no dialog: none has no answers queued.
    EXPECT_TRUE(clean.CloseProject());
}

TEST_F(ProjectTest, PageNavigation) {
    cProject& project = MakeProject();
    cPage* one = CurrentPage;
    cPage* two = project.AddPage();
    cPage* three = project.AddPage();
    // Adding pages leaves the last one current.
    EXPECT_EQ(project.PageIndex, 3);
    // Paging up from the last page stays on it; out-of-range GotoPage gives nullptr and keeps the
    // index.
    EXPECT_EQ(project.PageUp(), three);
    EXPECT_EQ(project.GotoPage(0), nullptr);
    EXPECT_EQ(project.GotoPage(4), nullptr);
    EXPECT_EQ(project.PageIndex, 3);
    EXPECT_EQ(project.PageDown(), two);
    EXPECT_EQ(project.GotoPage(1), one);
    EXPECT_EQ(project.PageDown(), one);

    EXPECT_EQ(project.DeletePage(), two);  // page 1 of 3 removed: the former page 2 is page 1
    EXPECT_EQ(project.PageIndex, 1);
    EXPECT_EQ(project.GotoPage(2), three);
    EXPECT_EQ(project.DeletePage(), two);  // last page removed: the one before it
    EXPECT_EQ(project.PageIndex, 1);
    EXPECT_EQ(project.DeletePage(), nullptr);  // the only page stays
    EXPECT_EQ(project.PageCount(), 1);
    // A fresh project hands out ids counting from 1.
    EXPECT_EQ(project.GetGUID(), 1);
    EXPECT_EQ(project.GetGUID(), 2);
}

TEST_F(ProjectTest, ExportWritesOnePictureStringPerPage) {
    cProject& project = MakeFilledProject();
    ASSERT_TRUE(project.ExportProject(Path("viewer.vrd")));
    storage::cBinaryFile file;
    ASSERT_TRUE(file.LoadFromDisk(Path("viewer.vrd")));
    // Header fields are read in the export's order; skipped bytes are not checked.
    EXPECT_EQ(file.GetInt(2), 1010);
    EXPECT_EQ(file.GetInt(2), 100);
    file.SkipBytes(2);
    EXPECT_EQ(file.GetString(1), "");
    file.SkipBytes(3);
    for (int32_t size : {1, 2, 1, 1, 1}) EXPECT_EQ(file.GetString(size), "");
    EXPECT_FALSE(file.GetString(1).empty());  // the date of the export
    EXPECT_EQ(file.GetString(1), "");
    EXPECT_EQ(file.GetInt(1), 1);
    EXPECT_EQ(file.GetInt(1), 1);
    EXPECT_EQ(file.GetFloat(), 26.0f);
    EXPECT_EQ(file.GetFloat(), 26.0f);
    file.SkipBytes(20);
    // The page count, then per page a record whose picture is a byte string ending in a spare zero
    // byte.
    ASSERT_EQ(file.GetInt(2), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(file.GetInt(1), 0);
        EXPECT_EQ(file.GetString(1), "");
        file.SkipBytes(4);
        // Page width and height in file units, 21590 by 27940.
        EXPECT_EQ(file.GetInt(4), 21590);
        EXPECT_EQ(file.GetInt(4), 27940);
        EXPECT_EQ(file.GetInt(1), 14);
        const std::string picture = file.GetByteString();
        ASSERT_GT(picture.size(), 1u);
        EXPECT_EQ(picture.back(), '\0');
        // The picture bytes without the trailing zero must parse as an enhanced metafile.
        plat::MetaHandle handle = plat::SetEnhMetaFileBits(
            reinterpret_cast<const uint8_t*>(picture.data()), picture.size() - 1);
        EXPECT_NE(handle, 0u) << page;
        plat::DeleteEnhMetaFile(handle);
        EXPECT_EQ(file.GetInt(1), 0);
    }
    EXPECT_EQ(file.Position(), file.BufferSize() - 1);  // the file's own spare byte is left

    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_FALSE(project.ExportProject(Path("missing/viewer.vrd")));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.contains("missing/viewer.vrd"));
}

TEST_F(ProjectTest, PrintingARangeGivesOneSheetPerPage) {
    cProject& project = MakeFilledProject();
    // Live metafile handles before printing, to check that each page picture is released.
    const size_t liveBefore = plat::LiveMetaFileCount();
    {
        // The printer writes its PDF when it goes out of scope, so the file is counted after the
        // block.
        PdfPagePrinter printer(Path("pages.pdf"));
        EXPECT_TRUE(project.PrintProject(2, 3, printer));
    }
    EXPECT_EQ(PdfPages(Path("pages.pdf")), 2);
    EXPECT_EQ(plat::LiveMetaFileCount(), liveBefore);
    {
        PdfPagePrinter printer(Path("one.pdf"));
        EXPECT_TRUE(project.PrintProject(1, 1, printer));
    }
    EXPECT_EQ(PdfPages(Path("one.pdf")), 1);

    PdfPagePrinter printer(Path("bad.pdf"));
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    // Page 4 is past the three pages, so this range is refused with the print message.
    EXPECT_FALSE(project.PrintProject(2, 4, printer));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "Unable to print. Make sure you have a default printer.");
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Print");
}

TEST(FileTitleTest, DropsFolderAndLastExtension) {
    // The folder is cut at the last '/' or '\', then only the last extension goes, so "b.c.ovd"
    // gives "b.c" and a dot in a folder name is ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\a\\b.c.ovd", "b.c"}, {"/home/u/b.c.ovd", "b.c"}, {"name", "name"},
        {"dir.x/name", "name"},    {"a\\b/c.ovd", "c"},         {"", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(FileTitle(path), title) << path;
}

}  // namespace
}  // namespace host::test
