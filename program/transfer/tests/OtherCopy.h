// What the transfer tests need of the settings store: a config folder of the
// test's own, and a second running copy of the program (the settings-copy
// helper) that takes and gives back the bus lock.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// XDG_CONFIG_HOME points into a temporary folder for the object's life.
class ScopedConfigHome {
public:
    ScopedConfigHome()
        : had_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), old_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8());
    }
    ~ScopedConfigHome() {
        if (had_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;
    bool isValid() const { return folder_.isValid(); }
    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    bool had_;
    QByteArray old_;
};

// Another copy of the program over the same config folder.
class OtherCopy {
public:
    explicit OtherCopy(const QString& configHome) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", configHome);
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(SETTINGS_COPY_HELPER), {});
        started_ = process_.waitForStarted() && answer().startsWith("ready");
    }
    ~OtherCopy() {
        if (!started_) return;
        process_.write("quit\n");
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    bool started() const { return started_; }
    // Takes the bus lock with a controller address; true when it got it.
    bool take(int address) { return command("take " + QByteArray::number(address)) == "take 1"; }
    // Gives the bus lock back.
    void give() { command("give"); }
    // Ends the copy (its object released) and waits for it.
    bool quit() {
        started_ = false;
        process_.write("give\nquit\n");
        process_.closeWriteChannel();
        return process_.waitForFinished(10000);
    }

private:
    QByteArray command(const QByteArray& text) {
        process_.write(text + "\n");
        return answer();
    }
    QByteArray answer() {
        if (!process_.canReadLine() && !process_.waitForReadyRead(10000)) return {};
        return process_.readLine().trimmed();
    }

    QProcess process_;
    bool started_ = false;
};
