// The object model: identifiers, values, type libraries, dispatch by name, pictures, the
// registration store and creation by programmatic identifier.
#include "platform/com/Com.h"
#include "platform/com/Object.h"
#include "platform/com/Registry.h"
#include "platform/com/TypeLib.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

// Declared here so posix_spawn hands the child this process's environment; the tool then sees the
// same variables as the test, which the store tests rely on when they check what the child
// registered.
extern char** environ;

using namespace com;

namespace {

using rt::testing::errorOf;

// Starts the tool with args as its arguments and the tool's own path as argv[0]; the argv pointers
// point into args, which lives until posix_spawn returns. A failed spawn is recorded as a test
// failure, and the pid stays -1.
pid_t spawnTool(std::vector<std::string> args) {
    args.insert(args.begin(), LORVEX_COM_TOOL);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, LORVEX_COM_TOOL, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// Blocks until the child ends and returns its exit status; a failed wait or a child ended by a
// signal gives -1, so a crash can never pass as a zero exit.
int waitTool(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// An object ends only at its last Release: no interface lets code delete it (the compiler
// refuses a delete through any of them).
static_assert(!std::is_destructible_v<IUnknown> && !std::is_destructible_v<IClassFactory> &&
              !std::is_destructible_v<IDispatch> && !std::is_destructible_v<ITypeInfo> &&
              !std::is_destructible_v<IPictureDisp>);

} // namespace

// ---- identifiers, counted strings, values --------------------------------------------------

TEST(Guid, ParsesAndFormatsTheBracedForm) {
    // Hex digits are accepted in either case. data1 is the first group, and data4 holds the last
    // two groups' eight bytes: 8D 91 40 A2 36 7F C2 F1, so data4[0] is 0x8D and data4[7] is 0xF1.
    auto g = GUID::parse(u"{25f1604d-C15C-473F-8D91-40A2367FC2F1}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x25F1604Du);
    EXPECT_EQ(g->data2, 0xC15C);
    EXPECT_EQ(g->data4[0], 0x8D);
    EXPECT_EQ(g->data4[7], 0xF1);
    // Formatting always uses upper case, so the lower-case input comes back as 25F1604D.
    EXPECT_EQ(g->toString(), QStringLiteral("{25F1604D-C15C-473F-8D91-40A2367FC2F1}"));
    EXPECT_EQ(GUID::parse(g->toString()), g);

    // Each string has one defect: empty, no braces, one digit short, X in place of a hyphen, the
    // non-hex G, or parentheses in place of braces.
    for (const char16_t* bad :
         {u"", u"25F1604D-C15C-473F-8D91-40A2367FC2F1", u"{25F1604D-C15C-473F-8D91-40A2367FC2F}",
          u"{25F1604DXC15C-473F-8D91-40A2367FC2F1}", u"{25F1604D-C15C-473F-8D91-40A2367FC2G1}",
          u"(25F1604D-C15C-473F-8D91-40A2367FC2F1)"})
        EXPECT_FALSE(GUID::parse(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(BString, KeepsItsCountAndEveryCharacter) {
    // Seven letters, an embedded NUL and x make 9 characters; the length must come from the count,
    // not from a terminator.
    const QString text = QStringLiteral("Br\u00efndel") + QChar(0) + QStringLiteral("x");
    BString s(text);
    EXPECT_EQ(s.length(), 9u);
    EXPECT_EQ(s.toQString(), text);
    BString copy = s;
    // A copy owns a buffer of its own rather than sharing the original's.
    EXPECT_NE(copy.get(), s.get());
    EXPECT_EQ(copy.toQString(), text);
    EXPECT_EQ(BString().length(), 0u);
    EXPECT_TRUE(BString().toQString().isEmpty());
}

// Integers are formatted in decimal, a by-reference value reads the variable it refers to (77),
// and an empty value gives a null string. Only missing, of these, has no text form.
TEST(Variant, ConvertsToTextOrRaisesTypeMismatch) {
    EXPECT_EQ(Variant::fromInt16(-12).toText(), QStringLiteral("-12"));
    EXPECT_EQ(Variant::fromText(QStringLiteral("Scalu")).toText(), QStringLiteral("Scalu"));
    EXPECT_EQ(Variant().toText(), QString());
    int32_t x = 77;
    EXPECT_EQ(Variant::byRef(&x).toText(), QStringLiteral("77"));
    EXPECT_EQ(errorOf([] { Variant::missing().toText(); }), rt::err::TypeMismatch);
}

TEST(Variant, ComparesWithTextCaseSensitively) {
    EXPECT_TRUE(Variant::fromText(QStringLiteral("LORVEX")) == QStringLiteral("LORVEX"));
    EXPECT_FALSE(Variant::fromText(QStringLiteral("lorvex")) == QStringLiteral("LORVEX"));
    EXPECT_FALSE(Variant::fromText(QStringLiteral("LORVEX ")) == QStringLiteral("LORVEX"));
    // Empty compares as "", so it differs from any non-empty text.
    EXPECT_FALSE(Variant() == QStringLiteral("LORVEX"));
    // An integer has a text form for toText, yet comparing it with text still raises 13.
    EXPECT_EQ(errorOf([] { (void)(Variant::fromInt32(1) == QStringLiteral("LORVEX")); }),
              rt::err::TypeMismatch);
}

// ---- type libraries and dispatch ------------------------------------------------------------

namespace {

// One declaration per line: the header, the library, its imports, then an interface. Each method
// line gives a dispatch id and return type, the param lines that follow belong to that method, and
// the coclass line names its default interface. A line starting with # is accepted and ignored.
const char kTestLib[] = R"(typelib 1
# a server for the dispatch tests
library Calc {11111111-2222-3333-4444-555555555555} 1.0 lcid 0 description "Calc library" helpdir ""
importlib stdole IDispatch IPictureDisp
interface _clsCalc {11111111-2222-3333-4444-555555555556} dual hidden nonextensible oleautomation
method Bump 0x60030000 returns int32
param a int32 byref in out
param b int32 byref in out optional
method Echo 0x60030001 returns bstr
param text bstr
method Fail 0x60030002 returns void
coclass clsCalc {11111111-2222-3333-4444-555555555557} default _clsCalc creatable
)";

// Bump adds 1 to a and returns a + b (b when given); Fail raises error 1234.
class Calc final : public Object<Calc, IDispatch> {
public:
    // The parse result is dereferenced unchecked, since kTestLib is known to parse.
    Calc() : m_info(createTypeInfo(*TypeLib::parse(kTestLib), u"_clsCalc")) {}

    HRESULT GetTypeInfoCount(uint32_t* n) override {
        *n = 1;
        return S_OK;
    }
    // The caller gets a reference of its own, detached from a temporary Ptr, while m_info keeps
    // the one it holds; the index and locale are ignored.
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo** info) override {
        *info = Ptr<ITypeInfo>(m_info).detach();
        return S_OK;
    }
    // Names are resolved by the type info; the tests below reach Bump as "bump", so this lookup
    // does not depend on case.
    HRESULT GetIDsOfNames(const IID&, const char16_t* const* names, uint32_t n, LCID,
                          DISPID* ids) override {
        return m_info->GetIDsOfNames(names, n, ids);
    }
    // The type info checks and converts the arguments as the member declares them, then runs call
    // on them; call only picks the behaviour by member name and fills value.
    HRESULT Invoke(DISPID id, const IID&, LCID, uint16_t flags, DispParams* params, Variant* result,
                   ExcepInfo* ex, uint32_t* argErr) override {
        auto call = [](const MemberDesc& m, Variant* args, Variant* value) -> HRESULT {
            // After conversion the by-reference parameters arrive as Int32Ref values, so a is
            // never null here, while b is null when the optional argument was left out. Bump(1,
            // 5): the temporary a becomes 2, and the result is 2 + 5 = 7.
            if (m.name == u"Bump") {
                int32_t* a = args[0].int32Ref();
                int32_t* b = args[1].int32Ref();
                *a += 1;
                *value = Variant::fromInt32(*a + (b ? *b : 0));
                return S_OK;
            }
            if (m.name == u"Echo") {
                *value = args[0];
                return S_OK;
            }
            // Reached only by Fail. The description set here travels with error 1234 to the caller
            // of CallByName.
            setErrorInfo(QStringLiteral("The calculator broke"));
            return runtimeErrorResult(1234);
        };
        return m_info->Invoke(call, id, flags, params, result, ex, argErr);
    }

private:
    // The destructor is private, so no outside code can delete a Calc; friend Object lets the base
    // end it at the last Release.
    friend Object;
    ~Calc() = default;
    Ptr<ITypeInfo> m_info;
};

} // namespace

// Attributes keep their order, and member ids are read from hex.
TEST(TypeLib, ReadsLibraryInterfaceMembersAndClass) {
    auto lib = TypeLib::parse(kTestLib);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->name, QStringLiteral("Calc"));
    EXPECT_EQ(lib->description, QStringLiteral("Calc library"));
    EXPECT_EQ(lib->major, 1);
    EXPECT_EQ(lib->minor, 0);
    ASSERT_EQ(lib->interfaces.size(), 1u);
    const InterfaceDesc& i = lib->interfaces[0];
    EXPECT_EQ(i.attributes, (QStringList{"dual", "hidden", "nonextensible", "oleautomation"}));
    ASSERT_EQ(i.members.size(), 3u);
    EXPECT_EQ(i.members[0].id, 0x60030000);
    ASSERT_EQ(i.members[0].params.size(), 2u);
    // The byref and optional flags are read per parameter: b has both, and a is not optional.
    EXPECT_TRUE(i.members[0].params[1].byRef && i.members[0].params[1].optional);
    EXPECT_FALSE(i.members[0].params[0].optional);
    EXPECT_EQ(i.members[1].returns, ValueType::Text);
    ASSERT_TRUE(lib->coclass(u"clsCalc"));
    EXPECT_TRUE(lib->coclass(u"clsCalc")->creatable);
}

TEST(TypeLib, RejectsMalformedText) {
    const QByteArray lib = "library L {11111111-2222-3333-4444-555555555555} 1.0\n";
    const QByteArray itf = "interface I {11111111-2222-3333-4444-555555555556} dual\n";
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"no header", lib},
        {"other format", "typelib 2\n" + lib},
        {"no library", QByteArray("typelib 1\n")},
        {"bad library id", "typelib 1\nlibrary L {1111-2222} 1.0\n"},
        {"member outside an interface", "typelib 1\n" + lib + "method M 1 returns int32\n"},
        {"parameter outside a member", "typelib 1\n" + lib + itf + "param p int32\n"},
        {"unknown type", "typelib 1\n" + lib + itf + "method M 1 returns float\n"},
        {"bad member id", "typelib 1\n" + lib + itf + "method M zz returns int32\n"},
        {"class of unknown interface",
         "typelib 1\n" + lib + "coclass C {11111111-2222-3333-4444-555555555557} default I\n"},
        {"unclosed quote",
         "typelib 1\nlibrary L {11111111-2222-3333-4444-555555555555} 1.0 description \"x\n"},
        {"unknown line", "typelib 1\n" + lib + "module M\n"},
        {"binary garbage", QByteArray("\x7f"
                                      "ELF\x02\x01\x01\0\0\0",
                                      10)},
    };
    // parse gives an empty result, not a partial library, for each case.
    for (const auto& c : cases)
        EXPECT_FALSE(TypeLib::parse(c.text)) << c.what;
}

TEST(CallByName, ConvertsArgumentsAsTheMemberDeclaresThem) {
    // adopt takes over the reference new gives, so calc holds the only one.
    auto calc = Ptr<IDispatch>::adopt(new Calc);

    // 16-bit values by value reach the 32-bit by-reference parameters through temporaries.
    EXPECT_EQ(
        CallByName(calc.get(), "Bump", {Variant::fromInt16(1), Variant::fromInt16(5)}).toInt32(),
        7);
    // The optional one may be omitted or given as missing.
    EXPECT_EQ(CallByName(calc.get(), "bump", {Variant::fromInt16(1)}).toInt32(), 2);
    // Missing is treated like an omitted argument: b is null, so 1 becomes 2 and the result is 2.
    EXPECT_EQ(CallByName(calc.get(), "Bump", {Variant::fromInt32(1), Variant::missing()}).toInt32(),
              2);
    // A by-reference argument is the caller's own variable.
    int32_t a = 10;
    // a is passed as itself: 10 becomes 11, and with no b the result is 11 as well.
    EXPECT_EQ(CallByName(calc.get(), "Bump", {Variant::byRef(&a)}).toInt32(), 11);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(CallByName(calc.get(), "Echo", {Variant::fromText("hi")}).toText(),
              QStringLiteral("hi"));
}

// Text is never converted to an integer parameter, nor an integer to a text parameter, even though
// Variant::toText formats integers. Omitting the required a raises ArgumentNotOptional, and a
// third argument to a two-parameter member raises 450.
TEST(CallByName, RaisesTheErrorOfEachFailure) {
    auto calc = Ptr<IDispatch>::adopt(new Calc);
    const struct {
        const char* member;
        std::vector<Variant> args;
        int32_t error;
    } cases[] = {
        {"Divide", {}, rt::err::NoSuchMember},
        {"", {}, rt::err::NoSuchMember},
        {"Bump", {Variant::fromText("1")}, rt::err::TypeMismatch},
        {"Bump", {Variant::fromInt16(1), Variant::fromText("x")}, rt::err::TypeMismatch},
        {"Echo", {Variant::fromInt16(1)}, rt::err::TypeMismatch},
        {"Bump", {}, rt::err::ArgumentNotOptional},
        {"Bump", {Variant::fromInt16(1), Variant::fromInt16(1), Variant::fromInt16(1)}, 450},
        {"Fail", {}, 1234},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { CallByName(calc.get(), c.member, c.args); }), c.error) << c.member;

