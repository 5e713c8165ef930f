// A private X server (Xvfb) for the life of one test, so that windows of
// other tests on a shared display cannot disturb it; DISPLAY points to it
// while it lives. Not ready when no X server can be started.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

class PrivateDisplay {
public:
    explicit PrivateDisplay(const QString& screen = QStringLiteral("1024x768x24")) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) return;
        // An X server resets itself whenever its last client leaves, and a
        // client that connects during the reset is refused; -noreset keeps it
        // up, so a program's connection cannot meet a reset begun by a test's
        // own short look at the display. The server's own messages pass
        // through to the test's output. A loaded machine may start it slowly.
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(xvfb,
                      {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
        if (!server_.waitForStarted(60000)) return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(60000))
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

    // A program started with `env` shows its windows on this display.
    void showProgramsOn(QProcessEnvironment& env) const {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", name());
        // The X keyboard library hands strndup a length beyond the end of a
        // string that ends earlier; that is valid C, but the sanitizer's
        // strict string check counts it. Keep that check off for a program
        // on X.
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "strict_string_checks=0");
    }

private:
    QProcess server_;
    QByteArray name_;
    QByteArray previous_;
};
