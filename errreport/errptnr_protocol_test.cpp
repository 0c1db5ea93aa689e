// The error protocol text, built from the dialog's labels, a fixed clock and a fixed version.
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"
#include "platform/system/Version.h"

#include <QLabel>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Returns a version source that writes the given numbers and service pack text into the record and
// reports success; the tests install it with setVersionSourceForTesting, so the three SYSTEMINFO
// lines come only from these arguments.
sys::VersionSource fixedVersion(int32_t platformId, int32_t major, int32_t minor, int32_t build,
                                const char* servicePack) {
    return [=](sys::VersionRecord& r) {
        r.platformId = platformId;
        r.major = major;
        r.minor = minor;
        r.build = build;
        // Up to the whole field; a text of 128 characters leaves no NUL in it.
        std::memcpy(r.servicePack, servicePack,
                    std::min(std::strlen(servicePack) + 1, sizeof r.servicePack));
        // Returning true marks the query as succeeded; FailedVersionQueryReadsAsTheZeroedRecord
        // shows that with false, whatever was written into the record does not reach the protocol.
        return true;
    };
}

// Every test starts from the same four error labels, program line, fixed clock and version record,
// so the expected protocol text can be compared byte for byte.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        errtest::app();
        ErrPtnr::setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); });
        sys::setVersionSourceForTesting(fixedVersion(2, 5, 1, 2600, "Service Pack 3"));
        dialog.SetProgInfo(QStringLiteral("Lorvex  V2.10.244"));
        // The labels are set directly, not through OnError; BuildProtocol reads label 0 as the
        // error, 1 as the module, 2 as the procedure and 3 as the line.
        dialog.lblError(0).setText(QStringLiteral("11 (Division by zero)"));
        dialog.lblError(1).setText(QStringLiteral("frmLorvex"));
        dialog.lblError(2).setText(QStringLiteral("PaintNotes"));
        dialog.lblError(3).setText(QStringLiteral("50050"));
    }
    // Empty functions remove both overrides so they do not carry into tests outside this fixture.
    void TearDown() override {
        ErrPtnr::setClockForTesting({});
        sys::setVersionSourceForTesting({});
    }
    QString build() {
        QString protocol;
        ErrPtnrTesting::BuildProtocol(dialog, protocol);
        return protocol;
    }
    // Lines 15 to 17 of the protocol, without their CR LF.
    QStringList systemLines() { return build().split(QStringLiteral("\r\n")).mid(14, 3); }

    // The one program-wide dialog is shared by all tests, so SetUp rewrites every label it depends
    // on each time.
    ErrPtnr& dialog = errtest::dialog();
};

// The separator line, 70 hyphens plus CR LF, opens the protocol, closes it and stands between its
// sections, five times in all.
const QByteArray Dashes = QByteArray(70, '-') + "\r\n";

TEST_F(ProtocolTest, EighteenLinesByteForByte) {
    const QByteArray expected =
        Dashes + "F E H L E R P R O T O K O L L  /  E R R O R   P R O T O C O L L\r\n" + Dashes +
        "PROGRAMM-INFO:\r\n"
        "          Lorvex  V2.10.244\r\n" +
        Dashes +
        "FEHLERBESCHREIBUNG / ERROR DESCRIPTION:\r\n"
        "          Fehler-Nr / error :\t11 (Division by zero)\r\n"
        "          Modul:\tfrmLorvex\r\n"
        "          Prozedur / procedure:\tPaintNotes\r\n"
        "          Zeile / Line:\t50050\r\n"
        "          Datum/Uhrzeit (Date/Time):\t03-05-2024 / 09:07:02\r\n" +
        Dashes +
        "SYSTEMINFO:\r\n"
        "          Plattform/Environment:\tWindows NT\r\n"
        "          Version:\t5.1\r\n"
        "          Build:\t2600   Service Pack 3\r\n" +
        Dashes;
    // Comparing local 8-bit bytes also checks the tabs and the CR LF endings; 18 CR LF pairs mean
    // the last dashes line is terminated too.
    const QByteArray actual = build().toLocal8Bit();
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actual.count("\r\n"), 18);
}

// BuildProtocol replaces the caller's text instead of appending to it: neither the earlier content
// nor the first build survives, and only 18 lines remain.
TEST_F(ProtocolTest, BuildingTwiceIntoOneTextLeavesOneProtocol) {
    QString protocol = QStringLiteral("something the caller held");
    ErrPtnrTesting::BuildProtocol(dialog, protocol);
    const QString once = protocol;
    ErrPtnrTesting::BuildProtocol(dialog, protocol);
    EXPECT_EQ(protocol, once);
    EXPECT_EQ(protocol.count(QStringLiteral("\r\n")), 18);
}

