/*
 * Reads and writes the language offset in the program's settings under its title. CIntText turns
 * the stored text into a number and raises the conversion errors.
 */
#include "app/Language.h"

#include "platform/runtime/Numbers.h"
#include "platform/system/App.h"
#include "platform/system/Settings.h"

int16_t readLanguageSetting() {
    return rt::CIntText(sys::GetSetting(sys::App::Title(), QStringLiteral("Optionen"),
                                        QStringLiteral("Sprache"), QStringLiteral("0")));
}

void saveLanguageSetting(int16_t offset) {
    // A non-negative number carries a blank in the place of its sign.
    const QString text = offset < 0 ? QString::number(offset) : u' ' + QString::number(offset);
    sys::SaveSetting(sys::App::Title(), QStringLiteral("Optionen"), QStringLiteral("Sprache"),
                     text);
}
