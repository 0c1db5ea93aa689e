// Every window of the program in each language, shown as a person meets it: each text measured
// with its control's own font against the room its control gives it, tooltips too, in the forms'
// one font; every frame drawn without a line through a text or a button. The program's folder
// has a path of over 200 characters, whatever the temporary folder's, so the messages that name a
// file have lines wider than the box may grow and must break.
#include "app/frmInfo.h"
#include "app/testing/FreshProgram.h"
#include "app/testing/frmLorvexTesting.h"

#include "app/Globals.h"
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/Printer.h"
#include "platform/forms/QtPrinter.h"
#include "platform/forms/testing/FrameLines.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TextFit.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/App.h"
#include "platform/system/testing/UrlCatcher.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Controls whose text is drawn in another face than the forms' one; with `dialogSize`, also in
// another size than the dialog font's (message boxes, tooltips, the save dialog).
QStringList fontProblems(const QWidget& window, bool dialogSize) {
    const QFontInfo forms(forms::formFont(8.25));
    QStringList problems;
    QList<const QWidget*> controls = {&window};
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisibleTo(&window))
            controls << w;
    for (const QWidget* w : controls) {
        const bool text = qobject_cast<const QLabel*>(w) ||
                          qobject_cast<const QAbstractButton*>(w) ||
                          qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
                          qobject_cast<const forms::Frame*>(w);
        const QFontInfo font(w->font());
        if (text && (font.family() != forms.family() ||
                     (dialogSize && font.pixelSize() != forms.pixelSize())))
            problems << QStringLiteral("%1: drawn in %2 %3 px, not %4 %5 px")
                            .arg(forms::testing::controlName(w), font.family())
                            .arg(font.pixelSize())
                            .arg(forms.family())
                            .arg(forms.pixelSize());
    }
    return problems;
}

// Every frame of the window drawn without a line through a text or a button.
QStringList frameProblems(const QWidget& window) {
    QStringList problems;
    for (const forms::Frame* frame : window.findChildren<forms::Frame*>())
        if (frame->isVisibleTo(&window))
            problems << forms::testing::frameLineProblems(*frame, !frame->Caption().isEmpty());
    return problems;
}

struct LanguageCase {
    const char* name;
    const char* stored; // the setting "Optionen"/"Sprache"
};
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class TextsFit : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override {
        errtest::app();
        apptest::freshProgram();
        const QString settings =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lorvex/Lorvex.ini");
        QDir().mkpath(QFileInfo(settings).path());
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Optionen]\nSprache=\"") + GetParam().stored + "\"\n");
        file.close();
        // The program's folder, deep enough for a path of over 200 characters: the three
        // currencies.
        program = folder.path();
        while (program.size() < 200)
            program += QStringLiteral("/LorvexProgrammordner");
        ASSERT_TRUE(QDir().mkpath(program));
        const QString bin = qEnvironmentVariable("LORVEX_BIN_DIR");
        for (const char* name : {"liblorvexruntime.so", "liblorvexsystem.so", "liblorvexcom.so.1",
                                 "liblorvexforms.so", "Lorvex1.dll", "Lorvex2.dll", "Lorvex3.dll"})
            ASSERT_TRUE(QFile::copy(bin + u'/' + QLatin1String(name),
                                    program + u'/' + QLatin1String(name)));
        sys::App::setPathForTesting(program);
        reporter = std::make_unique<rt::testing::NoReports>();
        form = std::make_unique<frmLorvexTesting>();
    }
    void TearDown() override {
        if (form && !AppPath.isEmpty()) {
            int16_t cancel = 0;
            form->Form_QueryUnload(cancel, 1);
        }
        form.reset();
        reporter.reset();
        sys::App::setPathForTesting(QString());
        forms::setPrinter(nullptr);
    }

    // Measures a window and notes what does not fit, under the window's name.
    void measure(const QString& window, const QWidget& w, bool dialogSize = false) {
        for (const QString& problem :
             forms::testing::textFitProblems(w) + fontProblems(w, dialogSize) + frameProblems(w))
            problems << window + QStringLiteral(": ") + problem;
        measured << window;
    }
    // Shows the control's tooltip as a rest of the mouse on it does, and measures it. A control
    // without one (the Italian print button) shows none.
    void measureTip(QWidget& control) {
        const QPoint at = control.rect().center();
        QHelpEvent rest(QEvent::ToolTip, at, control.mapToGlobal(at));
        QApplication::sendEvent(&control, &rest);
        const QWidget* tip = nullptr;
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        const QString name = QStringLiteral("tooltip of ") + forms::testing::controlName(&control);
        if (control.toolTip().isEmpty()) {
            if (tip)
                problems << name + QStringLiteral(": shown, though empty");
        } else if (!tip || qobject_cast<const QLabel*>(tip)->text() != control.toolTip()) {
            problems << name + QStringLiteral(": not shown");
        } else {
            measure(name, *tip, true);
        }
        QToolTip::hideText();
    }
    void measureMessage(const QString& window, QWidget* w, QMessageBox::StandardButton button) {
        measure(window, *w, true);
        errtest::click(*static_cast<QMessageBox*>(w)->button(button));
    }

    QTemporaryDir folder;
    QString program;
    std::unique_ptr<frmLorvexTesting> form;
    std::unique_ptr<rt::testing::NoReports> reporter;
    QStringList problems;
    QStringList measured;
};

