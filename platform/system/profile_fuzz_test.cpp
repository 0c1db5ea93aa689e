// The initialisation-file reader over thousands of generated files and calls, against a small
// reference reader written here, from one fixed seed so that every run tries the same inputs.
#include "platform/system/Kernel32.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Each case is one generated file and one lookup; the checks at the end are fractions of this
// count.
constexpr int kCases = 4000;

// The cast to unsigned char keeps bytes 0x80 to 0xFF, which are negative as char, in the range
// std::tolower accepts.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Trims only blanks and TABs; a '\r' left at the end of a line stays.
std::string trimBlanks(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The reference: the file cut into sections first (lines before the first header belong to
// none), then the first section of the name, then the first key of the name within it.
std::optional<std::string> referenceLookup(const std::string& bytes, const std::string& section,
                                           const std::string& key) {
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> sections;
    std::size_t start = 0;
    // With <=, a last line that has no line end, and the empty piece after a final '\n', are still
    // read; empty pieces add nothing.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // Only one '\r' is dropped, so a line that ends in "\r\r\n" keeps a '\r' that trimBlanks
        // does not remove, and the value includes it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = trimBlanks(line);
        // The name runs up to the first ']', or to the end of the line when there is none. For
        // example, "[ Lang ] junk" gives the name "lang".
        if (!trimmed.empty() && trimmed[0] == '[') {
            const std::size_t close = trimmed.find(']');
            sections.push_back(
                {lower(trimBlanks(trimmed.substr(1, close == std::string::npos ? std::string::npos
                                                                               : close - 1))),
                 {}});
            continue;
        }
        // A ';' comment line does contain '=', but its key starts with ';', which no looked-up key
        // does, so it never matches.
        const std::size_t eq = line.find('=');
        if (sections.empty() || eq == std::string::npos)
            continue;
        sections.back().entries.emplace_back(lower(trimBlanks(line.substr(0, eq))),
                                             trimBlanks(line.substr(eq + 1)));
    }
    // Only the first section with the name is searched; later sections with the same name are
    // never looked at.
    const auto s = std::find_if(sections.begin(), sections.end(),
                                [&](const Section& x) { return x.name == lower(section); });
    if (s == sections.end())
        return std::nullopt;
    for (const auto& [k, v] : s->entries)
        if (k == lower(key))
            return v;
    return std::nullopt;
}

// Every file, lookup, size and buffer length is drawn from one mt19937, so one seed fixes the
// whole run, but only as long as the draws are made in the same order.
class FileGenerator {
public:
    explicit FileGenerator(uint32_t seed) : m_random(seed) {}

    // Both bounds are included.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    template <class T, std::size_t N> const T& oneOf(const T (&items)[N]) {
        return items[pick(0, int(N) - 1)];
    }

    std::string blanks() {
        // The empty string is listed twice, so two draws in six give no blanks.
        static const char* const kinds[] = {"", "", " ", "\t", "  \t ", " \t"};
        return oneOf(kinds);
    }

    // Every value starts with the name of its section and "|", so a value read from the wrong
    // section shows itself.
    std::string file() {
        std::string text;
        // Values written before any header carry "-|", a tag that no section has.
        std::string section = "-";
        const int lines = pick(0, 30);
        for (int i = 0; i < lines; ++i) {
            switch (pick(0, 9)) {
            case 0:
            case 1: {
                std::string name = oneOf(kSections);
                section = lower(name);
                // Headers with no ']', with "]]" or with text after ']' test where the reference
                // cuts the name.
                static const char* const closes[] = {"]", "]", "] junk", "", "]]"};
                // One draw after the other, so the sequence of draws is fixed.
                text += blanks();
                text += '[';
                text += blanks();
                text += name;
                text += blanks();
                text += oneOf(closes);
                text += blanks();
                break;
            }
            case 2:
                text += blanks();
                break;
            case 3:
                text += ';';
                text += oneOf(kKeys);
                text += " = comment";
                break;
            case 4:
                text += oneOf(kKeys);
                text += " without equals";
                break;
            default:
                text += blanks();
                text += oneOf(kKeys);
                text += blanks();
                text += '=';
                text += blanks();
                text += section;
                text += '|';
                text += value();
                text += blanks();
                break;
            }
            static const char* const ends[] = {"\r\n", "\r\n", "\n", "\r\r\n"};
            // The last line gets a line end only half the time, so files that end without one are
            // covered too.
            if (i + 1 < lines || pick(0, 1))
                text += oneOf(ends);
        }
        return text;
    }

    std::string value() {
        std::string v;
        // One value in four is 200 to 400 bytes long, longer than most buffers, so the test
        // reaches values that are cut.
        const int length = pick(0, 3) == 0 ? pick(200, 400) : pick(0, 20);
        // A value may contain '=', '[', '\r', NUL and ';'; the reference splits a line only at its
        // first '=', so a later '=' stays in the value.
        static const char specials[] = {' ', '\t', '=', '[', ']', '\r', '\0', ';'};
        for (int i = 0; i < length; ++i) {
            const int kind = pick(0, 9);
            if (kind < 6)
                v += static_cast<char>(pick('a', 'z') - (pick(0, 1) ? 32 : 0));
            else if (kind < 8)
                v += static_cast<char>(pick(0x80, 0xFF));
            else
                v += specials[pick(0, int(sizeof specials) - 1)];
        }
        return v;
    }

    // The lookups draw from these same lists, so case variants, the blank inside "x y" and the
    // empty key all get looked up.
    static constexpr const char* kSections[] = {"s", "S", "t", "lang", "Lang", "x y"};
    static constexpr const char* kKeys[] = {"k", "K", "key", "KEY", "a", "0103", ""};

private:
    std::mt19937 m_random;
};

