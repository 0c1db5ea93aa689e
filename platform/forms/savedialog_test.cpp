// The built-in PDF printer's save dialog as a person works it: Qt's own dialog, in the program's
// interface language and the forms' font, its overwrite question too.
#include "platform/forms/DialogLanguage.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/QtPrinter.h"
#include "platform/forms/testing/ModalDriver.h"
#include "platform/forms/testing/TestApp.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using forms::testing::click;

TEST(SaveDialog, SpeaksTheInterfaceLanguageInTheFormsFont) {
    forms::testing::testApp();
    QTemporaryDir dir;
    // An empty file is made under the suggested name first, so accepting it raises the overwrite
    // question.
    const QString existing = dir.filePath(QStringLiteral("Lorvex.pdf"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The family Qt resolves for the forms' 8.25-point font. Both the file dialog and the question
    // must report this same family.
    const QString family = QFontInfo(forms::formFont(8.25)).family();

    // For each language: the expected window title, the accept button's text, and a piece of the
    // overwrite question.
    const struct {
        const char* language;
        const char *title, *save, *question;
    } cases[] = {
        {"de", "In PDF-Datei drucken", "Speichern", "existiert bereits"},
        {"en", "Print to File (PDF)", "Save", "already exists"},
        {"es", "Imprimir a archivo (PDF)", "Guardar", "ya existe"},
        {"it", "Stampa su file (PDF)", "Salva", "esiste già"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QString language = QLatin1String(c.language);
        // The language is supplied as a function. The lambda captures language by reference and
        // returns this pass's value whenever it is called.
        forms::setInterfaceLanguage([&language] { return language; });
        QString title, save, question, dialogFamily, questionFamily;
        // The driver answers modal windows as they appear, one handler for the file dialog and one
        // for the message box. finished() is checked after the call returns.
        forms::testing::ModalDriver driver(5000);
        driver
            .when([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                  [&](QWidget* w) {
                      title = w->windowTitle();
                      dialogFamily = QFontInfo(w->font()).family();
                      auto* box = w->findChild<QDialogButtonBox*>();
                      ASSERT_NE(box, nullptr);
                      // Accepts either a Save or an Open button. The '&' mnemonic marker is
                      // removed before the text is compared.
                      QPushButton* accept = box->button(QDialogButtonBox::Save);
                      if (!accept)
                          accept = box->button(QDialogButtonBox::Open);
                      ASSERT_NE(accept, nullptr);
                      save = accept->text().remove(u'&');
                      // The suggested file is there already: the overwrite question follows.
                      click(*accept);
                  })
            .when([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&](QWidget* w) {
                      auto* box = static_cast<QMessageBox*>(w);
                      question = box->text();
                      questionFamily = QFontInfo(box->font()).family();
                      // Answering Yes keeps the existing file's name, so askWhereToSave returns
                      // that path.
                      click(*box->button(QMessageBox::Yes));
                  });
        const QString chosen = forms::QtPrinter::askWhereToSave(existing);
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(chosen, existing);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(save, QString::fromUtf8(c.save));
        EXPECT_TRUE(question.contains(QString::fromUtf8(c.question))) << question.toStdString();
        EXPECT_EQ(dialogFamily, family);
        EXPECT_EQ(questionFamily, family);
        // The translation serves the dialog only: afterwards Qt speaks English again.
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Save As"));
    }
    // An empty function clears the interface language after the loop.
    forms::setInterfaceLanguage({});
}

} // namespace
