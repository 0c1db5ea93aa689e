#pragma once
// Extraction of embedded resources to files.
#include <QString>
#include <cstdint>

// Writes the embedded resource (id, type) byte for byte to the start of the file at path,
// creating it when missing; an older, longer file keeps its bytes beyond the resource's length.
// Only a regular file of the user is written, never one reached through a symbolic link.
// The result is always 0.
int32_t SaveResItemToDisk(int16_t id, const QString& type, const QString& path);
