// The typefaces of the artwork, loaded from fixed font files so that every run draws the same
// glyphs whatever the desktop's font settings say.
#pragma once

#include <QFont>

namespace art {

enum class Face {
    Sans,      // DejaVu Sans Bold: small labels, icons
    Serif,     // DejaVu Serif Bold
    Classic,   // C059 Bold: stately serif
    Grotesque, // Nimbus Sans Bold: sober sans
    Geometric, // URW Gothic Demi: round and friendly
};

// A bold font of `face` at `pixelSize` pixels, unhinted. Throws std::runtime_error when the
// font file is missing (the fonts come from the Debian packages fonts-dejavu-core and
// fonts-urw-base35).
QFont font(Face face, qreal pixelSize);

} // namespace art
