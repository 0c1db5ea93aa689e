/*
 * Keeps the folder and the pattern as state and rebuilds the list from them in Refresh, which the
 * constructor (starting in the current folder) and both setters call. setPath checks the folder
 * before it stores it, so a refused path leaves the path and the list as they were.
 */
#include "platform/forms/FileListBox.h"

#include "platform/runtime/RuntimeError.h"

#include <QDir>

namespace forms {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    m_path = QDir::currentPath();
    Refresh();
}

void FileListBox::setPath(const QString& path) {
    if (!QFileInfo(path).isDir())
        rt::raiseError(rt::err::PathNotFound);
    m_path = path;
    Refresh();
}

void FileListBox::setPattern(const QString& pattern) {
    m_pattern = pattern;
    Refresh();
}

QString FileListBox::List(int index) const {
    if (index < 0 || index >= count())
        return {};
    return item(index)->text();
}

void FileListBox::Refresh() {
    clear();
    QDir dir(m_path);
    dir.setFilter(QDir::Files | QDir::CaseSensitive);
    dir.setNameFilters({m_pattern});
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(dir.entryList());
}

} // namespace forms
