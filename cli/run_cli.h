#pragma once

#include <QStringList>
#include <ostream>

namespace tabrinth {

// The command-line front end: arguments without the program name; returns
// the exit status (0 success, 1 failure, 2 usage error).
int RunCli(const QStringList& arguments, std::ostream& out, std::ostream& err, bool progressToTerminal);

} // namespace tabrinth
