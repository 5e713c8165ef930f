/*
 * Fetches a waveform in two stages with a file between them. Recv_Wave asks the instrument about
 * the memory, then has the library write the data reply to the file; Read_RecvData parses that
 * file and changes the current wave only after the block header has been accepted. The block
 * starts with a 32-bit form number: 0 means plain samples, 1 means control points, which
 * Expand_CtrlPoint joins by straight lines. Numbers in the block are big-endian.
 */
#include "ReadBack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <vector>

#include "TransferConnection.h"
#include "TransferFrame.h"
#include "TransferState.h"
#include "WaveBlock.h"
#include "core/CtrlPointData.h"
#include "core/EditorState.h"
#include "core/EngNotation.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/state.h"
#include "globalmem.h"
#include "interface/GPIBLib.h"
#include "interface/IntfcServices.h"
#include "quenor.h"
#include "regularfile.h"

namespace {

QString& folderOverride() {
    static QString folder;
    return folder;
}

// The point table's capacity, the closing point included.
constexpr int32_t kPointTableCapacity = 10001;
constexpr int kHeadBytes = 32;

// The failure of the last library call as a message; -1.
int16_t interfaceFailure(TransferFrame& frame) {
    Show_ErrMessage(Get_GpibErrNo());
    frame.abort();
    return -1;
}

}  // namespace

QString Received_FileFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    const QString program = QCoreApplication::applicationDirPath();
    if (!program.isEmpty() && QFileInfo(program).isWritable()) return program;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return data;
}

void Set_ReceivedFileFolder(const QString& folder) { folderOverride() = folder; }

QString Recv_FilePath() { return QDir(Received_FileFolder()).filePath(QStringLiteral("recvbin.dat")); }

int16_t Recv_Wave() {
    const QString path = Recv_FilePath();
    // Removes the reply of an earlier run first, so that a failure below does not leave old data
    // to be read as new.
    if (QFile::exists(path)) QFile::remove(path);
    TransferFrame frame(0);
    if (!frame.ok()) return -1;
    GPIBLib& lib = gpibLib();
    const int16_t address = transferState().TransferDeviceInfo.DeviceAddress;
    const QByteArray number = QByteArray::number(DeviceInfo.MemoryNumber);
    lib.Puts(address, ":TRAC:INF? " + number);
    if (lib.IntfcError != 0) return interfaceFailure(frame);
    const QByteArray information = lib.Gets(DeviceInfo.DeviceAddress);
    if (lib.IntfcError != 0) return interfaceFailure(frame);
    if (!information.isEmpty()) {
        const QList<QByteArray> fields = information.split(',');
        // Only a reply of exactly three fields whose last one reads as 0 is refused here. An empty
        // reply or another number of fields goes on to the data request.
        if (fields.size() == 3 && leadingNumberOf(QString::fromLatin1(fields[2])) == 0) {
            Show_ErrorText(Get_ErrMessage(37));
            frame.abort();
            return -1;
        }
    }
    lib.Puts(address, ":TRAC:DATA? " + number);
    if (lib.IntfcError != 0) return interfaceFailure(frame);
    int32_t received = 0;
    lib.Data_Recv_SCPI(address, path, kRecvByteLimit, received);
    if (lib.IntfcError != 0) return interfaceFailure(frame);
    frame.finish();
    return 0;
}

void Expand_CtrlPoint(const int32_t* positions, const int16_t* values, int32_t n) {
    if (n <= 0) return;
    std::vector<double> x(static_cast<size_t>(n));
    std::vector<double> y(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        x[static_cast<size_t>(k)] = positions[k];
        y[static_cast<size_t>(k)] = values[k];
    }
    if (transferState().seams.storeSplinePoints) transferState().seams.storeSplinePoints(x, y);
    // The undo copy has to be taken before the line fill overwrites the wave.
    Save_Undo();
    Spline_Hokan_Line(WaveHandle[CurWave], 0, DeviceInfo.MemorySize, x.data(), y.data(), n,
                      DeviceInfo.MemorySize, 32767);
}

int16_t Read_RecvData(int32_t divisor) {
    QFile file(Recv_FilePath());
    // Regular files only: a FIFO or a folder under the name must not hang or feed the read.
    if (!ondrel::regularfile::isRegular(QFile::encodeName(file.fileName()).constData()) ||
        !file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(kHeadBytes);
    // The data follows a ",#" that must lie within the first 32 bytes. In ",#41008" the 4 says
    // that four digits follow, and 1008 is the block's length in bytes.
    const qsizetype p = head.indexOf(",#");
    if (p < 0 || p + 2 >= head.size()) return -1;
    const char digitChar = head[p + 2];
    const int digits = digitChar - '0';
    // "#0" (a block of no stated length) and anything but a digit are no block.
    if (digits < 1 || digits > 9) return -1;
    if (!file.seek(p + 3)) return -1;
    const QByteArray lengthText = file.read(digits);
    bool ok = false;
    const qlonglong length = lengthText.size() == digits ? lengthText.toLongLong(&ok) : 0;
    // Eight bytes are the block's own header, so anything shorter cannot hold a form number.
    if (!ok || length < 8) return -1;
    // The block as far as the file holds it, never more than a reply may be.
    const QByteArray block = file.read(std::min<qlonglong>(length, kRecvByteLimit));
    if (block.size() < 8) return -1;
    const auto* bytes = reinterpret_cast<const uchar*>(block.constData());
    const uint32_t form = qFromBigEndian<uint32_t>(bytes);
    const qsizetype body = block.size() - 8;

    if (form == 0) {
        // Two bytes a sample; an odd last byte is dropped. The count is limited by the data, the
        // buffer size and, below, the locked memory. Points beyond the reply keep their old
        // values.
        const int32_t count = static_cast<int32_t>(std::min<qsizetype>(body / 2, kWaveBufferPoints));
        Save_Undo();
        const GMemLock<int16_t> wave(WaveHandle[CurWave]);
        const int32_t room = static_cast<int32_t>(wave.count());
        for (int32_t i = 0; i < std::min(count, room); ++i)
            wave[size_t(i)] = qFromBigEndian<int16_t>(bytes + 8 + 2 * qsizetype(i));
        return 0;
    }
    if (form == 1) {
        const qsizetype points = body / 6;
        // One place is reserved for the closing point, so at most 10000 received points fit.
        if (points + 1 > kPointTableCapacity) {
            Show_ErrMessage(241);
            return -1;
        }
        const int32_t memory = DeviceInfo.MemorySize;
        // The step is at least 1, so the division below cannot be by zero. With a divisor of 4096
        // a received position of 40960 becomes point 10.
        const int64_t step = divisor > 0 ? divisor : std::max<int64_t>(Position_Step(memory), 1);
        std::vector<int32_t> positions;
        std::vector<int16_t> values;
        for (qsizetype k = 0; k < points; ++k) {
            const uchar* entry = bytes + 8 + 6 * k;
            const double position = double(qFromBigEndian<uint32_t>(entry)) / double(step);
            positions.push_back(std::clamp(roundHalfEven(position), 0, memory));
            values.push_back(qFromBigEndian<int16_t>(entry + 4));
        }
        // The closing point carries the first point's value.
        positions.push_back(memory);
        // With no received points the wave is drawn from the closing point alone, at value 0.
        values.push_back(values.empty() ? int16_t(0) : values.front());
        Expand_CtrlPoint(positions.data(), values.data(), static_cast<int32_t>(positions.size()));
        Make_CtrlPointData();
        return 0;
    }
    return 0;
}
