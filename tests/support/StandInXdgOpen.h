// A stand-in for xdg-open, first on PATH while it lives, that records the
// arguments it is started with instead of opening anything. The help command
// hands its file to xdg-open; tests read here what it was given.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

class StandInXdgOpen {
public:
    // With `installed` false, PATH holds only an empty folder: no xdg-open
    // can be found at all.
    explicit StandInXdgOpen(bool installed = true) : oldPath(qgetenv("PATH")) {
        if (installed) {
            QFile script(dir.filePath("xdg-open"));
            if (script.open(QIODevice::WriteOnly)) {
                const QByteArray record = dir.filePath("arguments").toUtf8();
                script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".tmp' && mv '" +
                             record + ".tmp' '" + record + "'\n");
                script.close();
                script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
        } else {
            qputenv("PATH", dir.path().toUtf8());
        }
    }
    ~StandInXdgOpen() { qputenv("PATH", oldPath); }
    StandInXdgOpen(const StandInXdgOpen&) = delete;
    StandInXdgOpen& operator=(const StandInXdgOpen&) = delete;

    bool Valid() const { return dir.isValid(); }

    // The arguments of the stand-in's start, once it has written them; empty
    // when it has not been started within `waitMs`.
    QStringList Arguments(int waitMs) const {
        QElapsedTimer timer;
        timer.start();
        QFile record(dir.filePath("arguments"));
        while (!record.exists() && timer.elapsed() < waitMs) QThread::msleep(20);
        if (!record.open(QIODevice::ReadOnly)) return {};
        QStringList arguments = QString::fromUtf8(record.readAll()).split('\n');
        if (!arguments.isEmpty() && arguments.last().isEmpty()) arguments.removeLast();
        return arguments;
    }

private:
    QTemporaryDir dir;
    QByteArray oldPath;
};

}  // namespace testsupport
