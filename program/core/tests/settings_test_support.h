// A private config folder per test: XDG_CONFIG_HOME points into a temporary
// folder, so the program's settings land in "<tmp>/Ondrel/Ondrel.ini".
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "instancelock.h"

class ConfigFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", temp_.path().toUtf8());
    }
    void TearDown() override {
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString configHome() const { return temp_.path(); }
    QString iniPath() const { return temp_.path() + "/Ondrel/Ondrel.ini"; }

    QString iniText() const {
        QFile f(iniPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }

    // As a person with an editor would: the whole file replaced, seconds
    // (here: at least a millisecond on the file's clock) after the last write.
    void writeIniByHand(const QString& text, const QString& name = "Ondrel.ini") const {
        QDir().mkpath(temp_.path() + "/Ondrel");
        QString path = temp_.path() + "/Ondrel/" + name;
        std::string native = QFile::encodeName(path).toStdString();
        int64_t before = ondrel::instancelock::modifiedMs(native);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        ondrel::instancelock::stampLaterThan(native, before);
    }

private:
    QTemporaryDir temp_;
    QByteArray oldConfig_;
    bool hadConfig_ = false;
};
