// Paths inside the working folder, matched component by component without regard to case.
#pragma once

#include <QString>
#include <optional>

namespace kovima::paths {

// The existing entry for a relative path ("Subjects/Algebra/Topic1.txt"), each component matched
// without regard to case (an exact match wins). Separators may be '/' or '\'. nullopt if absent.
std::optional<QString> resolve(const QString& relative);

bool exists(const QString& relative);     // file or folder
bool fileExists(const QString& relative); // a file (not a folder)
bool dirExists(const QString& relative);  // a folder

// The path to use for `relative`: the existing case variant if there is one, else the path as
// written, with its existing parent folders' real spelling.
QString actual(const QString& relative);

// Creates a fixed folder unless a case variant exists already; returns its real path.
// Failures are not reported (the caller meets the missing folder later).
QString ensureFolder(const QString& relative);

// True when `name` (from a topic or settings file) stays inside its folder: not empty, no "..",
// not absolute, no drive letter. Sub-folders written with '\' or '/' are allowed.
bool isContainedName(const QString& name);

// `folder` + name resolved without regard to case, or nullopt when the name leaves the folder or
// names no existing file.
std::optional<QString> resolveInside(const QString& folder, const QString& name);

} // namespace kovima::paths
