// A private X server (Xvfb) for the life of one test, so that windows of
// other tests on a shared display cannot disturb it; DISPLAY points to it
// while it lives. Not ready when no X server can be started.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

class PrivateDisplay {
public:
    PrivateDisplay() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) return;
        server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!server_.waitForStarted(10000)) return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        number = number.trimmed();
        if (number.isEmpty()) return;
        previous_ = qgetenv("DISPLAY");
        name_ = ":" + number;
        qputenv("DISPLAY", name_);
    }
    ~PrivateDisplay() {
        if (!name_.isEmpty()) qputenv("DISPLAY", previous_);
        server_.terminate();
        server_.waitForFinished();
    }
    bool ready() const { return !name_.isEmpty(); }
    QString name() const { return QString::fromLatin1(name_); }

private:
    QProcess server_;
    QByteArray name_;
    QByteArray previous_;
};