// Platform ids 0 to 2 give Win32s, Windows 9x and Windows NT, and 3 gives an empty name; the build
// shows only its low 16 bits, so (1034 << 16) | 2222 prints 2222 and 0x7FFFFFFF prints 65535.
// Three spaces and the service pack text follow, so " A " yields "2222    A ".
TEST_F(ProtocolTest, SystemLinesFollowTheVersionRecord) {
    const std::string full(128, 'x');
    struct Case {
        int32_t platformId, major, minor, build;
        const char* servicePack;
        const char* platform;
        const char* version;
        const char* buildLine;
    } cases[] = {
        {0, 3, 10, 511, "", "Win32s", "3.10", "511   "},
        {1, 4, 10, (1034 << 16) | 2222, " A ", "Windows 9x", "4.10", "2222    A "},
        {2, 5, 1, 2600, "Service Pack 3", "Windows NT", "5.1", "2600   Service Pack 3"},
        {3, 6, 0, 6000, "", "", "6.0", "6000   "},
        {2, -1, 0, 0x7FFFFFFF, "", "Windows NT", "-1.0", "65535   "},
        // A field filled to the last byte holds no terminating NUL: no text.
        {2, 5, 0, 2195, full.c_str(), "Windows NT", "5.0", "2195   "},
    };
    for (const Case& c : cases) {
        sys::setVersionSourceForTesting(
            fixedVersion(c.platformId, c.major, c.minor, c.build, c.servicePack));
        const QStringList lines = systemLines();
        // ASSERT stops this test before lines[0..2] is indexed on a protocol that has fewer lines.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("          Plattform/Environment:\t") +
                                QString::fromUtf8(c.platform));
        EXPECT_EQ(lines[1], QStringLiteral("          Version:\t") + QString::fromUtf8(c.version));
        EXPECT_EQ(lines[2], QStringLiteral("          Build:\t") + QString::fromUtf8(c.buildLine));
    }
}

// The source writes platform 2 and major 5 but returns false, and the output is Win32s, 0.0 and
// build 0, the same as a record left at zero.
TEST_F(ProtocolTest, FailedVersionQueryReadsAsTheZeroedRecord) {
    sys::setVersionSourceForTesting([](sys::VersionRecord& r) {
        r.platformId = 2;
        r.major = 5;
        return false;
    });
    EXPECT_EQ(systemLines(),
              QStringList({QStringLiteral("          Plattform/Environment:\tWin32s"),
                           QStringLiteral("          Version:\t0.0"),
                           QStringLiteral("          Build:\t0   ")}));
}

// The date is month-day-year with hyphens and the time uses a 24-hour clock; the 23:59:59 case
// would not match a 12-hour format.
TEST_F(ProtocolTest, DateIsMonthDayYearAndTimeRunsToTwentyThree) {
    struct Case {
        QDateTime at;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)), "03-05-2024 / 09:07:02"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "12-31-1999 / 23:59:59"},
        {QDateTime(QDate(2031, 1, 1), QTime(0, 0, 0)), "01-01-2031 / 00:00:00"},
    };
    for (const Case& c : cases) {
        ErrPtnr::setClockForTesting([at = c.at] { return at; });
        // Index 11 of the split protocol is the Date/Time line.
        EXPECT_EQ(build().split(QStringLiteral("\r\n")).at(11),
                  QStringLiteral("          Datum/Uhrzeit (Date/Time):\t") +
                      QString::fromUtf8(c.text));
    }
}

// Only text followed by a NUL is returned: "abc" with no NUL yields an empty string, a leading NUL
// yields empty, and "a" followed by two NULs yields "a".
TEST(LPSTRToVBString, TakesTheTextBeforeTheFirstNul) {
    struct Case {
        QString input;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc") + QChar(0) + QStringLiteral("xyz"), QStringLiteral("abc")},
        {QChar(0) + QStringLiteral("abc"), QString()},
        {QStringLiteral("abc"), QString()},
        {QString(), QString()},
        {QStringLiteral("a") + QChar(0) + QChar(0), QStringLiteral("a")},
    };
    // The input's length is streamed into the message because the embedded NULs print badly.
    for (const Case& c : cases)
        EXPECT_EQ(ErrPtnr::LPSTRToVBString(c.input), c.expected) << c.input.size();
}

} // namespace
