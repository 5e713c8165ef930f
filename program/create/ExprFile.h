// The expression list (.wfn): the create pages in effect as a text file in
// the current X and Y units, readable on a system with another memory size
// or other units. The writer gives CR LF lines in CP932; the reader parses
// through the wave file library and maps the stored values back through the
// unit ranges of the file's header.
#pragma once

#include <QByteArray>
#include <QString>

// Results of the save and the read.
enum ExprFileResult : int {
    kExprFileDone = 0,
    kExprFileNothingToSave = 1,  // no page in effect: no file written, none touched
    kExprFileReadError = 71,     // the file cannot be read or holds no complete block; the pages stay
    kExprFileWriteError = 72,    // the old file, if any, is as it was
};

// The whole file text of the pages 1..200 in effect, in the current units
// and language; empty when no page is in effect.
QByteArray exprFileBytes();

// Writes the pages in effect to path through a temporary file renamed over
// it, so a failed save leaves an existing file byte for byte as it was.
int Save_ExprFile(const QString& path);

// Replaces every page by the blocks of the file: once the file has given at
// least one complete block, all pages are reset and the create target
// cleared, then each complete block becomes its page, in effect, with
// positions in samples of the current memory. Reading stops at a page
// number outside 0..202 and where the file ends a block early; the blocks
// read before stay. A file that cannot be read, has a bad header (equal or
// non-finite ranges) or gives no complete block changes nothing and gives
// kExprFileReadError. Positions stay within the memory, every value is
// finite, and a position within a hair of a whole sample is that sample, so
// a list read back with the settings it was written with gives the same
// sample positions. The caller shows the current page afterwards.
int Read_ExprFile(const QString& path);

// The reader's scale functions: the file's X range over the current memory
// and its Y range over the 65534 code steps.
double Calc_XStep(double x0, double x1);
double Calc_XIndex(double v, double x0, double x1);
double Calc_YStep(double y0, double y1);
double Calc_YCode(double v, double y0, double y1);
