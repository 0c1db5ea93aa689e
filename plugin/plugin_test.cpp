// The currency plug-in builds as the program meets them: self-registration (also from another
// process), creation by programmatic identifier, the three members called by name, the pictures
// they hand over, unloading, the embedded type library and version block, and the fixtures.
#include "platform/com/Com.h"
#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"
#include "platform/com/TypeLib.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/Errors.h"
#include "platform/system/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Declared for posix_spawn, which passes it on so that the helper runs with the same environment
// variables as the test.
extern char** environ;

using namespace com;

namespace {

// Builds are looked for in the folder named by LORVEX_BIN_DIR; if the variable is unset the path
// is empty, which QDir treats as the current directory.
QString binPath(const QString& file) {
    return QDir(QString::fromLocal8Bit(qgetenv("LORVEX_BIN_DIR"))).absoluteFilePath(file);
}
QString fixturePath(const QString& file) {
    return QDir(LORVEX_FIXTURE_DIR).absoluteFilePath(file);
}

using rt::testing::errorOf;

// Runs a registration export the way the registration helper does: load by full path, call it by
// name with nothing set up, free. E_UNEXPECTED when the library or the export is missing.
HRESULT runExport(const QString& library, const char* name) {
    // RTLD_LOCAL keeps this library's symbols out of the global scope, so builds that share export
    // names do not resolve to one another.
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return E_UNEXPECTED;
    auto fn = serverExport<RegisterServerFn>(handle, name);
    // A missing export gives E_UNEXPECTED without calling anything, and the library is still
    // closed.
    const HRESULT hr = fn ? fn() : E_UNEXPECTED;
    // dlclose drops only this handle's reference; a library that created objects still holds stays
    // loaded.
    dlclose(handle);
    return hr;
}
HRESULT registerLib(const QString& library) {
    return runExport(library, "DllRegisterServer");
}
HRESULT unregisterLib(const QString& library) {
    return runExport(library, "DllUnregisterServer");
}

// Runs the command tool with a verb and the library path and waits for it; returns the tool's exit
// status, or -1 when it could not start or did not exit normally.
int inOtherProcess(const char* verb, const QString& library) {
    std::string path = QFile::encodeName(library).toStdString();
    std::string v = verb;
    // argv[0] is the tool's own path.
    char* argv[] = {const_cast<char*>(LORVEX_COM_TOOL), v.data(), path.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, LORVEX_COM_TOOL, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Defaults to two Int16 ones, the shape of a caller that passes x and y, which GetPicture ignores
// anyway.
Variant getPicture(IDispatch* object,
                   std::vector<Variant> args = {Variant::fromInt16(1), Variant::fromInt16(1)}) {
    return CallByName(object, "GetPicture", args);
}

// The entries of a version block: "key=value" lines.
std::map<QString, QString> versionBlock(const QByteArray& bytes) {
    std::map<QString, QString> out;
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            out[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    }
    return out;
}

struct Build {
    const char* library;
    const char* displayName;
    const char* version;
    const char* versionNumber;
};
// The first two builds share one version and differ in display name; the third has a version of
// its own.
const Build kBuilds[] = {
    {"Lorvex1", "Brindel", "1.00.0009", "1.0.0.9"},
    {"Lorvex2", "Scalu", "1.00.0009", "1.0.0.9"},
    {"Lorvex3", "Pimbo", "1.00.0012", "1.0.0.12"},
};

// Every case starts with an empty store and ends with nothing of ours loaded.
class Plugin : public ::testing::Test {
protected:
    // Removing the store file wipes registrations left by an earlier case, so each case registers
    // whatever it creates.
    void SetUp() override { QFile::remove(registry::storePath()); }
    // Libraries whose DllCanUnloadNow still answers S_FALSE stay loaded, as the lifetime case
    // shows.
    void TearDown() override { FreeUnusedLibraries(); }
};

} // namespace

TEST_F(Plugin, RegistersIsCreatedAndCalledByNameThenUnregisters) {
    const QString lib = binPath("Lorvex1.dll");
    ASSERT_EQ(registerLib(lib), S_OK);
    {
        Ptr<IDispatch> object = CreateObject("Lorvex1.clsPicture");
        EXPECT_EQ(CallByName(object.get(), "Info").toText(), QStringLiteral("Brindel"));
        EXPECT_TRUE(CallByName(object.get(), "Typ") == QStringLiteral("LORVEX"));
        Ptr<IPictureDisp> sheet = pictureOf(getPicture(object.get()));
        EXPECT_EQ(sheet->width(), 900);
        EXPECT_EQ(sheet->height(), 2320);
    }
    ASSERT_EQ(unregisterLib(lib), S_OK);
    QString description;
    // Once unregistered, the identifier no longer resolves, and creation raises CantCreateObject
    // instead of returning an object.
    EXPECT_EQ(errorOf([] { CreateObject("Lorvex1.clsPicture"); }, &description),
              rt::err::CantCreateObject);
    EXPECT_TRUE(description.contains("not registered")) << description.toStdString();
}

// A client bound early calls the members by their slots in the interface's table: the three of
// IUnknown, the four of IDispatch, then GetPicture, Info and Typ.
TEST_F(Plugin, TheClassMembersFollowTheSevenStandardSlots) {
    const QString lib = binPath("Lorvex1.dll");
    ASSERT_EQ(registerLib(lib), S_OK);
    {
        Ptr<IDispatch> object = CreateObject("Lorvex1.clsPicture");
        // The first word of the object points to its interface table; calling through the table
        // skips IDispatch as an early-bound client would.
        void** table = *reinterpret_cast<void***>(object.get());
        using TextMember = HRESULT (*)(IDispatch * self, BSTR * text);
        using PictureMember = HRESULT (*)(IDispatch * self, int32_t*, int32_t*, IPictureDisp**);
        const struct {
            int slot;
            const char* text;
        } texts[] = {{8, "Brindel"}, {9, "LORVEX"}};
        for (const auto& t : texts) {
            BSTR text = nullptr;
            ASSERT_EQ(reinterpret_cast<TextMember>(table[t.slot])(object.get(), &text), S_OK);
            EXPECT_EQ(BString::adopt(text).view(), QString::fromLatin1(t.text)) << t.slot;
        }
        // x and y point to real variables, as an early-bound caller passes them; their values do
        // not matter.
        int32_t x = 1, y = 1;
        IPictureDisp* raw = nullptr;
        ASSERT_EQ(reinterpret_cast<PictureMember>(table[7])(object.get(), &x, &y, &raw), S_OK);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(Ptr<IPictureDisp>::adopt(raw)->width(), 900);
    }
    ASSERT_EQ(unregisterLib(lib), S_OK);
}

TEST_F(Plugin, RegistrationInAnotherProcessIsSeenHere) {
    const QString lib = binPath("Lorvex2.dll");
    // Exit status 0 means the export succeeded in the helper; what it wrote to the shared store is
    // then read by this process.
    ASSERT_EQ(inOtherProcess("register", lib), 0);
    // The created object is a temporary, released at the end of this full expression.
    EXPECT_EQ(CallByName(CreateObject("Lorvex2.clsPicture").get(), "Info").toText(),
              QStringLiteral("Scalu"));
    ASSERT_EQ(inOtherProcess("unregister", lib), 0);
    EXPECT_EQ(errorOf([] { CreateObject("Lorvex2.clsPicture"); }), rt::err::CantCreateObject);
}

TEST_F(Plugin, EachBuildServesItsOwnCurrencyFromItsOwnFile) {
    std::vector<CLSID> classes;
    for (const Build& b : kBuilds) {
        SCOPED_TRACE(b.library);
        const QString lib = binPath(QStringLiteral("%1.dll").arg(b.library));
        ASSERT_EQ(registerLib(lib), S_OK);
        const QString progId = QStringLiteral("%1.clsPicture").arg(b.library);
        // Each identifier maps to its own class identifier, whose in-process server is the
        // absolute path of the file just registered.
        const auto clsid = classOfProgId(progId);
        ASSERT_TRUE(clsid);
        EXPECT_EQ(inprocServerOf(*clsid), QFileInfo(lib).absoluteFilePath());
        classes.push_back(*clsid);

        Ptr<IDispatch> object = CreateObject(progId);
        EXPECT_EQ(CallByName(object.get(), "Info").toText(), QString::fromUtf8(b.displayName));
        // The lower-case "typ" still resolves, so names are matched regardless of case.
        EXPECT_EQ(CallByName(object.get(), "typ").toText(), QStringLiteral("LORVEX"));
        Ptr<IPictureDisp> sheet = pictureOf(getPicture(object.get()));
        EXPECT_EQ(sheet->image().size(), QSize(900, 2320));
        EXPECT_EQ(sheet->type(), PictureBitmap);
    }
    EXPECT_NE(classes[0], classes[1]);
    EXPECT_NE(classes[1], classes[2]);
    EXPECT_NE(classes[0], classes[2]);
}

TEST_F(Plugin, GetPictureIgnoresXAndYAndHandsOutANewPictureEachCall) {
    ASSERT_EQ(registerLib(binPath("Lorvex1.dll")), S_OK);
    Ptr<IDispatch> object = CreateObject("Lorvex1.clsPicture");

    int32_t x = 7, y = -3;
    // Covers no arguments, explicitly missing ones, Int16 values, an Int32 outside the Int16
    // range, and by-reference variables, which must come back unchanged.
    const std::vector<std::vector<Variant>> argumentLists = {
        {},
        {Variant::missing(), Variant::missing()},
        {Variant::fromInt16(1), Variant::fromInt16(1)},
        {Variant::fromInt32(-40000), Variant::fromInt16(0)},
        {Variant::byRef(&x), Variant::byRef(&y)},
    };
    std::vector<Ptr<IPictureDisp>> pictures;
    for (const auto& args : argumentLists)
        pictures.push_back(pictureOf(getPicture(object.get(), args)));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, -3);
    // Each call yields a separate picture object with identical pixels, because each GetPicture
    // reloads the form and decodes the sheet again.
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        EXPECT_NE(pictures[i].get(), pictures[0].get()) << i;
        EXPECT_EQ(pictures[i]->image(), pictures[0]->image()) << i;
    }
    // The sheet of every build is a different picture.
    ASSERT_EQ(registerLib(binPath("Lorvex2.dll")), S_OK);
    EXPECT_NE(pictureOf(getPicture(CreateObject("Lorvex2.clsPicture").get()))->image(),
              pictures[0]->image());
}

