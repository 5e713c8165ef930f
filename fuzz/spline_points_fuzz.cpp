// Arbitrary operation sequences on the interpolation point table, with
// control-point files and mouse drags on the wave picture among them. The first two bytes choose the memory
// size and the units; then each operation is one byte and its arguments. A load takes the bytes up to the
// next 0xFF as the file. After every operation the table holds at most 10001 points in ascending X and its
// rows stay in the grid; the sanitizers catch any access outside the arrays.
#include <unistd.h>

#include <QMessageBox>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/DeviceInfo.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/SplinePoints.h"
#include "core/WindowSeams.h"
#include "core/state.h"
#include "create/SplineTable.h"
#include "create/SplineText.h"
#include "window/SplinePicking.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// Answers Yes and No by the bits of a byte of the input.
class BitAnswers : public MessageService {
public:
    uint8_t bits = 0;
    QMessageBox::StandardButton showMessage(const MessageBoxRequest& request) override {
        if (!(request.buttons & QMessageBox::No)) return QMessageBox::Ok;
        bits = static_cast<uint8_t>((bits >> 1) | (bits << 7));
        return (bits & 1) ? QMessageBox::Yes : QMessageBox::No;
    }
    std::optional<QString> askText(const InputBoxRequest&) override { return std::nullopt; }
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool more() const { return p_ < end_; }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    uint32_t u16() { return byte() | (static_cast<uint32_t>(byte()) << 8); }
    // A value in the unit's range and a bit around it, with whole and half samples common.
    double value() {
        const uint8_t kind = byte();
        const double scale = (kind & 3) == 0 ? 1 : (kind & 3) == 1 ? 0.5 : (kind & 3) == 2 ? 1e-6 : 1e-3;
        const double v = static_cast<int32_t>(u16() | (static_cast<uint32_t>(byte()) << 16)) * scale;
        return (kind & 4) ? -v : v;
    }
    std::string until(uint8_t stop) {
        std::string out;
        while (p_ < end_ && *p_ != stop) out.push_back(static_cast<char>(*p_++));
        if (p_ < end_) ++p_;
        return out;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

void checkTable(const SplineTable& table) {
    require(SplinePointCount >= 0 && SplinePointCount <= kSplineMaxPoints);
    for (int i = 1; i < SplinePointCount; ++i) require(SplineX[i - 1] <= SplineX[i]);
    require(table.row() >= 0 && table.row() < kSplineTableRows);
    require(table.col() >= 0 && table.col() <= 2);
}

// A device context that draws nothing.
const DrawCtx* nullDrawing() {
    static const DrawCtx ctx{nullptr,
                             [](void*, int32_t, int32_t, uint32_t) -> intptr_t { return 2; },
                             [](void*, intptr_t) -> intptr_t { return 1; },
                             [](void*, intptr_t) -> int32_t { return 1; },
                             [](void*, int32_t, int32_t) {},
                             [](void*, int32_t, int32_t) {},
                             [](void*, const DrawPoint*, int32_t) {}};
    return &ctx;
}

// The dialog's seam over the point table, without the window.
class TableSeam : public SplineDialogSeam {
public:
    void Show_Tool() override {}
    bool IsModal() const override { return false; }
    void Update_PointXY(double x, double y, bool append) override {
        splineTable().Update_PointXY(x, y, append);
    }
    void GridRowSelect(int32_t& row) override { splineTable().GridRowSelect(row); }
    int32_t CurrentRow() const override { return splineTable().row(); }
    void SetCurrentRow(int32_t row) override { splineTable().setCurrentCell(row, 0, 2); }
    void Btn_Delete_Click() override { splineTable().deleteCurrentPoint(); }
    void Spline_AllClear() override { splineTable().Spline_AllClear(); }
    void Spline_Update(int32_t x, int32_t y, bool gridOnly, bool append) override {
        splineTable().Spline_Update(x, y, gridOnly, append);
    }
    void setXmaxYmaxData() override { splineTable().setXmaxYmaxData(); }
    void Form_Unload() override {}
    bool IsShown() const override { return true; }
};

const std::string& scratchFile() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("ondrel_spline_fuzz_" + std::to_string(getpid()) + ".csv"))
            .string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        Init_ErrMessage();
        return true;
    }();
    (void)once;
    static BitAnswers answers;
    installMessageService(&answers);

    Reader in(data, size);
    static const int32_t sizes[] = {1000, 7, 16384, 524288, 999, 2, 65536, 100000};
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.MemorySize = sizes[in.byte() % 8];
    DeviceInfo.Frequency = 1000;
    DeviceInfo.Period = 0.001;
    DeviceInfo.Amplitude = 2;
    DeviceInfo.XUserMin = -5;
    DeviceInfo.XUserMax = 20;
    DeviceInfo.YUserMin = 0;
    DeviceInfo.YUserMax = 10;
    const uint8_t units = in.byte();
    DeviceInfo.XUnit = static_cast<int16_t>(units % 3);
    DeviceInfo.YUnit = static_cast<int16_t>((units / 3) % 3);
    answers.bits = in.byte();

    SplineTable& table = splineTable();
    SplinePointCount = 0;
    table.setCurrentCell(0, 0, 0);
    table.fitToMemorySize();

    static TableSeam seam;
    windowSeams().spline = &seam;
    static SplinePicking picking;
    picking.SplineDragState = 0;
    picking.SelectedSplinePoint = SplinePointCount;
    ViewWindow = {0, 0, DeviceInfo.MemorySize, 65534};
    const int16_t w = static_cast<int16_t>(1 + in.byte() * 4), h = static_cast<int16_t>(1 + in.byte() * 3);

    int steps = 0;
    while (in.more() && steps++ < 400) {
        switch (in.byte() % 16) {
            case 0: {
                const double x = in.value(), y = in.value();
                table.Update_PointXY(x, y, in.byte() & 1);
                break;
            }
            case 1:
                table.setCurrentCell(static_cast<int32_t>(in.u16()) - 2, in.byte() % 4, in.byte() % 4);
                table.deleteCurrentPoint();
                break;
            case 2:
                table.setCurrentCell(static_cast<int32_t>(in.u16()) - 2, in.byte() % 3, 2);
                table.insertBeforeCurrentPoint();
                break;
            case 3: {
                table.EditRow = static_cast<int32_t>(in.u16()) - 2;
                table.EditCol = in.byte() % 4;
                const std::string text = in.until(0xFF);
                table.txtVal_Validate(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
                break;
            }
            case 4: {
                static const int keys[] = {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                           Qt::Key_Right};
                table.EditRow = static_cast<int32_t>(in.u16() % 12) - 1;
                table.EditCol = in.byte() % 3;
                table.Move_Grid_Cell(keys[in.byte() % 5]);
                break;
            }
            case 5:
                table.Spline_AllClear();
                table.InitSplineData();
                break;
            case 6:
                DeviceInfo.MemorySize = sizes[in.byte() % 8];
                table.fitToMemorySize();
                break;
            case 7: {
                int32_t row = static_cast<int32_t>(in.u16()) * 3 - 3;
                table.GridRowSelect(row);
                require(row >= 0 && row <= kSplineLastSelectRow);
                break;
            }
            case 8: {
                const std::string text = in.until(0xFF);
                std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc) << text;
                Load_SplineText(QString::fromStdString(scratchFile()));
                break;
            }
            case 9:
                table.setCurrentCell(static_cast<int32_t>(in.u16()) - 2, in.byte() % 3, in.byte() % 3);
                table.flxSpread_Click();
                break;
            case 10: {
                // Many points at once, as a mouse or a file would add them,
                // up to a full table. Each point through the update looks for
                // its X among all points, so ten thousand of them would take
                // the instrumented build a second per input: past the first
                // hundred, the points go straight in after the largest X,
                // where the update would only ever have appended them.
                const uint32_t n = in.u16() % 10200;
                const double step = in.value();
                uint32_t i = 0;
                for (; i < n && i < 100; ++i) table.Spline_Update(i * step, 1, true, true);
                if (i < n && SplinePointCount > 0) {
                    double x = *std::max_element(SplineX, SplineX + SplinePointCount);
                    const auto nextX = [&] {
                        const double next = x + std::fabs(step);
                        return next > x ? next : std::nextafter(x, HUGE_VAL);
                    };
                    // The last point goes through the update, which also moves the row.
                    for (; i + 1 < n && SplinePointCount < kSplineMaxPoints - 1 && std::isfinite(nextX()); ++i) {
                        x = nextX();
                        SplineX[SplinePointCount] = x;
                        SplineY[SplinePointCount] = 1;
                        ++SplinePointCount;
                    }
                    table.Spline_Update(nextX(), 1, true, true);
                }
                table.sortAndShow();
                break;
            }
            case 11: {
                const double x = in.value(), y = in.value();
                table.setCurrentCell(static_cast<int32_t>(in.u16()) - 2, 0, 2);
                table.Spline_Update(x, y, false, false);
                break;
            }
            case 12: {
                // A press, some moves and the release on the wave picture.
                const bool ctrl = in.byte() & 1;
                picking.mouseDown(in.u16() % (w + 20) - 10.0, in.u16() % (h + 20) - 10.0, ctrl, w, h);
                for (int moves = in.byte() % 4; moves > 0; --moves)
                    picking.mouseMove(in.u16() % (w + 20) - 10.0, in.u16() % (h + 20) - 10.0, w, h);
                picking.mouseUp(in.u16() % (w + 20) - 10.0, in.u16() % (h + 20) - 10.0, w, h, w, h);
                break;
            }
            case 13:
                picking.backspace();
                break;
            case 14:
                picking.Spline_Draw(nullDrawing(), w, h);
                break;
            default:
                table.setCurrentCell(static_cast<int32_t>(in.u16()) - 2, in.byte() % 3, 2);
                break;
        }
        checkTable(table);
    }
    std::remove(scratchFile().c_str());
    installMessageService(nullptr);
    return 0;
}
