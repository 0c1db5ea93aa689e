/*
 * Keeps the language callback in a function-local static that setInterfaceLanguage sets and each
 * DialogLanguage construction calls once. The constructor loads Qt's qtbase translation for that
 * locale and installs it in the application, and the destructor removes it again. Without a
 * callback, an application object, a matching file or a successful install, nothing is installed.
 */
#include "platform/forms/DialogLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace forms {

namespace {
std::function<QString()>& languageSource() {
    static std::function<QString()> source;
    return source;
}
} // namespace

void setInterfaceLanguage(std::function<QString()> languageCode) {
    languageSource() = std::move(languageCode);
}

DialogLanguage::DialogLanguage() {
    if (!languageSource() || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>();
    // The locale's own fallbacks, as Qt finds its translations: "it_IT" after "it" ...
    if (translator->load(QLocale(languageSource()()), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        m_translator = std::move(translator);
}

DialogLanguage::~DialogLanguage() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

} // namespace forms
