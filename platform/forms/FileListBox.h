#pragma once
// File list box: the regular files of one folder whose names match a pattern ("*", "?" and
// character classes; case-sensitive, as file names are on this system), sorted by name without
// regard to case. Setting Path or Pattern reads the folder again.
#include <QListWidget>

namespace forms {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // A folder that does not exist raises 76 (path not found).
    void setPath(const QString& path);
    void setPattern(const QString& pattern);

    int ListCount() const { return count(); }
    // The file name (without folder) at index; empty outside the list.
    QString List(int index) const;
    void Refresh();

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};

} // namespace forms