QString decode(const std::string& bytes) {
    // The reference keeps raw bytes; this decoding turns them into what the reader is expected to
    // return.
    QStringDecoder decoder("windows-1252");
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

TEST(ProfileFuzz, GeneratedFilesReadAsTheReferenceReadsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    FileGenerator generator(19700101u);
    int found = 0, cut = 0;
    for (int n = 0; n < kCases; ++n) {
        const std::string bytes = generator.file();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes.data(), qint64(bytes.size()));
        }
        const std::string section = generator.oneOf(FileGenerator::kSections);
        const std::string key = generator.oneOf(FileGenerator::kKeys);
        static const char* const defaults[] = {" ", "   ", "", "dflt  ", " x "};
        const QString def = QString::fromLatin1(generator.oneOf(defaults));
        static const uint32_t sizes[] = {0, 1, 2, 5, 255, 255, 300};
        // Three draws in four take a size from the list, which includes 0 and 1; otherwise any
        // size from 0 to 300.
        const uint32_t size =
            generator.pick(0, 3) ? generator.oneOf(sizes) : generator.pick(0, 300);
        // Because the length is drawn apart from the size, the size can exceed the buffer.
        const qsizetype length = generator.pick(0, 3) ? 255 : generator.pick(0, 300);
        SCOPED_TRACE(testing::Message() << "case " << n << " [" << section << "] " << key
                                        << " size " << size << " buffer " << length);

        const std::optional<std::string> value = referenceLookup(bytes, section, key);
        QString expected = value ? decode(*value) : def;
        if (!value)
            while (expected.endsWith(u' '))
                expected.chop(1);

        QString buffer(length, u' ');
        const uint32_t got = sys::GetPrivateProfileStringA(
            QString::fromStdString(section), QString::fromStdString(key), def, buffer, size, path);

        // For example, size 5, buffer 255 and the value "s|abcdef" give room 5 and want 4. A room
        // of 0 allows no write at all, not even the NUL.
        const qsizetype room = std::min<qsizetype>(size, length);
        const qsizetype want = room > 0 ? std::min<qsizetype>(expected.size(), room - 1) : 0;
        ASSERT_EQ(qsizetype(got), want);
        ASSERT_EQ(buffer.size(), length);
        ASSERT_EQ(buffer.left(got), expected.left(got));
        if (room > 0) {
            ASSERT_EQ(buffer[got], QChar(u'\0'));
        }
        // Nothing is written beyond the closing NUL.
        const qsizetype after = room > 0 ? got + 1 : 0;
        ASSERT_EQ(buffer.mid(after), QString(length - after, u' '));
        if (value) {
            const QString tag = QString::fromStdString(lower(section)) + u'|';
            // A cut value can be shorter than its tag, so both directions are checked; size 2, for
            // example, leaves just "s", a prefix of "s|".
            ASSERT_TRUE(tag.startsWith(buffer.left(got)) || buffer.left(got).startsWith(tag))
                << "a value from another section";
            ++found;
            // Counts found values that did not fit whole.
            cut += expected.size() > want;
        }
    }
    // The generator must reach found keys, missing ones and values longer than the buffer.
    EXPECT_GT(found, kCases / 10);
    EXPECT_LT(found, kCases * 9 / 10);
    EXPECT_GT(cut, kCases / 50);
}