    QString description;
    // The description that Calc set with setErrorInfo reaches the caller with the error.
    errorOf([&] { CallByName(calc.get(), "Fail"); }, &description);
    EXPECT_EQ(description, QStringLiteral("The calculator broke"));
    // A null object raises ObjectNotSet before any name lookup.
    EXPECT_EQ(errorOf([] { CallByName(nullptr, "Bump"); }), rt::err::ObjectNotSet);
}

// ---- pictures -----------------------------------------------------------------------------

namespace {

// The progressive flag lets a test ask for a progressive JPEG; formats that have no such mode are
// given false.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Little-endian, as BMP headers store their fields: low byte first.
void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
// The low 16 bits go first, which gives little-endian order for 32 bits.
void put32(QByteArray& b, uint32_t v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

// A 4 × 2 palette bitmap, run-length encoded: bottom row colour 1, top row colour 2
// (RLE4: each row alternates two colours).
QByteArray rleBitmap(int bits) {
    QByteArray rle = bits == 8 ? QByteArray("\x04\x01\x00\x00\x04\x02\x00\x00\x00\x01", 10)
                               : QByteArray("\x04\x12\x00\x00\x04\x21\x00\x00\x00\x01", 10);
    // Three palette entries: black, red and blue, indexed 0, 1 and 2.
    const int colours = 3;
    // A 14-byte file header, a 40-byte info header and 3 four-byte palette entries give 66, where
    // the pixel data starts.
    const uint32_t offset = 14 + 40 + colours * 4;
    QByteArray b("BM");
    // File size: 66 + 10 bytes of run-length data = 76.
    put32(b, offset + uint32_t(rle.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, 4);
    // A positive height makes the bitmap bottom-up, so the first row in the data is the picture's
    // bottom row.
    put32(b, 2);
    put16(b, 1);
    put16(b, bits);
    // The compression field follows the BMP format: 1 is RLE8 and 2 is RLE4.
    put32(b, bits == 8 ? 1 : 2);
    put32(b, uint32_t(rle.size()));
    // Resolution in pixels per metre for both axes, about 72 per inch.
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colours);
    // Zero important colours means all of them count.
    put32(b, 0);
    b.append("\x00\x00\x00\x00", 4); // black
    b.append("\x00\x00\xFF\x00", 4); // red (B, G, R)
    b.append("\xFF\x00\x00\x00", 4); // blue
    return b + rle;
}

} // namespace

TEST(Picture, DecodesEveryFormatThePlatformCarries) {
    QImage source(8, 6, QImage::Format_RGB32);
    source.fill(QColor(20, 200, 40));

    const QByteArray jpeg = encoded(source, "jpeg", true);
    // FF C2 is the progressive frame marker, which proves the writer honoured the flag before the
    // decoder is tested on it.
    ASSERT_TRUE(jpeg.contains(QByteArray("\xFF\xC2", 2))) << "not a progressive JPEG";
    auto pic = LoadPictureFromBytes(jpeg);
    EXPECT_EQ(pic->width(), 8);
    EXPECT_EQ(pic->height(), 6);
    EXPECT_EQ(pic->type(), PictureBitmap);
    // JPEG is lossy, so the green channel is checked within 8 of 200.
    EXPECT_NEAR(qGreen(pic->image().pixel(3, 3)), 200, 8);

    auto icon = LoadPictureFromBytes(encoded(source, "ico"));
    // ICO data comes back as an icon, and JPEG as a bitmap.
    EXPECT_EQ(icon->type(), PictureIcon);
    EXPECT_EQ(icon->image().pixel(0, 0), source.pixel(0, 0));

    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);
    auto dot = LoadPictureFromBytes(gif);
    EXPECT_EQ(dot->width(), 1);
    EXPECT_EQ(QColor(dot->image().pixel(0, 0)), QColor(Qt::red));

