// Every window of the program in each language, shown as a person meets it: each text measured
// with its control's own font against the room its control gives it.
#include "app/frmInfo.h"
#include "app/testing/FreshProgram.h"
#include "app/testing/frmLorvexTesting.h"

#include "app/Globals.h"
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/Printer.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TextFit.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/App.h"
#include "platform/system/testing/UrlCatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Controls whose text is drawn in another face than the forms' one.
QStringList familyProblems(const QWidget& window) {
    const QString family = QFontInfo(forms::formFont(8.25)).family();
    QStringList problems;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const bool text = qobject_cast<const QLabel*>(w) ||
                          qobject_cast<const QAbstractButton*>(w) ||
                          qobject_cast<const QComboBox*>(w) || qobject_cast<const QGroupBox*>(w);
        if (text && w->isVisibleTo(&window) && QFontInfo(w->font()).family() != family)
            problems << QStringLiteral("%1: drawn in %2, not %3")
                            .arg(forms::testing::controlName(w), QFontInfo(w->font()).family(),
                                 family);
    }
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
        // The program's folder: the three currencies.
        const QString bin = qEnvironmentVariable("LORVEX_BIN_DIR");
        for (const char* name : {"liblorvexruntime.so", "liblorvexsystem.so", "liblorvexcom.so.1",
                                 "liblorvexforms.so", "Lorvex1.dll", "Lorvex2.dll", "Lorvex3.dll"})
            ASSERT_TRUE(QFile::copy(bin + u'/' + QLatin1String(name),
                                    folder.filePath(QLatin1String(name))));
        sys::App::setPathForTesting(folder.path());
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
    void measure(const QString& window, const QWidget& w) {
        for (const QString& problem : forms::testing::textFitProblems(w) + familyProblems(w))
            problems << window + QStringLiteral(": ") + problem;
        measured << window;
    }

    QTemporaryDir folder;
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
                   errtest::click(*static_cast<frmInfo*>(w)->ok);
               });
    form->Form_Load();
    EXPECT_TRUE(about.finished());

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->cmbAuswahl->count(), 3);
    measure(QStringLiteral("main window"), *form);

    form->mnuHilf->popup(form->mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->mnuHilf));
    measure(QStringLiteral("help menu"), *form->mnuHilf);
    form->mnuHilf->hide();

    // The copies message.
    errtest::ModalDriver copies;
    copies.when(errtest::isMessageBox, [&](QWidget* w) {
        measure(QStringLiteral("copies message"), *w);
        errtest::click(*static_cast<QMessageBox*>(w)->button(QMessageBox::Ok));
    });
    form->txtCopy->setText(QStringLiteral("11"));
    EXPECT_TRUE(copies.finished());

    // The error dialog with a long description, and its three message boxes.
    sys::testing::UrlCatcher mail;
    ErrPtnr::install();
    ErrPtnr& dialog = ErrPtnr::instance();
    auto answer = [&](const QString& window, QMessageBox::StandardButton button) {
        return [&, window, button](QWidget* w) {
            measure(window, *w);
            errtest::click(*static_cast<QMessageBox*>(w)->button(button));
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

    EXPECT_EQ(measured, QStringList({"about box", "main window", "help menu", "copies message",
                                     "error dialog", "mail instructions", "protocol saved",
                                     "overwrite question"}));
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