TEST_F(Plugin, ThePictureOutlivesTheObjectAndKeepsTheLibraryInUse) {
    const QString lib = binPath("Lorvex3.dll");
    ASSERT_EQ(registerLib(lib), S_OK);
    Ptr<IDispatch> object = CreateObject("Lorvex3.clsPicture");
    // RTLD_NOLOAD finds only the library CreateObject already loaded; closing the handle at once
    // drops just that reference, and the live object keeps the library and the function pointer
    // valid.
    void* handle = dlopen(QFile::encodeName(lib).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    auto canUnloadNow = serverExport<CanUnloadNowFn>(handle, "DllCanUnloadNow");
    dlclose(handle);
    ASSERT_TRUE(canUnloadNow);

    EXPECT_EQ(liveObjectCount(lib), 1);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    // The second call replaces m_Picture, so after it only the caller's reference keeps the first
    // picture alive.
    Ptr<IPictureDisp> first = pictureOf(getPicture(object.get()));
    Ptr<IPictureDisp> second = pictureOf(getPicture(object.get()));
    EXPECT_EQ(liveObjectCount(lib), 3); // the object, the picture it still holds, the first
    first = nullptr;
    EXPECT_EQ(liveObjectCount(lib), 2);
    object = nullptr; // releases its m_Picture, but the caller's reference keeps the picture
    // Only the second picture is counted now; being tied to the library's live counter, it alone
    // keeps DllCanUnloadNow at S_FALSE and the library loaded.
    EXPECT_EQ(liveObjectCount(lib), 1);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    FreeUnusedLibraries();
    EXPECT_TRUE(isLibraryLoaded(lib));
    EXPECT_EQ(second->image().size(), QSize(900, 2320));
    // A non-zero centre pixel shows the picture still holds decoded data after the object that
    // made it is gone.
    EXPECT_NE(second->image().pixel(450, 1160), 0u);

    second = nullptr;
    EXPECT_EQ(liveObjectCount(lib), 0);
    EXPECT_EQ(canUnloadNow(), S_OK);
    FreeUnusedLibraries();
    EXPECT_FALSE(isLibraryLoaded(lib));
    // A new creation loads it again.
    EXPECT_EQ(CallByName(CreateObject("Lorvex3.clsPicture").get(), "Info").toText(),
              QStringLiteral("Pimbo"));
}

TEST_F(Plugin, AFactoryLockKeepsTheLibraryInUse) {
    const QString lib = binPath("Lorvex1.dll");
    ASSERT_EQ(registerLib(lib), S_OK);
    void* handle = dlopen(QFile::encodeName(lib).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle);
    auto getClassObject = serverExport<GetClassObjectFn>(handle, "DllGetClassObject");
    auto canUnloadNow = serverExport<CanUnloadNowFn>(handle, "DllCanUnloadNow");
    const CLSID clsid = *classOfProgId("Lorvex1.clsPicture");

    Ptr<IClassFactory> factory;
    // Taking the class object straight from the export skips the store; the factory counts as live
    // while it is held.
    ASSERT_EQ(getClassObject(clsid, IClassFactory::iid(), factory.putVoid()), S_OK);
    ASSERT_EQ(factory->LockServer(true), S_OK);
    // With the factory released, the server lock is all that holds the count, so unloading is
    // still refused.
    factory = nullptr;
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    ASSERT_EQ(getClassObject(clsid, IClassFactory::iid(), factory.putVoid()), S_OK);
    // A new factory gives the lock back; once it is released too, the count reaches zero.
    ASSERT_EQ(factory->LockServer(false), S_OK);
    factory = nullptr;
    EXPECT_EQ(canUnloadNow(), S_OK);

    // Any identifier other than the class's own, here an interface identifier, is refused.
    EXPECT_EQ(getClassObject(IDispatch::iid(), IClassFactory::iid(), factory.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    // The export clears the out pointer before checking, so the Ptr stays empty on failure.
    EXPECT_FALSE(factory);
    dlclose(handle);
}

TEST_F(Plugin, SeveralObjectsOfOneAndOfDifferentBuildsLiveAtOnce) {
    for (const Build& b : kBuilds)
        ASSERT_EQ(registerLib(binPath(QStringLiteral("%1.dll").arg(b.library))), S_OK);
    std::vector<Ptr<IDispatch>> objects;
    // Two objects of the first build and two of the second make the per-library counts checked
    // below; the third build adds one.
    for (const char* progId : {"Lorvex1.clsPicture", "Lorvex1.clsPicture", "Lorvex2.clsPicture",
                               "Lorvex3.clsPicture", "Lorvex2.clsPicture"})
        objects.push_back(CreateObject(progId));
    EXPECT_NE(objects[0].get(), objects[1].get());
    EXPECT_EQ(liveObjectCount(binPath("Lorvex1.dll")), 2);
    EXPECT_EQ(liveObjectCount(binPath("Lorvex2.dll")), 2);
    const char* expected[] = {"Brindel", "Brindel", "Scalu", "Pimbo", "Scalu"};
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(CallByName(objects[i].get(), "Info").toText(), QString::fromUtf8(expected[i]));

    // Another thread has its own form instance and objects of its own.
    QSize size;
    // frmMain::instance is thread_local, so the worker thread loads and unloads a form of its own,
    // and this thread's form is untouched.
    std::thread([&] {
        size = pictureOf(getPicture(CreateObject("Lorvex2.clsPicture").get()))->image().size();
    }).join();
    EXPECT_EQ(size, QSize(900, 2320));
    EXPECT_EQ(pictureOf(getPicture(objects[4].get()))->image().size(), QSize(900, 2320));
    objects.clear();
    // Clearing the vector releases every object, and the pictures were temporaries, so no build
    // has anything alive.
    EXPECT_EQ(liveObjectCount(binPath("Lorvex1.dll")) + liveObjectCount(binPath("Lorvex2.dll")) +
                  liveObjectCount(binPath("Lorvex3.dll")),
              0);
}

TEST_F(Plugin, ABuildUnderAnotherFileNameRegistersUnderItsLibraryName) {
    // Registration takes the identifier from the type library inside the file, not from the file
    // name: this fixture registers the second build's identifier and points it at the fixture's
    // own path.
    const QString old = fixturePath("Lorvex1.old.dll");
    ASSERT_EQ(registerLib(old), S_OK);
    EXPECT_EQ(errorOf([] { CreateObject("Lorvex1.clsPicture"); }), rt::err::CantCreateObject);
    EXPECT_EQ(inprocServerOf(*classOfProgId("Lorvex2.clsPicture")),
              QFileInfo(old).absoluteFilePath());
    EXPECT_EQ(CallByName(CreateObject("Lorvex2.clsPicture").get(), "Info").toText(),
              QStringLiteral("Scalu"));
    ASSERT_EQ(unregisterLib(old), S_OK);
    EXPECT_FALSE(classOfProgId("Lorvex2.clsPicture"));
}

TEST_F(Plugin, CallsThatCannotBeServedRaiseTheirErrors) {
    ASSERT_EQ(registerLib(binPath("Lorvex1.dll")), S_OK);
    Ptr<IDispatch> object = CreateObject("Lorvex1.clsPicture");
    // A name missing from the type info raises NoSuchMember, text where GetPicture takes an Int32
    // raises TypeMismatch, and an argument to Info, which takes none, raises 450.
    EXPECT_EQ(errorOf([&] { CallByName(object.get(), "Paint"); }), rt::err::NoSuchMember);
    EXPECT_EQ(errorOf([&] {
                  getPicture(object.get(), {Variant::fromText("1"), Variant::fromInt16(1)});
              }),
              rt::err::TypeMismatch);
    EXPECT_EQ(errorOf([&] { CallByName(object.get(), "Info", {Variant::fromInt16(1)}); }), 450);
}

TEST_F(Plugin, FixturesBehaveAsTheirNamesSay) {
    // The sheet is no picture: GetPicture fails with 481 and its description; the object goes on.
    ASSERT_EQ(registerLib(fixturePath("LorvexBadSheet.dll")), S_OK);
    Ptr<IDispatch> blotch = CreateObject("LorvexBadSheet.clsPicture");
    Variant out;
    QString description;
    EXPECT_EQ(errorOf([&] { out = getPicture(blotch.get()); }, &description),
              rt::err::InvalidPicture);
    EXPECT_EQ(description, rt::describe(rt::err::InvalidPicture));
    // The call threw before the assignment, so out is still empty.
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(CallByName(blotch.get(), "Info").toText(), QStringLiteral("Blotch"));
    EXPECT_EQ(errorOf([&] { getPicture(blotch.get()); }), rt::err::InvalidPicture);
    blotch = nullptr;
    // A failed load leaves no picture behind, so releasing the object brings the count to zero.
    EXPECT_EQ(liveObjectCount(fixturePath("LorvexBadSheet.dll")), 0);

    ASSERT_EQ(registerLib(fixturePath("LorvexLower.dll")), S_OK);
    const Variant tag = CallByName(CreateObject("LorvexLower.clsPicture").get(), "Typ");
    EXPECT_EQ(tag.toText(), QStringLiteral("lorvex"));
    // The tag differs only in case, and comparing the Variant with text does not ignore case.
    EXPECT_FALSE(tag == QStringLiteral("LORVEX"));

    ASSERT_EQ(registerLib(fixturePath("LorvexTwinA.dll")), S_OK);
    ASSERT_EQ(registerLib(fixturePath("LorvexTwinB.dll")), S_OK);
    Ptr<IDispatch> a = CreateObject("LorvexTwinA.clsPicture");
    Ptr<IDispatch> b = CreateObject("LorvexTwinB.clsPicture");
    EXPECT_EQ(CallByName(a.get(), "Info").toText(), QStringLiteral("Twin"));
    EXPECT_EQ(CallByName(b.get(), "Info").toText(), QStringLiteral("Twin"));
    // The twins share a display name but carry different sheets.
    EXPECT_NE(pictureOf(getPicture(a.get()))->image(), pictureOf(getPicture(b.get()))->image());

    // Neither a plain library nor a text file has anything to run.
    EXPECT_EQ(registerLib(fixturePath("LorvexNoExports.dll")), E_UNEXPECTED);
    // Loading it directly shows it is a real library that simply lacks the class factory export.
    void* plain =
        dlopen(QFile::encodeName(fixturePath("LorvexNoExports.dll")).constData(), RTLD_NOW);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(dlsym(plain, "DllGetClassObject"));
    dlclose(plain);
    EXPECT_TRUE(QFileInfo(fixturePath("LorvexText.dll")).isFile());
    // The file exists but is no loadable library, so dlopen returns null.
    EXPECT_FALSE(dlopen(QFile::encodeName(fixturePath("LorvexText.dll")).constData(), RTLD_NOW));
    EXPECT_TRUE(QFileInfo(fixturePath("LorvexSlow.dll")).isFile());
}

TEST_F(Plugin, CarriesItsTypeLibraryAndVersionBlock) {
    for (const Build& b : kBuilds) {
        SCOPED_TRACE(b.library);
        const QString library = QString::fromUtf8(b.library);
        void* handle = dlopen(QFile::encodeName(binPath(library + ".dll")).constData(), RTLD_NOW);
        ASSERT_TRUE(handle);
        // The resources are read from the loaded library through its handle.
        const sys::ResourceTable resources = sys::resourcesOfLibrary(handle);

        auto lib = typeLibOf(resources);
        ASSERT_TRUE(lib);
        EXPECT_EQ(lib->name, library);
        EXPECT_EQ(lib->description, library);
        EXPECT_EQ(QStringLiteral("%1.%2").arg(lib->major).arg(lib->minor), QStringLiteral("1.0"));
        const InterfaceDesc* itf = lib->interface(u"_clsPicture");
        ASSERT_TRUE(itf);
        EXPECT_EQ(itf->attributes,
                  (QStringList{"dual", "hidden", "nonextensible", "oleautomation"}));
        ASSERT_EQ(itf->members.size(), 3u);
        const char* names[] = {"GetPicture", "Info", "Typ"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(itf->members[i].name, QString::fromUtf8(names[i]));
            // The identifiers are consecutive, in declaration order.
            EXPECT_EQ(itf->members[i].id, 0x60030000 + i);
        }
        EXPECT_EQ(itf->members[0].returns, ValueType::Picture);
        // Both GetPicture parameters are optional in/out Int32 references, matching the x and y
        // pointers of the interface.
        for (const ParamDesc& p : itf->members[0].params)
            EXPECT_TRUE(p.type == ValueType::Int32 && p.byRef && p.in && p.out && p.optional)
                << p.name.toStdString();
        EXPECT_EQ(itf->members[1].returns, ValueType::Text);
        ASSERT_TRUE(lib->coclass(u"clsPicture"));
        EXPECT_TRUE(lib->coclass(u"clsPicture")->creatable);
        EXPECT_EQ(lib->coclass(u"clsPicture")->defaultInterface, QStringLiteral("_clsPicture"));

        auto version = versionBlock(sys::findResource(resources, "VERSION", 1));
        const std::map<QString, QString> expected = {
            {"FileVersion", b.version},
            {"ProductVersion", b.version},
            {"FileVersionNumber", b.versionNumber},
            {"ProductVersionNumber", b.versionNumber},
            {"FileDescription", "Lorvex"},
            {"ProductName", "Lorvex"},
            {"InternalName", library},
            {"OriginalFilename", library + ".dll"},
            {"CompanyName", "Quillmark"},
            {"LegalCopyright", "Quillmark"},
            {"OLESelfRegister", ""},
            {"Translation", "040904B0"},
        };
        // Comparing whole maps makes an extra or missing entry fail as well as a wrong value.
        EXPECT_EQ(version, expected);
        dlclose(handle);
    }
}
