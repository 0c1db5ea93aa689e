/*
 * Checks that a stored offset reads back with or without the leading blank and that bad text
 * raises error 13 or 6. It also checks that saving writes the blank form, in the settings and in
 * the file itself.
 */
#include "app/Language.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/Errors.h"
#include "platform/system/App.h"
#include "platform/system/Settings.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
const QString kApp = QStringLiteral("Lorvex");
const QString kSection = QStringLiteral("Optionen");
const QString kKey = QStringLiteral("Sprache");

using rt::testing::errorOf;
} // namespace

TEST(LanguageSetting, ReadWithOrWithoutTheBlank) {
    sys::App::setTitle(kApp);
    EXPECT_EQ(readLanguageSetting(), 0); // nothing stored: German

    struct Case {
        const char* stored;
        int16_t offset;
        int32_t error;
    };
    for (const Case& c : {Case{" 2000", 2000, 0}, Case{"2000", 2000, 0}, Case{" 1000", 1000, 0},
                          Case{" 500", 500, 0}, Case{"abc", 0, 13}, Case{"", 0, 13},
                          Case{"40000", 0, 6}, Case{" -32769", 0, 6}}) {
        SCOPED_TRACE(c.stored);
        sys::SaveSetting(kApp, kSection, kKey, c.stored);
        int16_t offset = 0;
        // errorOf gives the raised error number, 0 when none was raised. On an error the
        // assignment never runs, so offset stays 0.
        EXPECT_EQ(errorOf([&] { offset = readLanguageSetting(); }), c.error);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(LanguageSetting, StoredAsABlankAndTheOffset) {
    sys::App::setTitle(kApp);
    for (int16_t offset : {1000, 0, 2000, 3000}) {
        saveLanguageSetting(offset);
        EXPECT_EQ(sys::GetSetting(kApp, kSection, kKey), u' ' + QString::number(offset));
        EXPECT_EQ(readLanguageSetting(), offset);
    }
    QFile ini(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lorvex/Lorvex.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // In the file the value stands in quotes, with its blank.
    EXPECT_TRUE(ini.readAll().contains("Sprache=\" 3000\""));
}
