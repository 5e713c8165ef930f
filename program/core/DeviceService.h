// The program's procedures over the model catalogue: loading it at start
// with its error report, the model, memory-size, channel and range name
// lists, a model's defaults, the changes of the current model record with
// their refusals, the frequency warning, and the four command tables of the
// current model. They are the only code of the program that calls the
// catalogue; each hands DeviceInfo over as its 352-byte image and takes the
// image back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Name lists of the current model, indexed from 0. Catalogue names arrive in
// 32-byte buffers (up to 31 characters); an entry keeps the whole name.
extern QStringList DeviceName;      // index = DeviceIndex
extern QStringList MemorySizeName;  // index = MemorySizeIndex
extern QStringList ChannelName;     // channels of the model
extern QStringList RangeName;       // output ranges of the channel, index = RangeIndex

inline constexpr int kCatalogueNameBytes = 32;
inline constexpr int kCatalogueTextBytes = 512;

// One instrument command script: up to 50 rows of a key (8 bytes) and a text
// (64 bytes, with the double quotes the catalogue puts around it). The bytes
// are kept as the model file gave them: they go to the instrument unchanged.
struct GpibScript {
    static constexpr int kRows = 50;
    static constexpr int kKeyBytes = 8;
    static constexpr int kTextBytes = 64;
    static constexpr int kImageBytes = 3600;

    int32_t Count = 0;
    std::array<uint8_t, kImageBytes> image{};

    // Row `row` (0..49) cut before its first zero byte; empty outside.
    QByteArray Key(int row) const;
    QByteArray Text(int row) const;
};

// By script kind: 0 set-up, 1 end, 2 system transfer, 3 wave transfer.
extern std::array<GpibScript, 4> GpibScripts;

// Loads the catalogue from the model files of the current directory, or the
// program's folder when it has none. A failed load shows its message and
// ends the program (End_Program).
void Init_DeviceInfo();
// The text a failed load shows for result r (empty for results that show
// nothing), with the file name and line of the failure.
QString deviceLoadErrorText(int32_t result, const QString& fileName, int32_t line);

// The number of models; a count below 1 shows messages 2 and 0 and ends the
// program.
int32_t Get_DeviceCount();
void Get_DeviceName(int32_t index);

// The model's defaults (its first memory size, sent at that size: ratio 1),
// then Calc_BlockCount.
void Get_InitDeviceInfo(int32_t model);
void Get_DeviceInfo(int32_t model);      // the record brought within the model's limits
int32_t Get_InterfaceInfo();

int32_t Get_MemorySizeCount();
int32_t Get_MemorySizeName(int32_t index);
int32_t Get_ChannelCount();
int32_t Get_ChannelName(int32_t index);
int32_t Get_RangeCount();
int32_t Get_RangeName(int32_t index);

bool Change_Interface(int32_t kind);
// After a size that differs from the one before: the newly used tail of the
// wave memories cleared and the view reset to the whole memory.
bool Change_MemorySize(int32_t index);
bool Change_Channel(int32_t channel);
int32_t Change_Range(int32_t range);
// A frequency that a warning of the model matches asks first (Yes/No); No
// returns 0 and keeps the frequency.
int32_t Change_Frequency(double frequency);
int32_t Change_Amplitude(double amplitude);
int32_t Change_Offset(double offset);

// The memory-size entry of the current model that gives `points` points,
// tried on a copy of the record (the record itself is not changed); -1 when
// no entry gives it.
int32_t memorySizeIndexOf(int32_t points);

// The four command tables of the current model.
void Get_GPIBInfo();
