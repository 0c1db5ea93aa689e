#pragma once
// Picture objects: a decoded image shared by reference, as pictures travel between plug-ins and
// the program.
#include "platform/com/Dispatch.h"
#include "platform/com/Ptr.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>

namespace com {

class LiveCounter;

enum PictureType : int16_t { PictureNone = 0, PictureBitmap = 1, PictureIcon = 3 };

struct IPictureDisp : IDispatch {
    static const IID& iid();

    virtual QImage image() const = 0;
    // Pixels.
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual int16_t type() const = 0;

protected:
    ~IPictureDisp() = default;
};

// Decodes picture data (JPEG also progressive, GIF, BMP also run-length encoded, icons) into a
// new picture object. Raises run-time error 481 when the bytes are no picture. A picture made
// for a library counts as one of its lives in owner until it is released.
Ptr<IPictureDisp> LoadPictureFromBytes(const QByteArray& bytes, LiveCounter* owner = nullptr);

} // namespace com