    auto rle8 = LoadPictureFromBytes(rleBitmap(8));
    ASSERT_EQ(rle8->image().size(), QSize(4, 2));
    // In QImage coordinates y = 1 is the bottom row, which the data filled with palette colour 1,
    // red.
    EXPECT_EQ(QColor(rle8->image().pixel(0, 1)), QColor(Qt::red));  // bottom row
    EXPECT_EQ(QColor(rle8->image().pixel(3, 0)), QColor(Qt::blue)); // top row

    auto rle4 = LoadPictureFromBytes(rleBitmap(4));
    ASSERT_EQ(rle4->image().size(), QSize(4, 2));
    EXPECT_EQ(QColor(rle4->image().pixel(0, 1)), QColor(Qt::red));
    // Under RLE4 the bottom row alternates red and blue, and the top row starts with blue.
    EXPECT_EQ(QColor(rle4->image().pixel(1, 1)), QColor(Qt::blue));
    EXPECT_EQ(QColor(rle4->image().pixel(0, 0)), QColor(Qt::blue));
}

TEST(Picture, UndecodableBytesRaiseInvalidPicture) {
    // Empty bytes, plain text, a JPEG that stops after its first markers, and a BMP signature with
    // one byte behind it.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a picture"),
                                    QByteArray("\xFF\xD8\xFF\xE0", 4), QByteArray("BM\x10")})
        EXPECT_EQ(errorOf([&] { LoadPictureFromBytes(bytes); }), rt::err::InvalidPicture);
}

