#pragma once
// The program's icon, the same picture the desktop shows in its menu of applications.

#include <QIcon>

namespace korvalen {

/// The icon drawn from the scalable picture carried in the program, at the sizes title bars, task
/// bars and switchers ask for. Drawn here rather than by an icon plug-in, so it never depends on
/// which plug-ins are installed.
QIcon AppIcon();

} // namespace korvalen
