/*
 * Checks that reading a setting returns the given default without creating the store file, that
 * each saved value reads back exactly (outer spaces and the empty string included), that the file
 * then exists under XDG_CONFIG_HOME, and that another application name has its own store.
 */
#include "platform/system/Settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

TEST(Settings, RoundTripKeepsBlanksAndLandsInTheUsersConfigFolder) {
    const QString file =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lorvex/Lorvex.ini");
    ASSERT_FALSE(QFile::exists(file));
    EXPECT_EQ(sys::GetSetting("Lorvex", "Optionen", "Sprache", "0"), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(file)); // reading writes nothing

    for (const char* value : {" 1000", "2000", " 0 ", ""}) {
        sys::SaveSetting("Lorvex", "Optionen", "Sprache", value);
        EXPECT_EQ(sys::GetSetting("Lorvex", "Optionen", "Sprache", "0"), QString(value));
    }
    EXPECT_TRUE(QFile::exists(file));
    // Other application names keep their own store.
    EXPECT_EQ(sys::GetSetting("Other", "Optionen", "Sprache", "x"), QStringLiteral("x"));
}
