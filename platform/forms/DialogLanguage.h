#pragma once
// The language of Qt's own standard dialogs that the platform shows for the program (the PDF
// printer's save dialog and its overwrite question): the program's interface language, through
// Qt's translations of its dialogs (qtbase_<language>.qm).
#include <QString>
#include <functional>
#include <memory>

class QTranslator;

namespace forms {

// Tells the platform the interface language, as an ISO 639 code ("de", "en" ...), asked each
// time a standard dialog is shown. Without it, the dialogs speak Qt's English.
void setInterfaceLanguage(std::function<QString()> languageCode);

// While it lives, Qt's dialogs speak the interface language (English where Qt has no translation
// for it).
class DialogLanguage {
public:
    DialogLanguage();
    ~DialogLanguage();
    DialogLanguage(const DialogLanguage&) = delete;
    DialogLanguage& operator=(const DialogLanguage&) = delete;

private:
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace forms
