// Runs the real Ondrel program in a private working folder with a private
// config folder, its message boxes recorded in a file instead of shown.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

struct RecordedBox {
    QString title;
    int icon = 0;  // QMessageBox::Icon
    QString text;  // CR and LF as the program composed them
};

struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QList<RecordedBox> boxes;
    QString standardError;
};

class ProgramRun {
public:
    ProgramRun() {
        config_.setAutoRemove(true);
        work_.setAutoRemove(true);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_CONFIG_HOME", config_.path());
        env_.insert("ONDREL_MESSAGE_LOG", logPath());
        env_.insert("LC_ALL", "C.UTF-8");
        env_.remove("LC_MESSAGES");
        env_.remove("LANG");
        // Offscreen, without a display: windows that other tests show on a
        // shared display stay out of the program's sight.
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.remove("DISPLAY");
    }

    QString workDir() const { return work_.path(); }
    // The program's config folder (XDG_CONFIG_HOME).
    QString configDir() const { return config_.path(); }
    QString logPath() const { return config_.path() + "/boxes.log"; }
    QString iniPath() const { return config_.path() + "/Ondrel/Ondrel.ini"; }
    QProcessEnvironment& env() { return env_; }

    // The shipped files into the working folder (model files, USBTMC.ID).
    void copyShipped(const QStringList& patterns = {"*.SYS", "USBTMC.ID"}) const {
        const QDir data(QStringLiteral(ONDREL_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList(patterns, QDir::Files))
            QFile::copy(data.filePath(name), QDir(work_.path()).filePath(name));
    }

    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(QDir(work_.path()).filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }

    // A program folder of its own that holds the program and its libraries
    // but none of the shipped data, so nothing can be found beside it.
    void useBareProgramFolder() {
        bare_ = std::make_unique<QTemporaryDir>();
        const QDir bin(QStringLiteral(ONDREL_BIN_DIR));
        QFile::copy(bin.filePath("Ondrel"), QDir(bare_->path()).filePath("Ondrel"));
        QFile(QDir(bare_->path()).filePath("Ondrel"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& lib : bin.entryList({"lib*.so*"}, QDir::Files))
            QFile::link(bin.filePath(lib), QDir(bare_->path()).filePath(lib));
    }

    // The folder the program is started from.
    QString programFolder() const { return bare_ ? bare_->path() : QStringLiteral(ONDREL_BIN_DIR); }

    QString program() const {
        return bare_ ? QDir(bare_->path()).filePath("Ondrel") : QStringLiteral(ONDREL_BIN_DIR "/Ondrel");
    }

    // Starts without waiting (for a copy that keeps running).
    void start(QProcess& process, const QStringList& arguments = {}) {
        process.setProgram(program());
        process.setArguments(arguments);
        process.setWorkingDirectory(work_.path());
        process.setProcessEnvironment(env_);
        process.start();
    }

    RunResult run(const QStringList& arguments = {}, int timeoutMs = 60000) {
        QProcess process;
        start(process, arguments);
        RunResult result;
        result.finished = process.waitForFinished(timeoutMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
        result.boxes = boxes();
        return result;
    }

    QList<RecordedBox> boxes() const {
        QList<RecordedBox> list;
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly)) return list;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            const QStringList fields = QString::fromUtf8(line).split('\t');
            if (fields.size() < 3) continue;
            list.append({unescape(fields[0]), fields[1].toInt(), unescape(fields[2])});
        }
        return list;
    }

    // The count of running copies in the settings; -1 when not stored.
    int winCount() const {
        if (!QFile::exists(iniPath())) return -1;
        QSettings ini(iniPath(), QSettings::IniFormat);
        return ini.value("System/WinCount", -1).toInt();
    }

private:
    static QString unescape(const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\\' && i + 1 < text.size()) {
                const QChar next = text[++i];
                out += next == u'r'   ? QChar(u'\r')
                       : next == u'n' ? QChar(u'\n')
                       : next == u't' ? QChar(u'\t')
                                      : next;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    QTemporaryDir config_;
    QTemporaryDir work_;
    std::unique_ptr<QTemporaryDir> bare_;
    QProcessEnvironment env_;
};
