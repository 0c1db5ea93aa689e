// The readme that the about box names: beside the program in the build's program folder, in the
// four interface languages, plain HTML, and telling the addresses and places the program uses.
#include "app/Allgemein.h"
#include "app/Globals.h"
#include "app/ModResFiles.h"
#include "common/Maker.h"
#include "platform/runtime/testing/ScriptedReporter.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Reads README.HTM as UTF-8 from the folder named by LORVEX_BIN_DIR; an unopenable file gives an
// empty string, which is what the tests check for.
QString readme() {
    QFile file(qEnvironmentVariable("LORVEX_BIN_DIR") + QStringLiteral("/README.HTM"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

TEST(Readme, TheAboutBoxNamesTheFileBesideTheProgramInEveryLanguage) {
    rt::testing::ScriptedReporter reporter;
    // GetLang reads its text from LangFile, so the language resource (item 1000, type CUSTOM) must
    // be written to that temporary file before any lookup.
    LangFile = GetTempDir() + QStringLiteral("~tmp.lng");
    SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), LangFile);
    // Entry 116 is looked up at each of the four offsets 0, 1000, 2000 and 3000, so every block
    // must name README.HTM.
    for (int16_t offset : {0, 1000, 2000, 3000})
        EXPECT_TRUE(
            GetLang(static_cast<int16_t>(offset + 116)).contains(QStringLiteral("README.HTM")))
            << offset;
    // The program file must sit in that same folder, so the readme really is beside it.
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("LORVEX_BIN_DIR") + QStringLiteral("/Lorvex")));
    EXPECT_FALSE(readme().isEmpty()) << "no README.HTM beside the program";
}

TEST(Readme, PlainHtmlInTheFourLanguages) {
    const QString page = readme();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // Nothing that runs or loads: no script, no event handler, no outside style or picture.
    for (const char* active :
         {"<script", "javascript:", "<link", "<img", "<iframe", "<object", "<style", "<form"})
        EXPECT_FALSE(page.contains(QLatin1String(active), Qt::CaseInsensitive)) << active;
    // Catches event-handler attributes such as " onclick=" or " onload =", which the substring
    // list above cannot cover.
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\son[a-z]+\\s*="),
                                                  QRegularExpression::CaseInsensitiveOption)));
    for (const char* language : {"de", "en", "es", "it"}) {
        SCOPED_TRACE(language);
        // Each language needs exactly one opening div, such as <div lang="de">, and exactly one
        // matching id.
        const QString section = QStringLiteral("<div lang=\"%1\">").arg(QLatin1String(language));
        EXPECT_EQ(page.count(section), 1);
        EXPECT_EQ(page.count(QStringLiteral("id=\"%1\"").arg(QLatin1String(language))), 1);
    }
}

TEST(Readme, EachLanguageTellsTheAddressesAndPlacesTheProgramUses) {
    const QString page = readme();
    const QString homepage = QString::fromLatin1(maker::Homepage);
    const QString mail = QString::fromLatin1(maker::SupportAddress);
    const QString facts[] = {
        QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage),
        QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(mail),
        // The plug-in files, and where the error protocol goes.
        QStringLiteral("<code>Lorvex*.dll</code>"),
        QStringLiteral("<code>Lorvex.EPT</code>"),
        QStringLiteral("<code>Lorvex.ERR</code>"),
        QStringLiteral("<code>$XDG_STATE_HOME/lorvex/</code>"),
        QStringLiteral("<code>~/.local/state/lorvex/</code>"),
    };
    // Splitting on the section start gives the text before the first section plus one piece per
    // section, so four languages give 5 pieces; piece 0 is skipped. A piece's first four
    // characters, such as "de" in quotes, name its language in failure messages.
    const QStringList sections = page.split(QStringLiteral("<div lang="));
    ASSERT_EQ(sections.size(), 5);
    for (qsizetype i = 1; i < sections.size(); ++i)
        for (const QString& fact : facts)
            EXPECT_TRUE(sections[i].contains(fact))
                << sections[i].left(4).toStdString() << ": " << fact.toStdString();
}

} // namespace
