#pragma once

#include <QString>

// The source tree this build was configured from, so that a test or a benchmark finds
// the tree's data files (recorded sessions, scripts, zone files) from whatever folder it
// is started in. The path is the build's own knowledge, never the compiler's file name,
// which the compiler cache may make relative to its base folder.
namespace sourcetree {

// `relative` (such as "tools/demo/demo.script") inside the source tree.
QString path(const QString& relative);

} // namespace sourcetree
