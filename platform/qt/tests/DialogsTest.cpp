// The dialog service: classic style values, the scripted double's rules, and the Qt dialogs
// themselves, each closed from a timer so that nothing waits for a person; the colour swatch.
#include "platform/qt/ColorSwatch.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/DialogsTesting.h"
#include "platform/FontEngine.h"
#include "platform/qt/tests/ModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace plat {
namespace {

using test::Accept;
using test::ModalDriver;

// Selects (again) until the dialog itself reports the expected file, then accepts.
void AcceptWhenSelected(QFileDialog* dialog, const QString& select, const QString& expected) {
    // SelectUntilReported compares the dialog's own first selected file with `expected`, both
    // path-cleaned. Accepting only after that match means accept never acts on a selection the
    // background listing is about to redo.
    if (test::SelectUntilReported(dialog, select, expected)) {
        Accept(dialog);
        return;
    }
    // Otherwise it selects again and retries every 20 ms. The dialog is the timer's context, so Qt
    // drops a retry still pending when the dialog is gone. If the report never comes,
    // ModalDriver's guard rejects the dialog after ten seconds.
    QTimer::singleShot(20, dialog, [=] { AcceptWhenSelected(dialog, select, expected); });
}

// One classic style value and what FromStyle should read from it. defaultButton is a zero-based
// index: kMbDefaultButton2 gives 1 and kMbDefaultButton3 gives 2.
struct StyleCase {
    uint32_t style;
    MsgIcon icon;
    MsgButtons buttons;
    int defaultButton;
};

TEST(Dialogs, ClassicStyleValuesReadAsIconButtonsAndDefault) {
    // The last three cases hold bits that name no button set, icon or default button. They must
    // fall back to OK, no icon and the first button rather than fail.
    const StyleCase cases[] = {
        {kMbOKOnly, MsgIcon::None, MsgButtons::OK, 0},
        {kMbCritical | kMbYesNo, MsgIcon::Critical, MsgButtons::YesNo, 0},
        {kMbQuestion | kMbYesNoCancel | kMbDefaultButton2, MsgIcon::Question, MsgButtons::YesNoCancel, 1},
        {kMbExclamation | kMbRetryCancel, MsgIcon::Exclamation, MsgButtons::RetryCancel, 0},
        {kMbInformation | kMbOKCancel | kMbDefaultButton3, MsgIcon::Information, MsgButtons::OKCancel, 2},
        {kMbAbortRetryIgnore, MsgIcon::None, MsgButtons::AbortRetryIgnore, 0},
        {6, MsgIcon::None, MsgButtons::OK, 0},            // no such button set
        {0x70 | kMbYesNo, MsgIcon::None, MsgButtons::YesNo, 0},  // no such icon
        {0x300, MsgIcon::None, MsgButtons::OK, 0},        // no fourth button
    };
    for (const auto& c : cases) {
        const MessageRequest r = MessageRequest::FromStyle("t", c.style, "T");
        EXPECT_EQ(r.icon, c.icon) << c.style;
        EXPECT_EQ(r.buttons, c.buttons) << c.style;
        EXPECT_EQ(r.defaultButton, c.defaultButton) << c.style;
    }
    // The enum's numbers are pinned here: OK is 1 and No is 7. Reordering MsgResult breaks this
    // check.
    EXPECT_EQ(static_cast<int>(MsgResult::OK), 1);
    EXPECT_EQ(static_cast<int>(MsgResult::No), 7);
}

// ButtonsOf gives a set's buttons in shown order. DismissResult is what closing the box without a
// button returns: Cancel where the set has one, otherwise OK, Abort or No, as the table lists.
TEST(Dialogs, ButtonSetsAndWhatDismissingGives) {
    struct Case {
        MsgButtons set;
        std::vector<MsgResult> buttons;
        MsgResult dismiss;
    };
    using R = MsgResult;
    const Case cases[] = {
        {MsgButtons::OK, {R::OK}, R::OK},
        {MsgButtons::OKCancel, {R::OK, R::Cancel}, R::Cancel},
        {MsgButtons::AbortRetryIgnore, {R::Abort, R::Retry, R::Ignore}, R::Abort},
        {MsgButtons::YesNoCancel, {R::Yes, R::No, R::Cancel}, R::Cancel},
        {MsgButtons::YesNo, {R::Yes, R::No}, R::No},
        {MsgButtons::RetryCancel, {R::Retry, R::Cancel}, R::Cancel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonsOf(c.set), c.buttons);
        EXPECT_EQ(DismissResult(c.set), c.dismiss);
    }
}

TEST(Dialogs, ClassicFiltersBecomeQtNameFilters) {
    struct Case {
        const char* classic;
        QStringList qt;
    };
    // Each classic "name|patterns" pair becomes "name (patterns)", with ';' turned into spaces,
    // "*.*" into "*" and blanks trimmed. A name whose patterns are empty is dropped, a lone name
    // gets "(*)", and patterns with an empty name stand alone, as "|*.emf" shows.
    const Case cases[] = {
        {"Project Files (*.ovd)|*.ovd;*.tqe|All Files(*.*)|*.*",
         {"Project Files (*.ovd) (*.ovd *.tqe)", "All Files(*.*) (*)"}},
        {"Text (*.txt)|*.txt|All|*.*", {"Text (*.txt) (*.txt)", "All (*)"}},
        {"Pictures (*.txt;*.pth)|*.txt;*.pth", {"Pictures (*.txt;*.pth) (*.txt *.pth)"}},
        {"Shapes| *.pth ; ", {"Shapes (*.pth)"}},
        {"Nothing|", {}},
        {"Only a name", {"Only a name (*)"}},
        {"", {}},
        {"|*.emf", {"*.emf"}},
    };
    for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.classic), c.qt) << c.classic;
}