// owner counts the pictures that are alive; each load adds one, and it must fall back to 0 once
// the last holder lets go.
TEST(Picture, EachLoadIsANewObjectCountedForItsOwner) {
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::white);
    const QByteArray bmp = encoded(source, "bmp");
    LiveCounter owner;
    {
        auto first = LoadPictureFromBytes(bmp, &owner);
        auto second = LoadPictureFromBytes(bmp, &owner);
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(owner.count(), 2);
        // The variant takes its own reference, so dropping first leaves the picture alive.
        Variant held = Variant::fromObject(first);
        first = nullptr;
        EXPECT_EQ(owner.count(), 2); // the variant still holds it
        EXPECT_EQ(pictureOf(held)->width(), 4);
        EXPECT_EQ(errorOf([&] { held.toText(); }), rt::err::TypeMismatch);
        // The picture also answers late-bound calls: Height by name gives 4.
        EXPECT_EQ(CallByName(held.toObject().get(), "Height").toInt32(), 4);
    }
    EXPECT_EQ(owner.count(), 0);
    EXPECT_EQ(errorOf([] { pictureOf(Variant::fromText("x")); }), rt::err::TypeMismatch);
    // pictureOf accepts only a picture object; text or any other object raises TypeMismatch.
    EXPECT_EQ(errorOf([] { pictureOf(Variant::fromObject(Ptr<IDispatch>::adopt(new Calc))); }),
              rt::err::TypeMismatch);
}

