// Paths inside the working folder, matched component by component without regard to case.
#include "base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kovima::paths {
namespace {

// Finds paths whose case may differ from the disk by walking them one component at a time, each
// step searching the directory the previous one found. resolve() gives up at the first component
// without a match, while actual() keeps the part it found and adds the rest as written. The
// existence tests, folder creation and the lookup confined to a folder build on these two.
QStringList components(const QString& relative) {
    QString p = relative;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString join(const QString& dir, const QString& name) {
    if (dir.isEmpty())
        return name;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

// Finds `name` in `dir` without regard to case; an exact match is tried first (one stat).
std::optional<QString> matchEntry(const QString& dir, const QString& name) {
    const QString exact = join(dir, name);
    // These two are left out of the listing below, so they pass through as they are.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return exact;
    // The spelling asked for wins over other case variants, and the listing is skipped.
    if (QFileInfo::exists(exact))
        return exact;
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries = d.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Among several variants the first in name order wins.
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return join(dir, entry);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> resolve(const QString& relative) {
    const QStringList parts = components(relative);
    if (parts.isEmpty())
        return std::nullopt;
    // components() drops a leading slash, so the start is chosen here: the root, or an empty
    // string for the current directory.
    QString current = relative.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        auto next = matchEntry(current, part);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return current;
}

bool exists(const QString& relative) {
    return resolve(relative).has_value();
}

bool fileExists(const QString& relative) {
    const auto p = resolve(relative);
    return p && QFileInfo(*p).isFile();
}

bool dirExists(const QString& relative) {
    const auto p = resolve(relative);
    return p && QFileInfo(*p).isDir();
}

QString actual(const QString& relative) {
    if (auto p = resolve(relative))
        return *p;
    const QStringList parts = components(relative);
    QString current = relative.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    int i = 0;
    for (; i < parts.size(); ++i) {
        auto next = matchEntry(current, parts[i]);
        if (!next)
            break;
        current = *next;
    }
    // With only Setup on disk, setup/pictures/a.jpg becomes Setup/pictures/a.jpg.
    for (; i < parts.size(); ++i)
        current = join(current, parts[i]);
    return current;
}

QString ensureFolder(const QString& relative) {
    QString path = actual(relative);
    // mkdir makes one level, so the parent must already exist; the path is returned whether or not
    // it succeeds.
    if (!QFileInfo(path).exists())
        QDir().mkdir(path);
    return path;
}

bool isContainedName(const QString& name) {
    if (name.isEmpty())
        return false;
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts = components(name);
    if (parts.isEmpty())
        return false;
    // Whole components are compared, after backslashes count as separators: a\..\b is refused,
    // a..b is accepted.
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    return true;
}

std::optional<QString> resolveInside(const QString& folder, const QString& name) {
    // Has to precede resolve(), which would follow a ".." out of the folder.
    if (!isContainedName(name))
        return std::nullopt;
    auto p = resolve(folder + QLatin1Char('/') + name);
    if (!p || !QFileInfo(*p).isFile())
        return std::nullopt;
    return p;
}

} // namespace kovima::paths
