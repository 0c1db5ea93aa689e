/*
 * Tests the language lookup against the table extracted from the embedded resource, the temporary
 * folder, and NUL trimming. The ScriptedReporter collects the trap reports, so each test checks
 * that none came, or exactly which one did.
 */
#include "app/Allgemein.h"

#include "app/Globals.h"
#include "app/ModResFiles.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include <gtest/gtest.h>

#include <QDir>

#include <QTemporaryDir>

#include <QFile>

using rt::testing::ScriptedReporter;

namespace {

class GetLangTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a missing table in the temporary folder, and the tests that need a
        // file write it themselves.
        LangFile = GetTempDir() + QStringLiteral("~tmp.lng");
        QFile::remove(LangFile);
    }
    ScriptedReporter reporter;
};

} // namespace

TEST_F(GetLangTest, TextsOfTheWrittenTable) {
    // Extracts the embedded resource 1000 into LangFile, so the lookups below read the real table.
    SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), LangFile);
    struct Case {
        int16_t key;
        QString expected;
    };
    const Case cases[] = {
        {0 + 103, "Drucken"}, // the TAB behind it stays in the file
        {2000 + 103, "Imprimir"},
        {3000 + 103, ""},
        {0 + 107, QStringLiteral(u"R\u00FCckseite")},
        {3000 + 136, QStringLiteral(u"&Quillmark\u00B4s homepage")},
        {0 + 136, "&Quillmark's Homepage"},
        {0 + 137, QStringLiteral(u"&\u00DCber...")},
        {1000 + 116, "For more information see README.HTM!"},
        {2000 + 116, QStringLiteral(u"Para m\u00E1s informaci\u00F3n vea: README.HTM!")},
        {3000 + 105, "Finire il gioco"},
        {1000 + 139, "Coins"},
        {0 + 100, ""}, // not in the table: empty, never the blanks of the default
        {500 + 103, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetLang(c.key), c.expected);
    }
    // A missing key is not an error, so no trap reports anything.
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(GetLangTest, NoFileGivesEmptyTextsWithoutAReport) {
    // SetUp removed the file, so every lookup below hits a missing file.
    ASSERT_FALSE(QFile::exists(LangFile));
    for (int16_t key : {103, 1116, 2139, 3136})
        EXPECT_EQ(GetLang(key), QString());
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(GetLangTest, LongValueCutAfter254Characters) {
    QFile f(LangFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section is written in capitals while GetLang asks for "Lang", so the section name
    // matches regardless of case. The 300 characters come back cut to 254 by the 255-character
    // buffer.
    f.write("[LANG]\r\n0103 = " + QByteArray(300, 'a') + "\r\n");
    f.close();
    EXPECT_EQ(GetLang(103), QString(254, u'a'));
}

TEST(TrimNull, TextUpToTheFirstNul) {
    struct Case {
        QString text, expected;
    };
    const Case cases[] = {
        {QStringLiteral(u"abc\u0000xyz"), "abc"},
        {"abc  ", "abc  "},
        {QStringLiteral(u"\u0000abc"), ""},
        {QStringLiteral(u" /tmp/ \u0000 \u0000"), " /tmp/ "},
        {"", ""},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        const QVariant result = TrimNull(text);
        EXPECT_EQ(result.typeId(), QMetaType::QString);
        EXPECT_EQ(result.toString(), c.expected);
        // TrimNull takes its argument by reference, so this checks that the argument is only read.
        EXPECT_EQ(text, c.text); // the argument is not changed
    }
}

TEST(TrimNull, NulBeyond32767OverflowsInItsOwnTrap) {
    ScriptedReporter reporter;
    // The NUL stands at index 40000, so index + 1 is beyond the 16-bit range.
    QString text = QString(40000, u'a') + QChar(u'\0');
    // The overflow at step 50010 stops the body before result is set, so the variant stays
    // invalid.
    EXPECT_FALSE(TrimNull(text).isValid());
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].module, QStringLiteral("Allgemein"));
    EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("TrimNull"));
    EXPECT_EQ(reporter.reports[0].error.number, 6);
    EXPECT_EQ(reporter.reports[0].error.line, 50010);
}

TEST(GetTempDir, UserTemporaryFolder) {
    // The user's private folder, never $TMPDIR.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(GetTempDir(), qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/lorvex/"));
    // A folder that does not fit the buffer: the buffer's blanks come back.
    QTemporaryDir root;
    QString deep = root.path();
    // Adds 60-character segments until the path is longer than the 256-character buffer.
    while (deep.size() < 300)
        deep += QStringLiteral("/") + QString(60, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    EXPECT_EQ(GetTempDir(), QString(256, u' '));
    // Restores the variable so that later tests see the real folder again.
    qputenv("XDG_RUNTIME_DIR", saved);
}