TEST_P(TextsFit, EveryTextOfEveryWindowShowsWhole) {
    // The about box comes first, at the start.
    errtest::ModalDriver about(15000);
    about.when([](QWidget* w) { return qobject_cast<frmInfo*>(w) != nullptr; },
               [&](QWidget* w) {
                   measure(QStringLiteral("about box"), *w);
                   for (int16_t i = 0; i < 3; ++i)
                       measureTip(static_cast<frmInfo*>(w)->imgLang(i));
                   errtest::click(*static_cast<frmInfo*>(w)->ok);
               });
    form->Form_Load();
    EXPECT_TRUE(about.finished());

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->cmbAuswahl->count(), 3);
    measure(QStringLiteral("main window"), *form);
    for (int16_t i : {0, 2, 3, 10, 11, 12})
        measureTip(form->PicBut(i));

    form->mnuHilf->popup(form->mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->mnuHilf));
    measure(QStringLiteral("help menu"), *form->mnuHilf);
    form->mnuHilf->hide();

    // The copies message.
    errtest::ModalDriver copies;
    copies.when(errtest::isMessageBox, [&](QWidget* w) {
        measureMessage(QStringLiteral("copies message"), w, QMessageBox::Ok);
    });
    form->txtCopy->setText(QStringLiteral("11"));
    EXPECT_TRUE(copies.finished());

    // The error dialog with a long description, and its three message boxes.
    sys::testing::UrlCatcher mail;
    ErrPtnr::install();
    ErrPtnr& dialog = ErrPtnr::instance();
    QString saved;
    auto answer = [&](const QString& window, QMessageBox::StandardButton button) {
        return [&, window, button](QWidget* w) {
            if (window == QStringLiteral("protocol saved"))
                saved = static_cast<QMessageBox*>(w)->text();
            measureMessage(window, w, button);
        };
    };
    errtest::ModalDriver driver;
    driver
        .when(errtest::isDialog,
              [&](QWidget* w) {
                  measure(QStringLiteral("error dialog"), *w);
                  errtest::click(dialog.cmdProtocol(2));
              })
        .when(errtest::isMessageBox, answer(QStringLiteral("mail instructions"), QMessageBox::Ok))
        .dialogClicks(dialog.cmdProtocol(1))
        .when(errtest::isMessageBox, answer(QStringLiteral("protocol saved"), QMessageBox::Ok))
        .dialogClicks(dialog.cmdProtocol(1))
        .when(errtest::isMessageBox, answer(QStringLiteral("overwrite question"), QMessageBox::No))
        .dialogClicks(dialog.cmdContinue(2));
    rt::Trap trap{"frmLorvex", "PaintNotes"};
    trap.body([&] {
        trap.line(50010, [&] {
            // A plug-in file name of 100 characters: one word longer than its line.
            rt::raiseError(53, QStringLiteral("File not found: "
                                              "LorvexPlugInWithAFileNameOfOneHundredCharactersThatH"
                                              "asNoBlankAnywhereInsideItSoItCannotWrapAtAll.dll"));
        });
    });
    mail.release();
    EXPECT_TRUE(driver.finished());
    const QString savedPath = ErrPtnrTesting::protocolPath(QStringLiteral("ERR"));
    EXPECT_GE(savedPath.size(), 200);
    EXPECT_TRUE(saved.contains(savedPath)) << saved.toStdString();

    // The save dialog of a print without a printer, as the program would show it.
    const forms::QtPrinter::SaveAsChooser ask =
        forms::QtPrinter::setSaveAsChooser([](const QString&) { return QString(); });
    forms::QtPrinter::setSaveAsChooser(ask);
    errtest::ModalDriver save;
    save.when([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
              [&](QWidget* w) {
                  for (const QString& problem : fontProblems(*w, true))
                      problems << QStringLiteral("save dialog: ") + problem;
                  measured << QStringLiteral("save dialog");
                  static_cast<QFileDialog*>(w)->reject();
              });
    EXPECT_EQ(ask(program + QStringLiteral("/Lorvex.pdf")), QString());
    EXPECT_TRUE(save.finished());

    QStringList expected = {"about box",           "tooltip of imgLang0", "tooltip of imgLang1",
                            "tooltip of imgLang2", "main window",         "tooltip of PicBut0",
                            "tooltip of PicBut2",  "tooltip of PicBut3",  "tooltip of PicBut10",
                            "tooltip of PicBut11", "tooltip of PicBut12", "help menu",
                            "copies message",      "error dialog",        "mail instructions",
                            "protocol saved",      "overwrite question",  "save dialog"};
    if (form->PicBut(0).toolTip().isEmpty())
        expected.removeOne(QStringLiteral("tooltip of PicBut0"));
    EXPECT_EQ(measured, expected);
    EXPECT_TRUE(problems.isEmpty())
        << GetParam().name << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit,
                         ::testing::Values(LanguageCase{"German", " 0"},
                                           LanguageCase{"English", " 1000"},
                                           LanguageCase{"Spanish", " 2000"},
                                           LanguageCase{"Italian", " 3000"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