// ---- the registration store -------------------------------------------------------------

namespace {

TypeLib calcLib() {
    return *TypeLib::parse(kTestLib);
}

// The programmatic identifier is the library name, a dot and the coclass name.
const QString kCalcProgId = QStringLiteral("Calc.clsCalc");

// Each case starts from an empty store.
class Store : public ::testing::Test {
protected:
    // Removing the file is enough for an empty store, because a missing store counts as empty.
    void SetUp() override { QFile::remove(registry::storePath()); }
};

} // namespace

TEST_F(Store, RegistersAndUnregistersExactlyItsEntries) {
    // An unrelated key planted first must survive both registration and unregistration.
    ASSERT_TRUE(registry::update([](registry::Entries& e) { e["Other/Key"] = "kept"; }));
    ASSERT_EQ(registerServer(calcLib(), "/opt/calc/Calc.dll"), S_OK);

    const CLSID clsid = calcLib().coclasses[0].clsid;
    EXPECT_EQ(classOfProgId(kCalcProgId), clsid);
    EXPECT_EQ(inprocServerOf(clsid), QStringLiteral("/opt/calc/Calc.dll"));
    const registry::Entries entries = registry::read();
    EXPECT_EQ(entries.at("CLSID/" + clsid.toString() + "/InprocServer32/ThreadingModel"),
              "Apartment");
    EXPECT_EQ(entries.at("TypeLib/" + calcLib().libid.toString() + "/1.0"), "Calc library");
    EXPECT_EQ(entries.at("Interface/" + calcLib().interfaces[0].iid.toString()), "_clsCalc");

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(registry::storePath()).constData(), &st), 0);
    // The store is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(unregisterServer(calcLib()), S_OK);
    EXPECT_FALSE(classOfProgId(kCalcProgId));
    EXPECT_EQ(registry::read(), (registry::Entries{{"Other/Key", "kept"}}));
    // A server path that is not absolute is refused.
    EXPECT_EQ(registerServer(calcLib(), "relative/Calc.dll"), E_INVALIDARG);
}