// Answers are queued in order, and each call takes the next answer of its own kind while recording
// the request. The callback collects problems, and it must stay empty when every call is scripted.
TEST(ScriptedDialogs, RecordsEachCallAndAnswersInOrder) {
    QStringList problems;
    ScriptedDialogs script([&](const QString& p) { problems << p; });
    FontChoice times{"Times New Roman", 12, true};
    script.AnswerMessage(MsgResult::Yes)
        .AnswerFile("/tmp/a.ovd")
        .AnswerFile("")
        .AnswerColor(Rgb(1, 2, 3))
        .AnswerColor(std::nullopt)
        .AnswerFont(times);

    EXPECT_EQ(script.Message(MessageRequest::FromStyle("Save?", kMbQuestion | kMbYesNoCancel, "Orvanel")),
              MsgResult::Yes);
    EXPECT_EQ(script.OpenFile({"Open Project File", "Project Files (*.ovd)|*.ovd", "", "/home", ""}),
              "/tmp/a.ovd");
    EXPECT_EQ(script.SaveFile({"Save File", "", "x.ovd", "", "ovd"}), "");
    EXPECT_EQ(script.ChooseColor(Rgb(9, 9, 9)), Rgb(1, 2, 3));
    // A queued nullopt answers as a cancelled colour dialog, not as a problem.
    EXPECT_EQ(script.ChooseColor(0), std::nullopt);
    EXPECT_EQ(script.ChooseFont(FontChoice{"Arial", 8}), times);

    // Calls holds the requests, not the answers, one per call in order. calls[3] therefore carries
    // the colour passed in, Rgb(9, 9, 9).
    const auto& calls = script.Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(calls[0].message.text, "Save?");
    EXPECT_EQ(calls[0].message.title, "Orvanel");
    EXPECT_EQ(calls[0].message.icon, MsgIcon::Question);
    EXPECT_EQ(calls[0].message.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(calls[1].kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(calls[1].file.title, "Open Project File");
    EXPECT_EQ(calls[1].file.folder, "/home");
    EXPECT_EQ(calls[2].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(calls[2].file.defaultExtension, "ovd");
    EXPECT_EQ(calls[3].color, Rgb(9, 9, 9));
    EXPECT_EQ(calls[5].font.face, "Arial");
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

TEST(ScriptedDialogs, UnscriptedOrMisfittingCallsFailAndGetTheCancelAnswer) {
    QStringList problems;
    {
        // Problems are reported through the callback, and the call then gets the answer a person
        // dismissing the dialog would give.
        ScriptedDialogs script([&](const QString& p) { problems << p; });
        // Nothing queued: the user "cancels".
        EXPECT_EQ(script.Message(MessageRequest::FromStyle("Quit?", kMbYesNoCancel, "")), MsgResult::Cancel);
        EXPECT_EQ(script.OpenFile({}), "");
        ASSERT_EQ(problems.size(), 2);
        EXPECT_TRUE(problems[0].contains("Quit?")) << problems[0].toStdString();

        // An answer of another kind stays queued for the call it was meant for.
        script.AnswerFile("/tmp/x");
        // Only a file answer is queued, so this colour call counts as unscripted: a third problem
        // and a cancel. The file answer stays queued, and SaveFile below consumes it without a
        // problem.
        EXPECT_EQ(script.ChooseColor(5), std::nullopt);
        EXPECT_EQ(script.PendingAnswers(), 1u);
        EXPECT_EQ(script.SaveFile({}), "/tmp/x");
        EXPECT_EQ(problems.size(), 3);

        // An answer that is not a button of the box.
        script.AnswerMessage(MsgResult::Yes);
        // Yes is no button of an OK-only box. The box's dismiss answer, OK, comes back instead,
        // with a fourth problem.
        EXPECT_EQ(script.Message(MessageRequest::FromStyle("Done", kMbOKOnly, "")), MsgResult::OK);
        EXPECT_EQ(problems.size(), 4);

        // This answer is left queued. When the script is destroyed at the closing brace, it
        // reports it as the fifth problem.
        script.AnswerMessage(MsgResult::OK);  // never asked for
    }
    ASSERT_EQ(problems.size(), 5);
    EXPECT_TRUE(problems[4].contains("never asked")) << problems[4].toStdString();
}

TEST(ScriptedDialogs, MsgBoxGoesThroughTheInstalledService) {
    // Dialogs() returns whichever service is installed, and the Qt one is the default.
    // ScopedDialogScript installs itself for its scope and restores the previous service at its
    // end.
    DialogService* qtService = &Dialogs();
    EXPECT_NE(dynamic_cast<QtDialogs*>(qtService), nullptr) << "the Qt dialogs are the default";
    {
        ScopedDialogScript script;
        EXPECT_EQ(&Dialogs(), &script);
        script.AnswerMessage(MsgResult::No);
        // MsgBox reads the classic style as FromStyle does and asks the installed service, so the
        // script records it.
        EXPECT_EQ(MsgBox("Unable to open add-in: Sumbrel", kMbCritical | kMbYesNo, "Orvanel"), MsgResult::No);
        ASSERT_EQ(script.Calls().size(), 1u);
        EXPECT_EQ(script.Calls()[0].message.icon, MsgIcon::Critical);
        EXPECT_EQ(script.Calls()[0].message.title, "Orvanel");
    }
    EXPECT_EQ(&Dialogs(), qtService);
    ScriptedDialogs other;
    // SetDialogs returns the service it replaces. Passing nullptr brings back the Qt default
    // rather than leaving none.
    EXPECT_EQ(SetDialogs(&other), qtService);
    EXPECT_EQ(SetDialogs(nullptr), &other);
    EXPECT_EQ(&Dialogs(), qtService);
}

// ---- The Qt dialogs, driven from timers ----

TEST(QtDialogs, MessageBoxShowsTheRequestAndReportsTheClickedButton) {
    QtDialogs dialogs;
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool noIsDefault = false;
    // The driver acts only once the box is the active modal widget, while Message waits inside the
    // box's own event loop. The values are captured there, because the box is gone when Message
    // returns.
    ModalDriver<QMessageBox> driver([&](QMessageBox* box) {
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        // kMbDefaultButton2 over Yes/No/Cancel makes the second button, No, the default.
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::No)->click();
    });
    const MsgResult result = dialogs.Message(
        MessageRequest::FromStyle("Do you want to save the changes to a?",
                                  kMbExclamation | kMbYesNoCancel | kMbDefaultButton2, "Orvanel"));
    EXPECT_EQ(result, MsgResult::No);
    EXPECT_EQ(seenTitle, "Orvanel");
    EXPECT_EQ(seenText, "Do you want to save the changes to a?");
    // The classic exclamation style is shown with Qt's Warning icon.
    EXPECT_EQ(seenIcon, QMessageBox::Warning);
    EXPECT_EQ(buttonCount, 3);
    EXPECT_TRUE(noIsDefault);
}

TEST(QtDialogs, EscapeGivesTheDismissAnswerAndAnEmptyTitleStaysBlank) {
    QtDialogs dialogs;
    QString seenTitle = "unset";
    ModalDriver<QMessageBox> driver([&](QMessageBox* box) {
        seenTitle = box->windowTitle();
        // Rejecting stands for Escape or the close box, and must give DismissResult of
        // RetryCancel, which is Cancel.
        box->reject();  // as Escape or the close box
    });
    EXPECT_EQ(dialogs.Message(MessageRequest::FromStyle("Retry?", kMbRetryCancel | kMbInformation, "")),
              MsgResult::Cancel);
    // An empty title must not be filled in with other text; trimmed() tolerates whitespace only.
    EXPECT_TRUE(seenTitle.trimmed().isEmpty()) << seenTitle.toStdString();
}

TEST(QtDialogs, OpenFileReturnsTheChosenPathOrNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file must exist for the open dialog to accept it as a selection.
    const QString path = dir.filePath("sample.ovd");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtDialogs dialogs;
    const FileRequest request{"Open Project File", "Project Files (*.ovd)|*.ovd;*.tqe|All Files(*.*)|*.*",
                              "", dir.path(), ""};
    {
        QString seenTitle;
        QStringList seenFilters;
        ModalDriver<QFileDialog> driver([&](QFileDialog* d) {
            seenTitle = d->windowTitle();
            seenFilters = d->nameFilters();
            d->reject();
        });
        EXPECT_EQ(dialogs.OpenFile(request), "");
        EXPECT_EQ(seenTitle, "Open Project File");
        // The dialog's filters are exactly QtNameFilters of the request's classic filter string.
        EXPECT_EQ(seenFilters, QtNameFilters(request.filter));
    }
    {
        ModalDriver<QFileDialog> driver([&](QFileDialog* d) {
            AcceptWhenSelected(d, path, path);
        });
        EXPECT_EQ(QDir::cleanPath(dialogs.OpenFile(request)), QDir::cleanPath(path));
    }
}

TEST(QtDialogs, SaveFileAddsTheDefaultExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtDialogs dialogs;
    ModalDriver<QFileDialog> driver(
        [&](QFileDialog* d) { AcceptWhenSelected(d, "project", dir.filePath("project.ovd")); });
    const QString chosen =
        dialogs.SaveFile({"Save File", "Project Files (*.ovd)|*.ovd", "project", dir.path(), "ovd"});
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(dir.filePath("project.ovd")));
}

TEST(QtDialogs, ColourDialogStartsFromTheGivenColourAndMayBeCancelled) {
    QtDialogs dialogs;
    {
        QColor seen;
        ModalDriver<QColorDialog> driver([&](QColorDialog* d) {
            seen = d->currentColor();
            d->setCurrentColor(QColor(10, 20, 30));
            Accept(d);
        });
        EXPECT_EQ(dialogs.ChooseColor(Rgb(200, 100, 50)), Rgb(10, 20, 30));
        // Rgb packs red into the low byte. The dialog must start on the colour it is given with
        // its channels in the right order.
        EXPECT_EQ(seen, QColor(200, 100, 50)) << "red is the low byte of the colour value";
    }
    {
        ModalDriver<QColorDialog> driver([&](QColorDialog* d) { d->reject(); });
        EXPECT_EQ(dialogs.ChooseColor(Rgb(1, 2, 3)), std::nullopt);
    }
}

TEST(QtDialogs, FontDialogKeepsWindowsFaceNames) {
    QtDialogs dialogs;
    const FontChoice initial{"Times New Roman", 12, true, false, true, false, Rgb(0, 0, 255)};
    {
        QFont seen;
        ModalDriver<QFontDialog> driver([&](QFontDialog* d) {
            seen = d->currentFont();
            Accept(d);
        });
        const std::optional<FontChoice> same = dialogs.ChooseFont(initial);
        ASSERT_TRUE(same);
        // The dialog is shown the family FontEngine::MapFace gives for the face. An accept without
        // changes must still return the Windows face name and every other field exactly as they
        // went in.
        EXPECT_EQ(seen.family(), FontEngine::MapFace("Times New Roman", 0));
        EXPECT_EQ(*same, initial) << "an unchanged font comes back as it went in";
    }
    {
        ModalDriver<QFontDialog> driver([&](QFontDialog* d) {
            QFont other(FontEngine::MapFace("Arial", 0));
            other.setPointSizeF(9);
            other.setItalic(true);
            d->setCurrentFont(other);
            Accept(d);
        });
        const std::optional<FontChoice> arial = dialogs.ChooseFont(initial);
        ASSERT_TRUE(arial);
        EXPECT_EQ(arial->face, "Arial");
        EXPECT_DOUBLE_EQ(arial->size, 9);
        EXPECT_TRUE(arial->italic);
        EXPECT_FALSE(arial->bold);
        // A QFont carries no colour, so the colour in the result is the one from the initial
        // choice.
        EXPECT_EQ(arial->color, initial.color);
    }
    {
        ModalDriver<QFontDialog> driver([&](QFontDialog* d) { d->reject(); });
        EXPECT_EQ(dialogs.ChooseFont(initial), std::nullopt);
    }
}

// Every family the dialog lists, foundry-tagged copies and generic names included, comes back
// under a name the engine draws as that family and other readers know.
TEST(QtDialogs, EveryFamilyTheFontDialogListsComesBackUnderTheNameItDrawsBy) {
    // Each listed family is chosen in turn. The returned face must carry no " [foundry]" tag, and
    // the engine must resolve it to the family Qt resolves for the listed name, compared without
    // foundry on both sides.
    QtDialogs dialogs;
    const FontChoice initial{"Times New Roman", 12, false, false, false, false, Rgb(0, 0, 0)};
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Resolves the face through the engine's own font lookup and strips the foundry from the
    // family it lands on.
    auto drawnBy = [](const QString& face) {
        LogFont f;
        f.faceName = UnicodeToAnsi(face);
        f.height = -20;
        return FontEngine::WithoutFoundry(FontEngine::Instance().Resolve(f)->raw.familyName());
    };
    for (const QString& family : families) {
        // A model face is a Windows-1252 string: a family it cannot spell is never offered.
        if (AnsiToUnicode(UnicodeToAnsi(family)) != family) continue;
        SCOPED_TRACE(family.toStdString());
        QString shown;
        ModalDriver<QFontDialog> driver([&](QFontDialog* d) {
            d->setCurrentFont(QFont(family));
            shown = d->currentFont().family();
            Accept(d);
        });
        const std::optional<FontChoice> chosen = dialogs.ChooseFont(initial);
        ASSERT_TRUE(chosen);
        ASSERT_EQ(shown, family) << "the dialog shows the family asked for";
        EXPECT_FALSE(chosen->face.contains(QStringLiteral(" ["))) << chosen->face.toStdString();
        EXPECT_EQ(drawnBy(chosen->face), FontEngine::WithoutFoundry(QFontInfo(QFont(family)).family()));
    }
    // A face a document stored with its foundry comes back without it, unchanged otherwise.
    FontChoice tagged = initial;
    // A stored face with a foundry tag is shown and accepted unchanged. Only the tag is removed,
    // and the rest must still resolve to the same family.
    tagged.face = QStringLiteral("Nimbus Roman [urw]");
    ModalDriver<QFontDialog> driver([&](QFontDialog* d) { Accept(d); });
    const std::optional<FontChoice> same = dialogs.ChooseFont(tagged);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->face, "Nimbus Roman");
    EXPECT_EQ(drawnBy(same->face), "Nimbus Roman");
}

TEST(QtDialogs, FontDialogChoosesTheColourAmongItsEffects) {
    QtDialogs dialogs;
    const FontChoice blue{"Times New Roman", 12, false, false, false, false, Rgb(0, 0, 255)};
    // The colour choice is a combo box named "cboColor" that QtDialogs adds to the font dialog.
    // The effect check boxes share its parent widget.
    auto colourBox = [](QFontDialog* d) { return d->findChild<QComboBox*>("cboColor"); };
    {
        QString shown;
        bool besideTheEffects = false;
        ModalDriver<QFontDialog> driver([&](QFontDialog* d) {
            QComboBox* combo = colourBox(d);
            ASSERT_NE(combo, nullptr);
            shown = combo->currentText();
            besideTheEffects = d->findChild<QCheckBox*>()->parentWidget() == combo->parentWidget();
            // The preset blue shows by name. Picking "Red" by its text must return pure red with
            // the face untouched.
            combo->setCurrentIndex(combo->findText("Red"));
            Accept(d);
        });
        const std::optional<FontChoice> red = dialogs.ChooseFont(blue);
        ASSERT_TRUE(red);
        EXPECT_EQ(shown, "Blue");
        EXPECT_TRUE(besideTheEffects);
        EXPECT_EQ(red->color, Rgb(255, 0, 0));
        EXPECT_EQ(red->face, "Times New Roman");
    }
    {
        // A colour outside the standard sixteen shows as Custom and comes back unchanged.
        FontChoice odd = blue;
        // A colour outside the standard sixteen shows as Custom.
        odd.color = Rgb(12, 34, 56);
        QString shown;
        ModalDriver<QFontDialog> driver([&](QFontDialog* d) {
            shown = colourBox(d)->currentText();
            Accept(d);
        });
        const std::optional<FontChoice> same = dialogs.ChooseFont(odd);
        ASSERT_TRUE(same);
        EXPECT_EQ(shown, "Custom");
        EXPECT_EQ(same->color, Rgb(12, 34, 56));
    }
    {
        // "Other..." asks the colour dialog; cancelling it keeps the colour chosen before.
        for (const bool pick : {true, false}) {
            QString after;
            ModalDriver<QFontDialog> driver([&](QFontDialog* d) {
                QComboBox* combo = colourBox(d);
                // This driver is created inside the font dialog's action. It acts while the colour
                // dialog's own modal loop runs within the activated slot, and it checks on leaving
                // the lambda that it did act.
                ModalDriver<QColorDialog> colour([&](QColorDialog* c) {
                    if (pick) {
                        c->setCurrentColor(QColor(1, 2, 3));
                        Accept(c);
                    } else {
                        c->reject();
                    }
                });
                // Emitting activated with the last index stands for a person choosing "Other..."
                // at the end of the list.
                combo->activated(combo->count() - 1);
                after = combo->currentText();
                Accept(d);
            });
            const std::optional<FontChoice> chosen = dialogs.ChooseFont(blue);
            ASSERT_TRUE(chosen);
            EXPECT_EQ(chosen->color, pick ? Rgb(1, 2, 3) : Rgb(0, 0, 255)) << pick;
            // A picked colour makes the box show Custom. A cancel puts back the entry chosen
            // before, Blue.
            EXPECT_EQ(after, pick ? "Custom" : "Blue") << pick;
        }
    }
}

TEST(ColorSwatch, TakesTheChosenColourAndKeepsItsOwnWhenTheDialogIsCancelled) {
    ScopedDialogScript script;
    // Choose asks the installed service, here the script, preset with the swatch's current colour.
    // A nullopt answer leaves that colour in place.
    script.AnswerColor(Rgb(255, 0, 0)).AnswerColor(std::nullopt);
    ColorSwatch swatch;
    swatch.SetColor(Rgb(1, 2, 3));
    swatch.Choose();
    EXPECT_EQ(swatch.Color(), Rgb(255, 0, 0));
    swatch.Choose();
    EXPECT_EQ(swatch.Color(), Rgb(255, 0, 0));
    ASSERT_EQ(script.Calls().size(), 2u);
    EXPECT_EQ(script.Calls()[0].color, Rgb(1, 2, 3)) << "preset with the swatch's colour";
    // The second request is preset with red, which shows the swatch kept the first answer as its
    // own colour.
    EXPECT_EQ(script.Calls()[1].color, Rgb(255, 0, 0));
}

}  // namespace
}  // namespace plat
