#pragma once
// A look at a library file before it goes to the dynamic loader.
#include <QByteArray>

namespace sys {

// Whether the file at path may be handed to the dynamic loader. False for anything but a regular
// file (a pipe would block the loader) and for an ELF file whose program headers or segments
// reach beyond its end, such as an interrupted copy: the loader maps such a file and faults when
// it reads the missing part, which ends the process instead of failing the load. Other files are
// left to the loader, which refuses them itself.
bool isCompleteLibraryFile(const QByteArray& path);

} // namespace sys
