// A stand-in for a desktop program (a terminal, an opener) that a test puts first on the search
// path: when started, it writes down its arguments, where its standard input, output and error
// lead, and its session, so the test sees what the program was given and what it inherited.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "support/EventWait.h"

namespace korvane::test {

class StandInProgram {
public:
    /// Writes the program `name` into `folder` (to be put first on PATH); its record goes to
    /// `folder`/`name`.started.
    StandInProgram(const QString& folder, const QString& name)
        : record_(QDir(folder).filePath(name + ".started")) {
        QDir().mkpath(folder);
        QFile script(QDir(folder).filePath(name));
        if (!script.open(QIODevice::WriteOnly))
            return;
        // The streams are read before the record is opened, which takes standard output.
        script.write(("#!/bin/sh\n"
                      "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2 </dev/null)\n"
                      "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                      "  printf '%s\\n' \"$streams\"; cut -d' ' -f6 /proc/$$/stat\n"
                      "} > '" +
                      record_ + ".part' && mv '" + record_ + ".part' '" + record_ + "'\n")
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    /// Waits until the program has run; false when it never did.
    bool waitUntilStarted() const {
        return waitUntil([this] { return QFile::exists(record_); }, "the stand-in program");
    }

    /// Its record: one line per argument, then the three streams, then its session id.
    QStringList record() const {
        QFile file(record_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString record_;
};

}  // namespace korvane::test