TEST_F(Store, KeepsValuesThatLookLikeItsOwnSyntax) {
    // The value holds =, %, a newline, a backslash and a non-ASCII letter; it must come back
    // unchanged, so the store's own syntax cannot break it.
    const QString odd = QStringLiteral("/tmp/a=b%41\nline two\\\u00e4/Calc.dll");
    ASSERT_EQ(registerServer(calcLib(), odd), S_OK);
    EXPECT_EQ(inprocServerOf(calcLib().coclasses[0].clsid), odd);
}

TEST_F(Store, ABrokenStoreCountsAsEmptyAndIsRewritten) {
    const QString path = registry::storePath();
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"garbage",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("\x00\x01\xFFgarbage\nno equals sign here\n", 32));
         }},
        {"empty",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"damaged line",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("half a line without its value\n");
         }},
        {"unreadable (a dangling link)",
         [&] {
             ASSERT_EQ(::symlink("/nonexistent/store", QFile::encodeName(path).constData()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid store exists before each damage, so the case checks the damaged one, not one
        // that is merely missing.
        ASSERT_EQ(registerServer(calcLib(), "/opt/calc/Calc.dll"), S_OK);
        QFile::remove(path);
        c.damage();
        EXPECT_TRUE(registry::read().empty());
        EXPECT_FALSE(classOfProgId(kCalcProgId));
        EXPECT_EQ(errorOf([] { CreateObject(kCalcProgId); }), rt::err::CantCreateObject);
        ASSERT_EQ(registerServer(calcLib(), "/opt/calc/Calc.dll"), S_OK);
        EXPECT_TRUE(classOfProgId(kCalcProgId));
        // Rewriting replaces the dangling link with a regular file.
        EXPECT_FALSE(QFileInfo(path).isSymLink());
    }
}

TEST_F(Store, TwoProcessesRegisteringAtOnceLoseNothing) {
    const int count = 60;
    // Both tools register 60 identifiers each at the same time; all 120 must be present
    // afterwards, so neither overwrote the other's update.
    const pid_t a = spawnTool({"stress", "Alpha", std::to_string(count)});
    const pid_t b = spawnTool({"stress", "Beta", std::to_string(count)});
    ASSERT_EQ(waitTool(a), 0);
    ASSERT_EQ(waitTool(b), 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(classOfProgId(QStringLiteral("Alpha%1.cls").arg(i))) << i;
        EXPECT_TRUE(classOfProgId(QStringLiteral("Beta%1.cls").arg(i))) << i;
    }
    // No temporary file is left beside the store.
    const QStringList left = QDir(QFileInfo(registry::storePath()).path()).entryList(QDir::Files);
    // Only the store and its lock file may remain in the folder.
    EXPECT_EQ(left, (QStringList{"com-registry", "com-registry.lock"}));
}

TEST_F(Store, IsParsedOnceAndKeptWhileItsFileIsUnchanged) {
    ASSERT_EQ(registerServer(calcLib(), "/opt/calc/Calc.dll"), S_OK);
    const CLSID clsid = calcLib().coclasses[0].clsid;
    // What this process wrote itself is not read back, nor read again for each lookup.
    const uint64_t before = registry::parses();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(classOfProgId(kCalcProgId), clsid);
        ASSERT_EQ(inprocServerOf(clsid), QStringLiteral("/opt/calc/Calc.dll"));
    }
    EXPECT_EQ(registry::parses(), before);

    // Changed by another process, or in place: read once more, then kept again.
    ASSERT_EQ(waitTool(spawnTool({"stress", "Other", "1"})), 0);
    EXPECT_TRUE(classOfProgId(QStringLiteral("Other0.cls")));
    EXPECT_TRUE(classOfProgId(kCalcProgId));
    // The other process's write is noticed and parsed exactly once, however many lookups follow.
    EXPECT_EQ(registry::parses(), before + 1);
    QFile f(registry::storePath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Added/Key=in place\n");
    f.close();
    // An append in place changes the file too, which costs one more parse, before + 2.
    EXPECT_EQ(registry::value(QStringLiteral("Added/Key")), QStringLiteral("in place"));
    EXPECT_TRUE(classOfProgId(kCalcProgId));
    EXPECT_EQ(registry::parses(), before + 2);
}

// A store of registrations never grows near 1 MB; one over it is damaged. Whether a lookup or a
// registration meets it first, it is said once and replaced by a fresh store, unparsed.
TEST_F(Store, AStoreOver1MBIsReportedOnceAndStartedAfresh) {
    const QString path = registry::storePath();
    const struct {
        const char* what;
        qsizetype size;
        bool registerFirst;
        bool damaged;
    } cases[] = {
        {"just under the limit, looked up", (1 << 20) - 64, false, false},
        {"over the limit, looked up", (1 << 20) + 64, false, true},
        {"over the limit, registered into", (1 << 20) + 64, true, true},
        {"8 MB, looked up", qsizetype(8) << 20, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid store that also holds Calc's registration, filled up to the size.
        ASSERT_EQ(registerServer(calcLib(), "/opt/calc/Calc.dll"), S_OK);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // Each filler line is 7 + 100 + 3 = 110 bytes; the loop leaves room for a final line.
        const QByteArray line = "Filler/" + QByteArray(100, 'x') + "=y\n";
        while (f.size() + line.size() + 8 <= c.size)
            f.write(line);
        // A run of z ending in "=\n" makes the file exactly c.size: (1 << 20) - 64 = 1048512 bytes
        // in the first case.
        f.write(QByteArray(c.size - f.size() - 2, 'z') + "=\n");
        f.close();
        ASSERT_EQ(QFileInfo(path).size(), c.size);

        const uint64_t parsed = registry::parses();
        testing::internal::CaptureStderr();
        if (c.registerFirst) {
            EXPECT_TRUE(registry::update([](registry::Entries& e) { e["Fresh/Key"] = "new"; }));
        }
        // Three lookups, yet the store must be reported as damaged only once.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(classOfProgId(kCalcProgId).has_value(), !c.damaged);
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(said.count(QStringLiteral("is damaged")), c.damaged ? 1 : 0) << qPrintable(said);
        if (c.damaged) {
            EXPECT_TRUE(said.contains(path)) << qPrintable(said);
            // A damaged store is replaced without being parsed, and the fresh one is small.
            EXPECT_EQ(registry::parses(), parsed);
            EXPECT_LT(QFileInfo(path).size(), 4096);
            // When registration met the damage first, its new key is in the fresh store.
            EXPECT_EQ(registry::value(QStringLiteral("Fresh/Key")).has_value(), c.registerFirst);
        }
        // The fresh store takes registrations as ever.
        ASSERT_EQ(registerServer(calcLib(), "/opt/calc/Calc.dll"), S_OK);
        EXPECT_TRUE(classOfProgId(kCalcProgId));
        QFile::remove(path);
    }
}

// ---- creation by programmatic identifier -----------------------------------------------------

TEST_F(Store, CreateObjectSaysWhichStepFailed) {
    QString description;
    EXPECT_EQ(errorOf([] { CreateObject("Nowhere.clsPicture"); }, &description),
              rt::err::CantCreateObject);
    // Each failure below names its step in the description, while the error number stays
    // CantCreateObject.
    EXPECT_TRUE(description.contains("not registered")) << description.toStdString();

    const QString text = QDir::temp().filePath("Calc.dll");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text\n");
    f.close();
    ASSERT_EQ(registerServer(calcLib(), text), S_OK);
    EXPECT_EQ(errorOf([] { CreateObject(kCalcProgId); }, &description), rt::err::CantCreateObject);
    EXPECT_TRUE(description.contains("cannot load")) << description.toStdString();

    // A real library without the export: the platform's own.
    const QString platform = modulePathOf(reinterpret_cast<const void*>(&FreeUnusedLibraries));
    ASSERT_EQ(registerServer(calcLib(), platform), S_OK);
    EXPECT_EQ(errorOf([] { CreateObject(kCalcProgId); }, &description), rt::err::CantCreateObject);
    EXPECT_TRUE(description.contains("DllGetClassObject")) << description.toStdString();
    // The library opened for the attempt is let go again.
    EXPECT_FALSE(isLibraryLoaded(platform));

    // A bare file name would be searched for on the library path: never loaded.
    ASSERT_TRUE(registry::update([&](registry::Entries& e) {
        // The entry is written straight into the store, since registerServer refuses paths that
        // are not absolute.
        e["CLSID/" + calcLib().coclasses[0].clsid.toString() + "/InprocServer32"] = "libc.so.6";
    }));
    EXPECT_EQ(errorOf([] { CreateObject(kCalcProgId); }, &description), rt::err::CantCreateObject);
    EXPECT_TRUE(description.contains("full path")) << description.toStdString();
}
