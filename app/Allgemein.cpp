/*
 * Looks up language texts in the table file through the profile-string call, finds the temporary
 * folder, and cuts text at its first NUL. Each function runs its steps inside a trap that reports
 * failures with the module, the procedure and the numbered step. GetTempDir relies on TrimNull to
 * drop whatever follows the terminator that the system call writes.
 */
#include "app/Allgemein.h"

#include "app/Globals.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/system/Kernel32.h"

QString GetLang(int16_t key) {
    QString result;
    rt::Trap trap{"Allgemein", "GetLang"};
    trap.body([&] {
        QString buffer;
        QString keyText;
        uint32_t n = 0;
        // The call writes at most 255 characters including the terminator, so a value keeps at
        // most 254 characters.
        trap.line(50010, [&] { buffer = QString(255, u' '); });
        // The key becomes four digits, so 103 gives "0103" and 2000 + 103 gives "2103", as the
        // table's keys are written.
        trap.line(50020, [&] { keyText = rt::FormatDigits(key, 4); });
        // A default of blanks comes back empty, so a missing text is an empty one.
        trap.line(50030, [&] {
            n = sys::GetPrivateProfileStringA(QStringLiteral("Lang"), keyText, QStringLiteral(" "),
                                              buffer, 255, LangFile);
        });
        // n is the count of characters written, so the rest of the blank buffer is dropped.
        trap.line(50040, [&] { result = buffer.left(n); });
    });
    return result;
}

QString GetTempDir() {
    QString result;
    rt::Trap trap{"Allgemein", "GetTempDir"};
    trap.body([&] {
        QString buffer;
        trap.line(50010, [&] { buffer = QString(256, u' '); });
        trap.line(50020, [&] { sys::GetTempPathA(256, buffer); });
        trap.line(50030, [&] { result = TrimNull(buffer).toString(); });
    });
    return result;
}

QVariant TrimNull(QString& text) {
    QVariant result;
    rt::Trap trap{"Allgemein", "TrimNull"};
    trap.body([&] {
        int16_t p = 0;
        trap.line(50010,
                  [&] { p = rt::CInt(static_cast<double>(text.indexOf(QChar(u'\0')) + 1)); });
        trap.line(50020, [&] { result = p > 0 ? QVariant(text.left(p - 1)) : QVariant(text); });
    });
    return result;
}
