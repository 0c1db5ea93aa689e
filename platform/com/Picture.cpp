/*
 * Implements pictures as a final Object that holds a decoded QImage, its picture type and an
 * optional LiveCounter of the owning library. LoadPictureFromBytes decodes the bytes and adopts a
 * new Picture. Each picture locks its owner when built and unlocks it when deleted, so pictures
 * still held count toward the library's live objects. Through IDispatch it offers only Type, Width
 * and Height, matched by name without regard to case, and only as read-only properties.
 */
#include "platform/com/Picture.h"

#include "platform/com/Module.h"
#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/runtime/RuntimeError.h"

#include <QBuffer>
#include <QImageReader>
#include <atomic>

namespace com {

namespace {

// Member identifiers of the picture's dispatch properties.
constexpr DISPID kType = 3;
// These are also the identifiers GetIDsOfNames hands out and Invoke switches on.
constexpr DISPID kWidth = 4;
constexpr DISPID kHeight = 5;

class Picture final : public Object<Picture, IPictureDisp, IDispatch> {
public:
    Picture(QImage image, int16_t type, LiveCounter* owner)
        : m_image(std::move(image)), m_type(type), m_owner(owner) {
        if (m_owner)
            m_owner->lock();
    }

    HRESULT GetTypeInfoCount(uint32_t* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return DISP_E_BADINDEX;
    }
    // Only names[0] can name a member. Any further names get DISPID_UNKNOWN and turn the whole
    // result into DISP_E_UNKNOWNNAME even when the member matched: "Width","x" gives ids {4, -1}.
    HRESULT GetIDsOfNames(const IID&, const char16_t* const* names, uint32_t count, LCID,
                          DISPID* ids) override {
        if (!names || !ids || count == 0)
            return E_POINTER;
        const QStringView name(names[0]);
        HRESULT hr = S_OK;
        if (name.compare(u"Type", Qt::CaseInsensitive) == 0)
            ids[0] = kType;
        else if (name.compare(u"Width", Qt::CaseInsensitive) == 0)
            ids[0] = kWidth;
        else if (name.compare(u"Height", Qt::CaseInsensitive) == 0)
            ids[0] = kHeight;
        else {
            ids[0] = DISPID_UNKNOWN;
            hr = DISP_E_UNKNOWNNAME;
        }
        for (uint32_t i = 1; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT Invoke(DISPID member, const IID&, LCID, uint16_t flags, DispParams* params,
                   Variant* result, ExcepInfo*, uint32_t*) override {
        // A call without the property-get flag, such as a put, is refused as an unknown member.
        // The properties take no arguments.
        if (!(flags & DispatchPropertyGet))
            return DISP_E_MEMBERNOTFOUND;
        if (params && params->argCount != 0)
            return DISP_E_BADPARAMCOUNT;
        Variant value;
        switch (member) {
        case kType:
            value = Variant::fromInt16(m_type);
            break;
        case kWidth:
            value = Variant::fromInt32(width());
            break;
        case kHeight:
            value = Variant::fromInt32(height());
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        // A null result is allowed; the value is simply dropped.
        if (result)
            *result = std::move(value);
        return S_OK;
    }

    QImage image() const override { return m_image; }
    int32_t width() const override { return m_image.width(); }
    int32_t height() const override { return m_image.height(); }
    int16_t type() const override { return m_type; }

private:
    // This lets Object::Release delete the picture through its private destructor.
    friend Object;
    ~Picture() {
        if (m_owner)
            m_owner->unlock();
    }

    const QImage m_image;
    const int16_t m_type;
    LiveCounter* const m_owner;
};

} // namespace

Ptr<IPictureDisp> LoadPictureFromBytes(const QByteArray& bytes, LiveCounter* owner) {
    // QBuffer needs a non-const byte array, so the bytes are copied here.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Keeps the orientation as stored, so width and height are those of the encoded pixels.
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    QImage image;
    // An empty format means no reader recognised the data. The image then stays null and raises
    // the same error as a failed decode.
    if (!format.isEmpty())
        image = reader.read();
    if (image.isNull())
        rt::raiseError(rt::err::InvalidPicture);
    // ico and cur give PictureIcon; every other format gives PictureBitmap.
    const bool icon = format == "ico" || format == "cur";
    // adopt takes over the one reference a new object starts with; Ptr(T*) would add a second one
    // that is never released.
    return Ptr<IPictureDisp>::adopt(
        new Picture(std::move(image), icon ? PictureIcon : PictureBitmap, owner));
}

} // namespace com
